/*
 * Reads five JSON assets in a fixed order into one CarCatalogue, checking value ranges and the
 * references between files. Load opens each asset, hands its reader to the matching Read function
 * and stops at the first asset that fails. The reader carries the failure state, so the functions
 * return nothing and test ok() before they use what they read. Later steps look up names stored by
 * earlier ones: specs need the torque curves, while the garage and the shop need the specs. A
 * failed load can leave the catalogue partly filled, so its contents count only when Load returns
 * true.
 */
#include "car/CarCatalogueLoader.h"

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "car/CarDataJson.h"
#include "platform/resources/AssetJsonReader.h"
#include "platform/resources/ResourceLoader.h"

namespace sr {

namespace {

using Reader = AssetJsonReader;

// An empty result means the text could not be loaded, and `error` is then set here with the file
// name in front. Text that loads but cannot be used shows up through the reader's ok() instead,
// which is why Load tests both.
std::optional<Reader> OpenAsset(const ResourceLoader& resources, const char* file, std::string& error) {
    std::string readError;
    const std::optional<std::string> text = resources.LoadText(file, readError);
    if (!text) {
        error = std::string(file) + ": " + readError;
        return std::nullopt;
    }
    return Reader(file, *text);
}

// Copies the reader's message out on failure and leaves `error` untouched on success.
bool Finish(const Reader& reader, std::string& error) {
    if (reader.ok()) return true;
    error = reader.error();
    return false;
}

// Fills the preset map that ReadCarSpecs searches by name. A preset is stored once its keys have
// been read and its name is known to be new, so a failing one never enters the map.
void ReadTorqueCurves(Reader& reader, CarCatalogue& out) {
    const OrderedJson* presets = reader.Array(reader.root(), "presets", "");
    if (presets == nullptr) return;
    if (presets->empty()) reader.Fail("presets", "no torque curve");
    for (std::size_t i = 0; i < presets->size() && reader.ok(); ++i) {
        const OrderedJson& preset = (*presets)[i];
        const std::string path = Reader::Element("presets", i);
        reader.OnlyKeys(preset, path, {"name", "keys"});
        std::string name;
        reader.String(preset, "name", path, name);
        const OrderedJson* keys = reader.Array(preset, "keys", path);
        // `keys` is dereferenced next, so a failed read has to leave here; the same test covers a
        // missing name or an unknown key.
        if (!reader.ok()) return;
        if (keys->empty()) reader.Fail(Reader::Field(path, "keys"), "a curve needs at least one key");
        std::vector<TorqueCurveKey> curve;
        for (std::size_t k = 0; k < keys->size() && reader.ok(); ++k) {
            const std::string keyPath = Reader::Element(Reader::Field(path, "keys"), k);
            reader.OnlyKeys((*keys)[k], keyPath, {"x", "y"});
            TorqueCurveKey key;
            reader.Float((*keys)[k], "x", keyPath, key.x, 0.0f, 1.0f);
            reader.Float((*keys)[k], "y", keyPath, key.y, 0.0f, 2.0f);
            curve.push_back(key);
        }
        // The map's emplace would silently keep the first entry for a repeated name, so duplicates
        // are reported before it is reached.
        if (out.torquePresets.count(name) != 0)
            reader.Fail(Reader::Field(path, "name"), "duplicate name " + name);
        // The key loop may have stopped halfway, and a curve with some of its keys missing must
        // not become a preset.
        if (!reader.ok()) return;
        auto shared = std::make_shared<CarEngineTorquePreset>(name, std::move(curve));
        // The area is calculated before the preset goes into the map, because the map holds
        // pointers to const and users get no chance to do it later.
        shared->CalculateEngineTorqueArea();
        out.torquePresets.emplace(name, std::move(shared));
    }
}

/// A field the body's look may leave out: absent keeps the default, present is read strictly.
void OptionalFloat(Reader& reader, const OrderedJson& body, const char* key, const std::string& path, float& out,
                   float min, float max) {
    if (body.contains(key)) reader.Float(body, key, path, out, min, max);
}

// Pairs the spelling used in the JSON with its enum value. The spelling is part of the asset
// format, so renaming an entry makes existing files fail to load.
template <typename Style>
struct StyleName {
    const char* name;
    Style style;
};

// Looks the text up in a name table by exact, case-sensitive match. An absent key leaves `out` at
// its default; an unknown word fails and also leaves `out` alone. The array size is deduced, so a
// new table row is picked up by both the matching and the error text.
template <typename Style, std::size_t N>
void OptionalStyle(Reader& reader, const OrderedJson& body, const char* key, const std::string& path, Style& out,
                   const StyleName<Style> (&names)[N]) {
    if (!body.contains(key)) return;
    std::string text;
    if (!reader.String(body, key, path, text)) return;
    std::string known;
    for (const StyleName<Style>& entry : names) {
        if (text == entry.name) {
            out = entry.style;
            return;
        }
        // Collects the names passed over so far, so that a miss can list the choices: "oval" for
        // the tail lamps ends as 'oval' is not one of slim, round, bar.
        known += known.empty() ? entry.name : std::string(", ") + entry.name;
    }
    reader.Fail(Reader::Field(path, key), "'" + text + "' is not one of " + known);
}

constexpr StyleName<HeadLampStyle> kHeadLampNames[] = {
    {"slim", HeadLampStyle::Slim}, {"round", HeadLampStyle::Round}, {"popup", HeadLampStyle::PopUp},
    {"hidden", HeadLampStyle::Hidden}};
constexpr StyleName<TailLampStyle> kTailLampNames[] = {
    {"slim", TailLampStyle::Slim}, {"round", TailLampStyle::Round}, {"bar", TailLampStyle::Bar}};
constexpr StyleName<SpoilerStyle> kSpoilerNames[] = {
    {"none", SpoilerStyle::None}, {"lip", SpoilerStyle::Lip}, {"ducktail", SpoilerStyle::Ducktail},
    {"wing", SpoilerStyle::Wing}};

/// The details that tell one model from another; each may be left out.
void ReadBodyLook(Reader& reader, const OrderedJson& body, const std::string& path, CarBodyShape& shape) {
    OptionalFloat(reader, body, "noseTaper", path, shape.noseTaper, 0.0f, 0.6f);
    OptionalFloat(reader, body, "tailTaper", path, shape.tailTaper, 0.0f, 0.6f);
    OptionalFloat(reader, body, "noseRounding", path, shape.noseRounding, 0.0f, 0.3f);
    OptionalFloat(reader, body, "tailRounding", path, shape.tailRounding, 0.0f, 0.3f);
    OptionalFloat(reader, body, "archFlare", path, shape.archFlare, 0.0f, 0.15f);
    OptionalFloat(reader, body, "hoodBulge", path, shape.hoodBulge, 0.0f, 0.15f);
    OptionalStyle(reader, body, "headLamps", path, shape.headLamps, kHeadLampNames);
    OptionalStyle(reader, body, "tailLamps", path, shape.tailLamps, kTailLampNames);
    OptionalStyle(reader, body, "spoiler", path, shape.spoiler, kSpoilerNames);
    // The height is read and range-checked whatever spoiler was chosen, so an implausible value
    // fails even on a car with "none".
    OptionalFloat(reader, body, "spoilerHeight", path, shape.spoilerHeight, 0.05f, 0.5f);
}

void ReadBodyShape(Reader& reader, const OrderedJson& car, const std::string& carPath,
                   CarBodyShape& shape) {
    const OrderedJson* body = reader.Object(car, "BodyShape", carPath);
    if (body == nullptr) return;
    const std::string path = Reader::Field(carPath, "BodyShape");
    // Optional keys have to be listed here too, although ReadBodyLook reads them. A new body field
    // needs both an entry in this list and a read, or files that use it are refused as having an
    // unknown key.
    reader.OnlyKeys(*body, path,
                    {"length", "width", "height", "wheelbase", "wheelRadius", "wheelWidth", "trackInset",
                     "groundClearance", "beltlineHeight", "hoodDrop", "deckDrop", "cabinLength",
                     "cabinOffset", "windshieldRake", "rearWindowRake", "roofTaper", "cornerRadius", "noseTaper",
                     "tailTaper", "noseRounding", "tailRounding", "archFlare", "hoodBulge", "headLamps",
                     "tailLamps", "spoiler", "spoilerHeight"});
    reader.Float(*body, "length", path, shape.length, 2.5f, 6.5f);
    reader.Float(*body, "width", path, shape.width, 1.3f, 2.6f);
    reader.Float(*body, "height", path, shape.height, 0.9f, 2.2f);
    reader.Float(*body, "wheelbase", path, shape.wheelbase, 1.8f, 3.8f);
    reader.Float(*body, "wheelRadius", path, shape.wheelRadius, 0.2f, 0.5f);
    reader.Float(*body, "wheelWidth", path, shape.wheelWidth, 0.1f, 0.45f);
    reader.Float(*body, "trackInset", path, shape.trackInset, 0.0f, 0.3f);
    reader.Float(*body, "groundClearance", path, shape.groundClearance, 0.05f, 0.4f);
    reader.Float(*body, "beltlineHeight", path, shape.beltlineHeight, 0.4f, 1.6f);
    reader.Float(*body, "hoodDrop", path, shape.hoodDrop, 0.0f, 0.5f);
    reader.Float(*body, "deckDrop", path, shape.deckDrop, 0.0f, 0.5f);
    reader.Float(*body, "cabinLength", path, shape.cabinLength, 0.5f, 4.0f);
    reader.Float(*body, "cabinOffset", path, shape.cabinOffset, -2.0f, 2.0f);
    reader.Float(*body, "windshieldRake", path, shape.windshieldRake, 0.2f, 4.0f);
    reader.Float(*body, "rearWindowRake", path, shape.rearWindowRake, 0.2f, 4.0f);
    reader.Float(*body, "roofTaper", path, shape.roofTaper, 0.3f, 1.0f);
    reader.Float(*body, "cornerRadius", path, shape.cornerRadius, 0.0f, 0.4f);
    ReadBodyLook(reader, *body, path, shape);
    // The comparisons need values that were really read; after a failure some fields may still
    // hold defaults and would blame the wrong field. They form an else-if chain, so at most one is
    // reported, and equality fails as well. The cabin test doubles the offset because a shifted
    // cabin must still end inside half the body length: length 2.3 and offset -0.2 need 2.3 + 0.4
    // = 2.7, which fits in 4.3.
    if (!reader.ok()) return;
    // Proportions that would fold the body into itself.
    if (shape.wheelbase >= shape.length)
        reader.Fail(Reader::Field(path, "wheelbase"), "not shorter than the body");
    else if (shape.beltlineHeight >= shape.height)
        reader.Fail(Reader::Field(path, "beltlineHeight"), "not below the roof");
    else if (shape.groundClearance >= shape.beltlineHeight)
        reader.Fail(Reader::Field(path, "groundClearance"), "not below the beltline");
    else if (2.0f * shape.wheelRadius >= shape.height)
        reader.Fail(Reader::Field(path, "wheelRadius"), "wheels taller than the car");
    else if (2.0f * (shape.trackInset + shape.wheelWidth) >= shape.width)
        reader.Fail(Reader::Field(path, "wheelWidth"), "the wheels do not fit side by side");
    else if (shape.cabinLength + 2.0f * std::abs(shape.cabinOffset) >= shape.length)
        reader.Fail(Reader::Field(path, "cabinLength"), "the cabin does not fit on the body");
}

/// A Max value must not be worse than its Base value.
void CheckUpgrade(Reader& reader, const std::string& carPath, const char* maxField, int base, int max,
                  bool higherIsBetter) {
    // After an earlier failure the two numbers may not have been read, so comparing them would say
    // nothing about the file.
    if (!reader.ok()) return;
    // Equal values pass, which allows a car without any gain in that field. For weight, where
    // lower is better, a base of 1200 accepts a max of 1100 and rejects 1300; for torque the
    // outcome is the other way round.
    if (higherIsBetter ? max < base : max > base)
        reader.Fail(Reader::Field(carPath, maxField),
                    higherIsBetter ? "below its Base value" : "above its Base value");
}

// Builds one CarSpecs per entry and adds it after its own fields, its upgrade pairs and its id
// have been checked. Reads inside an entry are not stopped one by one on failure; the later checks
// and the final add test ok() instead, and the loop ends with that entry.
void ReadCarSpecs(Reader& reader, CarCatalogue& out) {
    const OrderedJson* cars = reader.Array(reader.root(), "cars", "");
    if (cars == nullptr) return;
    if (cars->empty()) reader.Fail("cars", "no car");
    for (std::size_t i = 0; i < cars->size() && reader.ok(); ++i) {
        const OrderedJson& car = (*cars)[i];
        const std::string path = Reader::Element("cars", i);
        reader.OnlyKeys(car, path,
                        {"CarId",
                         "DisplayName",
                         "CarType",
                         "EnginePreset",
                         "GearCount",
                         "CameraDistance",
                         "ComPosition",
                         "BrakeBalance",
                         "BaseWeight",
                         "MaxWeight",
                         "BaseEngineTorque",
                         "MaxEngineTorque",
                         "BaseTurboTorqueMult",
                         "MaxTurboTorqueMult",
                         "BaseSpeedLimit",
                         "MaxSpeedLimit",
                         "BaseIdleRPM",
                         "BaseEngineRPM",
                         "MaxEngineRPM",
                         "BaseBrakeTorque",
                         "MaxBrakeToqrue",
                         "BaseGearShiftingDelay",
                         "MaxGearShiftingDelay",
                         "TyreGrip",
                         "BodyShape"});
        CarSpecs specs;
        reader.String(car, "CarId", path, specs.CarId);
        reader.String(car, "DisplayName", path, specs.DisplayName);
        reader.Int(car, "CarType", path, specs.CarType, 0, 1);
        std::string presetName;
        if (reader.String(car, "EnginePreset", path, presetName)) {
            // The curves must already be loaded, since the name is resolved here and not at first
            // use. An unknown name fails the load, so a car in the list has its preset assigned.
            auto preset = out.torquePresets.find(presetName);
            if (preset == out.torquePresets.end())
                reader.Fail(Reader::Field(path, "EnginePreset"), "no torque curve named " + presetName);
            else
                specs.EnginePreset = preset->second;
        }
        reader.Int(car, "GearCount", path, specs.GearCount, 1, 10);
        // Carried for the cameras and the editor; optional in the files.
        if (car.contains("CameraDistance"))
            reader.Float(car, "CameraDistance", path, specs.CameraDistance, 0, 50);
        if (car.contains("ComPosition")) reader.Int(car, "ComPosition", path, specs.ComPosition, -1000, 1000);
        if (car.contains("BrakeBalance")) reader.Int(car, "BrakeBalance", path, specs.BrakeBalance, 0, 100);
        reader.Int(car, "BaseWeight", path, specs.BaseWeight, 300, 4000);
        reader.Int(car, "MaxWeight", path, specs.MaxWeight, 300, 4000);
        reader.Int(car, "BaseEngineTorque", path, specs.BaseEngineTorque, 50, 3000);
        reader.Int(car, "MaxEngineTorque", path, specs.MaxEngineTorque, 50, 3000);
        reader.Int(car, "BaseTurboTorqueMult", path, specs.BaseTurboTorqueMult, 100, 300);
        reader.Int(car, "MaxTurboTorqueMult", path, specs.MaxTurboTorqueMult, 100, 300);
        reader.Int(car, "BaseSpeedLimit", path, specs.BaseSpeedLimit, 80, 500);
        reader.Int(car, "MaxSpeedLimit", path, specs.MaxSpeedLimit, 80, 500);
        reader.Int(car, "BaseIdleRPM", path, specs.BaseIdleRPM, 300, 3000);
        reader.Int(car, "BaseEngineRPM", path, specs.BaseEngineRPM, 2000, 20000);
        reader.Int(car, "MaxEngineRPM", path, specs.MaxEngineRPM, 2000, 20000);
        reader.Int(car, "BaseBrakeTorque", path, specs.BaseBrakeTorque, 100, 20000);
        reader.Int(car, "MaxBrakeToqrue", path, specs.MaxBrakeToqrue, 100, 20000);
        reader.Int(car, "BaseGearShiftingDelay", path, specs.BaseGearShiftingDelay, 0, 200);
        reader.Int(car, "MaxGearShiftingDelay", path, specs.MaxGearShiftingDelay, 0, 200);
        if (car.contains("TyreGrip")) reader.Int(car, "TyreGrip", path, specs.TyreGrip, 40, 150);
        ReadBodyShape(reader, car, path, specs.BodyShape);
        CheckUpgrade(reader, path, "MaxWeight", specs.BaseWeight, specs.MaxWeight, false);
        CheckUpgrade(reader, path, "MaxEngineTorque", specs.BaseEngineTorque, specs.MaxEngineTorque, true);
        CheckUpgrade(reader, path, "MaxTurboTorqueMult", specs.BaseTurboTorqueMult, specs.MaxTurboTorqueMult,
                     true);
        CheckUpgrade(reader, path, "MaxSpeedLimit", specs.BaseSpeedLimit, specs.MaxSpeedLimit, true);
        CheckUpgrade(reader, path, "MaxEngineRPM", specs.BaseEngineRPM, specs.MaxEngineRPM, true);
        CheckUpgrade(reader, path, "MaxBrakeToqrue", specs.BaseBrakeTorque, specs.MaxBrakeToqrue, true);
        CheckUpgrade(reader, path, "MaxGearShiftingDelay", specs.BaseGearShiftingDelay,
                     specs.MaxGearShiftingDelay, false);
        // The single ranges overlap, so this needs its own test: an idle of 2500 and a limit of
        // 2200 both pass on their own. Comparing with the base limit is enough, because
        // CheckUpgrade has already made sure that MaxEngineRPM is not below it.
        if (reader.ok() && specs.BaseIdleRPM >= specs.BaseEngineRPM)
            reader.Fail(Reader::Field(path, "BaseIdleRPM"), "not below the rev limit");
        if (reader.ok() && out.carList.Contains(specs.CarId))
            reader.Fail(Reader::Field(path, "CarId"), "duplicate car id " + specs.CarId);
        // The add comes last because it moves `specs` away; the checks above still need its id and
        // numbers.
        if (reader.ok()) out.carList.AddCarSpecs(std::move(specs));
    }
}

/// Stage fields of a record, each 0..3.
void CheckStages(Reader& reader, const CarData& record, const std::string& path) {
    // The field name travels with its value so that the error can point at the exact JSON field. A
    // new stage field is range-checked only once it has a row here.
    const std::pair<const char*, int> stages[] = {{"suspensionStage", record.suspensionStage},
                                                  {"brakesStage", record.brakesStage},
                                                  {"weightStage", record.weightStage},
                                                  {"gearboxStage", record.gearboxStage},
                                                  {"boostStage", record.boostStage},
                                                  {"engineStage", record.engineStage},
                                                  {"nosStage", record.nosStage}};
    for (const auto& [field, stage] : stages) {
        // MaxStage itself is already out of range. Testing ok() first means that after one bad
        // stage the remaining ones raise no further failure.
        if (reader.ok() && (stage < 0 || stage >= CarData::MaxStage))
            reader.Fail(Reader::Field(path, field), "stage out of range 0..3");
    }
    for (const auto& [field, size] :
         {std::pair{"frontRimSize", record.frontRimSize}, {"rearRimSize", record.rearRimSize}}) {
        if (reader.ok() && (size < 0 || size > 2))
            reader.Fail(Reader::Field(path, field), "tyre size out of range 0..2");
    }
}

// Builds a default record for each car by reading its entry over a copy of the shared "common"
// record. ReadCarSpecs must have run before, because ids are checked against the spec list in both
// directions.
void ReadDefaultGarage(Reader& reader, CarCatalogue& out) {
    reader.OnlyKeys(reader.root(), "", {"common", "cars"});
    CarData common;
    const OrderedJson* commonJson = reader.Object(reader.root(), "common", "");
    if (commonJson != nullptr) reader.Record(*commonJson, "common", common);
    const OrderedJson* cars = reader.Array(reader.root(), "cars", "");
    // This one test covers both the "common" and the "cars" reads, and it must stay ahead of the
    // loop, which dereferences `cars`.
    if (!reader.ok()) return;
    for (std::size_t i = 0; i < cars->size() && reader.ok(); ++i) {
        const std::string path = Reader::Element("cars", i);
        CarData record = common;
        // An id given in "common" would otherwise be inherited by an entry that has none, and the
        // missing-id test below would not notice.
        record.carId.clear();
        reader.Record((*cars)[i], path, record);
        if (!reader.ok()) return;
        if (record.carId.empty()) {
            reader.Fail(Reader::Field(path, "carId"), "missing");
        } else if (!out.carList.Contains(record.carId)) {
            reader.Fail(Reader::Field(path, "carId"), "no car specification for " + record.carId);
        } else if (out.defaultCars.Contains(record.carId)) {
            reader.Fail(Reader::Field(path, "carId"), "duplicate car id " + record.carId);
        }
        CheckStages(reader, record, path);
        if (reader.ok()) out.defaultCars.Put(std::move(record));
    }
    // The garage and the catalogue must know the same cars.
    for (const CarSpecs& specs : out.carList.AllCarsSpecs()) {
        if (reader.ok() && !out.defaultCars.Contains(specs.CarId))
            reader.Fail("cars", "no default record for " + specs.CarId);
    }
}

// Joins two parallel arrays, where carPrices[i] is the price of carNames[i]. Their order is kept
// as the shop order.
void ReadShop(Reader& reader, CarCatalogue& out) {
    reader.OnlyKeys(reader.root(), "", {"carNames", "carPrices"});
    const OrderedJson* names = reader.Array(reader.root(), "carNames", "");
    const OrderedJson* prices = reader.Array(reader.root(), "carPrices", "");
    if (!reader.ok()) return;
    // The loop below runs over the names and uses the same index for the prices, so unequal
    // lengths would pair wrongly or run past the end.
    if (names->size() != prices->size()) {
        reader.Fail("carPrices", "not one price per car name");
        return;
    }
    std::set<std::string> seen;
    for (std::size_t i = 0; i < names->size() && reader.ok(); ++i) {
        const std::string path = Reader::Element("carNames", i);
        if (!(*names)[i].is_string()) {
            reader.Fail(path, "expected a car id");
            return;
        }
        const std::string id = (*names)[i].get<std::string>();
        if (!out.carList.Contains(id)) reader.Fail(path, "no car specification for " + id);
        // insert reports false in `second` when the id was already there, so one call both records
        // the id and detects the repeat. The set is used again after the loop to find cars that
        // are not on sale.
        if (!seen.insert(id).second) reader.Fail(path, "duplicate car id " + id);

        const std::string pricePath = Reader::Element("carPrices", i);
        const OrderedJson& price = (*prices)[i];
        // The type is tested before the value is fetched. The comparison uses long long so that a
        // price such as 3000000000 is seen at full size and refused; the upper bound of 100000000
        // then fits the int taken below.
        if (!price.is_number_integer() || price.get<long long>() <= 0 || price.get<long long>() > 100000000) {
            reader.Fail(pricePath, "expected a positive whole price");
            return;
        }
        const int value = price.get<int>();
        // The currency is not stored but follows from the size of the price, so the two groups
        // must not overlap. With the limit of 10000 named in the messages, 9999 is valid for a
        // premium car only and 10000 for a regular car only.
        const bool premium = out.carList.IsCarPremium(id);
        if (reader.ok() && premium && value >= CarShopList::GemPriceLimit)
            reader.Fail(pricePath, "a premium car is priced in gems, below 10000");
        if (reader.ok() && !premium && value < CarShopList::GemPriceLimit)
            reader.Fail(pricePath, "a regular car is priced in cash, 10000 or more");
        // Both lists grow together, which keeps their indices in step for whoever reads the shop.
        if (reader.ok()) {
            out.shop.carNames.push_back(id);
            out.shop.carPrices.push_back(value);
        }
    }
    // Every car the player can own must be on sale.
    for (const CarSpecs& specs : out.carList.AllCarsSpecs()) {
        if (reader.ok() && seen.count(specs.CarId) == 0)
            reader.Fail("carNames", "missing car " + specs.CarId);
    }
}

void ReadRatingColors(Reader& reader, CarCatalogue& out) {
    reader.OnlyKeys(reader.root(), "", {"PerformanceLevelColors"});
    const OrderedJson* colors = reader.Array(reader.root(), "PerformanceLevelColors", "");
    if (colors == nullptr) return;
    // The target has a fixed size, so a longer list would write past its end and a shorter one
    // would leave classes without an authored colour.
    if (colors->size() != out.ratingColors.PerformanceLevelColors.size()) {
        reader.Fail("PerformanceLevelColors", "expected 9 colours, F to X");
        return;
    }
    for (std::size_t i = 0; i < colors->size() && reader.ok(); ++i) {
        const std::string path = Reader::Element("PerformanceLevelColors", i);
        // Position decides the class, in the order of PerformanceLevelNames: entry 0 colours "F"
        // and entry 8 colours "X". The channels are written straight into the catalogue through
        // this reference.
        Color& color = out.ratingColors.PerformanceLevelColors[i];
        reader.OnlyKeys((*colors)[i], path, {"r", "g", "b", "a"});
        reader.Float((*colors)[i], "r", path, color.r, 0, 1);
        reader.Float((*colors)[i], "g", path, color.g, 0, 1);
        reader.Float((*colors)[i], "b", path, color.b, 0, 1);
        reader.Float((*colors)[i], "a", path, color.a, 0, 1);
    }
}

}  // namespace

// Runs the steps one after another and returns false at the first failure, with `error` taken from
// OpenAsset or from the reader.
bool CarCatalogueLoader::Load(const ResourceLoader& resources, CarCatalogue& out, std::string& error) {
    // Starting from an empty catalogue matters when the same object is loaded twice: entries left
    // from the first load would be reported as duplicates.
    out = CarCatalogue{};
    struct Step {
        const char* file;
        void (*read)(Reader&, CarCatalogue&);
    };
    // In dependency order: specs name curves, the garage and the shop name specs.
    const Step steps[] = {{TorqueCurvesFile, ReadTorqueCurves},
                          {CarSpecsFile, ReadCarSpecs},
                          {DefaultGarageFile, ReadDefaultGarage},
                          {ShopFile, ReadShop},
                          {RatingColorsFile, ReadRatingColors}};
    for (const Step& step : steps) {
        // Each asset gets its own reader, so paths and failure state belong to that file alone.
        std::optional<Reader> reader = OpenAsset(resources, step.file, error);
        if (!reader) return false;
        // A reader can be in a failed state before any field is read; the step is then skipped and
        // Finish passes the reason on.
        if (reader->ok()) step.read(*reader, out);
        if (!Finish(*reader, error)) return false;
    }
    return true;
}

}  // namespace sr
