/*
 * Checks a car record field by field and repairs it in place. Four tables pair a field's log name
 * with a pointer to the member, plus its range or test where that varies, and Enforce walks them
 * in turn, so another field of a known kind takes one more row. The free-drive distance and the
 * two bought-rim lists have their own code. Each repair logs before it writes, while the rejected
 * value can still be shown.
 */
#include "car/CarDataLimits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace sr {

namespace {

/// A field that falls back to the factory default when out of range.
struct DefaultedField {
    const char* name;
    int32_t CarData::*field;
    int min;
    int max;
};
// Clamping would turn a stored stage of 9 into 3, the top stage; these fields take the factory
// value instead.
constexpr DefaultedField kDefaultedFields[] = {
    {"suspensionStage", &CarData::suspensionStage, 0, CarData::MaxStage - 1},
    {"brakesStage", &CarData::brakesStage, 0, CarData::MaxStage - 1},
    {"weightStage", &CarData::weightStage, 0, CarData::MaxStage - 1},
    {"gearboxStage", &CarData::gearboxStage, 0, CarData::MaxStage - 1},
    {"boostStage", &CarData::boostStage, 0, CarData::MaxStage - 1},
    {"engineStage", &CarData::engineStage, 0, CarData::MaxStage - 1},
    {"nosStage", &CarData::nosStage, 0, CarData::MaxStage - 1},
    {"frontRimSize", &CarData::frontRimSize, 0, 2},
    {"rearRimSize", &CarData::rearRimSize, 0, 2},
};

/// A field clamped into its range.
struct ClampedField {
    const char* name;
    int32_t CarData::*field;
    int min;
    int max;
};
// The largest int32_t, so the clamp acts on the lower end alone: -5 becomes 0, while a large count
// stays as it is.
constexpr int kNoLimit = 2147483647;
constexpr ClampedField kClampedFields[] = {
    {"frontHeight", &CarData::frontHeight, CarDataLimits::MinHeight, CarDataLimits::MaxHeight},
    {"rearHeight", &CarData::rearHeight, CarDataLimits::MinHeight, CarDataLimits::MaxHeight},
    {"frontCamber", &CarData::frontCamber, CarDataLimits::MinCamber, CarDataLimits::MaxCamber},
    {"rearCamber", &CarData::rearCamber, CarDataLimits::MinCamber, CarDataLimits::MaxCamber},
    {"frontOffset", &CarData::frontOffset, CarDataLimits::MinOffset, CarDataLimits::MaxOffset},
    {"rearOffset", &CarData::rearOffset, CarDataLimits::MinOffset, CarDataLimits::MaxOffset},
    {"brakeBias", &CarData::brakeBias, 0, 100},
    {"brakePressure", &CarData::brakePressure, 0, 100},
    {"boostPressure", &CarData::boostPressure, 0, 100},
    {"tuningPoints", &CarData::tuningPoints, 0, kNoLimit},
    {"tuningExperience", &CarData::tuningExperience, 0, kNoLimit},
    {"rpUsed", &CarData::rpUsed, 0, kNoLimit},
    {"battlesCount", &CarData::battlesCount, 0, kNoLimit},
    {"battleWinsCount", &CarData::battleWinsCount, 0, kNoLimit},
    {"freeDriveTotalDamage", &CarData::freeDriveTotalDamage, 0, kNoLimit},
};

struct TextField {
    const char* name;
    std::string CarData::*field;
    // Sees non-empty texts only, because Enforce skips empty ones before calling it.
    bool (*valid)(std::string_view);
};
constexpr TextField kTextFields[] = {
    {"bodyPaintType", &CarData::bodyPaintType, &CarDataLimits::IsPaintFinish},
    {"frontRimsPaintType", &CarData::frontRimsPaintType, &CarDataLimits::IsPaintFinish},
    {"rearRimsPaintType", &CarData::rearRimsPaintType, &CarDataLimits::IsPaintFinish},
    {"currentFrontRims", &CarData::currentFrontRims, &CarDataLimits::IsPlainRimId},
    {"currentRearRims", &CarData::currentRearRims, &CarDataLimits::IsPlainRimId},
};

struct ColorField {
    const char* name;
    Color CarData::*field;
};
constexpr ColorField kColorFields[] = {
    {"bodyColor", &CarData::bodyColor},
    {"frontRimsColor", &CarData::frontRimsColor},
    {"rearRimsColor", &CarData::rearRimsColor},
};

/// A text quoted in a log line, cut short.
std::string Shown(std::string_view text) {
    constexpr std::size_t kMaxShown = 40;
    // substr stops at the end of a shorter text, so 40 characters appear whole and a 41st turns
    // into the dots.
    return std::string(text.substr(0, kMaxShown)) + (text.size() > kMaxShown ? "..." : "");
}

// NaN needs its own branch: its comparisons are all false, so std::clamp would hand it back
// unchanged.
float ClampChannel(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

// Splits the list at its commas and rebuilds it from the ids that pass: "R1,bad id,R2" becomes
// "R1,R2". The list is replaced only if a non-empty piece failed.
void EnforceRimList(std::string& list, const char* name, std::string_view context) {
    std::string kept;
    std::size_t start = 0;
    bool dropped = false;
    // The bound is inclusive so that a start equal to the size still gets a pass, which sees an
    // empty last piece; start then moves past the size and the loop ends.
    while (start <= list.size()) {
        // find gives npos when no comma is left, and min turns that into the end of the list.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view id = std::string_view(list).substr(start, comma - start);
        if (CarDataLimits::IsPlainRimId(id)) {
            if (!kept.empty()) kept += ',';
            kept += id;
        } else if (!id.empty()) {
            // Empty pieces do not count as damage, so "R1,,R2" alone is left as stored; once
            // another piece is dropped, the rebuilt list loses the doubled comma too.
            dropped = true;
        }
        start = comma + 1;
    }
    if (!dropped) return;
    Log::Errorf("\"{}\": {} \"{}\" holds ids that are not rim ids; keeping \"{}\"", context, name, Shown(list),
                kept);
    list = kept;
}

}  // namespace

// A comma can never pass, which is what lets ids be joined with "," and split again. The ranges
// are spelled out, so lower-case letters fail and the locale plays no part.
bool CarDataLimits::IsPlainRimId(std::string_view id) {
    constexpr std::size_t kMaxLength = 40;
    if (id.empty() || id.size() > kMaxLength) return false;
    return std::all_of(id.begin(), id.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

// The match is exact and case-sensitive, and an empty finish is not accepted here.
bool CarDataLimits::IsPaintFinish(std::string_view finish) {
    constexpr std::array<std::string_view, 4> kFinishes = {"GLOSS", "MATTE", "METALLIC", "CHROME"};
    return std::find(kFinishes.begin(), kFinishes.end(), finish) != kFinishes.end();
}

// Values from factoryDefault are copied without being checked, so it must itself be within the
// limits. A record that already is passes through unchanged and unlogged.
void CarDataLimits::Enforce(CarData& record, const CarData& factoryDefault, std::string_view context) {
    for (const DefaultedField& f : kDefaultedFields) {
        const int value = record.*f.field;
        if (value >= f.min && value <= f.max) continue;
        Log::Errorf("\"{}\": {} = {} is outside {}..{}; using the factory default {}", context, f.name, value,
                    f.min, f.max, factoryDefault.*f.field);
        record.*f.field = factoryDefault.*f.field;
    }
    for (const ClampedField& f : kClampedFields) {
        const int value = record.*f.field;
        // Takes the nearest allowed value: a frontHeight of -9 becomes -6. std::clamp requires min
        // not to exceed max, so each row of the table has to keep that order.
        const int clamped = std::clamp(value, f.min, f.max);
        if (clamped == value) continue;
        Log::Errorf("\"{}\": {} = {} is outside what the game allows; using {}", context, f.name, value, clamped);
        record.*f.field = clamped;
    }
    // The finite test catches NaN and positive infinity, neither of which compares below zero.
    if (!std::isfinite(record.freeDriveDistance) || record.freeDriveDistance < 0.0f) {
        Log::Errorf("\"{}\": freeDriveDistance = {} is not a distance; using 0", context, record.freeDriveDistance);
        record.freeDriveDistance = 0.0f;
    }
    for (const TextField& f : kTextFields) {
        const std::string& value = record.*f.field;
        // An empty text is what a record that never set the field holds.
        if (value.empty() || f.valid(value)) continue;
        Log::Errorf("\"{}\": {} \"{}\" is not one the game knows; using the factory default \"{}\"", context,
                    f.name, Shown(value), factoryDefault.*f.field);
        record.*f.field = factoryDefault.*f.field;
    }
    EnforceRimList(record.boughtFrontRims, "boughtFrontRims", context);
    EnforceRimList(record.boughtRearRims, "boughtRearRims", context);
    for (const ColorField& f : kColorFields) {
        Color& color = record.*f.field;
        // Channels are limited one by one, so a red of 1.5 becomes 1 and leaves the other three
        // alone.
        const Color clamped{ClampChannel(color.r), ClampChannel(color.g), ClampChannel(color.b),
                            ClampChannel(color.a)};
        if (clamped == color) continue;
        Log::Errorf("\"{}\": {} ({}, {}, {}, {}) has channels outside 0..1; using ({}, {}, {}, {})", context,
                    f.name, color.r, color.g, color.b, color.a, clamped.r, clamped.g, clamped.b, clamped.a);
        color = clamped;
    }
}

}  // namespace sr
