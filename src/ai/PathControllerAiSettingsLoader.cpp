/*
 * Reads the path controllers' tuning from JSON text into a local copy, checks it, and hands the
 * copy over only if nothing failed. Loading fetches the text and passes it to the parser, so both
 * ways in obey the same rules. The helpers report problems to one shared reader, which the parser
 * asks for its verdict once, after the last field.
 */
#include "ai/PathControllerAiSettingsLoader.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "ai/PathControllerAiSettings.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/resources/AssetJsonReader.h"
#include "platform/resources/JsonShape.h"
#include "platform/resources/ResourceLoader.h"

namespace sr {

namespace {

/// A mask written as the names of its layers: ["Traffic", "Barriers"].
void ReadMask(AssetJsonReader& reader, std::string_view key, std::uint32_t& out) {
    const OrderedJson* names = reader.Array(reader.root(), key, "");
    if (names == nullptr) return;
    // An empty list would give a mask of 0, with which a probe looks at no layer at all, so it
    // counts as an error.
    if (names->empty()) {
        reader.Fail(key, "expected at least one layer name");
        return;
    }
    // The bits are collected apart and stored only after the last name has passed, so a bad name
    // leaves no half-built mask. A layer named twice sets the same bit again and changes nothing.
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < names->size(); ++i) {
        const OrderedJson& name = (*names)[i];
        // Names the single entry rather than the whole list, so the error points at the faulty
        // element.
        const std::string field = AssetJsonReader::Element(key, i);
        if (!name.is_string()) {
            reader.Fail(field, "expected a layer name, found " + JsonShape::Describe(name));
            return;
        }
        const int layer = PhysicsLayers::FromName(name.get_ref<const std::string&>());
        if (layer < 0) {
            reader.Fail(field, "unknown layer " + JsonShape::Describe(name));
            return;
        }
        mask |= PhysicsLayers::Mask(layer);
    }
    out = mask;
}

/// A pair of bounds read with the same range; the upper may not lie below the lower.
void ReadRange(AssetJsonReader& reader, std::string_view lowKey, std::string_view highKey, float& low,
               float& high, float min, float max) {
    reader.Float(reader.root(), lowKey, "", low, min, max);
    reader.Float(reader.root(), highKey, "", high, min, max);
    // The order is compared only while no error stands, since a bound that failed to read would
    // make the comparison meaningless. Equal bounds pass.
    if (reader.ok() && high < low) reader.Fail(highKey, "below " + std::string(lowKey));
}

}  // namespace

bool PathControllerAiSettingsLoader::Parse(const std::string& text, PathControllerAiSettings& out,
                                           std::string& error) {
    AssetJsonReader reader(AssetFile, text);
    const OrderedJson& root = reader.root();
    // This list must keep step with the reads below: a new setting needs its key here as well, or
    // a file that contains it is refused.
    reader.OnlyKeys(root, "",
                    {"allPlayersObstacles", "playersTrafficObstacles", "allAiObstacles", "aiTrafficObstacles",
                     "distanceToTargetMultMin", "distanceToTargetMultMax", "distanceToTargetRotationLimit",
                     "steeringHelperMaxDegreesDelta", "steeringHelperFrequency", "steeringHelperDamping",
                     "brakeRayWidthMult", "brakeHelperSpeedMin", "brakeHelperSpeedMax", "brakeRayLengthMin",
                     "brakeRayLengthMax", "tractionLimitMin", "tractionLimitMax"});
    // The struct's defaults are only a starting point; they never reach the caller unless the
    // whole file passes.
    PathControllerAiSettings s;
    ReadMask(reader, "allPlayersObstacles", s.allPlayersObstacles);
    ReadMask(reader, "playersTrafficObstacles", s.playersTrafficObstacles);
    ReadMask(reader, "allAiObstacles", s.allAiObstacles);
    ReadMask(reader, "aiTrafficObstacles", s.aiTrafficObstacles);
    ReadRange(reader, "distanceToTargetMultMin", "distanceToTargetMultMax", s.distanceToTargetMultMin,
              s.distanceToTargetMultMax, 0.0f, 100.0f);
    reader.Float(root, "distanceToTargetRotationLimit", "", s.distanceToTargetRotationLimit, 0.0f, 1000.0f);
    reader.Float(root, "steeringHelperMaxDegreesDelta", "", s.steeringHelperMaxDegreesDelta, 0.0f, 3600.0f);
    reader.Float(root, "steeringHelperFrequency", "", s.steeringHelperFrequency, 0.0f, 100.0f);
    reader.Float(root, "steeringHelperDamping", "", s.steeringHelperDamping, 0.0f, 100.0f);
    // It divides the probe's width: zero or less would make no sphere at all.
    reader.Float(root, "brakeRayWidthMult", "", s.brakeRayWidthMult, 0.1f, 100.0f);
    ReadRange(reader, "brakeHelperSpeedMin", "brakeHelperSpeedMax", s.brakeHelperSpeedMin,
              s.brakeHelperSpeedMax, 0.0f, 1000.0f);
    ReadRange(reader, "brakeRayLengthMin", "brakeRayLengthMax", s.brakeRayLengthMin, s.brakeRayLengthMax,
              0.0f, 2000.0f);
    // A car that could not brake at all would plan no speed but the obstacle's.
    ReadRange(reader, "tractionLimitMin", "tractionLimitMax", s.tractionLimitMin, s.tractionLimitMax, 0.01f,
              10.0f);
    // The one place where the outcome is decided. Returning before the copy below is what leaves
    // the caller's settings untouched.
    if (!reader.ok()) {
        error = reader.error();
        return false;
    }
    out = s;
    return true;
}

bool PathControllerAiSettingsLoader::Load(const ResourceLoader& resources, PathControllerAiSettings& out,
                                          std::string& error) {
    std::string readError;
    const std::optional<std::string> text = resources.LoadText(AssetFile, readError);
    if (!text) {
        // The parser's reader is given the file name for its messages; a failed read never gets
        // that far, so the name is put in front here.
        error = std::string(AssetFile) + ": " + readError;
        return false;
    }
    return Parse(*text, out, error);
}

}  // namespace sr
