// --summarize: many runs' JSON Lines logs read as one batch, each source
// counted once; broken and cut-short logs read as far as they go; the lines
// of a log read back exactly as --json wrote them.

#include "summarize.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "json_text.h"

namespace quillon::cli {
namespace {

using namespace std::string_literals;

// The lines quillon-cli --json writes, built by its own writer.
std::string Start(const std::string& source) {
    // A source with a start line but no done line counts as stopped, which the cut-short cases
    // rely on. The newline is added here because Text gives the object alone.
    return JsonObject()
               .String("event", "start")
               .Integer("row", 0)
               .String("source", source)
               .String("output", "/out/x.wmv")
               .Text() +
           "\n";
}
// One finished row. Every call uses row 0, even several times in one log, so the tests only work
// if sources are told apart by path and not by row number.
std::string Done(const std::string& source, const std::string& status,
                 const std::string& reason = "") {
    JsonObject line;
    line.String("event", "done").Integer("row", 0).String("source", source);
    // Only these two outcomes name an output; the others write null. A status the program does not
    // know, such as "exploded", also takes the null branch.
    if (status == "converted" || status == "warned") {
        line.String("output", "/out/x.wmv");
    } else {
        line.Null("output");
    }
    return line.String("status", status).String("reason", reason).Text() + "\n";
}
// A path a run could not add: no row, as quillon-cli writes it; earlier
// versions called it "skipped".
std::string NotAdded(const std::string& source, const std::string& status = "not_added") {
    // The null row is what sets this line apart from a real skip: with the status "skipped" and a
    // null row the source must still count as not added, while Done writes "skipped" with row 0.
    return JsonObject()
               .String("event", "done")
               .Null("row")
               .String("source", source)
               .Null("output")
               .String("status", status)
               .String("reason", "No such file or directory")
               .Text() +
           "\n";
}
// The counts stay zero whatever the log holds, so totals that come out right must have been added
// up from the done lines. Only the seconds vary, and a log without this line gets a warning.
std::string Summary(double seconds) {
    return JsonObject()
               .String("event", "summary")
               .Integer("converted", 0)
               .Integer("warned", 0)
               .Integer("failed", 0)
               .Integer("skipped", 0)
               .Integer("stopped", 0)
               .Number("seconds", seconds, 3)
               .String("end", "finished")
               .Text() +
           "\n";
}

// The five counts are in the order of the report text. notAdded has a default, so most rows can
// leave it out. The defaulted comparison covers all six fields, so a new field is checked as soon
// as it is added.
struct Totals {
    int converted, warned, failed, skipped, stopped;
    int notAdded = 0;
    bool operator==(const Totals&) const = default;
};
// Makes a failed comparison of totals readable in words instead of as six bare numbers or bytes.
void PrintTo(const Totals& t, std::ostream* out) {
    *out << t.converted << " converted, " << t.warned << " warned, " << t.failed << " failed, "
         << t.skipped << " skipped, " << t.stopped << " stopped, " << t.notAdded << " not added";
}

// One batch of logs and everything its report must say. Each log is a whole file's text, which is
// why the rows join lines with + inside one entry and use a comma to begin the next log.
struct BatchCase {
    std::string name;
    std::vector<std::string> logs;  // named 0.jsonl, 1.jsonl, ... in this order
    Totals totals;
    std::vector<std::string> failed;    // "source: reason", in order
    // Only a part, so that the wording around it may change; the log name and line number in it
    // are still checked.
    std::vector<std::string> warnings;  // a part of each warning, in order
};
void PrintTo(const BatchCase& row, std::ostream* out) {
    *out << row.name;
}

// Several results for one source are merged into one. Converted stays, whatever a later log says;
// a warning or failure gives way to a later conversion, and a stop to a later failure. Among
// failures the last reason counts, but the source keeps the place where it was first seen: z, a, z
// gives "z: 3" and then "a: 2". Broken lines are named and passed over, and the rest of the log
// still counts. Unknown events and blank lines bring no warning. The number in a warning is the
// line's, counted from 1; an empty log gives 0.
const BatchCase kCases[] = {
    {"OneRunOfEachOutcome",
     {Start("a") + Done("a", "converted") + Done("b", "warned", "short") +
      Done("c", "failed", "bad data") + Done("d", "skipped", "exists") +
      Done("e", "stopped", "not started") + Summary(2)},
     {1, 1, 1, 1, 1},
     {"c: bad data"},
     {}},
    // A path no run could add has no output: counted apart from "skipped",
    // whose output is there, in this version's logs and in earlier ones.
    {"NotAddedIsNotSkipped",
     {NotAdded("m") + Done("d", "skipped", "exists") + Summary(1)},
     {0, 0, 0, 1, 0, 1},
     {},
     {}},
    {"NotAddedInAnEarlierVersionsLog",
     {NotAdded("m", "skipped") + Summary(1)},
     {0, 0, 0, 0, 0, 1},
     {},
     {}},
    {"NotAddedThenConvertedIsConverted",
     {NotAdded("a") + Summary(1), Done("a", "converted") + Summary(1)},
     {1, 0, 0, 0, 0, 0},
     {},
     {}},
    {"ManyTasksAddUp",
     {Done("a", "converted") + Summary(1), Done("b", "failed", "x") + Summary(1),
      Done("c", "converted") + Summary(1)},
     {2, 0, 1, 0, 0},
     {"b: x"},
     {}},
    {"FailedThenConvertedInALaterLog",
     {Done("a", "failed", "x") + Summary(1), Done("a", "converted") + Summary(1)},
     {1, 0, 0, 0, 0},
     {},
     {}},
    {"FailedThenConvertedLaterInTheSameLog",
     {Done("a", "failed", "x") + Done("a", "converted") + Summary(1)},
     {1, 0, 0, 0, 0},
     {},
     {}},
    // A resumed run skips what an earlier one made: the output is there.
    {"ConvertedThenSkippedStaysConverted",
     {Done("a", "converted") + Summary(1), Done("a", "skipped", "exists") + Summary(1)},
     {1, 0, 0, 0, 0},
     {},
     {}},
    {"ConvertedThenFailedStaysConverted",
     {Done("a", "converted") + Summary(1), Done("a", "failed", "disk full") + Summary(1)},
     {1, 0, 0, 0, 0},
     {},
     {}},
    {"WarnedThenConvertedIsConverted",
     {Done("a", "warned", "short") + Summary(1), Done("a", "converted") + Summary(1)},
     {1, 0, 0, 0, 0},
     {},
     {}},
    {"StoppedThenFailedIsFailed",
     {Done("a", "stopped", "") + Summary(1), Done("a", "failed", "y") + Summary(1)},
     {0, 0, 1, 0, 0},
     {"a: y"},
     {}},
    {"TheLastFailureReasonCounts",
     {Done("a", "failed", "first") + Summary(1), Done("a", "failed", "second") + Summary(1)},
     {0, 0, 1, 0, 0},
     {"a: second"},
     {}},
    {"FailuresInTheOrderFirstSeen",
     {Done("z", "failed", "1") + Done("a", "failed", "2") + Summary(1),
      Done("z", "failed", "3") + Summary(1)},
     {0, 0, 2, 0, 0},
     {"z: 3", "a: 2"},
     {}},
    // A task killed mid-line: its whole lines count, the broken one is named.
    {"CutShortMidLine",
     {Done("a", "converted") + Start("b") + "{\"event\":\"done\",\"row\":0,\"sou"},
     {1, 0, 0, 0, 1},
     {},
     {"0.jsonl:3: cut short", "0.jsonl:3: the log ends without its summary"}},
    {"CutShortBetweenLines",
     {Done("a", "converted") + Start("b")},
     {1, 0, 0, 0, 1},
     {},
     {"0.jsonl:2: the log ends without its summary"}},
    {"BrokenLineInTheMiddle",
     {Done("a", "failed", "x") + "garbage\n" + "{\"event\":\"done\"}\n" + Done("b", "converted") +
      Summary(1)},
     {1, 0, 1, 0, 0},
     {"a: x"},
     {"0.jsonl:2: not a JSON object", "0.jsonl:3: a done line without its source"}},
    {"NulBytesAndTrailingTextAreBroken",
     {"{\"event\":\"done\",\"source\":\"a\",\"status\":\"failed\"}x\n"s +
      "{\"event\":\"done\",\"source\":\"a\0\",\"status\":\"failed\"}\n"s + Summary(1)},
     {0, 0, 0, 0, 0},
     {},
     {"0.jsonl:1: not a JSON object", "0.jsonl:2: not a JSON object"}},
    {"UnknownStatusAndEventsLeftOut",
     {Done("a", "exploded") + "{\"event\":\"progress\",\"row\":0,\"percent\":5}\n" +
      "{\"event\":\"future\",\"x\":[1,{\"y\":null}]}\n" + Summary(1)},
     {0, 0, 0, 0, 0},
     {},
     {"0.jsonl:1: a done line without its source or status"}},
    {"EmptyLogAndBlankLines",
     {"", "\n\r\n" + Done("a", "converted") + "\n" + Summary(1)},
     {1, 0, 0, 0, 0},
     {},
     {"0.jsonl:0: the log ends without its summary"}},
    // Names come back as they went in: escapes, quotes, non-ASCII, newlines.
    {"NamesRoundTrip",
     {Done("/v/it's \"q\"\\ \xC3\xA9\t\x01.avi", "failed", "r\nr") + Summary(1)},
     {0, 0, 1, 0, 0},
     {"/v/it's \"q\"\\ \xC3\xA9\t\x01.avi: r\nr"},
     {}},
};

class BatchSummaryTest : public ::testing::TestWithParam<BatchCase> {};

// Logs are added in the order of the row, because a later log can change what an earlier one said.
// The names made here from the index are the ones the expected warnings begin with.
TEST_P(BatchSummaryTest, CountsEachSourceOnce) {
    const BatchCase& row = GetParam();
    BatchSummary summary;
    for (std::size_t i = 0; i < row.logs.size(); ++i) {
        summary.AddLog(std::to_string(i) + ".jsonl", row.logs[i]);
    }
    const BatchReport report = summary.Report();
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas inside would split this into too many macro arguments.
    EXPECT_EQ((Totals{report.converted, report.warned, report.failed, report.skipped,
                      report.stopped, report.notAdded}),
              row.totals);
    std::vector<std::string> failed;
    for (const FailedSource& source : report.failures) {
        failed.push_back(source.source + ": " + source.reason);
    }
    EXPECT_EQ(failed, row.failed);
    // Must be an ASSERT, since the loop below indexes both lists by the length of one. The
    // warnings are printed in full because a wrong count alone would not tell which one is extra
    // or missing.
    ASSERT_EQ(report.warnings.size(), row.warnings.size())
        << ::testing::PrintToString(report.warnings);
    for (std::size_t i = 0; i < row.warnings.size(); ++i) {
        EXPECT_NE(report.warnings[i].find(row.warnings[i]), std::string::npos)
            << report.warnings[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, BatchSummaryTest, ::testing::ValuesIn(kCases), test::CaseName());

// The seconds come from the summary lines: 1.25 + 2.5 = 3.75, which binary floating point holds
// exactly. The text shows one decimal, so the same sum appears there as 3.8.
TEST(BatchSummaryTest, AddsUpTheRunsSeconds) {
    BatchSummary summary;
    summary.AddLog("a", Done("a", "converted") + Summary(1.25));
    summary.AddLog("b", Done("b", "converted") + Summary(2.5));
    const BatchReport report = summary.Report();
    EXPECT_DOUBLE_EQ(report.seconds, 3.75);
    EXPECT_EQ(ReportText(report),
              "2 converted, 0 warned, 0 failed, 0 skipped, 0 stopped; "
              "3.8 s of work in 2 logs\n");
}

// A report with two failures in a fixed order. The first has a space in its path and a newline in
// its reason; the caller picks the second path, to try one that a list may not be able to hold.
BatchReport TwoFailures(const std::string& second) {
    BatchSummary summary;
    summary.AddLog("log", Done("/v/a b.avi", "failed", "bad\ndata") + Done(second, "failed", "x") +
                              Summary(1));
    return summary.Report();
}

// The newline in "bad\ndata" must become a space, or the report would have a line that names no
// source. One log is written "1 log", without the plural.
TEST(ReportTextTest, NamesEachFailureOnOneLine) {
    EXPECT_EQ(ReportText(TwoFailures("/v/c.avi")),
              "0 converted, 0 warned, 2 failed, 0 skipped, 0 stopped; 1.0 s of work in 1 log\n"
              "failed: /v/a b.avi: bad data\n"
              "failed: /v/c.avi: x\n");
}

// FFmpeg begins its reason with the input's name; the line names it once.
TEST(ReportTextTest, NamesAFailedSourceOnce) {
    // The path that was not added shows up in the counts but gets no "failed:" line. Its count is
    // part of the text only when it is not zero, as the other expected reports show.
    BatchSummary summary;
    summary.AddLog("log", Done("/v/bad.avi", "failed",
                               "/v/bad.avi: Invalid data found when processing input") +
                              NotAdded("/v/gone.avi") + Summary(1));
    EXPECT_EQ(ReportText(summary.Report()),
              "0 converted, 0 warned, 1 failed, 0 skipped, 0 stopped, 1 not added; "
              "1.0 s of work in 1 log\n"
              "failed: /v/bad.avi: Invalid data found when processing input\n");
}

// --failed-only feeds --files-from: a line list, or NUL-ended names with -0.
TEST(FailedListTextTest, ListsWhatFilesFromReads) {
    // Shared by all the calls below. FailedListText adds to it and does not clear it, so the
    // expected sizes run on: 0 after the two good lists, 1 after the line break, and 3 after the
    // two NUL names.
    std::vector<std::string> warnings;
    EXPECT_EQ(FailedListText(TwoFailures("/v/c.avi"), false, warnings), "/v/a b.avi\n/v/c.avi\n");
    // With NUL as the end of each name, the newline in the second path is ordinary content and
    // needs no warning. The s suffix keeps the NUL bytes in the expected text, the last one
    // included.
    EXPECT_EQ(FailedListText(TwoFailures("/v/c\n.avi"), true, warnings),
              "/v/a b.avi\0/v/c\n.avi\0"s);
    EXPECT_TRUE(warnings.empty());
    // A line break cannot be in a line list: that name is left out, and said.
    EXPECT_EQ(FailedListText(TwoFailures("/v/c\n.avi"), false, warnings), "/v/a b.avi\n");
    ASSERT_EQ(warnings.size(), 1u);
    // The warning must mention -0, the option with which this name could have been listed.
    EXPECT_NE(warnings[0].find("-0"), std::string::npos);
    // No file's name holds a NUL byte, whichever the list.
    for (const bool nul : {false, true}) {
        EXPECT_EQ(FailedListText(TwoFailures("/v/c\0.avi"s), nul, warnings),
                  nul ? "/v/a b.avi\0"s : "/v/a b.avi\n"s);
    }
    EXPECT_EQ(warnings.size(), 3u);
}

// One line and whether it must be accepted. For a refused line strings is empty, and that is
// checked too.
struct LineCase {
    std::string name;
    std::string line;
    bool ok;
    std::vector<std::pair<std::string, std::string>> strings;  // the string members read
};
void PrintTo(const LineCase& row, std::ostream* out) {
    *out << row.name;
}

// In the raw literals the backslashes are part of the JSON, so the parser under test decodes them
// and not the C++ compiler. The lone carriage return after an object counts as space, so logs with
// Windows line ends can be read. One hundred nested arrays are well formed but must be refused for
// their depth, while the small nesting in OtherValuesKeptOut must pass.
const LineCase kLines[] = {
    {"EmptyObject", "{}", true, {}},
    {"SpacesAround", " \t{ \"a\" : \"b\" }\r", true, {{"a", "b"}}},
    {"Escapes", R"({"a":"\"\\\/\b\f\n\r\t"})", true, {{"a", "\"\\/\b\f\n\r\t"}}},
    {"UnicodeEscapes",
     R"({"a":"\u00e9\u20ac\ud83d\ude00\u0000"})",
     true,
     {{"a", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\0"s}}},
    {"OtherValuesKeptOut",
     R"({"n":-1.5e+3,"t":true,"f":false,"z":null,"o":{"a":[1,[]]}})",
     true,
     {}},
    {"LoneLowSurrogate", R"({"a":"\udc00"})", false, {}},
    {"HighSurrogateAlone", R"({"a":"\ud83d"})", false, {}},
    {"BadEscape", R"({"a":"\x"})", false, {}},
    {"RawControlCharacter", "{\"a\":\"\x01\"}", false, {}},
    {"UnclosedString", R"({"a":"b)", false, {}},
    {"UnclosedObject", R"({"a":"b")", false, {}},
    {"TrailingComma", R"({"a":"b",})", false, {}},
    {"NotAnObject", R"(["a"])", false, {}},
    {"BareWord", R"({"a":nul})", false, {}},
    {"NumberWithoutDigits", R"({"a":-})", false, {}},
    {"TwoObjects", R"({}{})", false, {}},
    {"TooDeep", "{\"a\":" + std::string(100, '[') + std::string(100, ']') + "}", false, {}},
};

class ParseJsonObjectLineTest : public ::testing::TestWithParam<LineCase> {};

// The members are compared after a refusal as well. In {"a":"b",} the member a is complete before
// the error, yet no string member may be left in the result.
TEST_P(ParseJsonObjectLineTest, ReadsOneObject) {
    const LineCase& row = GetParam();
    std::vector<JsonMember> members;
    ASSERT_EQ(ParseJsonObjectLine(row.line, members), row.ok);
    std::vector<std::pair<std::string, std::string>> strings;
    for (const JsonMember& member : members) {
        // Members of other kinds may be in the list; only strings are compared, in the order they
        // stand in the line.
        if (member.kind == JsonMember::Kind::String) strings.emplace_back(member.key, member.value);
    }
    EXPECT_EQ(strings, row.strings);
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseJsonObjectLineTest, ::testing::ValuesIn(kLines),
                         test::CaseName());

// Whatever bytes a name holds, the writer's string reads back as the same
// name, but for bytes that are not UTF-8 (the writer makes those U+FFFD).
TEST(ParseJsonObjectLineTest, ReadsBackWhatTheWriterWrote) {
    std::string everyByte;
    // Starts at 1, so NUL is not among these bytes; the UnicodeEscapes row reads that one. The
    // loop covers the other control characters, the quote and the backslash, and the line after it
    // adds a two-byte and a four-byte character.
    for (int c = 1; c < 0x80; ++c) everyByte += static_cast<char>(c);
    everyByte += "\xC3\xA9\xF0\x9F\x98\x80";
    std::vector<JsonMember> members;
    ASSERT_TRUE(ParseJsonObjectLine(JsonObject().String("source", everyByte).Text(), members));
    // Exactly one member, so that reading the first one below is valid and nothing in the value
    // was taken for a second key.
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].value, everyByte);
}

}  // namespace
}  // namespace quillon::cli
