#pragma once

namespace sr {

struct GarageSceneParts;
struct RewardedOffersPanel;
class Visuals;
class WheelsTuningMenu;

/// The garage's paint and rims menus, side panels beside the car on its
/// turntable, registered as "Paint" and "Rims".
///
/// Paint ("PaintMenu"): "PaintBody" / "PaintRims" pages; on the rims page
/// the axles "PaintAxleAll", "PaintAxleFront", "PaintAxleRear"; the finishes
/// "GLOSS", "METALLIC", "MATTE", "CHROME" with their prices; the colour picker
/// "PaintPicker" and quick colours "Swatch<Name>" (Red, Orange, Yellow,
/// Green, Teal, Blue, Purple, Pink, White, Silver, Graphite, Black); the faces
/// "RepaintBuy" and "RepaintGetCash".
///
/// Rims ("RimsMenu"): "RimsAxleAll", "RimsAxleFront", "RimsAxleRear";
/// "PreviousRim" and "NextRim"; "SmallerTyre" and "BiggerTyre"; the faces
/// "InstallRims", "BuyRims" and "RimsGetCash".
///
/// Their "GET CASH?" faces open the rewarded-video offers over the menu.
/// Leaving either menu without buying puts the stored look back on the car.
struct PaintAndWheelsPanels {
    Visuals* paint = nullptr;
    WheelsTuningMenu* rims = nullptr;
    RewardedOffersPanel* offers = nullptr;

    static PaintAndWheelsPanels Build(GarageSceneParts& parts);
};

}  // namespace sr
