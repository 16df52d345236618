/*
 * Tests the list of videos: its rows, its selection, its count of outputs and the notifications it
 * sends. A recording observer turns the notifications into short text lines, so a test can compare
 * both what was reported and in which order. The main fixture attaches the observer before it
 * appends three rows, so the log starts with three insert lines, and tests that care about later
 * events clear it first. An observer that mirrors the rows depends on this order, because an index
 * means something only against the rows reported so far.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "case_name.h"
#include "list/video_list.h"

namespace quillon {
namespace {

// Records every notification as a short line, in order.
class RecordingObserver : public VideoListObserver {
public:
    // The range includes both ends, so a single new row is reported as 3..3.
    void RowsInserted(int first, int last) override {
        events.push_back("inserted " + std::to_string(first) + ".." + std::to_string(last));
    }
    void RowRemoved(int index) override { Add("removed", index); }
    void RowChanged(int index) override { Add("changed", index); }
    void RowsCleared() override { events.push_back("cleared"); }
    // An index of -1 means that nothing is selected.
    void SelectionChanged(int index) override { Add("selected", index); }

    std::vector<std::string> events;

private:
    void Add(const char* what, int index) {
        events.push_back(std::string(what) + " " + std::to_string(index));
    }
};

// A list of three rows a, b, c, watched from the start.
class VideoListTest : public ::testing::Test {
protected:
    VideoListTest() {
        list_.SetObserver(&observer_);
        for (const char* path : {"/v/a.avi", "/v/b.avi", "/v/c.avi"}) list_.Append(path, "1.00 KB");
    }

    // Collects the full source paths in row order, so that one comparison checks both which rows
    // are left and their order.
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const VideoRow& row : list_.Rows()) captions.push_back(row.source);
        return captions;
    }

    VideoList list_;
    RecordingObserver observer_;
};

TEST_F(VideoListTest, AppendAddsARowOfCaptionSizeAndEmptyOutput) {
    list_.Append("/v/My Clip.avi", "5.24 MB");
    // ASSERT stops the test here if the row is missing, since Row(3) below needs four rows.
    ASSERT_EQ(list_.Count(), 4);
    const VideoRow& row = list_.Row(3);
    EXPECT_EQ(row.source, "/v/My Clip.avi");
    EXPECT_EQ(row.sizeText, "5.24 MB");
    EXPECT_EQ(row.output, "");
    EXPECT_EQ(list_.Selected(), -1) << "appending selects nothing by itself";
    EXPECT_EQ(observer_.events, (std::vector<std::string>{"inserted 0..0", "inserted 1..1",
                                                          "inserted 2..2", "inserted 3..3"}));
}

// Held reports: rows are there (and found) at once, and the observer hears
// of them in one call, before it hears of anything else.
TEST_F(VideoListTest, HeldInsertsAreReportedTogetherBeforeAnyOtherChange) {
    // Lambdas without captures convert to plain function pointers, which lets each row of the
    // table carry its own change. Held inserts must be reported before a removal because the
    // removal shifts them: rows 3 and 4 would be 2 and 3 after Remove(0). Clear drops the held
    // report, as the observer never heard of those rows.
    const struct {
        const char* name;
        void (*change)(VideoList&);
        std::vector<std::string> events;
    } cases[] = {
        {"Release", [](VideoList& list) { list.ReleaseInsertReports(); }, {"inserted 3..4"}},
        {"Select", [](VideoList& list) { list.Select(4); }, {"inserted 3..4", "selected 4"}},
        {"Remove", [](VideoList& list) { list.Remove(0); }, {"inserted 3..4", "removed 0"}},
        {"Output",
         [](VideoList& list) { list.SetOutputFile(3, "/o/d.wmv"); },
         {"inserted 3..4", "changed 3"}},
        {"Outcome",
         [](VideoList& list) { list.SetOutcome(4, RowState::Failed, SystemReason("why")); },
         {"inserted 3..4", "changed 4"}},
        {"Clear", [](VideoList& list) { list.Clear(); }, {"cleared"}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh list, because the changes would otherwise build on one another.
        VideoList list;
        RecordingObserver observer;
        list.SetObserver(&observer);
        for (const char* path : {"/v/a.avi", "/v/b.avi", "/v/c.avi"}) list.Append(path, "1 Bytes");
        // Drops the three set-up inserts, so that the expected events start with the held rows.
        observer.events.clear();
        list.HoldInsertReports();
        list.Append("/v/d.avi", "1 Bytes");
        list.Append("/v/e.avi", "1 Bytes");
        // Holding delays the reports and not the rows: the new path is already found at index 4
        // while the observer has heard nothing.
        EXPECT_EQ(list.Find("/v/e.avi"), 4) << c.name;
        EXPECT_TRUE(observer.events.empty()) << c.name;
        c.change(list);
        EXPECT_EQ(observer.events, c.events) << c.name;
        // Nothing is reported twice, and a release afterwards has nothing to say.
        list.ReleaseInsertReports();
        EXPECT_EQ(observer.events, c.events) << c.name;
    }
}

TEST_F(VideoListTest, FindComparesTheHiddenPathExactly) {
    // Upper case letters, a trailing space or a missing extension make a different path. An empty
    // path matches no row, and -1 stands for not found.
    const struct {
        const char* path;
        int expected;
    } cases[] = {{"/v/a.avi", 0},   {"/v/c.avi", 2}, {"/v/A.avi", -1}, {"/v/a.AVI", -1},
                 {"/v/a.avi ", -1}, {"/v/a", -1},    {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(list_.Find(c.path), c.expected) << c.path;
}

// Every row is found where it is after the rows before it went, and a
// removed or cleared row is not found at all.
TEST_F(VideoListTest, FindFollowsRemovalsAndClear) {
    // These are copies, because the paths are still needed after their rows have been removed.
    const std::string removed = list_.Row(1).source;
    const std::string last = list_.Row(list_.Count() - 1).source;
    list_.Remove(1);
    EXPECT_EQ(list_.Find(removed), -1);
    for (int i = 0; i < list_.Count(); ++i) EXPECT_EQ(list_.Find(list_.Row(i).source), i);
    // The list is now a, c, b. Removing row 0 leaves c, b, so the path that was removed and added
    // again must be found at 1, the last place.
    list_.Append(removed, "1 Bytes");
    list_.Remove(0);
    for (int i = 0; i < list_.Count(); ++i) EXPECT_EQ(list_.Find(list_.Row(i).source), i);
    EXPECT_EQ(list_.Find(removed), list_.Count() - 1);
    list_.Clear();
    EXPECT_EQ(list_.Find(last), -1);
}

// One removal from the three rows a, b, c, with the selection before and after it.
struct RemoveCase {
    const char* name;
    int selectedBefore;
    int removed;
    std::vector<std::string> rowsAfter;
    int selectedAfter;
    std::vector<std::string> events;  // after the set-up's
};

void PrintTo(const RemoveCase& c, std::ostream* out) {
    *out << c.name;
}

// VideoListTest already derives from testing::Test, so the parameter comes from
// WithParamInterface. TestWithParam would bring in a second Test base.
class VideoListRemoveTest : public VideoListTest,
                            public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(VideoListRemoveTest, KeepsTheSelectionOnItsRowAndReportsIt) {
    const RemoveCase& c = GetParam();
    // Selecting comes before the log is cleared, so its own event does not appear in the expected
    // ones.
    list_.Select(c.selectedBefore);
    observer_.events.clear();
    list_.Remove(c.removed);
    EXPECT_EQ(Captions(), c.rowsAfter);
    EXPECT_EQ(list_.Selected(), c.selectedAfter);
    EXPECT_EQ(observer_.events, c.events);
}

// The selection belongs to a row and not to an index. With c selected at 2, removing row 0 moves c
// to 1, and the new index is reported after the removal. Removing a later row changes no selected
// index, so no selection event follows. The indexes 3 and -1 name no row and must change and
// report nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, VideoListRemoveTest,
    ::testing::Values(
        RemoveCase{
            "SelectedRowGoes", 1, 1, {"/v/a.avi", "/v/c.avi"}, -1, {"removed 1", "selected -1"}},
        RemoveCase{"RowBeforeSelectionGoes",
                   2,
                   0,
                   {"/v/b.avi", "/v/c.avi"},
                   1,
                   {"removed 0", "selected 1"}},
        RemoveCase{"RowAfterSelectionGoes", 0, 2, {"/v/a.avi", "/v/b.avi"}, 0, {"removed 2"}},
        RemoveCase{"NothingSelected", -1, 0, {"/v/b.avi", "/v/c.avi"}, -1, {"removed 0"}},
        RemoveCase{"OutOfRange", 1, 3, {"/v/a.avi", "/v/b.avi", "/v/c.avi"}, 1, {}},
        RemoveCase{"Negative", 1, -1, {"/v/a.avi", "/v/b.avi", "/v/c.avi"}, 1, {}}),
    test::CaseName());

// The count of rows with an output follows every change, so that a window
// need not look through the list to offer Open Output Folder.
TEST_F(VideoListTest, OutputCountFollowsOutputsRemovalsAndClear) {
    // The steps run one after another on the same list. Setting row 0 again replaces its output
    // and still counts once, and an empty output takes a row out of the count. Remove(1) drops b,
    // which has no output by then, so the count stays 2. Remove(0) drops a and leaves just c.
    const struct {
        void (*change)(VideoList&);
        int count;
    } steps[] = {
        {[](VideoList& list) { list.SetOutputFile(0, "/o/a.wmv"); }, 1},
        {[](VideoList& list) { list.SetOutputFile(0, "/o/a-1.wmv"); }, 1},
        {[](VideoList& list) { list.SetOutputFile(1, "/o/b.wmv"); }, 2},
        {[](VideoList& list) { list.SetOutputFile(1, ""); }, 1},
        {[](VideoList& list) { list.SetOutputFile(2, "/o/c.wmv"); }, 2},
        {[](VideoList& list) { list.Remove(1); }, 2},
        {[](VideoList& list) { list.Remove(0); }, 1},
        {[](VideoList& list) { list.Clear(); }, 0},
    };
    int step = 0;
    for (const auto& s : steps) {
        s.change(list_);
        EXPECT_EQ(list_.OutputCount(), s.count) << "step " << step;
        ++step;
    }
}

TEST_F(VideoListTest, RemovingEveryRowLeavesNothingSelected) {
    list_.Select(0);
    // The first removal takes the selected row. The selection must not pass to the row that moves
    // up to index 0.
    for (int i = 0; i < 3; ++i) list_.Remove(0);
    EXPECT_TRUE(list_.Empty());
    EXPECT_EQ(list_.Selected(), -1);
}

TEST_F(VideoListTest, ClearEmptiesTheListAndTheSelection) {
    list_.Select(2);
    observer_.events.clear();
    list_.Clear();
    EXPECT_TRUE(list_.Empty());
    EXPECT_EQ(list_.Selected(), -1);
    EXPECT_EQ(observer_.events, (std::vector<std::string>{"cleared", "selected -1"}));

    observer_.events.clear();
    // Clearing an empty list is still reported, but the selection was already -1, so no selection
    // event follows.
    list_.Clear();  // nothing was selected this time
    EXPECT_EQ(observer_.events, std::vector<std::string>{"cleared"});
}

TEST_F(VideoListTest, SelectReportsOnlyChangesAndClearsOnBadIndexes) {
    observer_.events.clear();
    const struct {
        int index;
        // Six calls give four events. The second Select(1) changes nothing, 3 and -5 are out of
        // range and clear the selection, and the final -1 finds it already cleared.
        int selected;
    } steps[] = {{1, 1}, {1, 1}, {3, -1}, {2, 2}, {-5, -1}, {-1, -1}};
    for (const auto& step : steps) {
        list_.Select(step.index);
        EXPECT_EQ(list_.Selected(), step.selected) << "after Select(" << step.index << ")";
    }
    EXPECT_EQ(observer_.events,
              (std::vector<std::string>{"selected 1", "selected -1", "selected 2", "selected -1"}));
}

TEST_F(VideoListTest, OutputFilesAreSetPerRowAndClearedWhereSet) {
    observer_.events.clear();
    list_.SetOutputFile(0, "/out/a.wmv");
    list_.SetOutputFile(2, "/out/c.wmv");
    list_.SetOutputFile(3, "/out/none.wmv");  // no such row: ignored
    EXPECT_EQ(list_.Row(0).output, "/out/a.wmv");
    EXPECT_EQ(list_.Row(1).output, "");
    EXPECT_EQ(list_.Row(2).output, "/out/c.wmv");
    EXPECT_EQ(list_.Row(2).source, "/v/c.avi") << "the source path is a separate slot";
    EXPECT_EQ(list_.OutputCount(), 2);

    // Takes the outputs off all rows but reports just rows 0 and 2, since row 1 had none to lose.
    list_.ReadyForRun();
    EXPECT_EQ(list_.OutputCount(), 0);
    for (const VideoRow& row : list_.Rows()) EXPECT_EQ(row.output, "") << row.source;
    EXPECT_EQ(observer_.events,
              (std::vector<std::string>{"changed 0", "changed 2", "changed 0", "changed 2"}));
}

TEST_F(VideoListTest, RemoveIfTakesTheRowsAtOnceAndKeepsTheRestFindable) {
    list_.Append("/v/d.avi", "1.00 KB");
    list_.Append("/v/e.avi", "1.00 KB");
    list_.SetOutputFile(1, "/out/b.wmv");
    list_.SetOutputFile(4, "/out/e.wmv");
    // Row 3 is d. Once b and c are gone it stands at 1, and of the two outputs just the one on e
    // is left.
    list_.Select(3);
    observer_.events.clear();

    const int removed = list_.RemoveIf(
        [](const VideoRow& row) { return row.source == "/v/b.avi" || row.source == "/v/c.avi"; });

    EXPECT_EQ(removed, 2);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"/v/a.avi", "/v/d.avi", "/v/e.avi"}));
    // Every row behind the removed ones is found at its new place.
    EXPECT_EQ(list_.Find("/v/a.avi"), 0);
    EXPECT_EQ(list_.Find("/v/d.avi"), 1);
    EXPECT_EQ(list_.Find("/v/e.avi"), 2);
    EXPECT_EQ(list_.Find("/v/b.avi"), -1);
    EXPECT_EQ(list_.Selected(), 1) << "the selection follows its row";
    EXPECT_EQ(list_.OutputCount(), 1);
    // When several rows go at once, the observer is told to empty its view and take the remaining
    // rows as one range, then where the selection is now. This spares it one report per removed
    // row.
    EXPECT_EQ(observer_.events,
              (std::vector<std::string>{"cleared", "inserted 0..2", "selected 1"}));

    // The selected row itself going clears the selection; one row is one removal.
    observer_.events.clear();
    // A single match is reported like an ordinary Remove, with the row's index.
    EXPECT_EQ(list_.RemoveIf([](const VideoRow& row) { return row.source == "/v/d.avi"; }), 1);
    EXPECT_EQ(list_.Selected(), -1);
    EXPECT_EQ(observer_.events, (std::vector<std::string>{"removed 1", "selected -1"}));
    // A condition that matches no row returns 0.
    EXPECT_EQ(list_.RemoveIf([](const VideoRow&) { return false; }), 0);
}

}  // namespace
}  // namespace quillon
