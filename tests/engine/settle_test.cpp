/*
 * Drives a SettleTable through scripted timelines and checks which paths it hands out and when,
 * without real files or a real clock. A row is a list of steps made by small builder functions;
 * the first test replays them on a fresh table, turns each step into one call, and compares what
 * TakeReady and WritersToAsk return with the step's list. Steps that share a millisecond still run
 * in the order listed, so that order is part of what a row tests. The second test checks which
 * paths the table accepts as candidates at all.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "choices/direction.h"
#include "watch/settle.h"

namespace quillon {
namespace {

using std::chrono::milliseconds;

// One thing that happens to the table at a time (milliseconds from the start).
struct Step {
    // Look and Vanish end in the same table call; the other kinds have a call each.
    enum Op { Note, Look, Vanish, GoneFile, GoneFolder, Take, Ask, Writer };
    // Counted from the start of the row, not from the step before, so a step can be inserted
    // without shifting the later ones. Nothing sorts the steps: a row must list them in time
    // order.
    int at = 0;
    Op op = Take;
    std::string path;
    // Only Note steps pass this on. The other builders fill it with Closed just to reach the
    // members behind it.
    WriterSign sign = WriterSign::Closed;
    std::optional<FileStamp> stamp;  // for Look
    std::vector<std::string> ready;  // for Take and Ask: what must come out
    bool open = false;               // for Writer: whether a writer has it open
};

Step Noted(int at, std::string path, WriterSign sign) {
    return {at, Step::Note, std::move(path), sign, std::nullopt, {}};
}
// Two calls with the same size give equal stamps, because modified stays at 1. Passing another
// value changes the stamp while the size stays the same, as the growing file's row does at 12000.
Step Seen(int at, std::string path, std::uint64_t size, std::int64_t modified = 1) {
    return {at, Step::Look, std::move(path), WriterSign::Closed, FileStamp{size, modified}, {}};
}
Step Vanished(int at, std::string path) {
    return {at, Step::Vanish, std::move(path), WriterSign::Closed, std::nullopt, {}};
}
// Reaches the table as news of a removal, with neither stamp nor time, so here the time only shows
// the reader where the step belongs.
Step Gone(int at, std::string path) {
    return {at, Step::GoneFile, std::move(path), WriterSign::Closed, std::nullopt, {}};
}
// The row gives the folder with its trailing slash, and a file in the neighbouring /w/sub2 must
// survive the call.
Step FolderGone(int at, std::string path) {
    return {at, Step::GoneFolder, std::move(path), WriterSign::Closed, std::nullopt, {}};
}
// Leaving the list out is still a check: the table must hand out nothing at that moment.
Step Take(int at, std::vector<std::string> ready = {}) {
    return {at, Step::Take, {}, WriterSign::Closed, std::nullopt, std::move(ready)};
}
// The table asks whether a writer has these open...
Step Ask(int at, std::vector<std::string> asked = {}) {
    return {at, Step::Ask, {}, WriterSign::Closed, std::nullopt, std::move(asked)};
}
// ... and the system answers of path.
Step Writer(int at, std::string path, bool open) {
    return {at, Step::Writer, std::move(path), WriterSign::Closed, std::nullopt, {}, open};
}

struct SettleCase {
    std::string name;
    // When true, quiet alone does not release a file last reported as Writing: OpenFileNeverReady
    // still gets nothing at 60000. When false, the same sign leads to a question about the writer,
    // and the path comes out once the answer is no.
    bool needWriterDone = true;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SettleCase. Without it a failure would print the row's raw bytes.
void PrintTo(const SettleCase& c, std::ostream* out) {
    *out << c.name;
}

// Holds no state; it only ties the row type to the test.
class SettleTest : public ::testing::TestWithParam<SettleCase> {};

TEST_P(SettleTest, TellsEachWholeQuietFileOnceAndNothingElse) {
    const SettleCase& c = GetParam();
    SettleRules rules;
    // The rows use both avi and mp4 names, so this profile has to accept both.
    rules.extensions = ProfileOf(ConvertDirection::AviToWmv).inputExtensions;
    rules.outputFolder = "/w/out";
    rules.needWriterDone = c.needWriterDone;
    // Fixed rather than native, so that the rows' forward-slash paths mean the same on each
    // platform.
    rules.style = PathStyle::Posix;
    SettleTable table(rules);
    // Value-initialised, so time zero is the clock's epoch and a step at 6500 is 6500 ms after it;
    // no step waits in real time.
    const SettleTable::Clock::time_point start{};
    for (const Step& step : c.steps) {
        const auto now = start + milliseconds(step.at);
        switch (step.op) {
            case Step::Note:
                table.Noted(step.path, step.sign, now);
                break;
            case Step::Look:
            // The empty optional of a Vanish step is how the table learns that a look found no
            // file.
            case Step::Vanish:
                table.Looked(step.path, step.stamp, now);
                break;
            case Step::GoneFile:
                table.Gone(step.path);
                break;
            case Step::GoneFolder:
                table.GoneUnder(step.path);
                break;
            case Step::Take:
                // A mismatch does not end the row, so one wrong moment can make later steps fail
                // as well; start from the earliest time reported.
                EXPECT_EQ(table.TakeReady(now), step.ready) << "at " << step.at << " ms";
                break;
            case Step::Ask:
                // The table only names the paths, and a later Writer step plays the system's
                // answer. In FoundAtTheStartByQuietTimeAndNoWriter the path is asked for at 5000,
                // a Take at 5000 still gives nothing, and the next Take gives it only because the
                // answer false came between them.
                EXPECT_EQ(table.WritersToAsk(now), step.ready) << "at " << step.at << " ms";
                break;
            case Step::Writer:
                // An answer of true costs the file another five seconds: in the stalled copy's
                // row, open at 30000 means nothing at 34999 and a new question at 35000.
                table.WriterSeen(step.path, step.open, now);
                break;
        }
    }
}

constexpr auto kClosed = WriterSign::Closed;
constexpr auto kWriting = WriterSign::Writing;
constexpr auto kMovedIn = WriterSign::MovedIn;
constexpr auto kFound = WriterSign::Found;

// The later of the last close and the last changed stamp starts the five seconds. In the first row
// the stamp changes at 1000 and the close comes at 1500, so 6499 is too early and 6500 is right;
// the unchanged stamp seen at 7000 does not bring the file back at 20000. In the growing file's
// row the close is at 0 but the stamp last changes at 12000, which gives 17000.
INSTANTIATE_TEST_SUITE_P(
    Files, SettleTest,
    ::testing::Values(
        // Ready exactly when five quiet seconds have passed, and told once.
        SettleCase{"ClosedFileAfterTheSettleTime",
                   true,
                   {Noted(0, "/w/a.avi", kWriting), Seen(0, "/w/a.avi", 10),
                    Seen(1000, "/w/a.avi", 20), Noted(1500, "/w/a.avi", kClosed), Take(6499),
                    Take(6500, {"/w/a.avi"}), Seen(7000, "/w/a.avi", 20), Take(20000)}},
        SettleCase{"MovedInFileAfterTheSettleTime",
                   true,
                   {Noted(0, "/w/b.mp4", kMovedIn), Seen(0, "/w/b.mp4", 99), Take(4999),
                    Take(5000, {"/w/b.mp4"})}},
        // A writer that never closes: a stalled copy is not started.
        SettleCase{"OpenFileNeverReady",
                   true,
                   {Noted(0, "/w/a.avi", kWriting), Seen(0, "/w/a.avi", 10), Take(60000)}},
        SettleCase{"GrowingFileNeverReadyThenReadyOnceStill",
                   true,
                   {Noted(0, "/w/a.avi", kClosed), Seen(0, "/w/a.avi", 1),
                    Seen(4000, "/w/a.avi", 2), Take(8000), Seen(8000, "/w/a.avi", 3), Take(12000),
                    Seen(12000, "/w/a.avi", 3, 2), Take(16999), Take(17000, {"/w/a.avi"})}},
        SettleCase{
            "VanishedBeforeSettlingForgotten",
            true,
            {Noted(0, "/w/a.avi", kClosed), Seen(0, "/w/a.avi", 10), Vanished(2000, "/w/a.avi"),
             Take(10000), Seen(10000, "/w/a.avi", 10), Take(20000)}},
        SettleCase{"RenamedBeforeSettlingTellsTheNewName",
                   true,
                   {Noted(0, "/w/a.avi", kClosed), Seen(0, "/w/a.avi", 10), Gone(1000, "/w/a.avi"),
                    Noted(1000, "/w/b.avi", kMovedIn), Seen(1000, "/w/b.avi", 10),
                    Take(6000, {"/w/b.avi"})}},
        SettleCase{"FolderGoneForgetsWhatIsUnderIt",
                   true,
                   {Noted(0, "/w/sub/a.avi", kClosed), Seen(0, "/w/sub/a.avi", 1),
                    Noted(0, "/w/sub2/b.avi", kClosed), Seen(0, "/w/sub2/b.avi", 1),
                    FolderGone(1000, "/w/sub/"), Take(9000, {"/w/sub2/b.avi"})}},
        // Copiers make the file first and fill it after.
        SettleCase{"EmptyFileWaitsForItsBytes",
                   true,
                   {Noted(0, "/w/a.avi", kClosed), Seen(0, "/w/a.avi", 0), Take(9000),
                    Noted(9000, "/w/a.avi", kClosed), Seen(9000, "/w/a.avi", 5),
                    Take(14000, {"/w/a.avi"})}},
        SettleCase{"NotLookedAtNotReady", true, {Noted(0, "/w/a.avi", kClosed), Take(9000)}},
        SettleCase{"AnotherCloseStartsTheQuietTimeAgain",
                   true,
                   {Noted(0, "/w/a.avi", kClosed), Seen(0, "/w/a.avi", 5),
                    Noted(4000, "/w/a.avi", kClosed), Take(8999), Take(9000, {"/w/a.avi"})}},
        // Deleted and made again under its name: the new writer's close is awaited.
        SettleCase{"MadeAgainAfterItsCloseWaitsForTheNewClose",
                   true,
                   {Noted(0, "/w/a.avi", kClosed), Seen(0, "/w/a.avi", 5),
                    Noted(1000, "/w/a.avi", kWriting), Take(30000),
                    Noted(30000, "/w/a.avi", kClosed), Take(35000, {"/w/a.avi"})}},
        // Found: nothing is known of its writer. Quiet, and no writer has it.
        SettleCase{"FoundAtTheStartByQuietTimeAndNoWriter",
                   true,
                   {Noted(0, "/w/a.avi", kFound), Seen(0, "/w/a.avi", 5), Ask(4999), Take(4999),
                    Ask(5000, {"/w/a.avi"}), Take(5000), Writer(5000, "/w/a.avi", false),
                    Take(5000, {"/w/a.avi"})}},
        // A copy that stalls longer than the settle time, its file still open.
        SettleCase{"FoundStillOpenWaitsAnotherQuietTimeEachTime",
                   true,
                   {Noted(0, "/w/a.avi", kFound), Seen(0, "/w/a.avi", 5), Ask(5000, {"/w/a.avi"}),
                    Writer(5000, "/w/a.avi", true), Take(5000), Ask(9999), Take(30000),
                    Ask(30000, {"/w/a.avi"}), Writer(30000, "/w/a.avi", true), Take(34999),
                    Ask(35000, {"/w/a.avi"}), Writer(35000, "/w/a.avi", false),
                    Take(35000, {"/w/a.avi"})}},
        // A change after the answer: quiet again, and asked again.
        SettleCase{"FoundChangedAfterTheAnswerIsAskedAgain",
                   true,
                   {Noted(0, "/w/a.avi", kFound), Seen(0, "/w/a.avi", 5), Ask(5000, {"/w/a.avi"}),
                    Writer(5000, "/w/a.avi", false), Seen(5000, "/w/a.avi", 6), Take(5000),
                    Take(10000), Ask(10000, {"/w/a.avi"}), Writer(10000, "/w/a.avi", false),
                    Take(10000, {"/w/a.avi"})}},
        // Its writer's close told: nothing to ask.
        SettleCase{
            "ClosedOrMovedInNotAsked",
            true,
            {Noted(0, "/w/a.avi", kClosed), Noted(0, "/w/b.avi", kMovedIn), Seen(0, "/w/a.avi", 5),
             Seen(0, "/w/b.avi", 5), Ask(9000), Take(9000, {"/w/a.avi", "/w/b.avi"})}},
        // Where closes are not told, quiet time, a still stamp and no writer decide.
        SettleCase{"WithoutClosesByQuietTimeAndNoWriter",
                   false,
                   {Noted(0, "/w/a.avi", kWriting), Seen(0, "/w/a.avi", 5),
                    Seen(3000, "/w/a.avi", 6), Take(7999), Ask(8000, {"/w/a.avi"}),
                    Writer(8000, "/w/a.avi", true), Take(8000), Ask(13000, {"/w/a.avi"}),
                    Writer(13000, "/w/a.avi", false), Take(13000, {"/w/a.avi"})}},
        SettleCase{"SeveralInPathOrder",
                   true,
                   {Noted(0, "/w/c.avi", kClosed), Noted(0, "/w/a.avi", kMovedIn),
                    Noted(0, "/w/b.avi", kClosed), Seen(0, "/w/c.avi", 1), Seen(0, "/w/a.avi", 1),
                    Seen(0, "/w/b.avi", 1), Take(5000, {"/w/a.avi", "/w/b.avi", "/w/c.avi"})}}),
    test::CaseName());

struct CountsCase {
    std::string name;
    std::string path;
    bool counts = false;
};

void PrintTo(const CountsCase& c, std::ostream* out) {
    *out << c.name;
}

class SettleCountsTest : public ::testing::TestWithParam<CountsCase> {};

// Asks the same question twice, through Counts and through what Noted leaves in the table, so the
// two cannot drift apart unnoticed.
TEST_P(SettleCountsTest, OnlyTheDirectionsVideosOutsideTheOutputFolderCount) {
    const CountsCase& c = GetParam();
    SettleRules rules;
    rules.extensions = ProfileOf(ConvertDirection::AviToWmv).inputExtensions;
    // Written with a trailing slash here and without one in the settle test, so both spellings get
    // used.
    rules.outputFolder = "/w/out/";
    rules.style = PathStyle::Posix;
    SettleTable table(rules);
    EXPECT_EQ(table.Counts(c.path), c.counts);
    // What does not count is never a candidate, whatever is reported of it.
    table.Noted(c.path, WriterSign::MovedIn, {});
    // Noted alone is enough to make a candidate; no look at the file is needed for the size to
    // become 1.
    EXPECT_EQ(table.Size(), c.counts ? 1u : 0u);
}

// The rows mark the edges of the rule: the extension matches in either case, only the last one
// decides (a.avi.txt is out), and a name that is nothing but an extension is out. /w/outside
// shares its first letters with the output folder /w/out/ and must still count.
INSTANTIATE_TEST_SUITE_P(
    Paths, SettleCountsTest,
    ::testing::Values(CountsCase{"Avi", "/w/a.avi", true},
                      CountsCase{"UpperCase", "/w/sub/CLIP.AVI", true},
                      CountsCase{"Mpeg", "/w/a.mpeg", true},
                      CountsCase{"OtherDirection", "/w/a.wmv", false},
                      CountsCase{"NotAVideo", "/w/a.avi.txt", false},
                      CountsCase{"OnlyAnExtension", "/w/.avi", false},
                      CountsCase{"QuillonsTemporaryOutput", "/w/.quillon-0badf00d.part.avi", false},
                      CountsCase{"InTheOutputFolder", "/w/out/a.avi", false},
                      CountsCase{"UnderTheOutputFolder", "/w/out/deep/a.avi", false},
                      CountsCase{"BesideTheOutputFolder", "/w/outside/a.avi", true}),
    test::CaseName());

}  // namespace
}  // namespace quillon
