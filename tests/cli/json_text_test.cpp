// JSON text of the --json lines: strings escaped so that any bytes give
// valid JSON, and objects on one line.

#include "json_text.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "json_reader.h"

namespace quillon::cli {
namespace {

using namespace std::string_literals;

// U+FFFD, the replacement character, in UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

struct EscapeCase {
    std::string name;
    std::string bytes;
    std::string json;  // what JsonString writes
    std::string read;  // what a JSON reader reads back
};

// Shows a failing row by its name; the strings themselves may hold bytes that do not print.
void PrintTo(const EscapeCase& row, std::ostream* out) {
    *out << row.name;
}

// A valid string reads back as it was.
EscapeCase Same(std::string name, std::string bytes, std::string json) {
    // The copy must come first, because bytes is moved from in the next statement.
    std::string read = bytes;
    return {std::move(name), std::move(bytes), std::move(json), std::move(read)};
}

const EscapeCase kCases[] = {
    Same("Empty", "", R"("")"),
    Same("Plain", "/videos/a.avi", R"("/videos/a.avi")"),
    Same("Quote", "say \"hi\"", R"("say \"hi\"")"),
    Same("Backslash", "C:\\Videos\\a.avi", R"("C:\\Videos\\a.avi")"),
    Same("SlashStays", "a/b", R"("a/b")"),
    Same("Newline", "a\nb", R"("a\u000ab")"),
    Same("CarriageReturnAndTab", "\r\t", R"("\u000d\u0009")"),
    Same("Nul", "a\0b"s, R"("a\u0000b")"),
    Same("Escape1F", "\x1f", R"("\u001f")"),
    Same("SpaceStays", " ", R"(" ")"),
    Same("DeleteStays", "\x7f", "\"\x7f\""),
    Same("TwoByteUtf8", "caf\xC3\xA9", "\"caf\xC3\xA9\""),
    Same("ThreeByteUtf8", "\xE2\x82\xAC", "\"\xE2\x82\xAC\""),
    Same("LineSeparatorStays", "\xE2\x80\xA8", "\"\xE2\x80\xA8\""),
    Same("FourByteUtf8", "\xF0\x9F\x8E\xAC", "\"\xF0\x9F\x8E\xAC\""),
    Same("HighestCodePoint", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""),
    Same("LowestThreeByte", "\xE0\xA0\x80", "\"\xE0\xA0\x80\""),
    Same("LastBeforeSurrogates", "\xED\x9F\xBF", "\"\xED\x9F\xBF\""),
    {"Latin1Byte", "caf\xE9.avi", "\"caf" + kFffd + ".avi\"", "caf" + kFffd + ".avi"},
    {"LoneContinuation", "\x80", "\"" + kFffd + "\"", kFffd},
    {"TwoContinuations", "\x80\xBF", "\"" + kFffd + kFffd + "\"", kFffd + kFffd},
    {"OverlongSlash", "\xC0\xAF", "\"" + kFffd + kFffd + "\"", kFffd + kFffd},
    {"OverlongThreeByte", "\xE0\x80\xAF", "\"" + kFffd + kFffd + kFffd + "\"",
     kFffd + kFffd + kFffd},
    {"Surrogate", "\xED\xA0\x80", "\"" + kFffd + kFffd + kFffd + "\"", kFffd + kFffd + kFffd},
    {"PastTheLastCodePoint", "\xF4\x90\x80\x80", "\"" + kFffd + kFffd + kFffd + kFffd + "\"",
     kFffd + kFffd + kFffd + kFffd},
    {"F5NeverLeads", "\xF5", "\"" + kFffd + "\"", kFffd},
    {"FFByte", "\xFF\xFE", "\"" + kFffd + kFffd + "\"", kFffd + kFffd},
    {"TruncatedAtTheEnd", "a\xE2\x82", "\"a" + kFffd + "\"", "a" + kFffd},
    {"TruncatedFourByteThenText",
     "\xF0\x9F\x8E"
     "b",
     "\"" + kFffd + "b\"", kFffd + "b"},
    {"TruncatedBeforeAQuote", "\xC3\"", "\"" + kFffd + "\\\"\"", kFffd + "\""},
    {"TruncatedBeforeANewline", "\xE2\x82\n", "\"" + kFffd + "\\u000a\"", kFffd + "\n"},
    {"GoodAfterBad", "\xFF\xC3\xA9", "\"" + kFffd + "\xC3\xA9\"", kFffd + "\xC3\xA9"},
};

class JsonStringTest : public ::testing::TestWithParam<EscapeCase> {};

// The exact text is checked first, then its meaning through the strict reader, so a wrong
// expectation in the table cannot pass as long as it is not valid JSON. The ASSERT keeps an empty
// result from being dereferenced.
TEST_P(JsonStringTest, EscapesAndReadsBack) {
    const EscapeCase& row = GetParam();
    const std::string json = JsonString(row.bytes);
    EXPECT_EQ(json, row.json);
    const auto value = test::ParseJson(json);
    ASSERT_TRUE(value.has_value()) << json;
    EXPECT_EQ(value->kind, test::JsonValue::Kind::String);
    EXPECT_EQ(value->text, row.read);
}

INSTANTIATE_TEST_SUITE_P(Strings, JsonStringTest, ::testing::ValuesIn(kCases), test::CaseName());

// Every single byte and every pair of bytes gives valid JSON.
TEST(JsonStringAnyBytesTest, EveryByteAndPairGivesValidJson) {
    // Runs through 65,536 strings, so each lead byte meets each possible second byte, and quotes
    // and backslashes meet broken bytes on both sides.
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            // The braces build the string from its two characters, so a zero byte is kept as
            // content instead of ending it.
            const std::string bytes = {static_cast<char>(first), static_cast<char>(second)};
            const std::string json = JsonString(bytes);
            // Stops at the first bad pair and prints its byte values as numbers, since the bytes
            // may not be printable.
            ASSERT_TRUE(test::ParseJson(json).has_value()) << first << " " << second;
        }
    }
}

// Members must appear in the order of the calls. Only the text comparison proves that, because the
// reader keeps members in a map sorted by key. The newline in the reason must come out escaped, or
// the object would take up two lines of a log. Three decimals round 12.3456 to 12.346.
TEST(JsonObjectTest, MembersInOrderOnOneLine) {
    const std::string text = JsonObject()
                                 .String("event", "done")
                                 .Integer("row", 3)
                                 .Null("output")
                                 .String("reason", "line one\nline two")
                                 .Integer("negative", -12)
                                 .Number("seconds", 12.3456, 3)
                                 .Text();
    EXPECT_EQ(text, R"({"event":"done","row":3,"output":null,"reason":"line one\u000aline two",)"
                    R"("negative":-12,"seconds":12.346})");
    const auto value = test::ParseJson(text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ((*value)["row"].number, 3);
    EXPECT_TRUE((*value)["output"].IsNull());
    EXPECT_DOUBLE_EQ((*value)["seconds"].number, 12.346);
}

TEST(JsonObjectTest, EmptyObject) {
    EXPECT_EQ(JsonObject().Text(), "{}");
}

// JSON has no NaN or infinity, so both are written as zero with the decimals asked for. 1e20 must
// come out as plain digits, though it is too large for a 64-bit integer.
TEST(JsonObjectTest, NumbersAreAlwaysJson) {
    const std::string text = JsonObject()
                                 .Number("zero", 0, 3)
                                 .Number("nan", std::numeric_limits<double>::quiet_NaN(), 3)
                                 .Number("infinite", std::numeric_limits<double>::infinity(), 1)
                                 .Number("big", 1e20, 0)
                                 .Text();
    EXPECT_EQ(text, R"({"zero":0.000,"nan":0.000,"infinite":0.0,"big":100000000000000000000})");
    EXPECT_TRUE(test::ParseJson(text).has_value());
}

}  // namespace
}  // namespace quillon::cli
