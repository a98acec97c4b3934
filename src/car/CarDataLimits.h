#pragma once

#include <string_view>

#include "car/CarData.h"

namespace sr {

/// The values a stored car record may hold, and the repair of one that holds
/// others (edited by hand, damaged, written by a faulty build).
///
/// Each field is checked on its own, so one bad value never costs the rest:
/// - stages (0..3) and tyre sizes (0..2) out of range, paint finishes other than
///   "GLOSS", "MATTE", "METALLIC" and "CHROME", and rim ids that are not plain
///   ids take the factory default's value;
/// - stance settings are clamped to the widest range the stance menu offers
///   (height -6..2 cm, camber -8..0 degrees, offset -2..6 cm), brake bias,
///   brake and boost pressure to 0..100 %, colour channels to 0..1, counters and
///   the free-drive distance to 0 and above (a NaN distance becomes 0);
/// - a bought-rims list keeps its plain ids and drops the rest.
/// Every change is logged as an error naming `context` and the field.
class CarDataLimits {
public:
    static constexpr int MinHeight = -6;
    static constexpr int MaxHeight = 2;
    static constexpr int MinCamber = -8;
    static constexpr int MaxCamber = 0;
    static constexpr int MinOffset = -2;
    static constexpr int MaxOffset = 6;

    /// Brings every field of `record` within its limits; `factoryDefault` gives
    /// the values of fields that are defaulted rather than clamped.
    static void Enforce(CarData& record, const CarData& factoryDefault, std::string_view context);

    /// A rim id as the rim catalogue names them: 1 to 40 of A-Z, 0-9 and "_".
    static bool IsPlainRimId(std::string_view id);
    static bool IsPaintFinish(std::string_view finish);
};

}  // namespace sr
