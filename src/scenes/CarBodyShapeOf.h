/*
 * Translates a car record's dimensions into the renderer's own shape type, so neither side has to
 * know the other's. Numbers are copied unchanged, in the same units, while the lamp and spoiler
 * choices pass through three small switches that map by name, not by numeric value.
 */
#pragma once

#include "car/CarBodyDimensions.h"
#include "platform/render/CarBodyShape.h"

namespace sr {

inline HeadLampStyle HeadLampsOf(CarHeadLamps lamps) {
    switch (lamps) {
        case CarHeadLamps::Round: return HeadLampStyle::Round;
        case CarHeadLamps::PopUp: return HeadLampStyle::PopUp;
        case CarHeadLamps::Hidden: return HeadLampStyle::Hidden;
        // Slim leaves the switch for the shared return below, which also catches a value outside
        // the enumeration.
        case CarHeadLamps::Slim: break;
    }
    return HeadLampStyle::Slim;
}

inline TailLampStyle TailLampsOf(CarTailLamps lamps) {
    switch (lamps) {
        case CarTailLamps::Round: return TailLampStyle::Round;
        case CarTailLamps::Bar: return TailLampStyle::Bar;
        // Same pattern as the head lamps: Slim doubles as the fallback.
        case CarTailLamps::Slim: break;
    }
    return TailLampStyle::Slim;
}

inline SpoilerStyle SpoilerOf(CarSpoiler spoiler) {
    switch (spoiler) {
        case CarSpoiler::Lip: return SpoilerStyle::Lip;
        case CarSpoiler::Ducktail: return SpoilerStyle::Ducktail;
        case CarSpoiler::Wing: return SpoilerStyle::Wing;
        // An unknown spoiler value ends up as no spoiler.
        case CarSpoiler::None: break;
    }
    return SpoilerStyle::None;
}

/// The renderer's body shape of a car's authored dimensions: where the car
/// record's data meets the procedural meshes and the wheel placement.
inline CarBodyShape CarBodyShapeOf(const CarBodyDimensions& d) {
    // Each field is assigned by hand: a dimension added to both types but not here would silently
    // keep the renderer's default.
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
    s.noseTaper = d.noseTaper;
    s.tailTaper = d.tailTaper;
    s.noseRounding = d.noseRounding;
    s.tailRounding = d.tailRounding;
    s.archFlare = d.archFlare;
    s.hoodBulge = d.hoodBulge;
    // The enumerations are separate types, so these three go through the switches and do not
    // depend on the order of their values.
    s.headLamps = HeadLampsOf(d.headLamps);
    s.tailLamps = TailLampsOf(d.tailLamps);
    s.spoiler = SpoilerOf(d.spoiler);
    s.spoilerHeight = d.spoilerHeight;
    return s;
}

}  // namespace sr
