/*
 * Pins down the JSON form of the config records. A typed suite runs the same three tests for each
 * listed record type: a new record is written, sparse objects are read, and altered values are
 * sent through JSON and back. The expected text for a type comes from its Defaults entry and is
 * compared as a whole string, so key order and number formatting count as much as the values. Two
 * plain tests then look at single fields, one for an object with one key and one for defaults that
 * are zero.
 */
#include <gtest/gtest.h>

#include "config/AdFrequencyManagerConfig.h"
#include "config/BotAiConfig.h"
#include "config/CameraSettingsConfig.h"
#include "config/DefaultTracksConfig.h"
#include "config/GameplayConfig.h"
#include "config/HandlingConfig.h"
#include "config/InputSettingsConfig.h"
#include "config/MatchmakingConfig.h"
#include "config/QualitySwitchConfig.h"
#include "config/RewardsConfig.h"
#include "config/SocialFeaturesConfig.h"
#include "config/TrafficDensityConfig.h"
#include "platform/core/Log.h"

namespace sr {
namespace {

/// The JSON a new record writes: the authoring defaults of each remote key.
template <typename T>
struct Defaults;
// Adds the Defaults entry that the typed tests look up by record type. Text may be several
// adjacent raw literals, which the compiler joins into one string. Commas inside a raw literal do
// not split the macro arguments, but a comma between two literals would. A type in the test list
// without an entry fails to compile, because the primary template has no definition.
#define SR_DEFAULT_JSON(Type, Text)               \
    template <>                                   \
    struct Defaults<Type> {                       \
        static constexpr const char* json = Text; \
    };
SR_DEFAULT_JSON(InputSettingsConfig,
                R"({"DefInpMod":1,"DefGyroSens":315,"MinGyroSens":215,"MaxGyroSens":415,"DefSteerSens":100,)"
                R"("MinSteerSens":50,"MaxSteerSens":150})")
SR_DEFAULT_JSON(
    CameraSettingsConfig,
    R"({"DefCam":"TPV","DltDist":0.0,"CamAngle":3.0,"Height":1.5,"MinFOV":58.0,"MaxFOV":63.0,)"
    R"("MaxFOVSpeed":200.0,"HoodCamFOV":54.0,"WheelCamFOV":60.0,"FpvGMultZ":-0.004,"FpvGMultLerp":2.0,)"
    R"("FpvRotMult":0.03,"FpvRotMax":5.0,"FpvRotLerp":10.0,"FpvStab":0.4,"MaxTilt":0.0,"HeightDamp":20.0,)"
    R"("RotDampMin":4.0,"RotDampMax":8.0,"DriftAngleShightMult":30.0,"FRBalance":0.3})")
SR_DEFAULT_JSON(AdFrequencyManagerConfig,
                R"({"RwC":5000,"RwG":10,"Int":30,"PrHbF":1,"PsHbF":1,"PrFdF":1,"PsFdF":1})")
SR_DEFAULT_JSON(RewardsConfig, R"({"HbC":1000,"HbXp":1000,"HbSc":650,"Dst":3000,"CCl":1000,"FdXp":1000})")
SR_DEFAULT_JSON(GameplayConfig,
                R"({"ASU":50,"ASD":75,"MinPr":600,"MaxPr":1100,"RngPr":250,"MinPrMult":700,"MaxPrMult":1150,)"
                R"("SprdDwn":0,"SprdUp":50,"Dmg":1000,"FdT":40,"HbMinT":5,"HbMaxT":10})")
SR_DEFAULT_JSON(MatchmakingConfig, R"({"DfcltMlt":[95,105],"MtpMlt":[75,90,80,95,90,105,100,110,105,115],)"
                                   R"("TrnMlt":[0,40,30,65,50,100],"TrnMltRng":35})")
SR_DEFAULT_JSON(BotAiConfig,
                R"({"DistanceMult":15,"MinDistanceBase":10,"MaxDistance":250,"DistanceToOpponentPower":85,)"
                R"("MinDistanceToLead":5,"MaxDistanceToLead":25,"BrakingMultMin":5,"BrakingMultMax":15,)"
                R"("SteeringDragMult":50,"SteeringDragMax":15})")
SR_DEFAULT_JSON(TrafficDensityConfig,
                R"({"FDCars":40,"HBMinCars":8,"HBMaxCarsLimit":20,"HBSpeedGap":240,"HBSpeedMax":120,)"
                R"("HBMaxCarsDiv":15,"HBWinsCount":[2,3,5,10,15,20,25],"HBMaxCars":[10,12,14,16,18,20,25]})")
SR_DEFAULT_JSON(
    HandlingConfig,
    R"({"BsSpd":100,"MaxSpd":300,"BsAV":0,"MaxAV":800,"BsLV":150,"MaxLV":300,"MvtR":60,"AcR":60})")
SR_DEFAULT_JSON(QualitySwitchConfig,
                R"({"IsOn":true,"SmplSz":64,"SmplCnt":3,"DnIndx":4,"MinIndx":6,"FPS":60})")
SR_DEFAULT_JSON(DefaultTracksConfig, R"({"TrackNames":["Midday Highway"]})")
SR_DEFAULT_JSON(SocialFeaturesConfig, R"({"DiscordServerURL":"https://discord.gg/streetracer"})")

template <typename T>
class ConfigRecord : public ::testing::Test {
protected:
    // The console switch is static, so it reaches beyond this fixture; TearDown turns it on again
    // for the tests that follow.
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }
};

using Records =
    ::testing::Types<InputSettingsConfig, CameraSettingsConfig, AdFrequencyManagerConfig, RewardsConfig,
                     GameplayConfig, MatchmakingConfig, BotAiConfig, TrafficDensityConfig, HandlingConfig,
                     QualitySwitchConfig, DefaultTracksConfig, SocialFeaturesConfig>;
// A new record type needs a place in this list as well as a Defaults entry; the list alone decides
// which types are tested.
TYPED_TEST_SUITE(ConfigRecord, Records);

TYPED_TEST(ConfigRecord, NewRecordWritesTheDefaultJson) {
    EXPECT_EQ(ToJson(TypeParam{}), Defaults<TypeParam>::json);
}

// The second text holds unknown keys, one with a number and one with an array. Reading must
// succeed and leave the defaults as they were, not reject the object.
TYPED_TEST(ConfigRecord, EmptyObjectAndUnknownKeysGiveTheDefaults) {
    for (const char* text : {"{}", R"({"NoSuchField":12,"another":[1]})"}) {
        TypeParam record;
        ASSERT_TRUE(FromJson(text, record, TypeParam::RemoteKey));
        EXPECT_EQ(ToJson(record), Defaults<TypeParam>::json) << text;
    }
}

TYPED_TEST(ConfigRecord, ChangedValuesSurviveARoundTrip) {
    // Every field replaced by a different value of its type, through JSON.
    OrderedJson changed = OrderedJson::parse(Defaults<TypeParam>::json);
    // With the defaults above, true becomes false, 64 becomes 71, 3.0 becomes 3.25, "TPV" becomes
    // "TPVx" and [95,105] becomes [95,105,105]. An array repeats its last element so that the
    // element type stays right.
    for (auto& item : changed.items()) {
        // A reference, so the assignments below write into the document itself.
        OrderedJson& value = item.value();
        if (value.is_boolean())
            value = !value.get<bool>();
        else if (value.is_number_integer())
            value = value.get<int>() + 7;
        else if (value.is_number_float())
            value = value.get<double>() + 0.25;
        else if (value.is_string())
            value = value.get<std::string>() + "x";
        else if (value.is_array())
            value.push_back(value.empty() ? OrderedJson(1) : value.back());
    }
    // The record starts with its defaults, so a field that FromJson failed to read would still
    // show its old value in the comparison below.
    TypeParam record;
    ASSERT_TRUE(FromJson(changed.dump(), record, TypeParam::RemoteKey));
    EXPECT_EQ(ToJson(record), changed.dump());
    // The second pass reads what ToJson wrote, not what the JSON library dumped, so the record's
    // own output is shown to be readable too.
    TypeParam again;
    ASSERT_TRUE(FromJson(ToJson(record), again, TypeParam::RemoteKey));
    EXPECT_EQ(ToJson(again), changed.dump());
}

TEST(QualitySwitchConfigJson, OneKeyChangesOnlyThatField) {
    QualitySwitchConfig record;
    // Of the six fields only FPS is in the text; the others must keep the values a new record has,
    // not drop to zero.
    ASSERT_TRUE(FromJson(R"({"FPS":30})", record, "quality"));
    EXPECT_TRUE(record.IsOn);
    EXPECT_EQ(record.SmplSz, 64);
    EXPECT_EQ(record.SmplCnt, 3);
    EXPECT_EQ(record.DnIndx, 4);
    EXPECT_EQ(record.MinIndx, 6);
    EXPECT_EQ(record.FPS, 30);
}

// Zero is a real default for these fields and is written out like other values, for example
// "DltDist":0.0.
TEST(ConfigRecordDefaults, FieldsWithoutAValueAreZero) {
    EXPECT_EQ(CameraSettingsConfig{}.DltDist, 0.0f);
    EXPECT_EQ(CameraSettingsConfig{}.MaxTilt, 0.0f);
    EXPECT_EQ(GameplayConfig{}.SprdDwn, 0);
    EXPECT_EQ(HandlingConfig{}.BsAV, 0);
}

}  // namespace
}  // namespace sr
