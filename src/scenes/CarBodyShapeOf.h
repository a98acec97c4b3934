#pragma once

#include "car/CarBodyDimensions.h"
#include "platform/render/CarBodyShape.h"

namespace sr {

/// The renderer's body shape of a car's authored dimensions: where the car
/// record's data meets the procedural meshes and the wheel placement.
inline CarBodyShape CarBodyShapeOf(const CarBodyDimensions& d) {
    CarBodyShape s;
    s.length = d.length;
    s.width = d.width;
    s.height = d.height;
    s.wheelbase = d.wheelbase;
    s.wheelRadius = d.wheelRadius;
    s.wheelWidth = d.wheelWidth;
    s.trackInset = d.trackInset;
    s.groundClearance = d.groundClearance;
    s.beltlineHeight = d.beltlineHeight;
    s.hoodDrop = d.hoodDrop;
    s.deckDrop = d.deckDrop;
    s.cabinLength = d.cabinLength;
    s.cabinOffset = d.cabinOffset;
    s.windshieldRake = d.windshieldRake;
    s.rearWindowRake = d.rearWindowRake;
    s.roofTaper = d.roofTaper;
    s.cornerRadius = d.cornerRadius;
    return s;
}

}  // namespace sr
