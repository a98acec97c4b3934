/*
 * Plays the built game from outside: a test writes a script of steps, runs the executable on it
 * through a shell and judges the run by its exit status, printed text, PNG shots and saved
 * preferences. Automate writes the script and passes it to Run, which builds the command line and
 * gathers an Outcome. Runs within one test share the fixture's data folder, so a second run goes
 * on from the save the first one left, unless the test deletes that folder. The tests expect
 * status 0 when the steps hold, 1 when a step fails and 2 when the script cannot be read or
 * parsed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/GlTestContext.h"
#include "platform/store/PrefStore.h"

namespace sr {
namespace {

namespace fs = std::filesystem;

// Status keeps its -1 both when the pipe cannot be opened and when the process does not exit
// normally, for example on a signal. The tests compare with 0, 1 or 2, so such a run fails their
// check.
struct Outcome {
    int status = -1;
    std::string output;  ///< standard output and error together
};

/// Runs `streetracer automate` on scripts of the test's own, offscreen, in a
/// data folder and an output folder that go with the fixture.
class AutomateCommandTest : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time apart, and the test's name
    // keeps tests within one process apart.
    AutomateCommandTest()
        : folder(fs::temp_directory_path() /
                 ("sr_automate_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Process ids are reused, so a folder left by an earlier process could bear the same name,
        // and its save would make the run start from something other than a new game.
        fs::remove_all(folder);
        // A parameterised test's name has a slash in it, as in
        // IsStoredHoweverTheMenuIsLeft/ByEscape, which makes the path one level deeper. This call
        // also creates the missing parent.
        fs::create_directories(folder);
    }
    ~AutomateCommandTest() override { fs::remove_all(folder); }

    // The globals land before the word automate and after the fixed options. With "--seed 3" the
    // command reads: --headless --data-dir D --seed 3 automate S --out O.
    Outcome Automate(const std::string& script, const std::string& globals = "") {
        // The stream is a temporary, destroyed at the end of this statement, so the script is
        // flushed and closed before the game opens it.
        std::ofstream(folder / "script.txt") << script;
        return Run(globals + " automate " + (folder / "script.txt").string());
    }

    // The shell splits args into words, so one string can carry several options. The two variables
    // in front of the executable are set for this command only, and 2>&1 is needed because the
    // pipe carries standard output alone.
    Outcome Run(const std::string& args) {
        // --headless: offscreen even where a display is named, so the run never paces to the clock.
        const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                    std::string(SR_STREETRACER_EXE) + " --headless --data-dir " +
                                    (folder / "data").string() + " " + args + " --out " +
                                    (folder / "shots").string() + " --size 320x180 2>&1";
        Outcome outcome;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return outcome;
        std::array<char, 4096> buffer{};
        // A line longer than 4095 characters arrives in pieces and is joined again by the
        // appending. Reading on to the end of the stream keeps the child from blocking on a full
        // pipe.
        while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
            outcome.output += buffer.data();
        // Waits for the process to end, so the save and the shots can be examined once Run has
        // returned. The result is a wait status, not the exit code: on Linux an exit with 2
        // arrives as 512, and WEXITSTATUS turns it back into 2.
        const int raw = ::pclose(pipe);
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return outcome;
    }

    /// Width and height from a PNG's header; zeros when the file is not a PNG.
    static std::pair<int, int> PngSize(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        // A PNG starts with 8 bytes of signature, then the IHDR chunk's 4 bytes of length and 4 of
        // type. Width therefore starts at byte 16 and height at byte 20, and 24 bytes are enough.
        std::array<unsigned char, 24> head{};
        in.read(reinterpret_cast<char*>(head.data()), head.size());
        const std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        // A file that is missing or shorter than 24 bytes leaves the stream failed, so it gives
        // zeros just as a wrong signature does.
        if (!in || !std::equal(signature.begin(), signature.end(), head.begin())) return {0, 0};
        // PNG numbers are big-endian. A width of 320 is stored as 00 00 01 40, which gives (1 <<
        // 8) | 0x40 = 320.
        auto word = [&head](int at) {
            return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
        };
        return {word(16), word(20)};
    }

    // Root of what a test leaves on disk: script.txt, the game's data folder and the shots folder.
    fs::path folder;
};

// Covers three ways to have no usable script: a path to nothing, a file with a bad line, and no
// path at all.
TEST_F(AutomateCommandTest, AScriptThatCannotBeReadOrParsedExitsWithTwo) {
    Outcome missing = Run("automate " + (folder / "nowhere.txt").string());
    EXPECT_EQ(missing.status, 2) << missing.output;
    EXPECT_NE(missing.output.find("cannot read the script: no such file"), std::string::npos)
        << missing.output;

    Outcome bad = Automate("# fine so far\nwait 1\nclick \"RESUME\nquit\n");
    EXPECT_EQ(bad.status, 2) << bad.output;
    EXPECT_NE(bad.output.find("script.txt:3: a quote is not closed"), std::string::npos) << bad.output;

    Outcome noScript = Run("automate");
    EXPECT_EQ(noScript.status, 2) << noScript.output;
    // Checked after the last of the three runs, so it holds for all of them: none may have created
    // the data folder.
    EXPECT_FALSE(fs::exists(folder / "data")) << "nothing is booted for a script that does not parse";
}

TEST_F(AutomateCommandTest, PlaysTheRaceThroughItsMenus) {
    SR_REQUIRE_GL();
    const Outcome run = Automate(
        "click \"BATTLE\"              # the game starts in the garage\n"
        "click \"RACE\"                # the first track\n"
        "scene MiddayHighway_PreRace\n"
        "click \"RACE\"                # the meetup's rival on show\n"
        "scene MiddayHighway_Battle\n"
        "wait 7                      # past the start: the car is the player's\n"
        "click PauseButton\n"
        "expect-text \"PAUSED\"\n"
        "shot paused.png\n"
        "click \"RESUME\"\n"
        "key C                       # the bonnet view, kept in the store\n"
        "expect-pref CameraMode FPV\n"
        "expect-pref saveFileVersion 2\n"
        "race auto\n"
        "expect-text \"Score\"\n"
        "shot end/card.png\n"
        "click \"GARAGE\"              # the results card: back to the garage\n"
        "scene Garage_scene\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // The last step is the script's 18th line, so this report shows that the run got to its end.
    // Adding or removing a script line above it changes the number.
    EXPECT_NE(run.output.find("ok  line 18: scene Garage_scene"), std::string::npos) << run.output;
    EXPECT_EQ(PngSize(folder / "shots" / "paused.png"), std::make_pair(320, 180));
    // The test creates neither the shots folder nor its subfolder "end", so the command has to
    // make both.
    EXPECT_EQ(PngSize(folder / "shots" / "end" / "card.png"), std::make_pair(320, 180));
    // The key reached the game as a player's would: the camera mode is in the save.
    PrefStore store(PrefStore::FileIn(folder / "data"));
    EXPECT_EQ(store.GetString("CameraMode"), "FPV");
}

/// Every key of the save and its value as text.
std::map<std::string, std::string> SaveContents(const fs::path& dataDir) {
    PrefStore store(PrefStore::FileIn(dataDir));
    std::map<std::string, std::string> contents;
    // Values are read as text whatever their type, so that two saves can be compared with a plain
    // string comparison.
    for (const std::string& key : store.Keys()) contents[key] = store.GetString(key);
    return contents;
}

// A battle won from a new save: the save changes by exactly the outcome the results
// card shows, the cash and research paid, the car's statistics, the win-rate and the streak.
TEST_F(AutomateCommandTest, AWonBattleChangesTheSaveByWhatItsResultsShow) {
    SR_REQUIRE_GL();
    // This first run only starts the game and quits, so that the save of a new game is on disk.
    // Without it the snapshot below would lack those entries, and they would count as changed by
    // the battle.
    ASSERT_EQ(Automate("expect-text \"GARAGE\"\nquit\n").status, 0);
    const auto before = SaveContents(folder / "data");
    // Plays on from the save of the run above. The cash expected at the end is a new game's 25000
    // plus the 600 won.
    const Outcome run = Automate(
        "click \"BATTLE\"\n"
        "click \"Race Midday Highway\"    # the track owned from the start\n"
        "scene MiddayHighway_PreRace       # the track's meetup\n"
        "expect-text \"1/5\"                # the stored rival, the weakest of five\n"
        "expect-text \"600 $\"              # what beating it pays\n"
        "click \"RACE\"\n"
        "scene MiddayHighway_Battle\n"
        "race auto\n"
        "expect-text \"You win!\"\n"
        "expect-text \"Score 3532\"\n"
        "expect-text \"+600 CR\"          # rival rating 174 against 217: a sixth of the F class's 1000\n"
        "expect-text \"+3 RP\"            # 357 experience: three points, 57 kept toward the next\n"
        "expect-text \"3 NEW RESEARCH POINTS!\"\n"
        "expect-text \"1 Win!\"\n"
        "click \"GARAGE\"\n"
        "scene Garage_scene\n"
        "expect-pref playerCash 25600\n"
        "expect-pref currentWinStreak 1\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto after = SaveContents(folder / "data");

    // Filled in the map's key order, which compares bytes: capitals sort before small letters, so
    // MeetupRivalIndex and the UserFlow keys precede carData-ND5. The expected list has to keep
    // that order.
    std::vector<std::string> changed;
    for (const auto& [key, value] : after) {
        const auto old = before.find(key);
        // A key new to the save counts as changed too. It has to be tested first, since the end
        // iterator may not be dereferenced.
        if (old == before.end() || old->second != value) changed.push_back(key);
    }
    // The rival picked at the meetup (the first, as shown), then the race's outcome; the
    // counts of battles opened, of the race menu (the track selection) and of races started.
    EXPECT_EQ(changed, (std::vector<std::string>{"MeetupRivalIndex", "UserFlow:HighwayBattle", "UserFlow:RaceMenu",
                                                 "carData-ND5",
                                                 "currentWinStreak", "currentWinrateDifficulty", "playerCash",
                                                 "race_launch"}));
    PrefStore store(PrefStore::FileIn(folder / "data"));
    // The default of -1 tells a stored index of 0 from a key that is not there.
    EXPECT_EQ(store.GetInt("MeetupRivalIndex", -1), 0);
    const std::string car = store.GetString("carData-ND5");
    // The 357 experience shown on the card split into 3 points of 100 each and the 57 expected
    // here. The comma after a number marks its end, so 57 cannot match the start of 570.
    for (const char* field : {"\"tuningPoints\":103,", "\"tuningExperience\":57,", "\"battlesCount\":1,",
                              "\"battleWinsCount\":1"}) {
        EXPECT_NE(car.find(field), std::string::npos) << field << " in " << car;
    }
    EXPECT_NE(store.GetString("currentWinrateDifficulty").find("\"CurrentWinsCount\":1,"), std::string::npos);
}

// Buys one car and is refused the next. After the first purchase 25000 - 15000 = 10000 is left,
// less than the 20000 asked for the second, and the cash is checked again after the refusal to
// show that it did not move.
TEST_F(AutomateCommandTest, BuysACarInTheShopAndComesBackToTheGarageWithIt) {
    SR_REQUIRE_GL();
    const Outcome run = Automate(
        "expect-text \"GARAGE\"\n"
        "click \"SHOP\"\n"
        "expect-text \"CAR SHOP\"\n"
        "click NextCar\n"
        "expect-text \"Toyota Corolla AE86\"\n"
        "click \"BUY 15000 $\"         # the price face: 15000 of a new game's 25000\n"
        "expect-pref playerCash 10000\n"
        "expect-pref CurrentCarID AE86\n"
        "click NextCar\n"
        "click \"BUY 20000 $\"         # out of reach: the shop says why and takes nothing\n"
        "expect-text \"Not enough cash\"\n"
        "expect-pref playerCash 10000\n"
        "shot shop.png\n"
        "key Escape\n"
        "expect-text \"GARAGE\"\n"
        "expect-text \"Toyota Corolla AE86\"\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(PngSize(folder / "shots" / "shop.png"), std::make_pair(320, 180));
    PrefStore store(PrefStore::FileIn(folder / "data"));
    // The comparison is exact, so it also proves that the refused car was not added, and that the
    // bought one follows the starting car.
    EXPECT_EQ(store.GetString("allUserCarsNames"), "ND5,AE86");
}

// Follows a cup across an interruption: the bet is paid, the first stage won, an ordinary meetup
// opened and left, and the cup resumed at its second stage. The cash is 25000 - 2000 = 23000 on
// entry and the same on return, so going on with the cup does not cost a second bet.
TEST_F(AutomateCommandTest, EntersACupFromTheGarageAndGoesOnWithItAfterTheFirstWin) {
    SR_REQUIRE_GL();
    const Outcome run = Automate(
        "click \"TOURNAMENT\"\n"
        "expect-text \"LIGHT CUP\"\n"
        "click \"ENTER 2000 $\"        # the bet of a new game's ND5 (class E)\n"
        "click \"Race Midday Highway\"\n"
        "scene MiddayHighway_PreRace\n"
        "expect-text \"TOP 8\"              # the cup's pre-race: the stage's opponent, then a countdown\n"
        "expect-text \"OPPONENT\"\n"
        "scene MiddayHighway_Battle 6     # the race loads by itself\n"
        "expect-pref playerCash 23000\n"
        "race auto                       # seed 3: the TOP 8 is won\n"
        "expect-text \"Welcome to TOP 4!\"\n"
        "expect-text \"RACE TOP 4\"\n"
        "print-texts\n"
        "click \"GARAGE\"              # the results card's way out while the cup goes on\n"
        "scene Garage_scene\n"
        "click \"BATTLE\"              # a highway battle meanwhile is the meetup's, not the cup's\n"
        "click \"Race Midday Highway\"\n"
        "scene MiddayHighway_PreRace\n"
        "expect-text \"MEETUP\"\n"
        "expect-text \"NEXT >\"          # the rivals to pick from\n"
        "click \"BACK\"\n"
        "scene Garage_scene\n"
        "click \"TOURNAMENT\"\n"
        "expect-text \"RACE THE TOP 4\"     # the cup goes on where it stood\n"
        "expect-text \"Another cup is under way\"\n"
        "expect-pref playerCash 23000\n"
        "click \"RACE THE TOP 4\"\n"
        "click \"Race Midday Highway\"\n"
        "scene MiddayHighway_PreRace\n"
        "expect-text \"TOP 4\"\n"
        "expect-text \"OPPONENT\"\n",
        "--seed 3");
    ASSERT_EQ(run.status, 0) << run.output;
    // The card says where the run stands once (the stage bars' label), and why the race ended.
    std::istringstream lines(run.output);
    // The script prints the screen's texts once, so this counts labels on that one screen. The
    // prefix must stand at position 0, because the report of an expect-text step also quotes the
    // words it looked for and would otherwise be counted.
    int stageLines = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("text: ", 0) == 0 && line.find("Welcome to TOP 4!") != std::string::npos) ++stageLines;
    EXPECT_EQ(stageLines, 1) << run.output;
    PrefStore store(PrefStore::FileIn(folder / "data"));
    // Position 0 means that the stored text begins this way; a text without the fragment gives
    // npos and fails as well. The comma after the streak keeps 1 from matching 10.
    EXPECT_EQ(store.GetString("currentTournamentRun").find("{\"cupId\":\"LightCup\",\"currentWinStreak\":1,"),
              0u)
        << store.GetString("currentTournamentRun");
    EXPECT_NE(store.GetString("allUserTournamentCupStates").find("\"cupId\":\"LightCup\",\"cupBetsCount\":1"),
              std::string::npos);
}

// The amounts on the results card depend on the drive, so the script looks only for their units,
// with the space before them.
TEST_F(AutomateCommandTest, DrivesFreeFromTheGarageToItsResultsAndBack) {
    SR_REQUIRE_GL();
    const Outcome run = Automate(
        "click \"FREE DRIVE\"\n"
        "click \"Race Midday Highway\"\n"
        "scene MiddayHighway_FreeDrive\n"
        "wait 8                          # past the start: the car is the player's\n"
        "expect-text \"END RUN\"\n"
        "click \"END RUN\"\n"
        "expect-text \"RUN OVER\"\n"
        "expect-text \" pts\"\n"
        "expect-text \" RP\"\n"
        "click \"GARAGE\"\n"
        "scene Garage_scene\n"
        "expect-text \"GARAGE\"\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // The drive is on the car's record, with no health used (the run was stopped, not wrecked).
    PrefStore store(PrefStore::FileIn(folder / "data"));
    const std::string record = store.GetString("carData-ND5");
    // How far the car gets in the wait is not fixed here, so the distance is only required not to
    // be zero, while the damage must be exactly 0.
    EXPECT_EQ(record.find("\"freeDriveDistance\":0.0,"), std::string::npos) << record;
    EXPECT_NE(record.find("\"freeDriveTotalDamage\":0,"), std::string::npos) << record;
}

/// How a stance session ends: back to the garage by Escape, or the game quitting with the menu open.
struct StanceLeaving {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // Appended to the script right after the drag, which ends in a newline, so these steps start
    // on a line of their own.
    const char* steps;
};

// Adds the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class StanceSliderDrag : public AutomateCommandTest, public ::testing::WithParamInterface<StanceLeaving> {};

// Leaving by Escape closes the menu first, while quitting ends the game with it open. The dragged
// value has to reach the save in both cases, so storing it may not depend on the menu being
// closed.
TEST_P(StanceSliderDrag, IsStoredHoweverTheMenuIsLeft) {
    SR_REQUIRE_GL();
    // At 320x180 the brake balance knob of a new game (65 %) sits at (74, 134) from the top-left corner.
    const Outcome run = Automate(std::string("click \"STANCE\"\n"
                                             "expect-text \"BRAKE BALANCE\"\n"
                                             "drag 74 134 10 134            # the knob to the far left of its bar\n") +
                                 GetParam().steps);
    ASSERT_EQ(run.status, 0) << run.output;
    PrefStore store(PrefStore::FileIn(folder / "data"));
    // With exceptions turned off, broken JSON yields a discarded value. That is not an object, so
    // the check below reports it as a failure instead of the test throwing.
    const nlohmann::json car = nlohmann::json::parse(store.GetString("carData-ND5"), nullptr, false);
    ASSERT_TRUE(car.is_object());
    // The knob starts at 65, so 50 shows that the drag moved it and stopped at the end of its
    // range. A missing field reads as -1 and fails.
    EXPECT_EQ(car.value("brakeBias", -1), 50) << "the slider's least";
}

// The last argument takes the test names from the rows, giving
// Leaving/StanceSliderDrag.IsStoredHoweverTheMenuIsLeft/ByEscape instead of a bare index.
INSTANTIATE_TEST_SUITE_P(
    Leaving, StanceSliderDrag,
    ::testing::Values(StanceLeaving{"ByEscape", "key Escape\nexpect-text \"GARAGE\"\n"},
                      StanceLeaving{"ByQuittingTheGame", "quit\n"}),
    [](const ::testing::TestParamInfo<StanceLeaving>& info) { return std::string(info.param.name); });

TEST_F(AutomateCommandTest, TapsWithAFingerInThePhoneProfile) {
    SR_REQUIRE_GL();
    // The phone profile's touch controls are on screen; the pause button still takes a tap, the
    // controls step aside while the pause screen shows and come back with the race, and once the
    // battle is over they leave the end card alone.
    const Outcome run = Automate(
        "click \"BATTLE\"\n"
        "click \"RACE\"\n"
        "scene MiddayHighway_PreRace\n"
        "click \"RACE\"\n"
        "scene MiddayHighway_Battle\n"
        "wait 7\n"
        "expect-text \"GAS\"\n"
        "click PauseButton\n"
        "expect-text \"PAUSED\"\n"
        "print-texts\n"
        "click \"RESUME\"\n"
        "expect-text \"GAS\"\n"
        "race auto\n"
        "expect-text \"Score\"\n"
        "print-texts\n",
        "--device phone");
    ASSERT_EQ(run.status, 0) << run.output;
    // Two screens were printed: the pause screen's, then the end card's.
    const std::size_t paused = run.output.find("text: PAUSED\n");
    // This label belongs to the end card, so finding it proves that the second print took place.
    // Without these two finds, the checks for absent controls below would also pass on a run that
    // printed nothing.
    const std::size_t card = run.output.find("text: GARAGE\n");
    ASSERT_NE(paused, std::string::npos) << run.output;
    ASSERT_NE(card, std::string::npos) << run.output;
    // The whole output is searched, which covers both printed screens at once. The prefix and the
    // newline make it match complete labels: the reports of the expect-text "GAS" steps do not
    // count, nor would a longer label that merely ends in ">".
    for (const char* control : {"GAS", "BRAKE", "<", ">"}) {
        const std::string line = "text: " + std::string(control) + "\n";
        EXPECT_EQ(run.output.find(line), std::string::npos) << control << " still shows:\n" << run.output;
    }
}

// A script that parses but has a step that cannot hold when played.
struct FailingStep {
    const char* name;
    const char* script;
    const char* message;  ///< part of what the command says
};

class AutomateFailingStepTest : public AutomateCommandTest,
                                public ::testing::WithParamInterface<FailingStep> {};

// Status 1 rather than 2 shows that the script was accepted and the failure came while playing it.
// The closing message of a good run must be absent too.
TEST_P(AutomateFailingStepTest, ExitsWithOneNamingTheLineAndWhy) {
    SR_REQUIRE_GL();
    const FailingStep& c = GetParam();
    const Outcome run = Automate(c.script);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("All steps held"), std::string::npos) << run.output;
}

// The number after script.txt is the line of the failing step, counted from 1, so the steps before
// it have to succeed for a row to pass. In ClickOnADisabledButton the script's name for the button
// differs from the label "RACE" in the message. SceneNeverComes sets its own limit of 1 second to
// keep the wait short.
INSTANTIATE_TEST_SUITE_P(
    Steps, AutomateFailingStepTest,
    ::testing::Values(
        FailingStep{"ClickOnNothing", "click \"BATTLE\"\nclick \"RACE\"\nscene MiddayHighway_PreRace\nclick \"RACE\"\nwait 3\nclick \"GARAGE\"\n",
                    "script.txt:6: click \"GARAGE\": nothing on screen is labelled or named \"GARAGE\"; "
                    "clickable: [PauseButton], \"VIEW\""},
        FailingStep{"ClickOnADisabledButton",
                    "click \"BATTLE\"\nclick \"Race Canyon Ring\"   # a track not owned\n",
                    "script.txt:2: click \"Race Canyon Ring\": \"RACE\" is not interactable; "
                    "clickable: "},
        FailingStep{
            "ClickOnALockedButton", "click \"BATTLE\"\nclick \"RACE\"\nscene MiddayHighway_PreRace\nclick \"RACE\"\nwait 1\nclick PauseButton\nclick \"END RACE\"\n",
            "script.txt:7: click \"END RACE\": \"END RACE\" is not interactable; clickable: \"RESUME\""},
        FailingStep{"TextNotShown", "wait 3\nexpect-text \"YOU WIN\"\n",
                    "no visible text contains \"YOU WIN\"; on screen: "},
        FailingStep{"PrefOfAnotherValue", "expect-pref CameraMode FPV\n",
                    "script.txt:1: expect-pref CameraMode FPV: \"CameraMode\" holds \"TPV\", not \"FPV\""},
        FailingStep{"PrefNotStored", "expect-pref noSuchKey 1\n", "\"noSuchKey\" is not stored"},
        FailingStep{"SceneNeverComes", "scene CanyonRing_Battle 1\n",
                    "scene \"Garage_scene\" is still active after 1 s"},
        FailingStep{"StepAfterTheGameQuit",
                    "click \"BACK\"               # the garage's back button leaves the game\nwait 1\n",
                    "script.txt:2: wait 1: the game has quit before this step"}),
    [](const ::testing::TestParamInfo<FailingStep>& info) { return std::string(info.param.name); });

// Plays the same script twice with seed 5 and compares the line that reports how the race ended.
TEST_F(AutomateCommandTest, TheSameSeedPlaysTheSameRace) {
    SR_REQUIRE_GL();
    auto outcomeLine = [this](const std::string& seed) {
        // The first race changes the save, so the second would start from other conditions.
        // Deleting the data folder makes both runs start as a new game.
        fs::remove_all(folder / "data");
        const Outcome run =
            Automate("click \"BATTLE\"\nclick \"RACE\"\nscene MiddayHighway_PreRace\nclick \"RACE\"\nscene MiddayHighway_Battle\nrace auto\nquit\n", "--seed " + seed);
        // Has to be EXPECT: ASSERT returns without a value, which does not compile in a lambda
        // that returns a string.
        EXPECT_EQ(run.status, 0) << run.output;
        const std::size_t at = run.output.find("Race ended:");
        // Cuts the report from its first word up to the end of its line. If no newline follows,
        // the count is still large enough to take the rest of the output.
        return at == std::string::npos ? std::string()
                                       : run.output.substr(at, run.output.find('\n', at) - at);
    };
    const std::string first = outcomeLine("5");
    // Without this check, two runs that both lack the report would give equal empty strings and
    // pass.
    EXPECT_NE(first, "");
    EXPECT_EQ(outcomeLine("5"), first);
}

}  // namespace
}  // namespace sr
