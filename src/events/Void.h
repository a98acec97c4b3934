#pragma once

namespace ArchitectureTools::Events {

/// The empty argument of parameterless typed channels.
struct Void {
    bool operator==(const Void&) const = default;
};

}  // namespace ArchitectureTools::Events
