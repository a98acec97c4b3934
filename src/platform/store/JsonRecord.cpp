/*
 * Supplies the non-template half of the JSON record code: log messages for refused values, number
 * and text output, and tolerant parsing of stored or received text. The templates in the header
 * walk a record, extend a FieldPath for each step down, and hand it to the warning functions here,
 * which turn it into text only then. Parsing goes the other way round: ParseJsonText tries the
 * text as it stands, and only after a failure has RepairText rewrite it token by token for a
 * second try. No state is kept between calls.
 */
#include "platform/store/JsonRecord.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/store/JsonNesting.h"
#include "platform/store/JsonPreview.h"

namespace sr::json_detail {
namespace {

/// A found value as it appears in a warning; long texts are cut short.
std::string Shown(const OrderedJson& value) {
    constexpr std::size_t kMaxShown = 40;
    // One character more than is shown is asked for, so a size above 40 proves that something was
    // cut; asking for just 40 could not tell a full text from a shortened one.
    std::string text = JsonPreview(value, kMaxShown + 1);
    if (text.size() > kMaxShown) text = text.substr(0, kMaxShown) + "...";
    return text;
}

}  // namespace

// Recurses to the root first, so the text grows from the outside in. An unnamed root adds nothing:
// field "a" under it prints as "a", not ".a".
std::string FieldPath::ToString() const {
    std::string prefix = parent != nullptr ? parent->ToString() : std::string();
    if (isIndex) return prefix + "[" + std::to_string(index) + "]";
    if (prefix.empty()) return std::string(name);
    if (name.empty()) return prefix;
    return prefix + "." + std::string(name);
}

// Changes nothing itself: "keeping its value" holds because ReadValue returns false before it
// assigns its output. For a bad container element the path names the element, while the whole
// container keeps its value.
void WarnMismatch(const FieldPath& path, std::string_view expected, const OrderedJson& found) {
    Log::Warningf("JSON field \"{}\": expected {}, found {} {}; keeping its value", path.ToString(), expected,
                  found.type_name(), Shown(found));
}

void WarnOutOfRange(const FieldPath& path, const OrderedJson& found, std::string_view allowed) {
    Log::Warningf("JSON field \"{}\": {} is out of range (allowed: {}); keeping its value", path.ToString(),
                  Shown(found), allowed);
}

void WarnNotFinite(const FieldPath& path, double value) {
    // NaN has to be tested first: it compares false with 0 and would otherwise be reported as
    // "-infinity".
    Log::Warningf("JSON field \"{}\" is {}, which JSON cannot hold; written as 0", path.ToString(),
                  std::isnan(value) ? "NaN" : (value > 0 ? "+infinity" : "-infinity"));
}

void ErrorRecordText(std::string_view context, std::string_view problem) {
    Log::Errorf("JSON record \"{}\" not read: {}; keeping its values",
                context.empty() ? "(unnamed)" : context, problem);
}

double ShortestDecimal(float value) {
    char text[32];
    // to_chars writes no terminating zero, so written.ptr is what marks the end for from_chars.
    // For 0.1f the text is "0.1", read back as the double 0.1, which prints short again.
    const auto written = std::to_chars(text, text + sizeof(text), value);
    double result = static_cast<double>(value);
    std::from_chars(text, written.ptr, result);
    // Narrowing that double back can round the other way for a handful of
    // floats (7.038531e-26 is one); those keep their exact, longer form.
    if (static_cast<float>(result) != value) return static_cast<double>(value);
    return result;
}

std::string Dump(const OrderedJson& json, std::string_view context) {
    try {
        return json.dump();
    } catch (const nlohmann::json::type_error&) {
        // The only failure of dump: a string field holding bytes that are not UTF-8.
        Log::Warningf(
            "JSON record \"{}\" holds text that is not valid UTF-8; the bad bytes are written as U+FFFD",
            context.empty() ? "(unnamed)" : context);
        // An indent of -1 keeps the compact layout of the first attempt, so only the bad bytes
        // differ.
        return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    }
}

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

/// Length of the valid UTF-8 sequence starting at `at`, 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and pass
    // the ASCII test below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned int minimum = 0;
    unsigned int codePoint = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // Must come before the loop, which reads up to length - 1 bytes past the lead.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3Fu);
    }
    // Well-formed bits can still be forbidden: E0 80 80 decodes to 0, below the 0x800 a three-byte
    // form must reach; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000, past the
    // last code point.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return length;
}

bool IsWordCharacter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool IsNumberCharacter(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || c == 'e' || c == 'E' || c == '+' ||
           c == '-';
}

// Expects the word without its sign, and whole: "nano" does not match.
bool IsNonFiniteWord(std::string_view word) {
    std::string lower(word);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "nan" || lower == "inf" || lower == "infinity";
}

/// Copies one string literal starting at the opening quote; returns the index after it.
std::size_t CopyString(std::string_view text, std::size_t at, std::string& out) {
    out += '"';
    std::size_t i = at + 1;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            out += '"';
            return i + 1;
        }
        // An escape is consumed as a unit, so the quote in \" is never taken for the end of the
        // string.
        if (c == '\\') {
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            if (next == 'u') {
                bool hex = i + 6 <= text.size();
                for (std::size_t k = i + 2; hex && k < i + 6; ++k)
                    hex = std::isxdigit(static_cast<unsigned char>(text[k])) != 0;
                if (hex) {
                    out.append(text.substr(i, 6));
                    i += 6;
                    continue;
                }
            } else if (next != '\0' && std::string_view("\"\\/bfnrt").find(next) != std::string_view::npos) {
                out.append(text.substr(i, 2));
                i += 2;
                continue;
            }
            out += kReplacementCharacter;
            i += next == '\0' ? 1 : 2;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            out += kReplacementCharacter;
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            out += kReplacementCharacter;
            // Advances a single byte to find the next valid character: a cut-off E2 82 before a
            // quote becomes two replacement characters, and the quote still ends the string.
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return i;  // unterminated: the parse will say so
}

}  // namespace

// Strings are copied by CopyString, so a NaN inside quotes stays text. Outside them,
// {"a":NaN,"b":+5,"c":1e999} becomes {"a":null,"b":5,"c":null}.
std::string RepairText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            i = CopyString(text, i, out);
        } else if (IsWordCharacter(c) || ((c == '-' || c == '+') && i + 1 < text.size() &&
                                          IsWordCharacter(text[i + 1]))) {
            std::size_t end = i + (IsWordCharacter(c) ? 0 : 1);
            while (end < text.size() && IsWordCharacter(text[end])) ++end;
            const std::string_view word = text.substr(i, end - i);
            const std::string_view bare = IsWordCharacter(c) ? word : word.substr(1);
            if (IsNonFiniteWord(bare)) {
                out += "null";
            } else {
                // Words such as true and null pass through, and so do unknown ones, sign included,
                // for the parser to reject.
                out.append(word);
            }
            i = end;
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '+') {
            std::size_t end = i + 1;
            while (end < text.size() && IsNumberCharacter(text[end])) ++end;
            // An owned copy, because strtod needs a terminated string and a string_view does not
            // promise one.
            std::string number(text.substr(c == '+' ? i + 1 : i, end - (c == '+' ? i + 1 : i)));
            char* stop = nullptr;
            const double value = std::strtod(number.c_str(), &stop);
            // Only a run that strtod consumes entirely may become null. "1.2.3" stops early and is
            // kept as it is, so malformed text still fails to parse.
            if (stop == number.c_str() + number.size() && !number.empty() && !std::isfinite(value)) {
                out += "null";
            } else {
                out += number;
            }
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

}  // namespace sr::json_detail

namespace sr {

OrderedJson ParseJsonText(std::string_view text, std::string_view context) {
    OrderedJson json = ParseJsonWithinNesting(text);
    if (!json.is_discarded()) return json;
    const std::string repaired = json_detail::RepairText(text);
    // Nothing was repaired, so a second parse would fail in the same way; the discarded value goes
    // back for the caller to report.
    if (repaired == text) return json;
    json = ParseJsonWithinNesting(repaired);
    // Warns only when the repair worked. A null then meets ReadValue like any other wrong type, so
    // a number field keeps its current value.
    if (!json.is_discarded()) {
        Log::Warningf(
            "JSON record \"{}\" holds values JSON cannot hold (NaN, infinities, numbers out of range or text "
            "that is not UTF-8); those values are read as missing",
            context.empty() ? "(unnamed)" : context);
    }
    return json;
}

}  // namespace sr
