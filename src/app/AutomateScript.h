#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AutomateStep.h"

namespace sr {

/// Reads the scripts of `streetracer automate`: one step a line, words split
/// on blanks, "double quotes" around a word with blanks (\" and \\ inside),
/// `#` starting a comment where a word could start, blank lines ignored.
///
///     click "TEXT"            key NAME            drag X1 Y1 X2 Y2
///     wait SECONDS            shot NAME.png       expect-text "TEXT"
///     expect-pref KEY VALUE   scene NAME [SECONDS]
///     race auto               quit
///
/// Key names: Enter (or Return), Escape (Esc), Up, Down, Left, Right, Space,
/// Tab, Backspace, the letters A-Z, the digits 0-9 and F1-F12, in any case.
class AutomateScript {
public:
    /// Why a script cannot be played.
    struct Error {
        int line = 0;  ///< 0: the script as a whole (it cannot be read)
        std::string message;
    };

    /// Longest wait and scene time-out a script may ask for, in seconds.
    static constexpr float kLongestWait = 3600.0f;
    /// Scene time-out when a `scene` step names none, in seconds.
    static constexpr float kDefaultSceneTimeout = 30.0f;

    /// Parses one line. Nothing (and no error) for a blank or comment line;
    /// nothing with `error` set for a line that does not parse.
    static std::optional<AutomateStep> ParseLine(std::string_view line, int number, std::string& error);
    /// Parses a whole script; false with `error` naming the first bad line.
    static bool Parse(std::string_view text, std::vector<AutomateStep>& steps, Error& error);
    /// Reads and parses a script file; false with `error` set when it cannot
    /// be read (line 0) or a line does not parse.
    static bool Load(const std::filesystem::path& file, std::vector<AutomateStep>& steps, Error& error);

    /// The key a script names, if it names one.
    static std::optional<Key> KeyFromName(std::string_view name);
};

}  // namespace sr
