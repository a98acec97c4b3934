/*
 * Names the ways of treating a stored save and gives each a fixed text, usable in constant
 * expressions.
 */
#pragma once

#include <string_view>

namespace sr {

/// How a boot treats the stored save.
enum class InitializationMode { CreateNewSave = 0, LoadSave = 1, UpdateSave = 2 };

constexpr std::string_view InitializationModeName(InitializationMode mode) {
    switch (mode) {
        case InitializationMode::CreateNewSave:
            return "CreateNewSave";
        case InitializationMode::LoadSave:
            return "LoadSave";
        case InitializationMode::UpdateSave:
            return "UpdateSave";
    }
    // Reached only by a value outside the enumerators, such as a cast 3.
    return "CreateNewSave";
}

}  // namespace sr
