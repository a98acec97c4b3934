/*
 * Exercises the conversion between structs and JSON text that the record macros generate, along
 * with the preview and repair helpers for such text. The structs below cover the supported field
 * kinds and go through ToJson and FromJson. Failures come in two grades: a bad field keeps its
 * value, logs a warning and still lets FromJson return true, whereas text that is no JSON object
 * leaves the record alone, logs an error and returns false. The fixture captures the log so that
 * tests can count and match these messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/store/JsonPreview.h"
#include "platform/store/JsonRecord.h"

namespace sr::jsontest {

// Written as its number, so Tournament appears as 1 in the text. Renumbering would change the
// meaning of text already written.
enum class Mode { Battle = 0, Tournament = 1, FreeDrive = 2 };

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};
SR_JSON_RECORD(Colour, r, g, b, a)

struct Rival {
    std::string carId = "ND5";
    int pr = 100;
};
// The defaults ND5 and 100 are also expected values further down, where elements leave out a key
// or hold a bad one.
SR_JSON_RECORD(Rival, carId, pr)

// Declared in one order, listed in the macro in another: the macro's order is written.
struct Sample {
    int a = 5;
    float b = 1.5f;
    std::string c = "x";
    std::vector<int> d{1, 2};
    Colour n;
    bool flag = false;
    unsigned u = 3;
    std::int64_t big = 1;
    double ratio = 0.25;
    Mode mode = Mode::Tournament;
    std::array<int, 3> stages{0, 1, 2};
    std::vector<Rival> rivals;
    std::map<std::string, int> counts;
};
SR_JSON_RECORD(Sample, a, b, c, d, n, flag, u, big, ratio, mode, stages, rivals, counts)

template <typename T>
struct Wrapper {
    std::vector<T> array;
};
// The template head is a separate argument, so this one line serves Wrapper<std::string> and
// Wrapper<Rival> alike.
SR_JSON_RECORD_TEMPLATE(template <typename T>, Wrapper<T>, array)

class JsonRecordTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsoleEnabled(false); }
    void TearDown() override { Log::SetConsoleEnabled(true); }
    // Entries add up over a test, so tests that count messages for several inputs call Clear
    // between them.
    LogCapture log;
};

TEST_F(JsonRecordTest, WritesFieldsInListedOrderAsCompactText) {
    Sample sample;
    sample.rivals = {Rival{}, Rival{"R35", 812}};
    sample.counts = {{"wins", 2}};
    EXPECT_EQ(ToJson(sample),
              R"({"a":5,"b":1.5,"c":"x","d":[1,2],"n":{"r":0.0,"g":0.0,"b":0.0,"a":1.0},"flag":false,"u":3,)"
              R"("big":1,"ratio":0.25,"mode":1,"stages":[0,1,2],)"
              R"("rivals":[{"carId":"ND5","pr":100},{"carId":"R35","pr":812}],"counts":{"wins":2}})");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(JsonRecordTest, RoundTripsEveryFieldKindThroughTextAndThroughOrderedJson) {
    Sample written;
    written.a = -12;
    written.b = 0.1f;
    written.c = "quote \" and \xc3\xa9";
    // The default holds two elements, so getting an empty list back shows that reading replaces
    // the content instead of adding to it.
    written.d = {};
    written.n = {0.25f, 0.5f, 0.75f, 1.0f};
    written.flag = true;
    written.u = std::numeric_limits<unsigned>::max();
    written.big = std::numeric_limits<std::int64_t>::min();
    written.ratio = 1.0 / 3.0;
    written.mode = Mode::FreeDrive;
    written.stages = {3, 2, 1};
    written.rivals = {Rival{"E30", 250}};
    written.counts = {{"a", 1}, {"b", -2}};

    const std::string text = ToJson(written);
    // Widened to double, 0.1f would print as 0.10000000149011612. The short form shows that the
    // float itself was formatted.
    EXPECT_NE(text.find(R"("b":0.1,)"), std::string::npos) << "floats as their shortest decimal: " << text;

    Sample fromText;
    ASSERT_TRUE(FromJson(text, fromText, "sample"));
    EXPECT_EQ(ToJson(fromText), text);
    EXPECT_EQ(fromText.b, 0.1f);
    EXPECT_EQ(fromText.ratio, 1.0 / 3.0);
    EXPECT_EQ(fromText.mode, Mode::FreeDrive);
    EXPECT_EQ(fromText.rivals.size(), 1u);

    // nlohmann's own conversions reach the same functions, also inside containers.
    const OrderedJson json = written;
    EXPECT_EQ(json.dump(), text);
    EXPECT_EQ(ToJson(json.get<Sample>()), text);
    const OrderedJson list = std::vector<Sample>{written, Sample{}};
    const auto back = list.get<std::vector<Sample>>();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(ToJson(back[0]), text);
    EXPECT_EQ(ToJson(back[1]), ToJson(Sample{}));

    Wrapper<std::string> names{{"Highway", "City"}};
    EXPECT_EQ(ToJson(names), R"({"array":["Highway","City"]})");
    Wrapper<Rival> rivals;
    ASSERT_TRUE(FromJson(R"({"array":[{"pr":300},{"carId":"GT86"}]})", rivals, "rivals"));
    ASSERT_EQ(rivals.array.size(), 2u);
    EXPECT_EQ(rivals.array[0].carId, "ND5") << "a record element starts from its defaults";
    EXPECT_EQ(rivals.array[0].pr, 300);
    EXPECT_EQ(rivals.array[1].carId, "GT86");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(JsonRecordTest, MissingKeysKeepValuesAndUnknownKeysAndOrderDoNotMatter) {
    Sample sample;
    // Differs from the default "x", so its survival shows that reading starts from the record's
    // current values and does not reset them.
    sample.c = "kept";
    ASSERT_TRUE(FromJson(R"({"unknown":[1,{"x":2}],"u":9,"n":{"g":0.5},"a":7})", sample, "sample"));
    EXPECT_EQ(sample.a, 7);
    EXPECT_EQ(sample.u, 9u);
    EXPECT_EQ(sample.c, "kept");
    EXPECT_EQ(sample.b, 1.5f);
    EXPECT_EQ(sample.n.g, 0.5f);
    EXPECT_EQ(sample.n.a, 1.0f) << "missing nested keys keep their defaults";
    EXPECT_EQ(sample.d, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(JsonRecordTest, BadValuesKeepTheFieldAndWarnNamingIt) {
    struct Case {
        const char* json;
        const char* field;  // named in the warning
    };
    // Numbers must fit the field: 3e10 is beyond int, 4294967296 is one more than unsigned holds,
    // 18446744073709551615 exceeds a signed 64-bit integer and 1e39 exceeds float. A null is a bad
    // value, not a missing key. Containers are taken whole or not at all: [1,"x",3] leaves the
    // default [1,2] in place rather than giving [1,3], and `stages` needs exactly three elements.
    const std::vector<Case> cases = {
        {R"({"a":"5"})", "winrate.a"},
        {R"({"a":3e10})", "winrate.a"},
        {R"({"a":-3000000000})", "winrate.a"},
        {R"({"a":1.5})", "winrate.a"},
        {R"({"a":null})", "winrate.a"},
        {R"({"u":-1})", "winrate.u"},
        {R"({"u":4294967296})", "winrate.u"},
        {R"({"big":18446744073709551615})", "winrate.big"},
        {R"({"b":1e39})", "winrate.b"},
        {R"({"b":"1.5"})", "winrate.b"},
        {R"({"flag":1})", "winrate.flag"},
        {R"({"c":5})", "winrate.c"},
        {R"({"d":{"0":1}})", "winrate.d"},
        {R"({"d":[1,"x",3]})", "winrate.d[1]"},
        {R"({"n":5})", "winrate.n"},
        {R"({"n":{"r":"red"}})", "winrate.n.r"},
        {R"({"stages":[1,2]})", "winrate.stages"},
        {R"({"mode":2.5})", "winrate.mode"},
        {R"({"rivals":[{"pr":1},7]})", "winrate.rivals[1]"},
        {R"({"counts":{"wins":true}})", "winrate.counts.wins"},
    };
    const std::string defaults = ToJson(Sample{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        log.Clear();
        Sample sample;
        EXPECT_TRUE(FromJson(c.json, sample, "winrate"));
        EXPECT_EQ(ToJson(sample), defaults) << "the field keeps its default";
        ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
        // The quotes make this an exact match: a warning about "winrate.d[1]" would not satisfy a
        // search for "winrate.d".
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("\"") + c.field + "\""))
            << log.Entries().front().message;
    }

    // A bad field inside a record element keeps that field only.
    log.Clear();
    Sample withRival;
    ASSERT_TRUE(FromJson(R"({"rivals":[{"carId":"GT86","pr":"high"}]})", withRival, "winrate"));
    // Unlike the 7 in the table above, which is no object and costs the whole list, an object with
    // one bad field stays as an element.
    ASSERT_EQ(withRival.rivals.size(), 1u);
    EXPECT_EQ(withRival.rivals[0].carId, "GT86");
    EXPECT_EQ(withRival.rivals[0].pr, 100);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"winrate.rivals[0].pr\""));

    // The rest of the record is still read around a bad field.
    Sample sample;
    ASSERT_TRUE(FromJson(R"({"a":"five","c":"read","n":{"r":"red","g":0.5}})", sample, "winrate"));
    EXPECT_EQ(sample.a, 5);
    EXPECT_EQ(sample.c, "read");
    EXPECT_EQ(sample.n.g, 0.5f);

    // A field nested far deeper than any record (a full dump of it would
    // recurse past the stack) is one more bad value with a short warning.
    log.Clear();
    constexpr int kDepth = 300000;
    const std::string deepText = R"({"a":)" + std::string(kDepth, '[') + std::string(kDepth, ']') + R"(,"c":"read"})";
    Sample deep;
    ASSERT_TRUE(FromJson(deepText, deep, "winrate"));
    EXPECT_EQ(deep.a, 5);
    EXPECT_EQ(deep.c, "read");
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    // The value is 600,000 characters long, yet the message quotes just its start, and there is
    // one warning rather than one for each level.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "found array [[[["));
    EXPECT_LT(log.Entries().front().message.size(), 200u);
}

TEST(JsonPreview, IsTheCompactTextCutShortWithoutWritingTheRest) {
    for (const char* text : {R"({"a":[1,2.5,"x"],"b":{"c":null,"d":true}})", "[]", "{}", R"("t\u00e9xt")", "-7"}) {
        const OrderedJson value = OrderedJson::parse(text);
        EXPECT_EQ(JsonPreview(value, 1000), value.dump()) << text;
        // The limit is a minimum for longer texts: the preview may run past 6 characters but must
        // not stop before them. For "[]" the whole text is only 2 long, so 2 is enough.
        const std::string start = JsonPreview(value, 6);
        EXPECT_EQ(value.dump().rfind(start, 0), 0u) << text << ": " << start;  // a start of the text
        EXPECT_GE(start.size(), std::min<std::size_t>(6, value.dump().size())) << text;
    }
}

TEST_F(JsonRecordTest, AcceptsNumbersThatFitTheFieldExactly) {
    Sample sample;
    // The accepted side of the limits: 4294967295 is the largest unsigned value, 2.0 is whole and
    // so fits an int, and a float takes an integer literal.
    ASSERT_TRUE(
        FromJson(R"({"a":2.0,"u":4294967295,"big":-9223372036854775808,"b":3,"ratio":-2})", sample, "s"));
    EXPECT_EQ(sample.a, 2);
    EXPECT_EQ(sample.u, 4294967295u);
    EXPECT_EQ(sample.big, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(sample.b, 3.0f);
    EXPECT_EQ(sample.ratio, -2.0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(JsonRecordTest, NonFiniteNumbersAreWrittenAsZeroWithAWarning) {
    Sample sample;
    sample.b = std::numeric_limits<float>::quiet_NaN();
    sample.ratio = -std::numeric_limits<double>::infinity();
    sample.n.r = std::numeric_limits<float>::infinity();
    const std::string text = ToJson(sample, "car");
    EXPECT_NE(text.find(R"("b":0.0,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("ratio":0.0,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("n":{"r":0.0,)"), std::string::npos) << text;
    // JSON has no notation for NaN or infinity, and nlohmann would dump them as null, which a
    // number field rejects on reading. A zero reads back without a warning.
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"car.b\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"car.ratio\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"car.n.r\""));

    Sample back;
    ASSERT_TRUE(FromJson(text, back, "car"));
    EXPECT_EQ(back.b, 0.0f);
}

TEST_F(JsonRecordTest, TextThatIsNotAJsonObjectLeavesTheRecordUntouchedWithAnError) {
    // The last text begins with a complete object, but the trailing x spoils all of it: `a` stays
    // 77 and does not become 1.
    for (const char* text : {"", "not json", R"({"a":)", "[1,2]", "42", "\"text\"", "null", R"({"a":1} x)"}) {
        SCOPED_TRACE(text);
        log.Clear();
        Sample sample;
        sample.a = 77;
        EXPECT_FALSE(FromJson(text, sample, "winrate"));
        EXPECT_EQ(sample.a, 77);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "\"winrate\""));
    }
    log.Clear();
    EXPECT_EQ(OrderedJson("text").get<Sample>().a, 5) << "get<> of a non-object gives defaults, no throw";
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(JsonRecordTest, TextThatIsNotUtf8IsStillWrittenAsValidJson) {
    // The bytes 0xFF and 0xFE never occur in UTF-8, and by default nlohmann's dump throws on them.
    Rival rival{"bad \xff\xfe bytes", 1};
    const std::string text = ToJson(rival, "rival");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"rival\""));
    Rival back;
    EXPECT_TRUE(FromJson(text, back, "rival"));
    EXPECT_EQ(back.pr, 1);
}

// The shortest decimal of a float must read back as that float even though JSON
// numbers are parsed as doubles and then narrowed.
TEST_F(JsonRecordTest, EveryFloatSurvivesWriteAndReadExactly) {
    // 0x15ae43fd (7.038531e-26) is a float whose shortest decimal, read as a
    // double and narrowed, rounds to its neighbour.
    const std::uint32_t knownHard[] = {0x15ae43fd, 0x95ae43fd, 0x00000001, 0x7f7fffff, 0x80000000};
    // The fixed seed gives the same values on each run. The first five rounds use the hard cases
    // instead, then come random bit patterns.
    std::mt19937 random(12345);
    Colour colour;
    for (int i = 0; i < 200000; ++i) {
        std::uint32_t bits = i < 5 ? knownHard[i] : random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // Random bits can form a NaN or an infinity, which would be written as zero and so could
        // not come back unchanged.
        if (!std::isfinite(value)) continue;
        colour.r = value;
        Colour back;
        ASSERT_TRUE(FromJson(ToJson(colour), back, "colour"));
        std::uint32_t backBits;
        std::memcpy(&backBits, &back.r, sizeof backBits);
        // Compares bits because -0.0 == 0.0 holds, so comparing values would miss a lost sign.
        ASSERT_EQ(backBits, bits) << ToJson(colour);
    }
}

// Only what JSON cannot hold changes; valid JSON, the same words inside
// strings and escapes pass through byte for byte.
TEST(JsonRepairText, MakesUnholdableValuesNullAndLeavesTheRestAlone) {
    struct Case {
        const char* name;
        std::string text;
        std::string repaired;
    };
    // The byte sequence EF BF BD is U+FFFD, the replacement character. Each undecodable byte gets
    // its own, so FF C3 becomes two and the five bytes of the overlong and surrogate case become
    // five, while the two characters of the bad escape \q share one. A number that fits a double,
    // such as 1e308, keeps its spelling. One literal is split before its b because b is a hex
    // digit and would otherwise be read as part of \xBD.
    const Case cases[] = {
        {"valid JSON", R"({"a":[1,-2.5e3,true,null],"b":"x\"y\u00e9"})", R"({"a":[1,-2.5e3,true,null],"b":"x\"y\u00e9"})"},
        {"non-finite words", R"([NaN,-NaN,Infinity,-Infinity,+inf,nan])", "[null,null,null,null,null,null]"},
        {"words inside strings", R"({"NaN":"Infinity"})", R"({"NaN":"Infinity"})"},
        {"numbers beyond double", "[1e999,-1e400,1e308]", "[null,null,1e308]"},
        {"leading plus", "[+5]", "[5]"},
        {"bytes that are not UTF-8", "[\"a\xFF\xC3\"]", "[\"a\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
        {"overlong and surrogate UTF-8", "[\"\xC0\xAF\xED\xA0\x80\"]",
         "[\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"]"},
        {"control character and bad escape", "[\"a\tb\\q\"]", "[\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json_detail::RepairText(c.text), c.repaired) << c.name;
    }
}

}  // namespace sr::jsontest
