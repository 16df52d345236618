// The words quillon-cli writes for people, and the progress line's bytes.

#include "terminal_text.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"

namespace quillon::cli {
namespace {

// One report, the cause the run stopped for, and the whole line RowLine must make of them. The
// number that ends each report counts the tries: 2 turns "failed" into "failed twice", while 0 and
// 1 both read "failed".
struct RowCase {
    std::string name;
    RowReport row;
    StopCause cause;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RowCase.
// A failure then shows the case's name instead of the raw bytes of the struct.
void PrintTo(const RowCase& row, std::ostream* out) {
    *out << row.name;
}

// kRowCases copies these reasons, and objects in one source file are initialised from top to
// bottom, so they must stay above it.
const Reason kSaid{ReasonKind::EncoderSaid, {}, "Invalid data found when processing input"};
const Reason kSaidWithSource{
    ReasonKind::EncoderSaid, {}, "/v/a.avi: Invalid data found when processing input"};
// This path begins with the very characters of the source, "/v/a.avi". Dropping the source's name
// on a bare prefix match would leave ".idx: No such file".
const Reason kSaidOfAnother{ReasonKind::EncoderSaid, {}, "/v/a.avi.idx: No such file"};
const Reason kStopped{ReasonKind::StoppedByUser};

// A closed output changes the words only for a row the user's stop reason belongs to: it then
// reads "standard output was closed". A row that never started keeps its own reason under the same
// cause.
const RowCase kRowCases[] = {
    {"Converted",
     {RowState::Done, "/v/a.avi", "/o/a.wmv", {}, 1},
     StopCause::None,
     "converted: /v/a.avi -> /o/a.wmv"},
    {"Warned",
     {RowState::Warned, "/v/a.avi", "/o/a.wmv", Reason{ReasonKind::ShortOutput}, 1},
     StopCause::None,
     "warned: /v/a.avi -> /o/a.wmv: the output came out clearly shorter than the source"},
    {"FailedOnce",
     {RowState::Failed, "/v/a.avi", "", kSaid, 1},
     StopCause::None,
     "failed: /v/a.avi: Invalid data found when processing input"},
    {"FailedTwice",
     {RowState::Failed, "/v/a.avi", "", kSaid, 2},
     StopCause::None,
     "failed twice: /v/a.avi: Invalid data found when processing input"},
    // The encoder's own naming of the source is not said twice; another
    // file's name in front is the reason itself.
    {"EncoderEchoDropped",
     {RowState::Failed, "/v/a.avi", "", kSaidWithSource, 2},
     StopCause::None,
     "failed twice: /v/a.avi: Invalid data found when processing input"},
    {"AnotherFileKept",
     {RowState::Failed, "/v/a.avi", "", kSaidOfAnother, 2},
     StopCause::None,
     "failed twice: /v/a.avi: /v/a.avi.idx: No such file"},
    {"NeverStartedFailsOnce",
     {RowState::Failed, "/v/a.avi", "", Reason{ReasonKind::NotRegularFile}, 0},
     StopCause::None,
     "failed: /v/a.avi: not a regular file"},
    {"StoppedByARequest",
     {RowState::Stopped, "/v/a.avi", "", kStopped, 1},
     StopCause::Request,
     "stopped: /v/a.avi: stopped by the user"},
    {"StoppedByAClosedOutput",
     {RowState::Stopped, "/v/a.avi", "", kStopped, 1},
     StopCause::OutputClosed,
     "stopped: /v/a.avi: standard output was closed"},
    {"NeverReachedByAClosedOutput",
     {RowState::Stopped, "/v/a.avi", "", Reason{ReasonKind::RunEndedFirst}, 0},
     StopCause::OutputClosed,
     "stopped: /v/a.avi: not started: the run ended first"},
    {"Skipped",
     {RowState::Skipped, "/v/a.avi", "", Reason{ReasonKind::OutputExists, "/o/a.wmv"}, 0},
     StopCause::None,
     "skipped: /v/a.avi: \"/o/a.wmv\" exists"},
};

class RowLineTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowLineTest, TellsTheSourceThenWhatBecameOfIt) {
    EXPECT_EQ(RowLine(GetParam().row, GetParam().cause), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowLineTest, ::testing::ValuesIn(kRowCases), test::CaseName());

// A path may itself hold a quote and a colon, so a line can be read in more than one way. Each
// such place is a possible end, shortest path first: the odd name gives both "/v/odd" and
// "/v/odd\": name.avi". A line that does not open with a quote, or never closes it, gives no path.
TEST(QuotedPathsInFrontTest, EveryPlaceTheQuotedPathCouldEnd) {
    const struct {
        std::string line;
        std::vector<std::string> paths;
    } cases[] = {
        {"\"/v/a.avi\": failed: x", {"/v/a.avi"}},
        {"\"/v/odd\": name.avi\": failed: x", {"/v/odd", "/v/odd\": name.avi"}},
        {"\"/v/a.avi\": stopped by the user", {"/v/a.avi"}},
        {"removed \"/o/.quillon-1.tmp\": left by a run that was killed", {}},
        {"\"never closed", {}},
        {"", {}},
    };
    for (const auto& row : cases) EXPECT_EQ(QuotedPathsInFront(row.line), row.paths) << row.line;
}

// The extensions are passed without their dot, which the text adds. One stands alone; three are
// joined by a comma and then "or" before the last.
TEST(NoVideosTextTest, NamesTheExtensionsOfTheDirection) {
    EXPECT_EQ(NoVideosText("/v", {"wmv"}), "no .wmv videos in /v");
    EXPECT_EQ(NoVideosText("/v", {"avi", "mp4", "mpeg"}), "no .avi, .mp4 or .mpeg videos in /v");
}

TEST(ProgressLineTest, TheTimeLeftOnlyOnceAVideoGotSomewhere) {
    const struct {
        bool progressSeen;
        // 12.0 must read as "about 15 s", so the estimate is rounded up rather than printed as it
        // stands. With no value, the dot and the time are both left out.
        std::optional<double> secondsLeft;
        std::string expected;
    } cases[] = {
        // Estimated from a video that failed at once: not shown.
        {false, 12.0, "3 of 5  a.avi 0%  b c.avi 40%"},
        {true, 12.0, "3 of 5 \u00b7 about 15 s left  a.avi 0%  b c.avi 40%"},
        {true, std::nullopt, "3 of 5  a.avi 0%  b c.avi 40%"},
    };
    for (const auto& row : cases) {
        ProgressView view;
        view.reached = 3;
        view.count = 5;
        view.secondsLeft = row.secondsLeft;
        view.progressSeen = row.progressSeen;
        // The second name has a space in it: single spaces stay inside a name, and two spaces part
        // one video from the next.
        view.running = {{"a.avi", 0}, {"b c.avi", 40}};
        EXPECT_EQ(ProgressLine(view), row.expected);
    }
}

// One column stays free for the cursor, so 9 columns leave 8, and the dot just fills the eighth.
// Counting bytes instead would keep only the first of its two. With 8 columns 7 are left and the
// dot goes whole; with 1 nothing fits. A width of 0 leaves the text uncut.
TEST(FitColumnsTest, CutsWithRoomForTheCursorAndNeverInsideACharacter) {
    const std::string dotted = "1 of 2 \u00b7 about 5 s left";  // the dot is two bytes, one column
    const struct {
        std::string text;
        int columns;
        std::string expected;
    } cases[] = {
        {dotted, 0, dotted},                                 // width unknown
        {dotted, 80, dotted},         {dotted, 24, dotted},  // 22 columns
        {dotted, 9, "1 of 2 \u00b7"}, {dotted, 8, "1 of 2 "}, {dotted, 1, ""},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(FitColumns(row.text, row.columns), row.expected) << row.columns;
    }
}

// Where the terminal can erase, ESC [K removes the old tail. Elsewhere blanks cover it: 12 columns
// shown and 6 written need 6 blanks, while 3 shown need none because the new line is longer.
TEST(RewriteTextTest, EachTerminalGetsItsWayOfErasing) {
    const struct {
        bool eraseLines;
        std::size_t shown;
        std::string line;
        std::string rewrite;
        // Without ESC [K the old line is overwritten with as many blanks as it had columns, and a
        // second carriage return brings the cursor back. With nothing shown, no byte is written at
        // all.
        std::string clear;
    } cases[] = {
        {true, 12, "1 of 2", "\r1 of 2\x1b[K", "\r\x1b[K"},
        {false, 12, "1 of 2", "\r1 of 2      ", "\r            \r"},
        {false, 3, "1 of 2", "\r1 of 2", "\r   \r"},
        {false, 0, "1 of 2", "\r1 of 2", ""},
        {true, 0, "1 of 2", "\r1 of 2\x1b[K", ""},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(RewriteText(row.line, row.shown, row.eraseLines), row.rewrite);
        EXPECT_EQ(ClearText(row.shown, row.eraseLines), row.clear);
    }
}

}  // namespace
}  // namespace quillon::cli
