/*
 * Assembles the upgrades panel from the shared side panel blocks: a root with header lines, then
 * six rows, each with its own part controller. A Parts component on the root gathers those
 * controllers and receives the wallet, the research points, the car list, the shop and the
 * callbacks. The rows have to be complete before Parts is filled, because it finds the controllers
 * through them.
 */
#include "scenes/UpgradesPanel.h"

#include "platform/core/GameObject.h"
#include "scenes/GameAssets.h"
#include "scenes/TuningSidePanel.h"
#include "tuning/BrakesPartTuningController.h"
#include "tuning/EnginePartTuningController.h"
#include "tuning/GearboxPartTuningController.h"
#include "tuning/Parts.h"
#include "tuning/SuspensionPartTuningController.h"
#include "tuning/TurboPartTuningController.h"
#include "tuning/WeightReductionPartTuningController.h"
#include "ui/UiTheme.h"

namespace sr {
namespace {

using PartRow = TuningSidePanel::PartRow;
constexpr float kRowHeight = TuningSidePanel::kRowHeight;

}  // namespace

UpgradesPanel UpgradesPanel::Build(const UiBuilder& ui, GameObject& parent, GameAssets& assets, const Links& links) {
    UpgradesPanel panel;
    GameObject& root = TuningSidePanel::Build(ui, parent, "UpgradesMenu", true, links.input);
    panel.root = &root;
    panel.message = &TuningSidePanel::HeaderLines(ui, root, assets);

    // The header lines are centred at -36 and 40 high, so they end at -56 and the first row starts
    // 16 units below.
    float top = -72.0f;
    // Returns the current position and then moves down by one row and a gap, so the order of the
    // calls is the order on screen. The second row starts at -72 - 132 - kGrid.
    const auto next = [&top] {
        const float y = top;
        top -= kRowHeight + UiTheme::kGrid;
        return y;
    };
    // The last argument must cover the highest index used on `lines` below; the vector is not
    // checked, and a smaller count would read past its end.
    const PartRow engineRow = TuningSidePanel::MakePartRow(ui, root, "Engine", "ENGINE", next(), 3);
    auto& engine = TuningSidePanel::AddPart<EnginePartTuningController>(engineRow, panel.message);
    engine.PeakTorque = engineRow.lines[0];
    engine.PeakPower = engineRow.lines[1];
    engine.RPMLimit = engineRow.lines[2];
    const PartRow turboRow = TuningSidePanel::MakePartRow(ui, root, "Turbo", "TURBO", next(), 2);
    auto& turbo = TuningSidePanel::AddPart<TurboPartTuningController>(turboRow, panel.message);
    // The turbo lists power before torque, the other way round from the engine.
    turbo.PeakPower = turboRow.lines[0];
    turbo.PeakTorque = turboRow.lines[1];
    const PartRow gearboxRow = TuningSidePanel::MakePartRow(ui, root, "Gearbox", "GEARBOX", next(), 2);
    auto& gearbox = TuningSidePanel::AddPart<GearboxPartTuningController>(gearboxRow, panel.message);
    gearbox.ShiftTime = gearboxRow.lines[0];
    gearbox.MaxSpeed = gearboxRow.lines[1];
    const PartRow weightRow = TuningSidePanel::MakePartRow(ui, root, "Weight", "WEIGHT", next(), 1);
    TuningSidePanel::AddPart<WeightReductionPartTuningController>(weightRow, panel.message).Weight = weightRow.lines[0];
    const PartRow brakesRow = TuningSidePanel::MakePartRow(ui, root, "Brakes", "BRAKES", next(), 1);
    TuningSidePanel::AddPart<BrakesPartTuningController>(brakesRow, panel.message).BrakePower = brakesRow.lines[0];
    const PartRow suspensionRow = TuningSidePanel::MakePartRow(ui, root, "Suspension", "SUSPENSION", next(), 3);
    auto& suspension = TuningSidePanel::AddPart<SuspensionPartTuningController>(suspensionRow, panel.message);
    suspension.Height = suspensionRow.lines[0];
    suspension.Camber = suspensionRow.lines[1];
    suspension.Offset = suspensionRow.lines[2];

    Parts& parts = root.AddComponent<Parts>();
    // Parts keeps the controllers in screen order. Each row must have been through AddPart by now,
    // as the result of the lookup is used straight away to set the reporter.
    for (const PartRow* row : {&engineRow, &turboRow, &gearboxRow, &weightRow, &brakesRow, &suspensionRow}) {
        parts.PerformanceParts.push_back(row->object->GetComponent<PerformancePartMenuController>());
        parts.PerformanceParts.back()->reporter = &assets.analytics;
    }
    // These are addresses inside `assets`, which therefore has to outlive the panel, while the
    // callbacks below are copied out of `links`.
    parts.currentWallet = &assets.playerCredits;
    parts.carTuningExperince = &assets.carTuningExperince;
    parts.playerCars = &assets.playerCarList;
    parts.shop = &assets.cars.shop;
    parts.UpdatePerformanceRating = links.ratingChanged;
    parts.openCashOffers = links.openCashOffers;
    parts.openResearchExchange = links.openResearchExchange;
    parts.onCarDataPushed = links.onCarDataPushed;
    panel.parts = &parts;
    return panel;
}

}  // namespace sr
