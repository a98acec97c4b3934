#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <cctype>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/GlTestContext.h"
#include "support/GameOnOwnSave.h"

namespace sr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// The race loop played end to end by the scripted player on a save of the test's
/// own, round after round, the save held against what the screens showed.
class RaceLoopFlows : public test::GameOnOwnSave {
protected:
    RaceLoopFlows() : GameOnOwnSave("sr_race_loop_") {}

};

/// The texts each `print-texts` step of a run wrote, one list per step.
std::vector<std::vector<std::string>> Screens(const std::string& output) {
    std::vector<std::vector<std::string>> screens(1);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("text: ", 0) == 0) {
            screens.back().push_back(line.substr(6));
        } else if (line.find(": print-texts") != std::string::npos && line.rfind("ok  line", 0) == 0) {
            screens.emplace_back();
        }
    }
    screens.pop_back();  // nothing follows the last step's texts
    return screens;
}

/// The number of the first text that reads `prefix`, digits, then one of
/// `suffixes` (read by hand: std::regex draws GCC 12's false warnings).
std::optional<int> Number(const std::vector<std::string>& texts, const std::string& prefix,
                          std::initializer_list<const char*> suffixes) {
    for (const std::string& text : texts) {
        if (text.compare(0, prefix.size(), prefix) != 0) continue;
        std::size_t end = prefix.size();
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        if (end == prefix.size()) continue;
        for (const char* suffix : suffixes)
            if (text.compare(end, std::string::npos, suffix) == 0) return std::stoi(text.substr(prefix.size()));
    }
    return std::nullopt;
}

bool Shows(const std::vector<std::string>& texts, const std::string& wanted) {
    for (const std::string& text : texts)
        if (text == wanted) return true;
    return false;
}

/// The int stored under `key`, `fallback` when it is not stored.
int IntOf(const std::map<std::string, std::string>& prefs, const std::string& key, int fallback) {
    const auto found = prefs.find(key);
    return found != prefs.end() ? std::stoi(found->second) : fallback;
}

/// The record stored under `key` (an empty one when it is not stored).
json RecordOf(const std::map<std::string, std::string>& prefs, const std::string& key) {
    const auto found = prefs.find(key);
    return found != prefs.end() ? json::parse(found->second) : json::object();
}

/// What a results card paid, as it shows it.
struct CardRewards {
    int cash = 0;
    int gems = 0;
    int research = 0;   ///< whole research points of the experience paid
    int newPoints = 0;  ///< research points the car gained ("3 NEW RESEARCH POINTS!")
};

std::optional<CardRewards> RewardsOn(const std::vector<std::string>& card) {
    const std::optional<int> cash = Number(card, "+", {" CR"});
    const std::optional<int> gems = Number(card, "+", {" GEM", " GEMS"});
    const std::optional<int> research = Number(card, "+", {" RP"});
    if (!cash || !gems || !research) return std::nullopt;
    return CardRewards{*cash, *gems, *research, Number(card, "", {" NEW RESEARCH POINT!", " NEW RESEARCH POINTS!"}).value_or(0)};
}

/// The car's research in experience units (a point is 100).
int ExperienceOf(const json& car) { return car["tuningPoints"].get<int>() * 100 + car["tuningExperience"].get<int>(); }

/// The analytics counter `key` (the user flow's, a stored count of one event) went up by `times`.
void ExpectCounted(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after,
                   std::map<std::string, std::string>& expected, const std::string& key, int times) {
    EXPECT_EQ(IntOf(after, key, 0), IntOf(before, key, 0) + times) << key;
    if (after.count(key) != 0) expected[key] = after.at(key);
}

/// A car record without the fields a battle changes, to compare the rest.
json Untouched(json record) {
    for (const char* field : {"tuningPoints", "tuningExperience", "battlesCount", "battleWinsCount"}) record.erase(field);
    return record;
}

// From a new save, twenty battles in a row from the garage's BATTLE through the track and the
// meetup to the results and back: after every round the save differs from before by exactly
// what the results card showed (outcome, cash, gems, research), the car's statistics, the
// win-rate state, the streak and the rival picked; the rivals and their rating move with it.
TEST_F(RaceLoopFlows, TwentyBattlesInARowChangeTheSaveByWhatTheResultsShowed) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Run("boot", output), 0) << output;
    int wins = 0;
    std::set<std::string> rivalsMet;
    std::set<std::string> opponentMults;
    // Nothing runs between two rounds: each round starts from the save the last one left.
    std::map<std::string, std::string> before = Prefs();
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(Run("--seed " + std::to_string(round) + " automate " + std::string(SR_SOURCE_DIR) +
                          "/examples/automate/battle_round.txt",
                      output),
                  0)
            << output;
        const std::map<std::string, std::string> after = Prefs();
        const auto screens = Screens(output);
        ASSERT_EQ(screens.size(), 2u) << output;
        const std::vector<std::string>& meetup = screens[0];
        const std::vector<std::string>& card = screens[1];

        // The meetup: the rival on show (its number, car and rating) and what beating it pays.
        const std::optional<int> rivalNumber = Number(meetup, "", {"/5"});
        const std::optional<int> winCash = Number(meetup, "", {" $"});
        ASSERT_TRUE(rivalNumber && winCash) << output;
        const std::size_t named = static_cast<std::size_t>(std::find(meetup.begin(), meetup.end(), "RIVAL") - meetup.begin());
        ASSERT_LT(named + 1, meetup.size());
        rivalsMet.insert(meetup[named + 1] + " " + meetup[named + 3]);

        // The card: the outcome and every reward paid.
        const bool win = Shows(card, "You win!");
        const bool crashed = Shows(card, "You crashed");
        ASSERT_TRUE(win || crashed || Shows(card, "You lose")) << output;
        const std::optional<CardRewards> paid = RewardsOn(card);
        ASSERT_TRUE(paid) << output;
        if (win) {
            ++wins;
            EXPECT_EQ(paid->cash, *winCash) << "the meetup showed what the win paid";
        } else {
            EXPECT_EQ(paid->cash, 0);
        }

        std::map<std::string, std::string> expected = before;
        expected["playerCash"] = std::to_string(IntOf(before, "playerCash", -1) + paid->cash);
        expected["playerDiamonds"] = std::to_string(IntOf(before, "playerDiamonds", -1) + paid->gems);
        expected["currentWinStreak"] = win ? std::to_string(IntOf(before, "currentWinStreak", 0) + 1) : "0";
        expected["MeetupRivalIndex"] = std::to_string(*rivalNumber - 1);

        const json carBefore = json::parse(before.at("carData-ND5"));
        const json carAfter = json::parse(after.at("carData-ND5"));
        EXPECT_EQ(carAfter["battlesCount"], carBefore["battlesCount"].get<int>() + 1);
        EXPECT_EQ(carAfter["battleWinsCount"], carBefore["battleWinsCount"].get<int>() + (win ? 1 : 0));
        EXPECT_EQ(carAfter["tuningPoints"], carBefore["tuningPoints"].get<int>() + paid->newPoints);
        const int experience = ExperienceOf(carAfter) - ExperienceOf(carBefore);
        EXPECT_GE(experience, paid->research * 100) << "the card shows whole research points";
        EXPECT_LT(experience, paid->research * 100 + 100);
        EXPECT_EQ(Untouched(carAfter), Untouched(carBefore));
        expected["carData-ND5"] = after.at("carData-ND5");

        const json rateBefore = RecordOf(before, "currentWinrateDifficulty");
        const json rateAfter = RecordOf(after, "currentWinrateDifficulty");
        EXPECT_EQ(rateAfter.value("CurrentTotalRacesCount", -1), rateBefore.value("CurrentTotalRacesCount", 0) + 1);
        EXPECT_EQ(rateAfter.value("CurrentWinsCount", -1), rateBefore.value("CurrentWinsCount", 0) + (win ? 1 : 0));
        EXPECT_EQ(rateAfter.value("CurrentCrashesCount", -1), rateBefore.value("CurrentCrashesCount", 0) + (crashed ? 1 : 0));
        opponentMults.insert(rateAfter["CurrentOpponentPrMult"].dump());
        expected["currentWinrateDifficulty"] = after.at("currentWinrateDifficulty");

        ExpectCounted(before, after, expected, "UserFlow:HighwayBattle", 1);
        ExpectCounted(before, after, expected, "UserFlow:RaceMenu", 1);  // the track selection
        ExpectCounted(before, after, expected, "race_launch", 1);
        EXPECT_EQ(after, expected) << "nothing else in the save changed";
        before = after;
    }
    EXPECT_GT(wins, 0);
    EXPECT_LT(wins, 20) << "the rivals grow with the wins";
    EXPECT_GE(rivalsMet.size(), 5u) << "every rival of the five raced, and replaced";
    EXPECT_GT(opponentMults.size(), 1u) << "the win rate moves the rivals' rating";
}

// From a new save, one free drive from the garage's FREE DRIVE through the track selection to
// its results and back: the save differs by the run the results showed (its points on the
// track's milestone ring, its research on the car) and the distance on the car's record.
TEST_F(RaceLoopFlows, AFreeDriveChangesTheSaveByWhatItsResultsShowed) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Run("boot", output), 0) << output;
    const std::map<std::string, std::string> before = Prefs();
    ASSERT_EQ(Run("automate " + std::string(SR_SOURCE_DIR) + "/examples/automate/free_drive.txt --out " +
                      (folder / "shots").string(),
                  output),
              0)
        << output;
    const std::map<std::string, std::string> after = Prefs();
    const auto screens = Screens(output);
    ASSERT_EQ(screens.size(), 1u) << output;
    const std::optional<int> points = Number(screens[0], "+", {" pts"});
    const std::optional<int> research = Number(screens[0], "+", {" RP"});
    ASSERT_TRUE(points && research) << output;

    std::map<std::string, std::string> expected = before;
    // The run's points count toward the track's next milestone; no other track moves.
    const json tracks = RecordOf(after, "allUserTrackStates");
    ASSERT_TRUE(tracks.contains("array")) << after.at("allUserTrackStates");
    for (const json& track : tracks["array"]) {
        const bool raced = track["trackName"] == "Midday Highway";
        EXPECT_EQ(track["currentPoints"], raced ? *points : 0) << track;
        EXPECT_EQ(track["totalDistanceDriven"].get<double>() > 0.0, raced) << track;
    }
    expected["allUserTrackStates"] = after.at("allUserTrackStates");
    const json carBefore = json::parse(before.at("carData-ND5"));
    const json carAfter = json::parse(after.at("carData-ND5"));
    const int experience = ExperienceOf(carAfter) - ExperienceOf(carBefore);
    EXPECT_GE(experience, *research * 100);
    EXPECT_LT(experience, *research * 100 + 100);
    EXPECT_GT(carAfter["freeDriveDistance"].get<double>(), 0.0);
    EXPECT_EQ(carAfter["freeDriveTotalDamage"], 0) << "the run was stopped, not wrecked";
    expected["carData-ND5"] = after.at("carData-ND5");
    ExpectCounted(before, after, expected, "UserFlow:FreeDrive", 1);
    ExpectCounted(before, after, expected, "UserFlow:RaceMenu", 1);  // the track selection
    ExpectCounted(before, after, expected, "race_launch", 1);
    EXPECT_EQ(after, expected) << "nothing else in the save changed";
}

// A cup won from the garage: the starter car tuned to PRO through the upgrades menu (a new
// save's points and cash are raised for it first), then the Light Cup entered, its battles raced
// through the pre-race countdowns until the run ends. The tuned car wins most runs, not every
// one, so the cup is entered again on the next seed until a run ends in the championship. Every
// run, lost or won, changes the save by its bet and by what its results cards showed; only the
// champion's card pays cash and gems.
TEST_F(RaceLoopFlows, CupRunsChangeTheSaveByTheirBetsAndWhatTheirCardsShowed) {
    SR_REQUIRE_GL();
    constexpr int kBet = 2000;
    constexpr int kMostRuns = 8;
    std::string output;
    ASSERT_EQ(Run("boot", output), 0) << output;
    ASSERT_EQ(Run("prefs set playerCash 200000", output), 0) << output;
    json car = RecordOf(Prefs(), "carData-ND5");
    car["tuningPoints"] = 2000;
    ASSERT_EQ(Run("prefs set carData-ND5 '" + car.dump() + "'", output), 0) << output;
    ASSERT_EQ(Run("automate " + std::string(SR_SOURCE_DIR) + "/examples/automate/tune_to_pro.txt --out " +
                      (folder / "shots").string(),
                  output),
              0)
        << output;
    const std::map<std::string, std::string> before = Prefs();
    const json tuned = json::parse(before.at("carData-ND5"));
    for (const char* part : {"engineStage", "boostStage", "gearboxStage", "weightStage", "brakesStage", "suspensionStage"})
        EXPECT_EQ(tuned[part], 3) << part;

    int runs = 0, battles = 0, wins = 0;
    CardRewards total;
    bool champion = false;
    while (!champion && runs < kMostRuns) {
        ++runs;
        SCOPED_TRACE("run " + std::to_string(runs));
        const int status = Run("--seed " + std::to_string(runs) + " automate " + std::string(SR_SOURCE_DIR) +
                                   "/examples/automate/championship.txt --out " + (folder / "shots").string(),
                               output);
        const auto screens = Screens(output);  // each stage's pre-race, then its results card
        ASSERT_GE(screens.size(), 2u) << output;
        ASSERT_LE(screens.size(), 6u) << output;
        ASSERT_EQ(screens.size() % 2, 0u) << output;
        const std::size_t raced = screens.size() / 2;
        for (std::size_t stage = 0; stage < raced; ++stage) {
            const std::vector<std::string>& card = screens[2 * stage + 1];
            const bool won = Shows(card, "You win!");
            const bool last = stage + 1 == raced;
            EXPECT_TRUE(won || last) << "a lost stage ends the run\n" << output;
            EXPECT_EQ(Shows(card, "Better luck next time!"), !won) << output;
            champion = won && stage == 2;
            const std::optional<CardRewards> paid = RewardsOn(card);
            ASSERT_TRUE(paid) << output;
            EXPECT_EQ(paid->cash, champion ? 9000 : 0) << "only the champion is paid cash";
            EXPECT_EQ(paid->gems, champion ? 3 : 0) << "only the champion is paid gems";
            total.cash += paid->cash;
            total.gems += paid->gems;
            total.research += paid->research;
            total.newPoints += paid->newPoints;
            ++battles;
            wins += won ? 1 : 0;
        }
        EXPECT_EQ(status, champion ? 0 : 1) << "the script stops at the first stage not won\n" << output;
    }
    ASSERT_TRUE(champion) << "the tuned starter car won none of " << kMostRuns << " runs of the Light Cup";

    const std::map<std::string, std::string> after = Prefs();
    std::map<std::string, std::string> expected = before;
    expected["playerCash"] = std::to_string(IntOf(before, "playerCash", -1) - kBet * runs + total.cash);
    expected["playerDiamonds"] = std::to_string(IntOf(before, "playerDiamonds", -1) + total.gems);
    const json cups = RecordOf(after, "allUserTournamentCupStates");
    ASSERT_TRUE(cups.contains("array")) << after.at("allUserTournamentCupStates");
    for (const json& cup : cups["array"]) {
        const bool light = cup["cupId"] == "LightCup";
        EXPECT_EQ(cup["cupBetsCount"], light ? runs : 0) << cup;
        EXPECT_EQ(cup["cupWinsCount"], light ? 1 : 0) << cup;
    }
    expected["allUserTournamentCupStates"] = after.at("allUserTournamentCupStates");
    const json carAfter = json::parse(after.at("carData-ND5"));
    EXPECT_EQ(carAfter["battlesCount"], tuned["battlesCount"].get<int>() + battles);
    EXPECT_EQ(carAfter["battleWinsCount"], tuned["battleWinsCount"].get<int>() + wins);
    EXPECT_EQ(carAfter["tuningPoints"], tuned["tuningPoints"].get<int>() + total.newPoints);
    const int experience = ExperienceOf(carAfter) - ExperienceOf(tuned);
    EXPECT_GE(experience, total.research * 100);
    EXPECT_LT(experience, total.research * 100 + 100 * battles);  // each card rounds down its own
    EXPECT_EQ(Untouched(carAfter), Untouched(tuned));
    expected["carData-ND5"] = after.at("carData-ND5");
    const json rate = RecordOf(after, "currentWinrateDifficulty");
    EXPECT_EQ(rate.value("CurrentWinsCount", -1),
              RecordOf(before, "currentWinrateDifficulty").value("CurrentWinsCount", 0) + wins);
    EXPECT_EQ(rate.value("CurrentTotalRacesCount", -1),
              RecordOf(before, "currentWinrateDifficulty").value("CurrentTotalRacesCount", 0) + battles);
    expected["currentWinrateDifficulty"] = after.at("currentWinrateDifficulty");
    EXPECT_EQ(after.count("currentTournamentRun") ? after.at("currentTournamentRun") : "",
              before.count("currentTournamentRun") ? before.at("currentTournamentRun") : "")
        << "no run is left under way";
    ExpectCounted(before, after, expected, "UserFlow:TournamentMenu", runs);
    ExpectCounted(before, after, expected, "UserFlow:TournamentRace", runs);  // counted once a cup
    ExpectCounted(before, after, expected, "UserFlow:RaceMenu", runs);        // the cup's track, picked once a run
    ExpectCounted(before, after, expected, "race_launch", battles);
    EXPECT_EQ(after, expected) << "nothing else in the save changed";
}

// A track out of the wallet's reach: its GET CASH opens the rewarded cash offers, and the list it
// returns to turns the face to BUY as soon as the videos have paid the price (the script expects
// both faces); the track bought is stored as owned and paid for.
TEST_F(RaceLoopFlows, ALockedTrackIsEarnedThroughItsGetCashOffersAndBought) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Run("automate " + std::string(SR_SOURCE_DIR) + "/examples/automate/track_get_cash.txt --out " +
                      (folder / "shots").string(),
                  output),
              0)
        << output;
    const std::map<std::string, std::string> after = Prefs();
    EXPECT_EQ(IntOf(after, "playerCash", -1), 0) << "25000 - 15000 for the car + 2 x 5000 - 20000 for the track";
    const json owned = RecordOf(after, "TrackInventory");
    ASSERT_TRUE(owned.contains("array")) << owned;
    std::set<std::string> names;
    for (const json& name : owned["array"]) names.insert(name.get<std::string>());
    EXPECT_TRUE(names.count("Harbor Night Run")) << owned;
    EXPECT_FALSE(names.count("Canyon Ring")) << owned;
}

// The track list on a screen too narrow for its three cards (640x800): the strip is swiped to
// the last track, which is bought, swiped back to the first, and walked with the keys to the
// last track's RACE, which loads its meetup. Swiped with the mouse, and as a finger on a phone.
class TrackStripFlows : public RaceLoopFlows, public ::testing::WithParamInterface<const char*> {};

TEST_P(TrackStripFlows, TheLastTrackIsReachedBySwipingAndByTheKeys) {
    SR_REQUIRE_GL();
    std::string output;
    ASSERT_EQ(Run("boot", output), 0) << output;
    ASSERT_EQ(Run("prefs set playerCash 45000", output), 0) << output;
    ASSERT_EQ(Run("--device " + std::string(GetParam()) + " automate " + std::string(SR_SOURCE_DIR) +
                      "/examples/automate/track_strip.txt --size 640x800 --out " + (folder / "shots").string(),
                  output),
              0)
        << output;
    const json owned = RecordOf(Prefs(), "TrackInventory");
    ASSERT_TRUE(owned.contains("array")) << owned;
    std::set<std::string> names;
    for (const json& name : owned["array"]) names.insert(name.get<std::string>());
    EXPECT_TRUE(names.count("Canyon Ring")) << owned;
}

INSTANTIATE_TEST_SUITE_P(Devices, TrackStripFlows, ::testing::Values("desktop", "phone"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
}  // namespace sr
