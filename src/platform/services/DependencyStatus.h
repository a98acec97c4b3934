/*
 * Lists the outcomes of a dependency check and maps each to fixed text for logs, usable at compile
 * time and without allocating.
 */
#pragma once

#include <string_view>

namespace sr {

/// Result of the app-services SDK's check of its native dependencies.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

/// The status's name as logged ("Available", "UnavailableMissing", ...).
constexpr std::string_view DependencyStatusName(DependencyStatus status) {
    // There is no default case, so compilers can warn when a new enumerator lacks a name here.
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, for example one cast from an unknown
    // integer.
    return "UnavailableOther";
}

}  // namespace sr
