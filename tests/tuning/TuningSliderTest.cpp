/*
 * Checks the fine-tuning sliders one object at a time: the GameObject's name picks the setting,
 * and moving the slider changes the car on show and the label. Show comes before Slide, since a
 * slider reaches the car through shownCar. A frame is run after a slider step before the car is
 * read. StoreSettings then carries the car's settings over to the garage and the store.
 */
#include <gtest/gtest.h>

#include <string>

#include "car/CarDataJson.h"
#include "platform/core/LogCapture.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarWheel.h"
#include "tuning/TuningMenuRig.h"
#include "tuning/TuningSlider.h"

namespace sr {
namespace {

using testing::TuningMenuRig;
using Setting = TuningSlider::Setting;

/// A garage's current car on show, with fine-tuning sliders made on demand.
struct SliderRig : TuningMenuRig {
    // The car is loaded from the pushed record, so both stages must be set before the push and the
    // load.
    CarData& Show(const std::string& carId, int suspensionStage, int boostStage) {
        CarData& record = Own(carId, 0, 0);
        record.suspensionStage = suspensionStage;
        record.boostStage = boostStage;
        garage.PushNewCarState(record);
        rig.Spawn(carId, 0, false);
        rig.tuning->TuningStageLoad(record, *garage.GetCarSetupStateById(carId), true);
        rig.Frames(2);
        return record;
    }
    /// A slider object of that name, active, with its label.
    TuningSlider& Slide(const char* name) {
        Scene& scene = rig.scene();
        GameObject& object = scene.CreateGameObject(name);
        // Inactive while the slider, labels and car source are set, because the component works
        // out its setting, range and label text when it becomes active.
        object.SetActive(false);
        auto& tuning = object.AddComponent<TuningSlider>();
        tuning.thisSlider = &object.AddComponent<Slider>();
        tuning.label = &scene.CreateGameObject("Label", &object).AddComponent<Text>();
        tuning.rangeLabel = &scene.CreateGameObject("Range", &object).AddComponent<Text>();
        tuning.shownCar = [this] { return rig.tuning; };
        object.SetActive(true);
        return tuning;
    }
    CarData Stored(const std::string& id) {
        CarData record;
        EXPECT_TRUE(FromJson(store->GetString(PlayerCarList::CarDataKey(id)), record, "test"));
        return record;
    }
};

TEST(TuningSlider, LabelsReadTheValuesAsTheStanceMenuShowsThem) {
    struct Case {
        Setting setting;
        int value;
        bool hasBoost;
        const char* label;
    };
    // Positive heights and offsets carry a plus sign, zero has none, and without boost the value
    // 80 is dropped in favour of NO BOOST.
    const Case cases[] = {{Setting::FrontHeight, -2, true, "FRONT HEIGHT: -2 cm"},
                          {Setting::RearHeight, 1, true, "REAR HEIGHT: +1 cm"},
                          {Setting::RearHeight, 0, true, "REAR HEIGHT: 0 cm"},
                          {Setting::FrontOffset, 3, true, "FRONT OFFSET: +3 cm"},
                          {Setting::RearOffset, -1, true, "REAR OFFSET: -1 cm"},
                          {Setting::FrontCamber, -3, true, "FRONT CAMBER: -3°"},
                          {Setting::RearCamber, 0, true, "REAR CAMBER: 0°"},
                          {Setting::BrakePressure, 90, true, "BRAKE PRESSURE: 90%"},
                          {Setting::BrakeBias, 65, true, "BRAKE BALANCE: 65%"},
                          {Setting::Boost, 80, true, "BOOST: 80%"},
                          {Setting::Boost, 80, false, "BOOST: NO BOOST"}};
    for (const Case& c : cases) EXPECT_EQ(TuningSlider::LabelFor(c.setting, c.value, c.hasBoost), c.label);
}

// The car on show follows each step at once; closing the panel stores the steps onto the garage's
// record as it is then, so what changed meanwhile (research points bought) stays too.
TEST(TuningSlider, ASteppedSliderMovesTheCarAndIsStoredWithoutUndoingTheRest) {
    SliderRig t;
    t.Show("S15", 1, 0);
    TuningSlider& rear = t.Slide("REARSUSPENSION");
    EXPECT_EQ(rear.thisSlider->minValue, -6.0f) << "the span of the best suspension, as in the stance menu";
    EXPECT_EQ(rear.thisSlider->maxValue, 2.0f);
    EXPECT_EQ(rear.label->text, "REAR HEIGHT: 0 cm");
    EXPECT_EQ(rear.rangeLabel->text, "OPEN -2 TO +2") << "the street suspension's";

    rear.thisSlider->SetValue(-9.0f);  // beyond the street suspension: it jumps back to its limit
    t.rig.Frames(1);
    EXPECT_EQ(rear.thisSlider->value(), -2.0f);
    EXPECT_EQ(rear.label->text, "REAR HEIGHT: -2 cm");
    EXPECT_EQ(t.rig.tuning->carData.rearHeight, -2);
    // A rear height of -2 cm becomes a collider centre of 0.02 m: the sign turns, as lowering the
    // body moves the wheel up in it.
    EXPECT_EQ(t.rig.car->RearLeftWheelCollider->wheelCollider->center, Vector3(0.0f, 0.02f, 0.0f));
    EXPECT_EQ(t.rig.car->FrontLeftWheelCollider->wheelCollider->center, Vector3(0.0f)) << "the other axle stays";
    TuningSlider& bias = t.Slide("BRAKEBIAS");
    bias.thisSlider->SetValue(72.0f);
    t.rig.Frames(1);
    EXPECT_FLOAT_EQ(t.rig.car->brakeFR, 0.72f);
    EXPECT_EQ(t.Stored("S15").rearHeight, 0) << "nothing is stored while the panel is open";

    // Changed only in the garage's record; the copy on the car still has the 0 points Show gave
    // it. Storing the car's whole record would lose the 40, so StoreSettings has to carry over
    // just the settings.
    t.garage.carDatabase().Find("S15")->tuningPoints = 40;
    ASSERT_TRUE(TuningSlider::StoreSettings(t.rig.tuning->carData, t.garage));
    const CarData stored = t.Stored("S15");
    EXPECT_EQ(stored.rearHeight, -2);
    EXPECT_EQ(stored.frontHeight, 0);
    EXPECT_EQ(stored.brakeBias, 72);
    EXPECT_EQ(stored.tuningPoints, 40);
    // After the first store the garage already has the car's values, so the second call finds no
    // difference and returns false.
    EXPECT_FALSE(TuningSlider::StoreSettings(t.rig.tuning->carData, t.garage)) << "nothing more to store";
}

TEST(TuningSlider, BoostIsSetOnlyOnACarWithABoostStage) {
    for (const int boostStage : {0, 1}) {
        SCOPED_TRACE(boostStage);
        SliderRig t;
        t.Show("S15", 0, boostStage);
        TuningSlider& boost = t.Slide("TURBOPSI");
        EXPECT_EQ(boost.thisSlider->interactable, boostStage > 0);
        EXPECT_EQ(boost.label->text, boostStage > 0 ? "BOOST: 100%" : "BOOST: NO BOOST");
        // The value is set from code in both rounds: without a boost stage the pressure must stay
        // at 100, with stage 1 it becomes 70.
        boost.thisSlider->SetValue(70.0f);
        t.rig.Frames(1);
        EXPECT_EQ(t.rig.tuning->carData.boostPressure, boostStage > 0 ? 70 : 100);
    }
}

TEST(TuningSlider, ANameOutsideTheListIsLogged) {
    SliderRig t;
    t.Show("S15", 0, 0);
    LogCapture log;
    TuningSlider& odd = t.Slide("SPOILER");
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "Wrong TuninSliderName"));
    odd.thisSlider->SetValue(1.0f);
    t.rig.Frames(1);
    // 65 is the bias the car had before the slider moved, so a step that fell through to the brake
    // bias would show here.
    EXPECT_EQ(t.rig.tuning->carData.brakeBias, 65) << "an unknown name sets nothing";
}

}  // namespace
}  // namespace sr
