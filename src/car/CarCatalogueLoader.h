#pragma once

#include <string>

#include "car/CarCatalogue.h"

namespace sr {

class ResourceLoader;

/// Loads the car catalogue from the assets folder:
///   cars/torque_curves.json       torque-curve presets by name
///   cars/car_specs.json           every model's specification and body shape
///   cars/default_garage.json      the factory-default record of every model
///   cars/shop.json                shop order and prices
///   cars/performance_colors.json  the nine class colours
/// Authored data is read strictly: the first missing, unknown, mistyped or
/// implausible field stops the load with an error naming the file and field.
class CarCatalogueLoader {
public:
    static constexpr const char* TorqueCurvesFile = "cars/torque_curves.json";
    static constexpr const char* CarSpecsFile = "cars/car_specs.json";
    static constexpr const char* DefaultGarageFile = "cars/default_garage.json";
    static constexpr const char* ShopFile = "cars/shop.json";
    static constexpr const char* RatingColorsFile = "cars/performance_colors.json";

    /// Fills `out`; false with `error` set ("cars/shop.json: carPrices[3]: ...") on the first problem.
    static bool Load(const ResourceLoader& resources, CarCatalogue& out, std::string& error);
};

}  // namespace sr
