#pragma once

#include <map>
#include <memory>
#include <string>

#include "car/CarDatabase.h"
#include "car/CarList.h"
#include "car/CarShopList.h"
#include "car/PerformanceRatingColorList.h"

namespace sr {

/// Everything authored about the cars, loaded once at start-up: the
/// specification catalogue, the factory-default record of every car (the
/// default garage), the shop order and prices, and the class colours.
struct CarCatalogue {
    CarList carList;
    CarDatabase defaultCars;
    CarShopList shop;
    PerformanceRatingColorList ratingColors;
    std::map<std::string, std::shared_ptr<const CarEngineTorquePreset>> torquePresets;
};

}  // namespace sr
