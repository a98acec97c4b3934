/*
 * Checks how script text turns into steps, in process and without starting the game. ParseLine
 * handles one line and is fed from two tables, one of lines that must parse and one of lines that
 * must be refused; Parse handles a whole text and Load a file. Failures come back through an error
 * argument, as a bare message from ParseLine and as a message with a line number from the other
 * two. KeyFromName, which turns a key's name into a Key, is tested on its own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AutomateScript.h"

namespace sr {
namespace {

// One line and the step it must become. The defaults stand for parts that a step does not use, and
// the test compares those as well, so a parser that filled in a stray value or time would fail.
struct GoodLine {
    const char* name;
    const char* line;
    AutomateAction action;
    const char* text = "";
    const char* value = "";
    float seconds = 0.0f;
};

// Adds nothing of its own; it gives the suite its name and its parameter type.
class AutomateGoodLineTest : public ::testing::TestWithParam<GoodLine> {};

TEST_P(AutomateGoodLineTest, ParsesIntoItsStep) {
    const GoodLine& c = GetParam();
    std::string error;
    // The 7 is passed in by the caller and must come back in the step, since a single line cannot
    // know its place in a script.
    const std::optional<AutomateStep> step = AutomateScript::ParseLine(c.line, 7, error);
    // Has to stop the test on failure, because the lines below dereference the optional.
    ASSERT_TRUE(step.has_value()) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(step->action, c.action);
    EXPECT_EQ(step->line, 7);
    EXPECT_EQ(step->text, c.text);
    EXPECT_EQ(step->value, c.value);
    EXPECT_FLOAT_EQ(step->seconds, c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AutomateGoodLineTest,
    ::testing::Values(
        GoodLine{"ClickQuoted", R"(click "RACE AGAIN")", AutomateAction::Click, "RACE AGAIN"},
        GoodLine{"ClickBareName", "click PauseButton", AutomateAction::Click, "PauseButton"},
        GoodLine{"ClickEscapedQuote", R"(click "say \"hi\" \\ now")", AutomateAction::Click,
                 R"(say "hi" \ now)"},
        GoodLine{"ClickWithComment", "  click \"QUIT\"   # the end card's  ", AutomateAction::Click, "QUIT"},
        GoodLine{"HashInsideQuotes", R"(expect-text "No #1")", AutomateAction::ExpectText, "No #1"},
        GoodLine{"ExpectText", "expect-text \"YOU WIN\"", AutomateAction::ExpectText, "YOU WIN"},
        GoodLine{"ExpectPrefInt", "expect-pref saveFileVersion 2", AutomateAction::ExpectPref,
                 "saveFileVersion", "2"},
        GoodLine{"ExpectPrefQuotedString", R"(expect-pref CameraMode "FPV")", AutomateAction::ExpectPref,
                 "CameraMode", "FPV"},
        GoodLine{"ExpectPrefEmptyString", R"(expect-pref nickname "")", AutomateAction::ExpectPref,
                 "nickname", ""},
        GoodLine{"ExpectSettingUnits", "expect-setting units km/h", AutomateAction::ExpectSetting, "units", "km/h"},
        GoodLine{"ExpectSettingVolume", "expect-setting volume 25", AutomateAction::ExpectSetting, "volume", "25"},
        GoodLine{"WaitFraction", "wait 0.5", AutomateAction::Wait, "", "", 0.5f},
        GoodLine{"WaitZero", "wait 0", AutomateAction::Wait},
        GoodLine{"ShotInSubfolder", "shot garage/shop.png", AutomateAction::Shot, "garage/shop.png"},
        GoodLine{"ShotUpperCaseExtension", "shot END.PNG", AutomateAction::Shot, "END.PNG"},
        GoodLine{"SceneDefaultTimeout", "scene Garage_scene", AutomateAction::Scene, "Garage_scene", "",
                 AutomateScript::kDefaultSceneTimeout},
        GoodLine{"SceneOwnTimeout", "scene MiddayHighway_Battle 12.5", AutomateAction::Scene,
                 "MiddayHighway_Battle", "", 12.5f},
        GoodLine{"RaceAuto", "race auto", AutomateAction::RaceAuto},
        GoodLine{"Quit", "quit", AutomateAction::Quit},
        GoodLine{"TabsBetweenWords", "click\t\"OK\"", AutomateAction::Click, "OK"}),
    [](const ::testing::TestParamInfo<GoodLine>& info) { return std::string(info.param.name); });

// A line that must be refused, with a fragment that its error has to contain. Only the fragment is
// compared, so the wording around it may change.
struct BadLine {
    const char* name;
    const char* line;
    const char* problem;  ///< part of the error message
};

class AutomateBadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(AutomateBadLineTest, IsRefusedSayingWhy) {
    const BadLine& c = GetParam();
    std::string error;
    EXPECT_FALSE(AutomateScript::ParseLine(c.line, 3, error).has_value());
    EXPECT_NE(error.find(c.problem), std::string::npos) << "error: " << error;
}

// Many rows sit just outside a limit or close to a legal form: volume 101 against a top of 100,
// F13 after F12, and a scene time of 0, which a wait would accept. "inf" is listed because the
// standard C and C++ number parsers read it as a valid float, so a conversion that succeeds is not
// enough. The two shot rows with an absolute path and with .. keep pictures inside the output
// folder.
INSTANTIATE_TEST_SUITE_P(
    Lines, AutomateBadLineTest,
    ::testing::Values(BadLine{"UnknownStep", "tap \"OK\"", "unknown step 'tap'"},
                      BadLine{"StepNameQuoted", "\"click\" OK", "starts with its name"},
                      BadLine{"UnclosedQuote", "click \"RESUME", "quote is not closed"},
                      BadLine{"QuoteGluedToWord", "click \"A\"B", "closing quote must end its word"},
                      BadLine{"ClickWithoutLabel", "click", "usage: click"},
                      BadLine{"ClickEmptyLabel", "click \"\"", "is empty"},
                      BadLine{"ClickTwoLabels", "click OK Cancel", "usage: click"},
                      BadLine{"UnknownKey", "key Hyper", "unknown key 'Hyper'"},
                      BadLine{"FunctionKeyPastTwelve", "key F13", "unknown key"},
                      BadLine{"DragThreeNumbers", "drag 1 2 3", "usage: drag"},
                      BadLine{"DragNegative", "drag 10 10 -5 10", "four window pixel positions"},
                      BadLine{"DragWord", "drag 10 ten 5 10", "not 'ten'"},
                      BadLine{"WaitNegative", "wait -1", "seconds from 0 to 3600"},
                      BadLine{"WaitTooLong", "wait 4000", "seconds from 0 to 3600"},
                      BadLine{"WaitNotANumber", "wait soon", "not 'soon'"},
                      BadLine{"WaitInfinite", "wait inf", "not 'inf'"},
                      BadLine{"ShotNotPng", "shot picture.jpg", "ending in .png"},
                      BadLine{"ShotAbsolute", "shot /tmp/x.png", "relative to the output folder"},
                      BadLine{"ShotClimbsOut", "shot ../x.png", "may not leave the output folder"},
                      BadLine{"ExpectPrefWithoutValue", "expect-pref CameraMode", "usage: expect-pref"},
                      BadLine{"ExpectSettingUnknown", "expect-setting brightness 3", "knows quality, volume"},
                      BadLine{"ExpectSettingBadValue", "expect-setting quality 3", "not a value of quality (0, 1, 2)"},
                      BadLine{"ExpectSettingVolumeOver", "expect-setting volume 101", "(0 to 100)"},
                      BadLine{"SceneZeroTimeout", "scene Garage_scene 0", "time-out"},
                      BadLine{"RaceManual", "race manual", "usage: race auto"},
                      BadLine{"QuitWithArgument", "quit now", "usage: quit"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// Enter and Return are two names for one key, and case does not matter. A name that fits no key
// gives an empty optional.
TEST(AutomateKeyTest, NamesMapToTheirKeysInAnyCase) {
    EXPECT_EQ(AutomateScript::KeyFromName("Enter"), Key::Return);
    EXPECT_EQ(AutomateScript::KeyFromName("RETURN"), Key::Return);
    EXPECT_EQ(AutomateScript::KeyFromName("esc"), Key::Escape);
    EXPECT_EQ(AutomateScript::KeyFromName("up"), Key::Up);
    EXPECT_EQ(AutomateScript::KeyFromName("Space"), Key::Space);
    EXPECT_EQ(AutomateScript::KeyFromName("q"), Key::Q);
    EXPECT_EQ(AutomateScript::KeyFromName("Z"), Key::Z);
    EXPECT_EQ(AutomateScript::KeyFromName("0"), Key::Digit0);
    EXPECT_EQ(AutomateScript::KeyFromName("7"), Key::Digit7);
    EXPECT_EQ(AutomateScript::KeyFromName("F3"), Key::F3);
    EXPECT_EQ(AutomateScript::KeyFromName("f12"), Key::F12);
    // The cast works because a Key has the same number as its SDL scancode, so a key can be
    // checked without naming its enumerator.
    EXPECT_EQ(AutomateScript::KeyFromName("F7"), static_cast<Key>(SDL_SCANCODE_F7));
    // Near misses: F0 has the form of a function key but a number below F1, and AB is made of two
    // letters that would each be a key alone.
    EXPECT_FALSE(AutomateScript::KeyFromName("F0").has_value());
    EXPECT_FALSE(AutomateScript::KeyFromName("AB").has_value());
    EXPECT_FALSE(AutomateScript::KeyFromName("").has_value());
}

// Comments and blank lines make no step but still count, so the three steps carry the numbers 3, 5
// and 6. The text also mixes in a Windows line ending and a last line without a newline.
TEST(AutomateScriptTest, StepsKeepTheirLineNumbersPastCommentsAndBlankLines) {
    const std::string text =
        "# a flow\n"
        "\n"
        "scene MiddayHighway_Battle\r\n"
        "   # indented comment\n"
        "click \"RESUME\"  # trailing comment\n"
        "quit";  // no newline at the end
    std::vector<AutomateStep> steps;
    AutomateScript::Error error;
    ASSERT_TRUE(AutomateScript::Parse(text, steps, error)) << error.message;
    // Stops the test if a step is missing, since the lines below index up to steps[2].
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].line, 3);
    // The source kept for reports is the bare step: the carriage return is gone here, and below so
    // are the trailing comment and the spaces before it.
    EXPECT_EQ(steps[0].source, "scene MiddayHighway_Battle");
    EXPECT_EQ(steps[1].line, 5);
    EXPECT_EQ(steps[1].source, "click \"RESUME\"");
    EXPECT_EQ(steps[2].line, 6);
    EXPECT_EQ(steps[2].action, AutomateAction::Quit);
}

TEST(AutomateScriptTest, TheFirstBadLineIsNamed) {
    std::vector<AutomateStep> steps;
    AutomateScript::Error error;
    EXPECT_FALSE(AutomateScript::Parse("wait 1\n\nclick\nfly away\n", steps, error));
    EXPECT_EQ(error.line, 3);
    EXPECT_NE(error.message.find("usage: click"), std::string::npos) << error.message;
}

// Tries a missing file, a folder and a good file in turn, with the same steps and error objects
// throughout.
TEST(AutomateScriptTest, AFileThatCannotBeReadIsAnErrorOfTheWholeScript) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("sr_automate_script_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<AutomateStep> steps;
    AutomateScript::Error error;
    EXPECT_FALSE(AutomateScript::Load(folder / "missing.txt", steps, error));
    // Script lines count from 1, so 0 is free to mean that the error belongs to no line.
    EXPECT_EQ(error.line, 0);
    EXPECT_EQ(error.message, "no such file");
    // A folder exists, so testing for existence does not catch it; it needs a check and a message
    // of its own.
    EXPECT_FALSE(AutomateScript::Load(folder, steps, error));
    EXPECT_EQ(error.message, "it is a folder");

    // The temporary stream closes the file at the end of the statement, before Load reads it.
    std::ofstream(folder / "good.txt") << "wait 1\nquit\n";
    ASSERT_TRUE(AutomateScript::Load(folder / "good.txt", steps, error)) << error.message;
    // Exactly the two steps of this file: the failed loads before it must not have left anything
    // in the vector.
    EXPECT_EQ(steps.size(), 2u);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace sr
