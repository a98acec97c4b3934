/*
 * Drives the garage's paint and rims menus without drawing and checks that a chosen look is
 * previewed on the car, priced, charged and stored. A choice in a menu changes the materials or
 * wheel parts of the shown car; buying or installing writes the car's record, and closing the menu
 * puts the stored look back. The tests therefore compare three places: the car on show, the menu's
 * button faces, and the saved cash and JSON record. The last two tests leave the garage out and
 * dress a car from a test rig directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/CashForVideo.h"
#include "app/BootedGame.h"
#include "app/OffscreenGarage.h"
#include "car/CarDataJson.h"
#include "car/PlayerCarList.h"
#include "garage/CaliperRotator.h"
#include "garage/Cars.h"
#include "garage/GarageMenuSwitcher.h"
#include "garage/VisualTuningController.h"
#include "garage/Visuals.h"
#include "garage/WheelsTuningController.h"
#include "garage/WheelsTuningMenu.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "scenes/CarVisuals.h"
#include "scenes/GameAssets.h"
#include "tuning/CarTuningController.h"
#include "garage/LiveryInjector.h"
#include "vehicle/CarTestRig.h"
#include "vehicle/VDK_CarControllerV3.h"

namespace sr {
namespace {

constexpr Color kBlue{0.1f, 0.3f, 0.9f, 1.0f};

/// A new game in the garage (ND5 on the turntable, 25000$), headless.
class PaintAndWheels : public ::testing::Test {
protected:
    // The garage runs for half a second before its objects are looked up. The menu objects are
    // asserted before their components are read, because a null result from Find would be
    // dereferenced there.
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        OffscreenGarage::Options options;
        options.draw = false;
        std::string error;
        garage = OffscreenGarage::Create(options, error);
        ASSERT_NE(garage, nullptr) << error;
        garage->RunFor(0.5f);
        menus = garage->scene().FindObjectOfType<GarageMenuSwitcher>();
        GameObject* paintMenu = garage->scene().Find("PaintMenu");
        GameObject* rimsMenu = garage->scene().Find("RimsMenu");
        ASSERT_NE(paintMenu, nullptr);
        ASSERT_NE(rimsMenu, nullptr);
        paint = paintMenu->GetComponent<Visuals>();
        rims = rimsMenu->GetComponent<WheelsTuningMenu>();
        ASSERT_NE(menus, nullptr);
        ASSERT_NE(paint, nullptr);
        ASSERT_NE(rims, nullptr);
    }
    // The console switch is static and outlives the fixture, so it is turned back on for whatever
    // test runs next.
    void TearDown() override { Log::SetConsoleEnabled(true); }

    GameAssets& game() { return garage->setup().game(); }
    int Cash() { return game().playerCredits.GetCurrentAmount(); }
    // Read from the store and not from the running credits, so a purchase that changed the cash in
    // memory without saving it would show up as a difference from Cash().
    int StoredCash() { return game().store.GetInt("playerCash"); }
    // Parses the saved JSON afresh on each call, so a result kept from before a purchase stays as
    // it was. EXPECT is used because gtest's ASSERT macros need a function that returns void; a
    // failed parse marks the test as failed but lets it go on.
    CarData Stored() {
        CarData record;
        EXPECT_TRUE(FromJson(game().store.GetString("carData-ND5"), record, "test"));
        return record;
    }
    // Looked up on each call and not held, so it follows whichever car the garage has at that
    // moment.
    VDK_CarControllerV3& ShownCar() { return *garage->scene().FindObjectOfType<Cars>()->CarController; }
    const Material& BodyPaint() { return *ShownCar().visualTuningController->bodyMaterial; }
    const Material& RimPaint(bool front) {
        VisualTuningController& v = *ShownCar().visualTuningController;
        return *(front ? v.frontRimsMaterial : v.rearRimsMaterial);
    }
    /// Stores a look for the current car, as an earlier purchase would have.
    void StoreLook(const std::function<void(CarData&)>& change) {
        // Works on a copy: the change reaches the garage's record through PushNewCarState, and
        // updateCar then has the garage take it up. Call it before opening a menu, so that the
        // menu opens on the stored look.
        CarData record = *game().playerCarList.carDatabase().Find("ND5");
        change(record);
        game().playerCarList.PushNewCarState(record);
        garage->scene().FindObjectOfType<Cars>()->updateCar();
    }
    void OpenPaint(bool body) {
        menus->Open(GarageMenuSwitcher::kPaintMenu);
        // The paint menu comes up on the body, so rims need this second step.
        if (!body) paint->Open(false);
    }
    bool Shown(GameObject* face) { return face != nullptr && face->activeSelf(); }
    /// The part made under a wheel whose name is `name`, or null.
    static Transform* PartOn(const WheelsTuningController& wheels, int wheel, const std::string& name) {
        for (Transform* child : wheels.wheels[static_cast<std::size_t>(wheel)]->transform().children())
            if (child->gameObject().activeSelf() && child->gameObject().name() == name) return child;
        return nullptr;
    }

    std::unique_ptr<OffscreenGarage> garage;
    GarageMenuSwitcher* menus = nullptr;
    Visuals* paint = nullptr;
    WheelsTuningMenu* rims = nullptr;
};

// ------------------------------------------------------------------ paint

struct PriceCase {
    // Becomes part of the gtest test name, so it must be unique and made of letters and digits
    // without spaces.
    const char* name;
    bool body;
    const char* storedFinish;  ///< of the body (body cases) or of both rims
    // Read for rims cases; in body cases it has no effect.
    AxleSelected axle;
    const char* chosenFinish;
    bool newColour;   ///< a clearly different colour
    bool nearColour;  ///< the stored colour moved by less than the equality threshold
    int price;
};

// WithParamInterface is added beside the fixture, so PaintAndWheels itself can stay free of
// parameters for the plain TEST_F cases.
class PaintPrices : public PaintAndWheels, public ::testing::WithParamInterface<PriceCase> {};

// The price comes from comparing the look on show with the stored one. The stored look is
// therefore fixed first, then the menu is opened, and the finish and colour are chosen last. A
// rear rims case going from CHROME to MATTE in the stored colour pays for one axle, 1500.
TEST_P(PaintPrices, TheBuyFaceShowsWhatTheLookOnShowCosts) {
    const PriceCase& c = GetParam();
    const Color stored{0.7f, 0.1f, 0.1f, 1.0f};
    StoreLook([&](CarData& r) {
        r.bodyPaintType = c.storedFinish;
        r.bodyColor = stored;
        // Both axles get the same finish and colour, so the price in a rims case depends on the
        // chosen axle and not on a difference between the two.
        r.frontRimsPaintType = r.rearRimsPaintType = c.storedFinish;
        r.frontRimsColor = r.rearRimsColor = stored;
    });
    OpenPaint(c.body);
    if (!c.body) paint->SwitchAxle(c.axle);
    paint->SwitchMaterial(c.chosenFinish);
    Color colour = stored;
    if (c.newColour) colour = kBlue;
    // Moves green from 0.1 to about 0.100003. A float can hold that step, so the value really
    // differs and it is the threshold that keeps the price at 0.
    if (c.nearColour) colour.g += 3e-6f;
    paint->UpdateColor(colour);
    EXPECT_EQ(paint->CurrentPrice(), c.price);
    // The buy face must be hidden at price 0. The new game's 25000$ cover the dearest case, 7500,
    // so the face for too little cash never belongs here.
    EXPECT_EQ(Shown(paint->BuyButton), c.price > 0);
    EXPECT_FALSE(Shown(paint->CantBuyButton));
    if (c.price > 0) {
        EXPECT_EQ(paint->CanBuyText->text, std::to_string(c.price) + "$<br>REPAINT");
    }
}

// A new colour alone and a new finish alone are both charged, at the price of the chosen finish:
// blue on a car that is already MATTE costs the full 7500, and GLOSS to METALLIC in the same
// colour costs 4000.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaintPrices,
    ::testing::Values(PriceCase{"SameFinishSameColourIsFree", true, "GLOSS", AxleSelected::All, "GLOSS", false, false, 0},
                      PriceCase{"ColourWithinTheThresholdIsFree", true, "GLOSS", AxleSelected::All, "GLOSS", false, true, 0},
                      PriceCase{"NewColourOnMatteCosts7500", true, "MATTE", AxleSelected::All, "MATTE", true, false, 7500},
                      PriceCase{"NewFinishSameColourCostsTheFinish", true, "GLOSS", AxleSelected::All, "METALLIC", false, false, 4000},
                      PriceCase{"ChromeRimsOnBothAxlesCost4000", false, "CHROME", AxleSelected::All, "CHROME", true, false, 4000},
                      PriceCase{"RearRimsOnlyCostOneAxle", false, "CHROME", AxleSelected::Rear, "MATTE", false, false, 1500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaintAndWheels, ARepaintIsPreviewedThenChargedOnceAndStoredWithTheCash) {
    OpenPaint(true);
    paint->SwitchMaterial("METALLIC");
    paint->UpdateColor(kBlue);
    // Previewed on the car, nothing charged or stored yet.
    EXPECT_EQ(BodyPaint().color, VisualTuningController::LinearPaintColor(kBlue));
    // Compared with a newly made paint of the same finish; the white passed in is a filler, as the
    // colour is checked separately above.
    EXPECT_EQ(BodyPaint().metallic, Material::Paint(PaintFinish::Metallic, Vector4(1.0f)).metallic);
    EXPECT_EQ(StoredCash(), 25000);
    // Fails only if finish and colour both match already. Either one may equal the new look by
    // chance without meaning that the preview was stored.
    EXPECT_NE(Stored().bodyPaintType == "METALLIC" && Visuals::ColorsEqual(Stored().bodyColor, kBlue), true);

    ASSERT_TRUE(paint->BuyRepaint());
    EXPECT_EQ(Cash(), 25000 - 4000);
    EXPECT_EQ(StoredCash(), 25000 - 4000);
    EXPECT_EQ(Stored().bodyPaintType, "METALLIC");
    EXPECT_TRUE(Visuals::ColorsEqual(Stored().bodyColor, kBlue));
    EXPECT_FALSE(Shown(paint->BuyButton)) << "the paint on show is now the stored one";
    // Bought once: the same look again costs nothing.
    EXPECT_FALSE(paint->BuyRepaint());
    // Still 21000: the refused second purchase took nothing.
    EXPECT_EQ(StoredCash(), 25000 - 4000);
    // Leaving keeps the bought paint on the car.
    menus->Close();
    // Closing restores the stored look, which is the blue one since the purchase, so the car must
    // not change here.
    EXPECT_EQ(BodyPaint().color, VisualTuningController::LinearPaintColor(kBlue));
}

TEST_F(PaintAndWheels, ARepaintShortOfCashIsRefusedAndNothingIsStored) {
    // Spends 22000 of the 25000, which leaves 3000 against a price of 10000.
    game().playerCredits.Spend(Cash() - 3000);
    const CarData before = Stored();
    OpenPaint(true);
    paint->SwitchMaterial("CHROME");
    paint->UpdateColor(kBlue);
    EXPECT_TRUE(Shown(paint->CantBuyButton));
    EXPECT_FALSE(Shown(paint->BuyButton));
    EXPECT_EQ(paint->CantBuyText->text, "10000$<br>GET CASH?");
    EXPECT_FALSE(paint->BuyRepaint());
    EXPECT_EQ(StoredCash(), 3000);
    // Comparing the whole JSON text catches a change in any saved field, not just in the paint.
    EXPECT_EQ(game().store.GetString("carData-ND5"), ToJson(before));
}

TEST_F(PaintAndWheels, LeavingWithoutBuyingPutsTheStoredLookBack) {
    const CarData stored = Stored();
    OpenPaint(true);
    paint->SwitchMaterial("CHROME");
    paint->UpdateColor(kBlue);
    // Proves that the preview took effect; otherwise the restore below could pass without having
    // anything to undo. Menu colours reach the material through LinearPaintColor, so the expected
    // value goes through it too.
    ASSERT_EQ(BodyPaint().color, VisualTuningController::LinearPaintColor(kBlue));
    menus->Close();
    EXPECT_EQ(BodyPaint().color, VisualTuningController::LinearPaintColor(stored.bodyColor));
    // The car's own copy of the record must return to the stored finish as well, not just the
    // colour of its material.
    EXPECT_EQ(ShownCar().tuningController->carData.bodyPaintType, stored.bodyPaintType);
    EXPECT_EQ(StoredCash(), 25000);
}

TEST_F(PaintAndWheels, AFrontRimsPreviewLeavesTheRearRimsAsStored) {
    const CarData stored = Stored();
    OpenPaint(false);
    paint->SwitchAxle(AxleSelected::Front);
    paint->SwitchMaterial("MATTE");
    paint->UpdateColor(kBlue);
    EXPECT_EQ(RimPaint(true).color, VisualTuningController::LinearPaintColor(kBlue));
    EXPECT_EQ(RimPaint(false).color, VisualTuningController::LinearPaintColor(stored.rearRimsColor));
    // The colour does not tell which finish is on the rims, so the reflectivity is compared with
    // that of a paint made from the stored finish name.
    EXPECT_EQ(RimPaint(false).reflectivity,
              Material::Paint(*Material::FinishFromName(stored.rearRimsPaintType), Vector4(1.0f)).reflectivity);
    ASSERT_TRUE(paint->BuyRepaint());
    // One axle in MATTE costs 1500, the same as in the rear rims price case. The new colour adds
    // nothing to it.
    EXPECT_EQ(StoredCash(), 25000 - 1500);
    EXPECT_EQ(Stored().frontRimsPaintType, "MATTE");
    EXPECT_EQ(Stored().rearRimsPaintType, stored.rearRimsPaintType);
}

// ------------------------------------------------------------------ rims

TEST_F(PaintAndWheels, BrowsingWrapsRoundTheCatalogueAndTheSizes) {
    menus->Open(GarageMenuSwitcher::kRimsMenu);
    const int last = game().wheelDatabase.size() - 1;
    // The index is set directly to reach the edge at once. One step forward goes from the last rim
    // to 0, and one step back from 0 to the last.
    rims->currentRimIndex = last;
    rims->NextRims();
    EXPECT_EQ(rims->currentRimIndex, 0);
    rims->PreviousRims();
    EXPECT_EQ(rims->currentRimIndex, last);
    // Sizes run from 0 to 2 and wrap in the same way: up from 2 gives 0, down from 0 gives 2.
    rims->currentRimSize = 2;
    rims->UpsizeRims();
    EXPECT_EQ(rims->currentRimSize, 0);
    rims->DownsizeRims();
    EXPECT_EQ(rims->currentRimSize, 2);
}

TEST_F(PaintAndWheels, TheFittedRimNeedsNothingAnotherSizeOnlyInstalling) {
    menus->Open(GarageMenuSwitcher::kRimsMenu);
    EXPECT_EQ(rims->RimOnShow(), "JSF");
    // The offer depends on ownership and fit: None for what the car already wears, Install for an
    // owned rim in another size, Buy for a rim the chosen axle does not own.
    EXPECT_EQ(rims->currentOffer(), WheelsTuningMenu::Offer::None);
    EXPECT_FALSE(Shown(rims->InstallButton) || Shown(rims->BuyButton) || Shown(rims->CantBuyButton));
    // The new game's car has size 1 fitted, so one step down gives the 0 that is stored below.
    rims->DownsizeRims();
    EXPECT_EQ(rims->currentOffer(), WheelsTuningMenu::Offer::Install);
    EXPECT_TRUE(Shown(rims->InstallButton));
    EXPECT_FALSE(Shown(rims->BuyButton));
    // No axle was chosen, so the install covers front and rear and both sizes are stored.
    ASSERT_TRUE(rims->InstallRims());
    EXPECT_EQ(Stored().frontRimSize, 0);
    EXPECT_EQ(Stored().rearRimSize, 0);
    EXPECT_EQ(StoredCash(), 25000) << "a size change of an owned rim is free";

    // Fitted at size 0: the rim at (1, 1.08, 1.08), its tyre the small one at scale one.
    WheelsTuningController& wheels = *ShownCar().wheelsTuningController;
    Transform* rim = PartOn(wheels, 0, "JSF");
    Transform* tyre = PartOn(wheels, 0, "TYRE_S");
    ASSERT_NE(rim, nullptr);
    ASSERT_NE(tyre, nullptr);
    // Size acts on y and z alone; x stays at one, so a larger size does not stretch the rim along
    // that axis.
    EXPECT_EQ(rim->localScale(), Vector3(1.0f, 1.08f, 1.08f));
    EXPECT_EQ(tyre->localScale(), Vector3(1.0f));
}

TEST_F(PaintAndWheels, RearRimsAreBoughtForTheRearOnlyChargedOnceAndStoredTogether) {
    menus->Open(GarageMenuSwitcher::kRimsMenu);
    rims->SwitchAxle(AxleSelected::Rear);
    rims->NextRims();
    const std::string rim = rims->RimOnShow();
    // The price is taken from the catalogue, so the test does not depend on which rim comes after
    // the fitted one or on what it costs.
    const int price = game().wheelDatabase.rimPrices.at(rim);
    ASSERT_EQ(rims->currentOffer(), WheelsTuningMenu::Offer::Buy);
    EXPECT_EQ(rims->CanBuyText->text, std::to_string(price) + "$<br>BUY");
    // The preview: rear wheels wear it, the front ones keep theirs.
    WheelsTuningController& wheels = *ShownCar().wheelsTuningController;
    // Wheel 2 stands for the rear axle and wheel 0 for the front.
    EXPECT_NE(PartOn(wheels, 2, rim), nullptr);
    EXPECT_NE(PartOn(wheels, 0, "JSF"), nullptr);

    ASSERT_TRUE(rims->BuyRims());
    EXPECT_EQ(StoredCash(), 25000 - price);
    const CarData stored = Stored();
    // Owned rims are kept as text, with a comma before the name, so the first purchase already
    // begins with a comma. The fitted JSF is not in this list although the car wears it.
    EXPECT_EQ(stored.boughtRearRims, "," + rim);
    EXPECT_EQ(stored.boughtFrontRims, "");
    EXPECT_EQ(stored.currentRearRims, rim);
    EXPECT_EQ(stored.currentFrontRims, "JSF");
    EXPECT_FALSE(rims->BuyRims()) << "nothing more to buy";
    EXPECT_EQ(StoredCash(), 25000 - price);

    // Back to the old rim and again to the new one: the rear owns it, the front must buy it.
    rims->PreviousRims();
    rims->NextRims();
    EXPECT_EQ(rims->currentOffer(), WheelsTuningMenu::Offer::None);
    // Down and up again returns to the bought size, so the front check below starts from the same
    // size.
    rims->DownsizeRims();
    EXPECT_EQ(rims->currentOffer(), WheelsTuningMenu::Offer::Install);
    rims->UpsizeRims();
    // The test does not assume which rim is on show after the switch; it steps on until it meets
    // the bought one. The loop ends because NextRims wraps round the catalogue.
    rims->SwitchAxle(AxleSelected::Front);
    while (rims->RimOnShow() != rim) rims->NextRims();
    EXPECT_EQ(rims->currentOffer(), WheelsTuningMenu::Offer::Buy);
    EXPECT_EQ(rims->currentPrice(), price);
}

TEST_F(PaintAndWheels, RimsShortOfCashAreRefusedAndNothingIsStored) {
    game().playerCredits.Spend(Cash() - 100);
    const std::string before = game().store.GetString("carData-ND5");
    menus->Open(GarageMenuSwitcher::kRimsMenu);
    rims->NextRims();
    ASSERT_EQ(rims->currentOffer(), WheelsTuningMenu::Offer::Buy);
    EXPECT_TRUE(Shown(rims->CantBuyButton));
    EXPECT_FALSE(Shown(rims->BuyButton));
    EXPECT_FALSE(rims->BuyRims());
    EXPECT_EQ(StoredCash(), 100);
    EXPECT_EQ(game().store.GetString("carData-ND5"), before);
    // Leaving puts the fitted rims back on the car.
    menus->Close();
    // Wheel 3 is on the rear axle, so the restore is checked there too and not just at the front.
    EXPECT_NE(PartOn(*ShownCar().wheelsTuningController, 3, "JSF"), nullptr);
}

// ------------------------------------------------------------------ both menus

// GET CASH? opens the video offers over the menu; cash earned there turns the face to the
// purchase once the menu shows again.
TEST_F(PaintAndWheels, GetCashOpensTheOffersAndTheFaceFollowsTheCashOnReturn) {
    for (const bool paintMenu : {true, false}) {
        SCOPED_TRACE(paintMenu ? "paint" : "rims");
        // Brings the cash to 100 in both passes. The first pass buys nothing and ends with 100 +
        // 20000, so the second has to spend 20000 again.
        game().playerCredits.Spend(Cash() - 100);
        GameObject* cantBuy = nullptr;
        GameObject* buy = nullptr;
        if (paintMenu) {
            OpenPaint(true);
            paint->SwitchMaterial("CHROME");
            paint->UpdateColor(kBlue);
            cantBuy = paint->CantBuyButton;
            buy = paint->BuyButton;
        } else {
            menus->Open(GarageMenuSwitcher::kRimsMenu);
            rims->NextRims();
            cantBuy = rims->CantBuyButton;
            buy = rims->BuyButton;
        }
        ASSERT_TRUE(Shown(cantBuy));
        // Invokes the button's own handler, so the wiring from the face to the offers is tested as
        // well.
        cantBuy->GetComponent<Button>()->onClick.Invoke();
        // The page on show: the one whose cash offer is active.
        const CashForVideo* offer = garage->scene().FindObjectOfType<CashForVideo>();
        ASSERT_NE(offer, nullptr) << "the offers show over the menu";
        // The offer sits one level below its page, and the page also holds the button that leads
        // back.
        GameObject* offers = &offer->transform().parent()->gameObject();
        GameObject* menu = garage->scene().Find(paintMenu ? "PaintMenu" : "RimsMenu");
        EXPECT_FALSE(menu->activeSelf());
        game().playerCredits.Add(20000);  // a watched video and a race, say
        offers->transform().Find("OffersDone")->gameObject().GetComponent<Button>()->onClick.Invoke();
        EXPECT_TRUE(menu->activeSelf());
        // The cash is now 20100, which covers the 10000 of a CHROME body. The choice made before
        // leaving is not repeated, so the menu has to keep it and look at the cash again by
        // itself.
        EXPECT_TRUE(Shown(buy)) << "affordable now";
        EXPECT_FALSE(Shown(cantBuy));
        menus->Close();
    }
}

// A purchase writes only what its menu sets onto the garage's record as it is then, so whatever
// else changed while the menu was open (research points bought, say) stays.
TEST_F(PaintAndWheels, APurchaseKeepsWhatChangedInTheRecordWhileTheMenuWasOpen) {
    for (const bool paintMenu : {true, false}) {
        SCOPED_TRACE(paintMenu ? "paint" : "rims");
        if (paintMenu) {
            OpenPaint(true);
            paint->SwitchMaterial("MATTE");
            paint->UpdateColor(kBlue);
        } else {
            menus->Open(GarageMenuSwitcher::kRimsMenu);
            rims->NextRims();
        }
        // Copied from the garage's record while the menu is already open, then pushed back with
        // new values. A menu that saved a copy taken when it opened would undo them.
        CarData changed = *game().playerCarList.carDatabase().Find("ND5");
        changed.tuningPoints += 30;
        changed.tuningExperience = 42;
        game().playerCarList.PushNewCarState(changed);
        ASSERT_TRUE(paintMenu ? paint->BuyRepaint() : rims->BuyRims());
        const CarData stored = Stored();
        // Compared with the changed record and not with a fixed number, because the points rise by
        // 30 in each pass. In the second pass the experience is 42 beforehand, so there the points
        // are what would reveal a lost change.
        EXPECT_EQ(stored.tuningPoints, changed.tuningPoints);
        EXPECT_EQ(stored.tuningExperience, 42);
        if (paintMenu) {
            EXPECT_EQ(stored.bodyPaintType, "MATTE");
        } else {
            EXPECT_EQ(stored.currentFrontRims, rims->RimOnShow());
        }
        menus->Close();
    }
}

// ------------------------------------------------------------------ brakes

TEST_F(PaintAndWheels, CalipersTurnWithTheSteeringAndLeanWithTheCamberNotWithTheSpin) {
    VDK_CarControllerV3& car = ShownCar();
    CaliperRotator& brakes = *car.caliperRotator;
    ASSERT_NE(brakes.calipers[0], nullptr);
    ASSERT_NE(brakes.rotors[0], nullptr);
    struct Case {
        float steer;
        float frontCamber;
        float rearCamber;
    };
    // Straight ahead without camber is the baseline; the other cases use opposite signs for
    // steering and front camber, so a wrong sign would show.
    for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{25.0f, -3.0f, -1.0f}, Case{-18.0f, 2.0f, 0.0f}}) {
        car.caliperRotationAngle = c.steer;
        car.frontCamber = c.frontCamber;
        car.rearCamber = c.rearCamber;
        garage->RunFor(0.05f);
        // Turns the forward axis and reads the yaw from it: at 25 degrees it becomes about (0.42,
        // 0, 0.91), and atan2 of x and z gives 25 back. A lean about the forward axis does not
        // move this vector, so camber stays out of the reading.
        const Vector3 fl = brakes.calipers[0]->localRotation() * Vector3(0.0f, 0.0f, 1.0f);
        const Vector3 rl = brakes.calipers[2]->localRotation() * Vector3(0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(glm::degrees(std::atan2(fl.x, fl.z)), c.steer, 0.01f) << "front calipers follow the steering";
        EXPECT_NEAR(glm::degrees(std::atan2(rl.x, rl.z)), 0.0f, 0.01f) << "rear calipers do not steer";
        // The lean shows in the x part of the turned up axis. With -3 degrees of camber and 25 of
        // steering it is about 0.047 in size, far above the tolerance, with opposite signs left
        // and right.
        const Vector3 frUp = brakes.calipers[1]->localRotation() * Vector3(0.0f, 1.0f, 0.0f);
        const Vector3 flUp = brakes.calipers[0]->localRotation() * Vector3(0.0f, 1.0f, 0.0f);
        EXPECT_NEAR(frUp.x, -flUp.x, 1e-4f) << "the two sides lean opposite ways";
        for (int i = 0; i < 4; ++i) {
            // Turning and leaning must not shift the calipers away from the centres of their
            // wheels.
            EXPECT_LT(glm::distance(brakes.calipers[i]->position(), brakes.wheels[i]->position()), 1e-4f);
        }
    }
    // The wheels spin: the discs turn with them, the calipers stay as they were.
    car.caliperRotationAngle = 10.0f;
    garage->RunFor(0.05f);
    const Quaternion caliperBefore = brakes.calipers[0]->localRotation();
    const Quaternion rotorBefore = brakes.rotors[0]->localRotation();
    brakes.wheels[0]->SetLocalRotation(brakes.wheels[0]->localRotation() * math::Euler(70.0f, 0.0f, 0.0f));
    // Called directly instead of running a frame, so nothing else moves the wheel between the turn
    // and the check.
    brakes.LateUpdate();
    // The dot product of two unit quaternions is the cosine of half the angle between them; abs is
    // needed because q and -q are the same rotation. A turn of 70 degrees gives cos 35, about
    // 0.82. The caliper limit of 0.99999 allows about half a degree.
    EXPECT_LT(glm::abs(glm::dot(brakes.rotors[0]->localRotation(), rotorBefore)), 0.99f);
    EXPECT_GT(glm::abs(glm::dot(brakes.calipers[0]->localRotation(), caliperBefore)), 0.99999f);
}

// ------------------------------------------------------------------ any car

TEST(CarWheelsTest, ARaceCarWearsItsRecordsRimsSizesAndPaintOnEachAxle) {
    testing::CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("E30");
    // Changes a copy of the rig's record. Front and rear get different rims and sizes, so mixing
    // up the axles would show in the checks.
    CarData record = rig.record;
    record.currentFrontRims = "BBS_LMR";
    record.frontRimSize = 2;
    record.currentRearRims = "ROTA_GRID";
    record.rearRimSize = 0;
    record.rearRimsColor = kBlue;
    auto& looks = car.gameObject().AddComponent<CarVisuals>();
    looks.Dress(*car.carSpecs, record);
    WheelsTuningController& wheels = *car.wheelsTuningController;
    struct Expected {
        int wheel;
        const char* rim;
        const char* tyre;
        float scale;
    };
    // Size 2 goes with the large tyre and scale 1.18, size 0 with the small tyre and scale 1.08.
    for (const Expected& e : {Expected{0, "BBS_LMR", "TYRE_L", 1.18f}, Expected{1, "BBS_LMR", "TYRE_L", 1.18f},
                              Expected{2, "ROTA_GRID", "TYRE_S", 1.08f}, Expected{3, "ROTA_GRID", "TYRE_S", 1.08f}}) {
        // Reset for each wheel, so a part found on the previous one cannot stand in for a missing
        // one.
        Transform* rim = nullptr;
        Transform* tyre = nullptr;
        for (Transform* child : wheels.wheels[static_cast<std::size_t>(e.wheel)]->transform().children()) {
            if (child->gameObject().name() == e.rim) rim = child;
            if (child->gameObject().name() == e.tyre) tyre = child;
        }
        ASSERT_NE(rim, nullptr) << e.wheel;
        ASSERT_NE(tyre, nullptr) << e.wheel;
        EXPECT_FLOAT_EQ(rim->localScale().y, e.scale);
        // Pointers are compared, not colours: the two wheels of an axle must draw the same
        // material that the controller holds, so a repaint of it reaches both.
        const Material* paint = rim->gameObject().GetComponent<MeshRenderer>()->material(0);
        EXPECT_EQ(paint, e.wheel < 2 ? car.visualTuningController->frontRimsMaterial.get()
                                     : car.visualTuningController->rearRimsMaterial.get());
    }
    EXPECT_EQ(car.visualTuningController->rearRimsMaterial->color, VisualTuningController::LinearPaintColor(kBlue));
    // Four discs and four calipers, in the calipers' own paint.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(car.caliperRotator->calipers[i], nullptr);
        ASSERT_NE(car.caliperRotator->rotors[i], nullptr);
        // All four share one material, so changing caliperMaterial changes them together.
        EXPECT_EQ(car.caliperRotator->calipers[i]->gameObject().GetComponent<MeshRenderer>()->material(0),
                  car.caliperRotator->caliperMaterial.get());
    }
}

TEST(CarWheelsTest, ALiveryReplacesTheBodyPaintUntilTheNextRepaint) {
    testing::CarTestRig rig;
    VDK_CarControllerV3& car = rig.Spawn("ND5");
    auto& looks = car.gameObject().AddComponent<CarVisuals>();
    // Must come before the livery, because dressing gives the car the body paint that the livery
    // is written into.
    looks.Dress(*car.carSpecs, rig.record);
    auto& livery = car.gameObject().AddComponent<LiveryInjector>();
    livery.visualTuningController = car.visualTuningController;
    livery.liveryMaterial = Material::Paint(PaintFinish::Chrome, Vector4(0.9f, 0.8f, 0.1f, 1.0f), "Livery");
    livery.InjectLivery();
    // The livery's colour arrives as it is, without the LinearPaintColor step that record colours
    // go through.
    EXPECT_EQ(looks.bodyPaint()->color, livery.liveryMaterial.color);
    EXPECT_EQ(looks.bodyPaint()->reflectivity, livery.liveryMaterial.reflectivity);
    // The livery's values are copied into the existing material and the renderer keeps its
    // pointer. That is why the repaint below, which writes to the same material, becomes visible
    // again.
    EXPECT_EQ(looks.bodyRenderer()->material(0), looks.bodyPaint()) << "the body draws the car's own paint";
    car.visualTuningController->UpdateBodyPaint();
    EXPECT_EQ(looks.bodyPaint()->color, VisualTuningController::LinearPaintColor(rig.record.bodyColor));
}

}  // namespace
}  // namespace sr
