/*
 * Turns script text into a list of AutomateStep values, checking each line as far as it can be
 * checked without the game. Load reads the file and hands its text to Parse, which cuts it into
 * lines and passes each to ParseLine; that splits the line into words and fills in the fields its
 * step uses. An error message travels back up the same path, and Parse adds the line number. The
 * first bad line ends the parse, so a script is accepted whole or not at all.
 */
#include "app/AutomateScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace sr {
namespace {

// A word without its quotes and escapes. `quoted` remembers that it had quotes, which the text
// alone no longer shows.
struct Word {
    std::string text;
    bool quoted = false;
};

// The carriage return counts as a blank because Parse cuts only at '\n' and the file is read in
// binary, so a line ending in "\r\n" would otherwise carry '\r' into its last word.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

/// Splits a line into words; false with `error` set on an unfinished quote.
bool SplitWords(std::string_view line, std::vector<Word>& words, std::string& source, std::string& error) {
    std::size_t i = 0;
    std::size_t end = 0;  // end of the last word, for the source text without the comment
    const std::size_t n = line.size();
    while (true) {
        while (i < n && IsBlank(line[i])) ++i;
        // The test runs only where a word could start, so `shot a#1.png` keeps its '#' while `shot
        // a.png #1` ends at the blank.
        if (i >= n || line[i] == '#') break;
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash. Before any other
                // character it stays in the text, so "a\b" keeps all three characters.
                if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) {
                    word.text += line[i++];
                } else {
                    word.text += c;
                }
            }
            if (!closed) {
                error = "a quote is not closed";
                return false;
            }
            // Without this test `"Go"now` would silently become two words. A comment also needs a
            // blank after the closing quote.
            if (i < n && !IsBlank(line[i])) {
                error = "a closing quote must end its word";
                return false;
            }
        } else {
            while (i < n && !IsBlank(line[i])) word.text += line[i++];
        }
        end = i;
        words.push_back(std::move(word));
    }
    std::size_t start = 0;
    while (start < end && IsBlank(line[start])) ++start;
    // For `  wait 2  # pause` the last word ends at 8 and the first starts at 2, so the source is
    // `wait 2`. Quotes and escapes stay as written.
    source = std::string(line.substr(start, end - start));
    return true;
}

bool ParseNumber(const std::string& text, float& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    auto [ptr, ec] = std::from_chars(first, last, out);
    // The whole word must be a number: "2s" stops at the 's', so `ptr` is not `last`.
    // std::from_chars accepts "inf" and "nan", which isfinite turns away, so callers need only
    // check the range. It also ignores the locale, so the decimal sign is always a point.
    return ec == std::errc() && ptr == last && !text.empty() && std::isfinite(out);
}

/// A picture's file name: relative, ending in ".png", never climbing out of the output folder.
bool GoodShotName(const std::string& name, std::string& error) {
    const std::filesystem::path path(name);
    // Five characters is the shortest name with a stem, such as "a.png". A bare ".png" inside a
    // folder fails too, because std::filesystem gives such a name no extension. The case of the
    // extension does not matter.
    if (name.size() < 5 || Lower(path.extension().string()) != ".png") {
        error = "a shot needs a file name ending in .png";
        return false;
    }
    // is_absolute alone is not enough on Windows, where "C:a.png" and "/a.png" are both relative
    // in its terms yet ignore the folder they are joined to.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        error = "a shot's file name is relative to the output folder";
        return false;
    }
    // Whole path parts are compared, so "a..b.png" passes, while "a/../b.png" is refused even
    // though it would end up inside the folder.
    for (const auto& part : path) {
        if (part == "..") {
            error = "a shot's file name may not leave the output folder";
            return false;
        }
    }
    return true;
}

constexpr const char* kStepNames =
    "click, key, drag, wait, shot, expect-text, print-texts, expect-pref, expect-setting, scene, race auto, quit";

/// The values `expect-setting` knows for a setting; empty when the name is not one.
std::vector<std::string> SettingValues(const std::string& name) {
    if (name == "quality") return {"0", "1", "2"};
    if (name == "units") return {"mph", "km/h"};
    if (name == "gearbox") return {"automatic", "manual"};
    if (name == "controls") return {"tilt", "buttons", "wheel"};
    if (name == "consent") return {"yes", "no"};
    if (name == "volume") {
        // Values are compared as text, so a volume must be written as a plain whole number: "50"
        // is found, "050" and "50%" are not.
        std::vector<std::string> percents;
        for (int i = 0; i <= 100; ++i) percents.push_back(std::to_string(i));
        return percents;
    }
    return {};
}

}  // namespace

std::optional<Key> AutomateScript::KeyFromName(std::string_view name) {
    const std::string key = Lower(name);
    struct Named {
        const char* name;
        Key key;
    };
    static constexpr Named kNamed[] = {
        {"enter", Key::Return}, {"return", Key::Return}, {"escape", Key::Escape},       {"esc", Key::Escape},
        {"up", Key::Up},        {"down", Key::Down},     {"left", Key::Left},           {"right", Key::Right},
        {"space", Key::Space},  {"tab", Key::Tab},       {"backspace", Key::Backspace},
    };
    for (const Named& n : kNamed) {
        if (key == n.name) return n.key;
    }
    // Relies on the letter keys being consecutive: "c" gives Key::A + 2.
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
        return static_cast<Key>(static_cast<int>(Key::A) + (key[0] - 'a'));
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (key[0] - '1'));
    // Zero stands apart because SDL's scancodes place it after 9, not before 1.
    if (key == "0") return Key::Digit0;
    // A lone "f" was already taken as a letter above. For "f5" the number is 5 and the key is
    // SDL_SCANCODE_F1 + 4; "f13" and "f5x" name no key.
    if (key.size() >= 2 && key[0] == 'f') {
        int number = 0;
        auto [ptr, ec] = std::from_chars(key.data() + 1, key.data() + key.size(), number);
        // F1..F12 are consecutive scancodes.
        if (ec == std::errc() && ptr == key.data() + key.size() && number >= 1 && number <= 12)
            return static_cast<Key>(SDL_SCANCODE_F1 + number - 1);
    }
    return std::nullopt;
}

std::optional<AutomateStep> AutomateScript::ParseLine(std::string_view line, int number, std::string& error) {
    // An empty result means either a blank line or a bad one, and only `error` tells them apart,
    // so text left from an earlier call must go.
    error.clear();
    std::vector<Word> words;
    AutomateStep step;
    step.line = number;
    if (!SplitWords(line, words, step.source, error)) return std::nullopt;
    if (words.empty()) return std::nullopt;
    if (words[0].quoted) {
        error = "a step starts with its name (" + std::string(kStepNames) + ")";
        return std::nullopt;
    }
    const std::string name = words[0].text;
    const std::size_t args = words.size() - 1;
    // `args` leaves out the step's name. Each branch must check the count before it reads words[1]
    // or beyond; the || chains below depend on that order.
    auto arity = [&](std::size_t least, std::size_t most, const char* usage) {
        if (args >= least && args <= most) return true;
        error = std::string("usage: ") + usage;
        return false;
    };
    auto nonEmpty = [&](const Word& w, const char* what) {
        if (!w.text.empty()) return true;
        error = std::string(what) + " is empty";
        return false;
    };

    if (name == "click" || name == "expect-text") {
        const bool click = name == "click";
        if (!arity(1, 1, click ? "click \"TEXT\"" : "expect-text \"TEXT\"") ||
            !nonEmpty(words[1], click ? "the label to click" : "the text to expect"))
            return std::nullopt;
        step.action = click ? AutomateAction::Click : AutomateAction::ExpectText;
        step.text = words[1].text;
    } else if (name == "key") {
        if (!arity(1, 1, "key NAME")) return std::nullopt;
        const std::optional<Key> key = KeyFromName(words[1].text);
        if (!key) {
            error = "unknown key '" + words[1].text +
                    "' (Enter, Escape, Up, Down, Left, Right, Space, Tab, Backspace, A-Z, 0-9, F1-F12)";
            return std::nullopt;
        }
        step.action = AutomateAction::Key;
        step.key = *key;
    } else if (name == "drag") {
        if (!arity(4, 4, "drag X1 Y1 X2 Y2")) return std::nullopt;
        float v[4];
        for (int i = 0; i < 4; ++i) {
            // ParseNumber comes first because v[i] has no value until it succeeds.
            if (!ParseNumber(words[static_cast<std::size_t>(i) + 1].text, v[i]) || v[i] < 0.0f) {
                error = "drag needs four window pixel positions (0 or more), not '" +
                        words[static_cast<std::size_t>(i) + 1].text + "'";
                return std::nullopt;
            }
        }
        step.action = AutomateAction::Drag;
        step.from = Vector2(v[0], v[1]);
        step.to = Vector2(v[2], v[3]);
    } else if (name == "wait") {
        if (!arity(1, 1, "wait SECONDS")) return std::nullopt;
        // Zero is a valid wait, unlike a scene's time-out, which must be above it.
        if (!ParseNumber(words[1].text, step.seconds) || step.seconds < 0.0f || step.seconds > kLongestWait) {
            error = "wait needs seconds from 0 to 3600, not '" + words[1].text + "'";
            return std::nullopt;
        }
        step.action = AutomateAction::Wait;
    } else if (name == "shot") {
        // GoodShotName writes its own message, so nothing is added here when it refuses.
        if (!arity(1, 1, "shot NAME.png") || !GoodShotName(words[1].text, error)) return std::nullopt;
        step.action = AutomateAction::Shot;
        step.text = words[1].text;
    } else if (name == "expect-pref") {
        // Only the key must have text; a value of "" is accepted, so a script can expect an empty
        // preference.
        if (!arity(2, 2, "expect-pref KEY VALUE") || !nonEmpty(words[1], "the key")) return std::nullopt;
        step.action = AutomateAction::ExpectPref;
        step.text = words[1].text;
        step.value = words[2].text;
    } else if (name == "expect-setting") {
        if (!arity(2, 2, "expect-setting NAME VALUE")) return std::nullopt;
        const std::vector<std::string> values = SettingValues(words[1].text);
        // Must come before the lookup below, since front() and back() need a list that is not
        // empty.
        if (values.empty()) {
            error = "expect-setting knows quality, volume, units, gearbox, controls and consent, not '" + words[1].text + "'";
            return std::nullopt;
        }
        if (std::find(values.begin(), values.end(), words[2].text) == values.end()) {
            std::string known = values.front() + " to " + values.back();  // the volume's percents
            // Short lists are spelled out, as in "0, 1, 2" for the quality; the volume's 101
            // values stay as "0 to 100".
            if (values.size() <= 3) {
                known.clear();
                for (const std::string& value : values) known += (known.empty() ? "" : ", ") + value;
            }
            error = "'" + words[2].text + "' is not a value of " + words[1].text + " (" + known + ")";
            return std::nullopt;
        }
        step.action = AutomateAction::ExpectSetting;
        step.text = words[1].text;
        step.value = words[2].text;
    } else if (name == "scene") {
        if (!arity(1, 2, "scene NAME [SECONDS]") || !nonEmpty(words[1], "the scene name"))
            return std::nullopt;
        step.action = AutomateAction::Scene;
        step.text = words[1].text;
        // The default goes in first and a third word overwrites it. If that word is bad the whole
        // step is dropped, so a half-set time-out never gets out.
        step.seconds = kDefaultSceneTimeout;
        if (args == 2 && (!ParseNumber(words[2].text, step.seconds) || step.seconds <= 0.0f ||
                          step.seconds > kLongestWait)) {
            error = "a scene's time-out is seconds above 0 and up to 3600, not '" + words[2].text + "'";
            return std::nullopt;
        }
    } else if (name == "race") {
        if (args != 1 || words[1].text != "auto") {
            error = "usage: race auto";
            return std::nullopt;
        }
        step.action = AutomateAction::RaceAuto;
    } else if (name == "print-texts") {
        if (!arity(0, 0, "print-texts")) return std::nullopt;
        step.action = AutomateAction::PrintTexts;
    } else if (name == "quit") {
        if (!arity(0, 0, "quit")) return std::nullopt;
        step.action = AutomateAction::Quit;
    } else {
        error = "unknown step '" + name + "' (steps: " + kStepNames + ")";
        return std::nullopt;
    }
    return step;
}

bool AutomateScript::Parse(std::string_view text, std::vector<AutomateStep>& steps, Error& error) {
    // Steps from an earlier call are dropped. On failure the list holds the steps before the bad
    // line, so the caller must go by the return value.
    steps.clear();
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        std::string problem;
        std::optional<AutomateStep> step = ParseLine(text.substr(start, end - start), number, problem);
        // The message decides, not the optional, because a blank or comment line also returns
        // nothing and must only be skipped.
        if (!problem.empty()) {
            error = {number, problem};
            return false;
        }
        if (step) steps.push_back(std::move(*step));
        start = end + 1;
    }
    return true;
}

bool AutomateScript::Load(const std::filesystem::path& file, std::vector<AutomateStep>& steps, Error& error) {
    std::error_code ec;
    // Tested first because on some platforms a folder can be opened as a stream and would fail
    // only when read.
    if (std::filesystem::is_directory(file, ec)) {
        error = {0, "it is a folder"};
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = {0, std::filesystem::exists(file, ec) ? "it cannot be opened" : "no such file"};
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing, which sets the fail bit on `text` but not the bad bit on
    // `in`, so it passes as a script without steps.
    text << in.rdbuf();
    if (in.bad()) {
        error = {0, "it cannot be read"};
        return false;
    }
    return Parse(text.str(), steps, error);
}

}  // namespace sr
