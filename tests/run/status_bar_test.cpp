// What the status bar of either window says during and after real runs
// (the window model over the core, with the fake encoder), in English: the
// videos converting now and only those, where the batch stands, and how
// the run ended.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "engine_fixture.h"
#include "run_notice.h"
#include "status_bar.h"

namespace quillon::test {
namespace {

std::string Words(const std::optional<Message>& message) {
    return message ? EnglishText(*message) : std::string();
}

struct Video {
    const char* name;
    const char* script;
};

struct StatusCase {
    std::string name;
    std::vector<Video> videos;
    int simultaneous = 1;
    bool keepGoing = false;
    // What happens before the status bar is read; true once its moment is there.
    std::function<bool(ConversionEngine&, RecordingWindow&)> until;
    std::string status;
    std::string statusShort;
    std::string batch;  // the start of the batch panel's words
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusBarTest : public EngineFixture, public ::testing::WithParamInterface<StatusCase> {};

const char* kHang = "output 10\nhang\n";
const char* kFail = "print bad input\\n\nexit 1\n";
const char* kQuick = "output 10\nexit 0\n";

int Converting(const ConversionEngine& engine) {
    return static_cast<int>(engine.Batch().converting.size());
}

TEST_P(StatusBarTest, SaysWhatIsHappeningNow) {
    const StatusCase& c = GetParam();
    ASSERT_TRUE(engine.SetSimultaneous(c.simultaneous));
    ASSERT_TRUE(engine.SetKeepGoing(c.keepGoing));
    for (const Video& video : c.videos) AddVideo(video.name, video.script);
    window.holdBoxesOpen = true;  // a failure's box stays open: the run holds
    window.ClickConvert(engine);
    StatusBarModel model(engine);
    ASSERT_TRUE(TickUntil([&] { return c.until(engine, window); }));
    const StatusBarView view = model.View();
    EXPECT_EQ(Words(view.status), c.status);
    EXPECT_EQ(Words(view.statusShort), c.statusShort);
    EXPECT_EQ(Words(view.batch).substr(0, c.batch.size()), c.batch);
    EXPECT_TRUE(view.progressShown);
    engine.Stop();
}

INSTANTIATE_TEST_SUITE_P(
    During, StatusBarTest,
    ::testing::Values(
        StatusCase{"OneConverting",
                   {{"a.avi", kHang}, {"b.avi", kQuick}},
                   1,
                   false,
                   [](ConversionEngine& e, RecordingWindow&) { return Converting(e) == 1; },
                   "\"a.avi\" converting",
                   "",
                   "1 of 2"},
        // Two at once: both named, and the batch is where the run stands,
        // not a list of row numbers.
        StatusCase{"TwoAtOnceNamesBoth",
                   {{"a.avi", kHang}, {"b.avi", kHang}, {"c.avi", "hang\n"}},
                   2,
                   false,
                   [](ConversionEngine& e, RecordingWindow&) { return Converting(e) == 2; },
                   "2 converting: a.avi, b.avi",
                   "2 converting",
                   "2 of 3"},
        // Keep Going off: the box over a failure names no video behind it.
        StatusCase{"AHeldFailureNamesNoVideo",
                   {{"bad.avi", kFail}, {"b.avi", kQuick}},
                   1,
                   false,
                   [](ConversionEngine&, RecordingWindow& w) { return w.held.has_value(); },
                   "",
                   "",
                   "1 of 2"},
        // Keep Going on, two at once: the one that failed is not named,
        // the one converting is.
        StatusCase{"AFailedVideoIsNamedNoMore",
                   {{"bad.avi", kFail}, {"long1.avi", kHang}, {"c.avi", kHang}},
                   2,
                   true,
                   [](ConversionEngine& e, RecordingWindow&) {
                       return e.Videos().Row(0).state == RowState::Failed && Converting(e) == 2;
                   },
                   "2 converting: long1.avi, c.avi",
                   "2 converting",
                   "3 of 3"}),
    CaseName());

TEST_F(EngineFixture, AStoppedRunIsAnnouncedAsStoppedNeverAsFinished) {
    for (const char* name : {"a.avi", "b.avi"}) AddVideo(name, kQuick);
    for (const char* name : {"c.avi", "d.avi", "e.avi"}) AddVideo(name, kHang);
    window.ClickConvert(engine);
    ASSERT_TRUE(TickUntil([&] { return engine.Videos().Row(2).state == RowState::Converting; }));
    engine.Stop();
    RunToEnd();

    StatusBarModel model(engine);
    const StatusBarView view = model.View();
    EXPECT_FALSE(view.status);
    EXPECT_FALSE(view.progressShown);
    const std::string line = Words(view.batch);
    EXPECT_EQ(line.substr(0, line.rfind(" \u00b7 ")),
              "Stopped: 2 converted \u00b7 3 not converted");
    ASSERT_EQ(window.runsEnded.size(), 1u);
    const RunNotice notice = NoticeOf(window.runsEnded.front());
    EXPECT_EQ(EnglishText(notice.title), "Conversion stopped");
    EXPECT_EQ(EnglishText(notice.body), "Stopped: 2 converted, 3 not converted");
    // The user stopped it: no end box claims anything.
    EXPECT_TRUE(window.Messages().empty());
}

TEST_F(EngineFixture, SkippedVideosAreCountedInTheEndBoxAndTheNotice) {
    AddVideo("one.avi", kQuick);
    AddVideo("two.avi", kQuick);
    dir.Write("out/one.wmv", "made before");
    ASSERT_TRUE(engine.SetOnExists(OnExists::Skip));
    Convert();
    EXPECT_EQ(window.Messages(), std::vector<std::string>({"1 video converted, 1 skipped."}));
    const RunNotice notice = NoticeOf(window.runsEnded.front());
    EXPECT_EQ(EnglishText(notice.title), "Conversion finished");
    EXPECT_EQ(EnglishText(notice.body), "1 converted, 1 skipped");
}

TEST_F(EngineFixture, TheRestoredListIsSaidUntilARunStarts) {
    AddVideo("a.avi", kQuick);
    StatusBarModel model(engine);
    EXPECT_FALSE(model.View().status) << "nothing to say at a start without a kept list";
    model.Restored(12);
    EXPECT_EQ(Words(model.View().status), "Restored 12 videos from the last session");
    // An add says how far it is, then the restored list is said again.
    AddProgress adding;
    adding.done = 1;
    adding.total = 40000;
    adding.finished = false;
    model.Adding(adding);
    EXPECT_EQ(Words(model.View().status), "Adding 1 of 40,000 ...");
    model.Adding(AddProgress{});
    EXPECT_EQ(Words(model.View().status), "Restored 12 videos from the last session");
    model.RunStarted();
    Convert();
    EXPECT_FALSE(model.View().status);
}

}  // namespace
}  // namespace quillon::test
