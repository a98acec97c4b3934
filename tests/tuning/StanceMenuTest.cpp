/*
 * Drives the stance menu on top of a whole garage and compares the menu's working record, the car
 * on show and the JSON in the store. StanceRig::Open owns and spawns a car, builds the performance
 * menu to get a suspension part, then wires and opens the stance menu. Slider edits reach the
 * working record and the car directly; they reach the store through SaveChanges or through a
 * purchase on the suspension part. The last cases look at the indicator bars and at how experience
 * turns into research points.
 */
#include <gtest/gtest.h>

#include "car/CarDataJson.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/vehicle/CarWheel.h"
#include "tuning/SliderIndicatorsController.h"
#include "tuning/StanceMenuController.h"
#include "tuning/SuspensionTuningLimits.h"
#include "tuning/TuningMenuRig.h"
#include "platform/core/LogCapture.h"

namespace sr {
namespace {

using testing::TuningMenuRig;
using Limits = SuspensionTuningLimits;

/// The stance menu over the current car of a garage, with a car on show.
struct StanceRig : TuningMenuRig {
    StanceMenuController* stance = nullptr;
    GameObject* stanceObject = nullptr;
    SuspensionPartTuningController* suspension = nullptr;
    std::array<SliderIndicatorsController*, 3> bars{};  ///< height, camber, offset
    VDK_CarControllerV3* shown = nullptr;

    // The number of bars has to equal the number of values the indicator shows, both ends
    // included: -6 to 2 needs 2 + 6 + 1 = 9. Another count is logged and paints nothing.
    SliderIndicatorsController& Bars(Scene& scene, GameObject& parent, int count) {
        GameObject& row = scene.CreateGameObject("Bars", &parent);
        auto& indicator = row.AddComponent<SliderIndicatorsController>();
        for (int i = 0; i < count; ++i) indicator.bars.push_back(&scene.CreateGameObject("Bar", &row).AddComponent<Image>());
        return indicator;
    }

    // Order matters: the record is staged and pushed first, the car on show is loaded from it, and
    // the stance menu opens last. Own runs again here even when a test has already called it, so
    // the cash and points passed in replace the earlier ones; left out, both become 0.
    StanceMenuController& Open(const std::string& carId, int suspensionStage, int cashAmount = 0, int researchPoints = 0) {
        CarData& record = Own(carId, cashAmount, researchPoints);
        record.suspensionStage = suspensionStage;
        garage.PushNewCarState(record);
        shown = &rig.Spawn(carId, 0, false);
        rig.tuning->TuningStageLoad(record, *garage.GetCarSetupStateById(carId), true);
        rig.Frames(2);

        OpenMenu();  // only to build a suspension part with its faces
        menuObject->SetActive(false);
        Scene& scene = rig.scene();
        stanceObject = &scene.CreateGameObject("Stance");
        // Switched off before the component is added and on again at the end, so the menu opens
        // with its sliders, bars and toggles already in place.
        stanceObject->SetActive(false);
        stance = &stanceObject->AddComponent<StanceMenuController>();
        suspension = static_cast<SuspensionPartTuningController*>(parts.at("Suspension").part);
        stance->SuspensionTuningButton = suspension;
        stance->currentWallet = &cash;
        stance->carTuningExperince = &points;
        stance->playerCars = &garage;
        stance->shop = &shop;
        // Asks the rig for its tuning at each call instead of keeping a pointer. The lambda holds
        // the rig's address, so the rig must stay where it is.
        stance->shownCar = [this] { return rig.tuning; };
        stance->HeightSlider = &scene.CreateGameObject("Height", stanceObject).AddComponent<Slider>();
        stance->CamberSlider = &scene.CreateGameObject("Camber", stanceObject).AddComponent<Slider>();
        stance->OffsetSlider = &scene.CreateGameObject("Offset", stanceObject).AddComponent<Slider>();
        stance->BrakeBiasSlider = &scene.CreateGameObject("Bias", stanceObject).AddComponent<Slider>();
        bars = {&Bars(scene, *stanceObject, 9), &Bars(scene, *stanceObject, 9), &Bars(scene, *stanceObject, 9)};
        stance->HeightController = bars[0];
        stance->CamberController = bars[1];
        stance->OffsetController = bars[2];
        auto& group = scene.CreateGameObject("Axles", stanceObject).AddComponent<ToggleGroup>();
        // Toggles are placed by the number behind AxleSelected, and Axle() casts back to the same
        // index, so the enum has to stay within 0 to 2.
        for (std::size_t i = 0; i < 3; ++i) {
            stance->axleToggles[i] = &scene.CreateGameObject("Axle", stanceObject).AddComponent<Toggle>();
            stance->axleToggles[i]->SetGroup(&group);
        }
        stanceObject->SetActive(true);
        return *stance;
    }

    void Reopen() {
        stanceObject->SetActive(false);
        stanceObject->SetActive(true);
    }
    Toggle& Axle(AxleSelected axle) { return *stance->axleToggles[static_cast<std::size_t>(axle)]; }
    CarData Stored(const std::string& id) {
        CarData record;
        EXPECT_TRUE(FromJson(store->GetString(PlayerCarList::CarDataKey(id)), record, "test"));
        return record;
    }
};

struct LimitCase {
    const char* name;
    int stage;
};

class StanceLimits : public ::testing::TestWithParam<LimitCase> {};

// Works with both axles selected, so each slider writes front and rear together. The upper end is
// tried before the lower one, which leaves the sliders on their minimum; the later checks on the
// shown and the saved car depend on that.
TEST_P(StanceLimits, SlidersStayInsideTheStageAndOnlyTheSavedValuesAreStored) {
    const int s = GetParam().stage;
    StanceRig t;
    StanceMenuController& stance = t.Open("S15", s);
    ASSERT_EQ(stance.axleSelected, AxleSelected::All);

    // Pulled past both ends, every slider jumps back to the stage's limit.
    const std::pair<Slider*, std::pair<int, int>> sliders[] = {
        {stance.HeightSlider, {Limits::minHeight[s], Limits::maxHeight[s]}},
        {stance.CamberSlider, {Limits::minCamber[s], Limits::maxCamber[s]}},
        {stance.OffsetSlider, {Limits::minOffset[s], Limits::maxOffset[s]}}};
    for (const auto& [slider, range] : sliders) {
        slider->SetValue(50.0f);
        EXPECT_EQ(slider->value(), static_cast<float>(std::min(range.second, static_cast<int>(slider->maxValue))));
        slider->SetValue(-50.0f);
        EXPECT_EQ(slider->value(), static_cast<float>(range.first));
    }
    const CarData stored = t.Stored("S15");
    EXPECT_EQ(stored.frontHeight, 0) << "nothing is stored before saving";

    // The car on show follows at once: lowered to the stage's floor.
    const CarData& shown = t.rig.tuning->carData;
    EXPECT_EQ(shown.frontHeight, Limits::minHeight[s]);
    EXPECT_EQ(shown.rearCamber, Limits::minCamber[s]);
    // Heights are centimetres, while the collider takes metres with the sign turned: a height of
    // -2 gives a centre of +0.02, the wheel moving up into the body. Stage 0 yields -0.0, which
    // compares equal to 0.
    EXPECT_EQ(t.shown->FrontLeftWheelCollider->wheelCollider->center,
              Vector3(0.0f, -static_cast<float>(Limits::minHeight[s]) / 100.0f, 0.0f));
    EXPECT_FLOAT_EQ(t.shown->rearOffset, static_cast<float>(Limits::minOffset[s]) / 100.0f);

    stance.SaveChanges();
    const CarData saved = t.Stored("S15");
    EXPECT_EQ(saved.frontHeight, Limits::minHeight[s]);
    EXPECT_EQ(saved.rearHeight, Limits::minHeight[s]);
    EXPECT_EQ(saved.frontCamber, Limits::minCamber[s]);
    EXPECT_EQ(saved.rearOffset, Limits::minOffset[s]);
}

INSTANTIATE_TEST_SUITE_P(Stages, StanceLimits,
                         ::testing::Values(LimitCase{"Stock", 0}, LimitCase{"Street", 1}, LimitCase{"Racing", 2},
                                           LimitCase{"Pro", 3}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The values go into the garage before the menu opens, so this tests the clamp on opening, not the
// one on a slider move. At stage 0 a height of -6 becomes 0, a camber of -8 becomes -1 and a brake
// bias of 99 becomes MaxBrakeBias. Saving then writes the held values.
TEST(StanceMenu, AStoredStanceOutsideTheStageIsHeldInsideIt) {
    StanceRig t;
    CarData& record = t.Own("S15", 0, 0);
    record.frontHeight = -6;
    record.rearHeight = -6;
    record.frontCamber = -8;
    record.rearCamber = -8;
    record.brakeBias = 99;
    t.garage.PushNewCarState(record);
    StanceMenuController& stance = t.Open("S15", 0);
    EXPECT_EQ(stance.CurrentCarData.frontHeight, 0);
    EXPECT_EQ(stance.CurrentCarData.rearCamber, -1);
    EXPECT_EQ(stance.CurrentCarData.brakeBias, StanceMenuController::MaxBrakeBias);
    stance.SaveChanges();
    EXPECT_EQ(t.Stored("S15").rearHeight, 0);
}

// Front and rear differ in each setting, so a slider reading tells which axle is shown. The values
// must survive the second Own inside Open for the menu to start on Front.
TEST(StanceMenu, AxlesOpenApartWhenTheyDifferAndAllTakesTheAxleShownLast) {
    StanceRig t;
    CarData& record = t.Own("S15", 0, 0);
    record.suspensionStage = 3;
    record.frontHeight = -2;
    record.rearHeight = -5;
    record.frontCamber = -1;
    record.rearCamber = -4;
    record.frontOffset = 1;
    record.rearOffset = 3;
    t.garage.PushNewCarState(record);
    StanceMenuController& stance = t.Open("S15", 3);
    EXPECT_EQ(stance.axleSelected, AxleSelected::Front);
    EXPECT_TRUE(t.Axle(AxleSelected::Front).isOn());
    EXPECT_EQ(stance.HeightSlider->value(), -2.0f);

    t.Axle(AxleSelected::Rear).SetIsOn(true);
    EXPECT_EQ(stance.HeightSlider->value(), -5.0f);
    EXPECT_EQ(stance.CamberSlider->value(), -4.0f);
    EXPECT_EQ(stance.OffsetSlider->value(), 3.0f);

    // Rear was shown last, so All copies the rear's -5, -4 and 3 over the front's -2, -1 and 1, in
    // the menu's record and on the car alike.
    t.Axle(AxleSelected::All).SetIsOn(true);
    for (const CarData* d : {&stance.CurrentCarData, &t.rig.tuning->carData}) {
        EXPECT_EQ(d->frontHeight, -5);
        EXPECT_EQ(d->frontCamber, -4);
        EXPECT_EQ(d->frontOffset, 3);
        EXPECT_EQ(d->rearHeight, -5);
    }
    EXPECT_FLOAT_EQ(t.shown->frontOffset, 0.03f);

    // Only the front axle moves while it is selected.
    t.Axle(AxleSelected::Front).SetIsOn(true);
    stance.HeightSlider->SetValue(1.0f);
    EXPECT_EQ(stance.CurrentCarData.frontHeight, 1);
    EXPECT_EQ(stance.CurrentCarData.rearHeight, -5);
}

// The pull to -6 stops at 0 while the car is at stage 0 and at -2 after the purchase, so the open
// menu must pick up the new stage without being reopened. SaveChanges is not called here; the
// purchase itself does the storing.
TEST(StanceMenu, BuyingTheSuspensionStageStoresTheUnsavedStanceAndWidensTheLimits) {
    StanceRig t;
    CarData& record = t.Own("S15", 5000, 40);
    record.suspensionStageResearched = true;
    t.garage.PushNewCarState(record);
    StanceMenuController& stance = t.Open("S15", 0, 5000, 40);
    stance.BrakeBiasSlider->SetValue(70.0f);
    stance.HeightSlider->SetValue(-6.0f);
    EXPECT_EQ(stance.currentHeightDelta, 0);

    // Researched already: 1300$ buys stage 1 (the S15 lists 30000 here).
    t.suspension->BuyUpgrade();
    const CarData stored = t.Stored("S15");
    EXPECT_EQ(stored.suspensionStage, 1);
    EXPECT_EQ(stored.brakeBias, 70) << "the unsaved edits go with the purchase";
    EXPECT_EQ(stored.tuningPoints, 40);
    EXPECT_EQ(t.store->GetInt("playerCash"), 3700);
    stance.HeightSlider->SetValue(-6.0f);
    EXPECT_EQ(stance.currentHeightDelta, -2) << "stage 1 lowers by up to 2";

    // Researching stage 2 spends points; their running total is not lost.
    t.suspension->ResearchUpgrade();
    // Research takes 39 of the 40 points: tuningPoints falls to 1 and rpUsed records the 39.
    const CarData researched = t.Stored("S15");
    EXPECT_TRUE(researched.suspensionStageResearched);
    EXPECT_EQ(researched.tuningPoints, 40 - 39);
    EXPECT_EQ(researched.rpUsed, 39);
}

// Stage 1 is used because it allows -2. The points grow from 20 to 20 + 50 = 70 while the menu is
// closed; a save that wrote the record as it was at the first opening would put 20 back. The
// height set before closing must come through as well.
TEST(StanceMenu, LeavingKeepsResearchPointsBoughtWhileTheMenuWasOpen) {
    StanceRig t;
    StanceMenuController& stance = t.Open("S15", 1, 0, 20);
    stance.HeightSlider->SetValue(-2.0f);
    // GET MORE on the suspension part: points bought on the exchange page, then back.
    t.stanceObject->SetActive(false);
    t.points.AddResearchPointsToCurrentCar(50);
    t.stanceObject->SetActive(true);

    stance.SaveChanges();
    const CarData stored = t.Stored("S15");
    EXPECT_EQ(stored.tuningPoints, 70) << "the bought points stay";
    EXPECT_EQ(stored.frontHeight, -2);
    EXPECT_EQ(stored.rearHeight, -2);
    EXPECT_EQ(t.garage.carDatabase().Find("S15")->tuningPoints, 70);
}

TEST(StanceBars, PaintOpenUnlockableAndLockedValues) {
    StanceRig t;
    t.Open("S15", 0);
    // Height at stage 0: -6..2 shown, 0..2 open (0 marked), -2..-1 unlocked by stage 1.
    const SliderIndicatorsController& height = *t.bars[0];
    std::vector<std::string> colours;
    for (const Image* bar : height.bars) {
        colours.push_back(bar->color == height.ZeroCol      ? "zero"
                          : bar->color == height.OpenCol    ? "open"
                          : bar->color == height.UpgradeCol ? "next"
                                                            : "locked");
    }
    // Bar i stands for the value -6 + i: bars 0 to 3 are -6 to -3, bars 4 and 5 are -2 and -1, bar
    // 6 is 0, bars 7 and 8 are 1 and 2.
    EXPECT_EQ(colours, (std::vector<std::string>{"locked", "locked", "locked", "locked", "next", "next", "zero",
                                                 "open", "open"}));
}

TEST(StanceBars, AWrongBarCountIsLoggedAndLeavesTheBars) {
    LogCapture log;
    Engine engine;
    GameObject& row = engine.scenes().activeScene().CreateGameObject("Bars");
    auto& indicator = row.AddComponent<SliderIndicatorsController>();
    Image& bar = engine.scenes().activeScene().CreateGameObject("Bar", &row).AddComponent<Image>();
    bar.color = Vector4(0.1f);
    indicator.bars = {&bar};
    indicator.Initialize(-6, 2, 0, 2, -2, 2);
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "Slider Indicator wrong bars.Length"));
    EXPECT_EQ(bar.color, Vector4(0.1f));
}

struct ExperienceCase {
    const char* name;
    int experience;
    int earned;
    int gained;
    int experienceAfter;
    bool stored;
};

class ResearchExperience : public ::testing::TestWithParam<ExperienceCase> {};

TEST_P(ResearchExperience, EveryHundredTurnsIntoAPoint) {
    const ExperienceCase& c = GetParam();
    TuningMenuRig t;
    CarData& record = t.Own("S15", 0, 5);
    record.tuningExperience = c.experience;
    t.garage.PushNewCarState(record);
    EXPECT_EQ(t.points.AddExperienceToCurrentCar(c.earned), c.gained);
    EXPECT_EQ(t.points.GetCurrentCarTuningPoints(), 5 + c.gained);
    EXPECT_EQ(t.points.GetCurrentCarExperience(), c.experienceAfter);
    CarData stored;
    ASSERT_TRUE(FromJson(t.store->GetString(PlayerCarList::CarDataKey("S15")), stored, "test"));
    // Compares two booleans, so it also covers the case where nothing is written: after earning 99
    // from 0 the store must still differ from 99.
    EXPECT_EQ(stored.tuningExperience == c.experienceAfter, c.stored);
}

// 80 + 45 = 125 gives 1 point and carries 25 over; 0 + 250 gives 2 and carries 50; 99 gives none
// and is kept without a write.
INSTANTIATE_TEST_SUITE_P(
    Edges, ResearchExperience,
    ::testing::Values(ExperienceCase{"CarryOverPastAHundred", 80, 45, 1, 25, true},
                      ExperienceCase{"SeveralPointsAtOnce", 0, 250, 2, 50, true},
                      ExperienceCase{"OneShortOfAPointStaysInMemory", 0, 99, 0, 99, false}),
    [](const ::testing::TestParamInfo<ExperienceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sr
