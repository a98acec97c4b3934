/*
 * Feeds one block of raw bytes to a reader and aborts when the outcome breaks a rule, so a harness
 * sees a broken rule as a crash. The entry points cover record JSON, a stored car record, the
 * settings file and a track document, and each silences the console before it reads. A refusal by
 * a reader is a normal result, though the settings and track checks also look at the error text
 * that comes with it. Apart from the console switch, only the car record check keeps state between
 * inputs: a static one-car garage whose stored record is overwritten each time.
 */
#include "FuzzTargets.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "car/CarDataJson.h"
#include "car/CarDataLimits.h"
#include "car/CarDatabase.h"
#include "car/CarEngineTorquePreset.h"
#include "car/CarList.h"
#include "car/CarSpecs.h"
#include "car/PlayerCarList.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceSettingsLoader.h"
#include "platform/store/PrefStore.h"
#include "platform/traffic/TrackLoader.h"

namespace sr::fuzz {

namespace {

// The view borrows the input bytes: nothing is copied or terminated, so it must not outlive the
// call that received them.
std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Millions of inputs each log a line or more: the console stays quiet.
void Quiet() {
    // A static initializer runs once per process, so later calls cost only the check that it has
    // run. The comma expression makes the switch and yields the value to store.
    static const bool quiet = (Log::SetConsoleEnabled(false), true);
    (void)quiet;
}

/// A garage of one car over a store in memory (its path does not exist and is never made).
struct OneCarGarage {
    // Sets up what the garage load needs to find: the car in the catalogue, a default record for
    // it, and its id in the list of bought cars. The same id "E30" must be used in all three and
    // in CarRecord's key and lookup.
    OneCarGarage() : store("/nonexistent-fuzz-folder/prefs.db", PrefStore::Access::ReadOnly) {
        auto curve =
            std::make_shared<CarEngineTorquePreset>("flat", std::vector<TorqueCurveKey>{{0, 1}, {1, 1}});
        CarSpecs specs;
        specs.CarId = "E30";
        specs.EnginePreset = curve;
        catalogue.AddCarSpecs(specs);
        CarData record;
        record.carId = "E30";
        record.currentFrontRims = "JSF";
        defaults.Put(record);
        store.SetString(PlayerCarList::BoughtCarsKey, "E30");
    }
    PrefStore store;
    CarList catalogue;
    CarDatabase defaults;
};

bool Within(int value, int min, int max) { return value >= min && value <= max; }

// True when the checked fields lie in their ranges. Both ends count as inside, so a brake bias of
// 0 or 100 passes and 101 fails.
bool WithinLimits(const CarData& r) {
    using L = CarDataLimits;
    // Written as "inside the range" tests because a NaN channel fails them; the opposite test,
    // below 0 or above 1, would let NaN through.
    const auto channels = [](const Color& c) {
        return c.r >= 0.0f && c.r <= 1.0f && c.g >= 0.0f && c.g <= 1.0f && c.b >= 0.0f && c.b <= 1.0f &&
               c.a >= 0.0f && c.a <= 1.0f;
    };
    // The distance needs the finite test as well, since infinity alone would pass "at least 0". An
    // empty paint type or front rim id is accepted as "none chosen"; other text must pass its own
    // check.
    return Within(r.engineStage, 0, 3) && Within(r.suspensionStage, 0, 3) && Within(r.frontRimSize, 0, 2) &&
           Within(r.rearRimSize, 0, 2) && Within(r.frontHeight, L::MinHeight, L::MaxHeight) &&
           Within(r.rearHeight, L::MinHeight, L::MaxHeight) && Within(r.frontCamber, L::MinCamber, L::MaxCamber) &&
           Within(r.rearOffset, L::MinOffset, L::MaxOffset) && Within(r.brakeBias, 0, 100) &&
           Within(r.boostPressure, 0, 100) && r.tuningPoints >= 0 && r.battlesCount >= 0 &&
           std::isfinite(r.freeDriveDistance) && r.freeDriveDistance >= 0.0f && channels(r.bodyColor) &&
           channels(r.frontRimsColor) && (r.bodyPaintType.empty() || L::IsPaintFinish(r.bodyPaintType)) &&
           (r.currentFrontRims.empty() || L::IsPlainRimId(r.currentFrontRims));
}

}  // namespace

void RecordJson(const std::uint8_t* data, std::size_t size) {
    Quiet();
    const std::string_view text = Text(data, size);
    json_detail::RepairText(text);
    CarData record;
    // Text that does not read as a record ends the run quietly. Only what was accepted has to
    // survive the round trip below.
    if (!FromJson(text, record, "fuzz")) return;
    const std::string written = ToJson(record, "fuzz");
    CarData again;
    if (!FromJson(written, again, "fuzz")) std::abort();  // our own output must read
    // The two written texts are compared, not the records, so the first write sets the form that
    // the second must reproduce exactly.
    if (ToJson(again, "fuzz") != written) std::abort();   // and read back the same
}

void CarRecord(const std::uint8_t* data, std::size_t size) {
    Quiet();
    // Built on the first input and reused. The list below is new for each input, so it loads the
    // record just stored.
    static OneCarGarage g;
    g.store.SetString(PlayerCarList::CarDataKey("E30"), Text(data, size));
    PlayerCarList garage(g.store, g.catalogue);
    garage.InitializeAllUserCars(g.defaults);
    const CarData* record = garage.carDatabase().Find("E30");
    // However damaged the stored text is, the load must still yield this car, bought and under its
    // own id.
    if (record == nullptr || !record->isBought || record->carId != "E30") std::abort();
    if (!WithinLimits(*record)) std::abort();
}

void SettingsFile(const std::uint8_t* data, std::size_t size) {
    Quiet();
    ServiceSettings settings;
    // Gives the starting settings a key of the length the last check demands, so an override that
    // leaves the key alone can still pass.
    settings.adMediationSdkKey = std::string(86, 'k');
    // Copied before the override runs, as the reference for finding a change left behind by a
    // refusal.
    const ServiceSettings shipped = settings;
    std::string error;
    if (!ServiceSettingsLoader::ApplyOverride(Text(data, size), "settings.json", settings, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        if (settings.interstitialUnitId != shipped.interstitialUnitId ||
            settings.adMediationSdkKey != shipped.adMediationSdkKey || settings.consentRequired != shipped.consentRequired)
            std::abort();  // and leaves nothing half applied
        return;
    }
    if (settings.interstitialUnitId.size() != 16 || settings.rewardedUnitId.size() != 16 ||
        settings.adMediationSdkKey.size() != 86 || settings.attributionDevKey.empty())
        std::abort();
}

void TrackFile(const std::uint8_t* data, std::size_t size) {
    Quiet();
    std::string error;
    const auto track = TrackLoader::Parse(Text(data, size), "fuzz.json", error);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "fuzz.json: bad" gives 0, while a message with the name further in gives npos and
    // aborts.
    if (!track && error.rfind("fuzz.json: ", 0) != 0) std::abort();
}

}  // namespace sr::fuzz
