/*
 * Turns the arguments into a SimDriveOptions, loads the car catalogue and runs one scripted drive
 * with it. Complaints about the form of the arguments leave through Usage before anything is
 * loaded, while the car id has to wait until the catalogue is in memory. One error string carries
 * the reason out of both the loader and the drive. The result goes to standard output, and a
 * catalogue that fails to load is reported on standard error.
 */
#include "app/SimDriveCommand.h"

#include <iostream>

#include "app/CommandArgs.h"
#include "car/CarCatalogue.h"
#include "car/CarCatalogueLoader.h"
#include "platform/core/Log.h"
#include "platform/resources/ResourceLoader.h"
#include "scenes/SimDrive.h"

namespace sr {

namespace {

int Usage(const std::string& message) {
    return CommandUsageError("sim drive", message,
                             "Usage: streetracer sim drive --car ID [--stage 0..3] [--script launch|brake|steer|reverse]"
                             " [--gearbox auto|manual] [--speed KMH] [--seed N] [--json]");
}

}  // namespace

int RunSimDriveCommand(const GlobalOptions& options, const std::vector<std::string>& args) {
    SimDriveOptions drive;
    // The global seed, or 1 without one, is only the starting value: a --seed among the command's
    // own arguments replaces it in the loop.
    drive.seed = options.seed.value_or(1);
    bool json = false;
    bool haveCar = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves i onto the value, so the loop's own increment then passes it: with --car at index
        // 0 the value is read at 1 and the next pass starts at 2. At the end of the list it
        // returns false and leaves i alone.
        auto next = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string value;
        if (arg == "--car") {
            if (!next(value) || value.empty()) return Usage("--car needs a car id");
            drive.carId = value;
            haveCar = true;
        } else if (arg == "--stage") {
            // The parse writes straight into drive.stage, so the range test has to come after it
            // in the condition.
            if (!next(value) || !ParseWholeArgument(value, drive.stage) || drive.stage < 0 || drive.stage > 3)
                return Usage("--stage needs 0, 1, 2 or 3");
        } else if (arg == "--script") {
            if (!next(value)) return Usage("--script needs a name");
            const auto script = ParseSimDriveScript(value);
            if (!script) return Usage("unknown script '" + value + "' (launch, brake, steer or reverse)");
            drive.script = *script;
        } else if (arg == "--gearbox") {
            if (!next(value) || (value != "auto" && value != "manual")) return Usage("--gearbox needs auto or manual");
            drive.manualGearbox = value == "manual";
        } else if (arg == "--seed") {
            if (!next(value) || !ParseWholeArgument(value, drive.seed)) return Usage("--seed needs a non-negative integer");
        } else if (arg == "--speed") {
            int kmh = 0;
            if (!next(value) || !ParseWholeArgument(value, kmh) || kmh < 10 || kmh > 400)
                return Usage("--speed needs a speed of 10..400 km/h");
            drive.steerSpeedKmh = static_cast<float>(kmh);
        } else if (arg == "--json") {
            json = true;
        } else {
            return Usage("unknown argument '" + arg + "'");
        }
    }
    if (!haveCar) return Usage("--car is required");
    // The test road runs the car's own data without the game's save or settings,
    // so a remote document would have nothing to tune and a device profile nothing to choose.
    if (options.remoteConfig)
        return Usage("--remote-config does not apply to sim drive (it runs without the game's settings); "
                     "sim battle, battles, freedrive and tournament apply it");
    if (options.device)
        return Usage("--device does not apply to sim drive (it runs without the game's settings); "
                     "sim battle, battles, freedrive and tournament apply it");

    // Set before the loading starts, so that its messages below warning level are held back too.
    Log::SetMinimumLevel(LogLevel::Warning);
    ResourceLoader resources;
    CarCatalogue catalogue;
    std::string error;
    if (!CarCatalogueLoader::Load(resources, catalogue, error)) {
        std::cerr << "streetracer sim drive: the car catalogue cannot be loaded: " << error << "\n";
        return kExitFailure;
    }
    if (!catalogue.carList.Contains(drive.carId)) return Usage("unknown car id '" + drive.carId + "'");

    SimDriveResult result;
    if (!RunSimDrive(catalogue, drive, result, error)) return Usage(error);
    std::cout << (json ? SimDriveResultJson(result) + "\n" : SimDriveResultText(result));
    // A result with finite false is still printed in full; only the exit status marks the run as
    // failed.
    return result.finite ? kExitOk : kExitFailure;
}

}  // namespace sr
