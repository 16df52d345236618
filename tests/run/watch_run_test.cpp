// A watched folder through the engine, against the fake encoder: what is
// there and what comes converts once each, into the output folder (the
// tree mirrored when recursive); a restart converts nothing twice and a
// replaced source converts again; the watch's own outputs are never
// sources; what cannot be watched is said with its reason; and the poll
// tick runs while watching only.

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "engine_fixture.h"
#include "state_home.h"
#include "status_bar.h"
#include "watch/seen_record.h"
#include "watch/watch_plan.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

namespace fs = std::filesystem;

constexpr std::chrono::milliseconds kSettle{150};

class WatchRunTest : public EngineFixture {
protected:
    WatchRunTest() : state_(dir.MakeDir("state")) {}

    CommandResult Watch(bool recursive = false, const std::string& output = {}) {
        WatchRequest request;
        request.folder = sources;
        request.outputFolder = output.empty() ? outputs : output;
        request.recursive = recursive;
        request.settle = kSettle;
        return engine.StartWatch(request);
    }

    // A source as a copier leaves it: made, written, closed.
    std::string Source(const std::string& below, const std::string& script = "output 100\n") {
        fs::create_directories(PathOf(dir.File("videos/" + below)).parent_path());
        return dir.Write("videos/" + below, script);
    }

    // How many times the encoder ran on source (the fake encoder counts).
    int Runs(const std::string& source) const {
        const std::string counter = source + ".count";
        return Exists(counter) ? std::stoi(ReadFile(counter)) : 0;
    }

    // Ticks as the window's timer would, for a while.
    void TickFor(std::chrono::milliseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until) {
            window.Tick(engine);
            std::this_thread::sleep_for(5ms);
        }
    }

    // Ticks until path exists and no run is under way.
    bool ConvertedTo(const std::string& path) {
        return TickUntil([&] { return Exists(path) && !engine.RunActive(); });
    }

    StateHome state_;
};

TEST_F(WatchRunTest, ConvertsWhatIsThereThenEachNewVideoOnce) {
    const std::string there = Source("there.avi");
    dir.Write("videos/notes.txt", "not a video");
    ASSERT_TRUE(Watch().done);
    EXPECT_TRUE(window.timerEnabled) << "a watch looks at its folder at every tick";
    ASSERT_TRUE(engine.WatchStatus());
    EXPECT_EQ(EnglishText(*engine.WatchStatus()), "Watching " + sources);
    ASSERT_TRUE(ConvertedTo(Output("there.wmv")));

    // One written in place, one moved in from elsewhere.
    const std::string written = Source("written.avi");
    const std::string outside = dir.Write("moved.avi", "output 100\n");
    const std::string moved = dir.File("videos/moved.avi");
    fs::rename(PathOf(outside), PathOf(moved));
    ASSERT_TRUE(ConvertedTo(Output("written.wmv")));
    ASSERT_TRUE(ConvertedTo(Output("moved.wmv")));
    TickFor(kSettle * 4);

    EXPECT_EQ(Runs(there), 1);
    EXPECT_EQ(Runs(written), 1);
    EXPECT_EQ(Runs(moved), 1);
    EXPECT_THAT(FilesIn(outputs), ElementsAre("moved.wmv", "there.wmv", "written.wmv"));
    ASSERT_EQ(engine.Videos().Count(), 3);
    for (const VideoRow& row : engine.Videos().Rows()) {
        EXPECT_TRUE(row.fromWatch) << row.source;
        EXPECT_EQ(row.state, RowState::Done) << row.source;
    }
    EXPECT_TRUE(window.Messages().empty()) << "the watch's runs end without a box";
    // Each converted video is in the record, in the state folder.
    const std::string record =
        dir.File("state/Quillon/" + SeenRecordName(WithoutTrailingSeparator(sources)));
    const SeenRecordRead read = LoadSeenRecord(record);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.record.Size(), 3u);

    engine.StopWatch();
    EXPECT_FALSE(engine.WatchStatus());
    EXPECT_FALSE(window.timerEnabled) << "nothing left to tick for";
    Source("after.avi");
    TickFor(kSettle * 3);
    EXPECT_FALSE(Exists(Output("after.wmv"))) << "no longer watched";
}

TEST_F(WatchRunTest, ARestartConvertsNothingTwiceAndAReplacedSourceAgain) {
    const std::string video = Source("a.avi");
    ASSERT_TRUE(Watch().done);
    ASSERT_TRUE(ConvertedTo(Output("a.wmv")));
    engine.StopWatch();
    engine.Close();

    RecordingWindow nextWindow;
    ConversionEngine next(nextWindow);
    next.Open(dir.File("program/quillon"), std::string());
    WatchRequest request;
    request.folder = sources;
    request.outputFolder = outputs;
    request.settle = kSettle;
    ASSERT_TRUE(next.StartWatch(request).done);
    const auto tickFor = [&](std::chrono::milliseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until) {
            nextWindow.Tick(next);
            std::this_thread::sleep_for(5ms);
        }
    };
    tickFor(kSettle * 4);
    EXPECT_EQ(Runs(video), 1) << "converted before the restart";
    EXPECT_TRUE(nextWindow.runsEnded.empty());

    // Another file under the same name: new, and its output gets a new name.
    Source("a.avi", "output 200\n");
    ASSERT_TRUE(PollUntil([&] {
        nextWindow.Tick(next);
        return Exists(Output("a-1.wmv")) && !next.RunActive();
    }));
    EXPECT_EQ(ReadFile(Output("a.wmv")).size(), 100u);
    EXPECT_EQ(ReadFile(Output("a-1.wmv")).size(), 200u);
    next.Close();
}

TEST_F(WatchRunTest, ASourceReplacedWhileItConvertsConvertsAgainAfter) {
    // The marker tells that the encoder has read its script (the first file).
    const std::string marker = dir.File("first-read");
    const std::string video = Source("a.avi", "pid " + marker + "\nsleep 400\noutput 100\n");
    ASSERT_TRUE(Watch().done);
    ASSERT_TRUE(TickUntil([&] { return Exists(marker); }));
    // Another file under its name while the first converts.
    const std::string replaced = sources + "/a.avi.new";
    dir.Write("videos/a.avi.new", "output 200\n");
    fs::rename(PathOf(replaced), PathOf(video));
    ASSERT_TRUE(ConvertedTo(Output("a-1.wmv")));
    TickFor(kSettle * 3);
    EXPECT_EQ(ReadFile(Output("a.wmv")).size(), 100u);
    EXPECT_EQ(ReadFile(Output("a-1.wmv")).size(), 200u);
    EXPECT_EQ(Runs(video), 2) << "the first file once, the one that took its name once";
    // What the record holds is the file as it is now.
    const SeenRecordRead read = LoadSeenRecord(
        dir.File("state/Quillon/" + SeenRecordName(WithoutTrailingSeparator(sources))));
    EXPECT_TRUE(read.record.Converted(video, *ReadFileStamp(video)));
}

TEST_F(WatchRunTest, TheWatchsRowsComeBackMarkedWithTheKeptList) {
    engine.Restore();
    Source("a/x.avi");
    ASSERT_TRUE(Watch(true).done);
    ASSERT_TRUE(ConvertedTo(Output("a/x.wmv")));
    engine.Close();
    RecordingWindow nextWindow;
    ConversionEngine next(nextWindow);
    EXPECT_EQ(next.Restore().rows, 1);
    ASSERT_EQ(next.Videos().Count(), 1);
    EXPECT_TRUE(next.Videos().Row(0).fromWatch);
    EXPECT_EQ(next.Videos().Row(0).place, "a");
    EXPECT_EQ(next.Videos().Row(0).state, RowState::Done);
    next.Close();
}

TEST_F(WatchRunTest, ATreeIsMirroredWithFoldersMadeWhileWatching) {
    Source("a/x.avi");
    ASSERT_TRUE(Watch(true).done);
    ASSERT_TRUE(ConvertedTo(Output("a/x.wmv")));
    // A folder made while watching, with a video in a folder below it.
    fs::create_directories(PathOf(dir.File("videos/new/deeper")));
    TickFor(20ms);
    Source("new/deeper/y.avi");
    ASSERT_TRUE(ConvertedTo(Output("new/deeper/y.wmv")));
    EXPECT_EQ(engine.Videos().Row(1).place, "new/deeper");
}

TEST_F(WatchRunTest, OutputsInsideTheWatchedFolderAreNeverSources) {
    const std::string inside = sources + "/converted";
    Source("converted/already-there.avi");  // in the output folder: never a source
    Source("a.avi", "sleep 200\noutput 100\n");
    ASSERT_TRUE(Watch(true, inside).done);
    ASSERT_TRUE(ConvertedTo(inside + "/a.wmv"));
    TickFor(kSettle * 4);
    EXPECT_EQ(engine.Videos().Count(), 1);
    EXPECT_EQ(Runs(dir.File("videos/converted/already-there.avi")), 0);
    // No output of an output, nor of a temporary file.
    EXPECT_THAT(FilesIn(inside), ElementsAre("a.wmv", "already-there.avi"));
}

TEST_F(WatchRunTest, AFileDeletedBeforeItSettlesIsForgotten) {
    ASSERT_TRUE(Watch().done);
    TickFor(20ms);
    const std::string gone = Source("gone.avi");
    TickFor(kSettle / 3);
    fs::remove(PathOf(gone));
    TickFor(kSettle * 4);
    EXPECT_EQ(engine.Videos().Count(), 0);
    EXPECT_TRUE(window.watchProblems.empty());
    EXPECT_TRUE(window.runsEnded.empty());
}

TEST_F(WatchRunTest, AWatchedVideoThatFailsHoldsNothingAndIsNotRecorded) {
    engine.SetKeepGoing(false);
    const std::string bad = Source("bad.avi", "print broken\\n\nexit 1\n");
    const std::string good = Source("good.avi");
    ASSERT_TRUE(Watch().done);
    ASSERT_TRUE(ConvertedTo(Output("good.wmv")));
    TickFor(kSettle * 2);
    EXPECT_FALSE(window.held) << "nobody sits before a watch's run";
    EXPECT_TRUE(window.Messages().empty());
    const int failed = engine.Videos().Find(bad);
    ASSERT_GE(failed, 0);
    EXPECT_EQ(engine.Videos().Row(failed).state, RowState::Failed);
    EXPECT_EQ(Runs(bad), 2) << "tried, and tried again as a run does";
    const SeenRecordRead read = LoadSeenRecord(
        dir.File("state/Quillon/" + SeenRecordName(WithoutTrailingSeparator(sources))));
    EXPECT_FALSE(read.record.Converted(bad, *ReadFileStamp(bad)));
    EXPECT_TRUE(read.record.Converted(good, *ReadFileStamp(good)));
}

TEST_F(WatchRunTest, TheUsersRunLeavesTheWatchsRowsToTheWatch) {
    const std::string mine = dir.Write("mine.avi", "sleep 300\noutput 100\n");
    engine.AddVideo(mine);
    const std::string mineOut = dir.MakeDir("mine-out");
    ASSERT_TRUE(Watch().done);
    window.folderChoice = mineOut;
    window.ClickConvert(engine);
    ASSERT_TRUE(engine.RunActive());
    Source("watched.avi");
    ASSERT_TRUE(ConvertedTo(Output("watched.wmv")));
    EXPECT_TRUE(Exists(mineOut + "/mine.wmv")) << "the user's run went first";
    EXPECT_FALSE(Exists(mineOut + "/watched.wmv"));
    EXPECT_FALSE(Exists(Output("mine.wmv")));
}

TEST_F(WatchRunTest, ARecordThatCannotBeReadIsSaidAndNeverWrittenOver) {
    const std::string record =
        dir.File("state/Quillon/" + SeenRecordName(WithoutTrailingSeparator(sources)));
    fs::create_directories(PathOf(dir.File("state/Quillon")));
    dir.Write("state/Quillon/" + SeenRecordName(WithoutTrailingSeparator(sources)),
              "not a record\n");
    Source("a.avi");
    const CommandResult started = Watch();
    EXPECT_FALSE(started.done);
    ASSERT_TRUE(started.message);
    EXPECT_EQ(started.message->kind, MessageKind::WatchFailed);
    EXPECT_EQ(started.message->reason.kind, ReasonKind::SeenRecordUnreadable);
    EXPECT_THAT(EnglishText(*started.message), HasSubstr("cannot read the record"));
    EXPECT_FALSE(engine.Watching());
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(ReadFile(record), "not a record\n");
}

TEST_F(WatchRunTest, AFolderThatIsNotThereIsSaid) {
    WatchRequest request;
    request.folder = dir.File("no-such-folder");
    request.outputFolder = outputs;
    const CommandResult started = engine.StartWatch(request);
    EXPECT_FALSE(started.done);
    ASSERT_TRUE(started.message);
    EXPECT_EQ(started.message->kind, MessageKind::WatchFailed);
    EXPECT_EQ(started.message->path, request.folder);
    EXPECT_FALSE(engine.Watching());
}

// Watch a Folder while none is on, Stop Watching while one is; the
// direction holds while watching, and comes back after.
TEST_F(WatchRunTest, TheTableOffersAWatchOrItsEndAndHoldsTheDirectionMeanwhile) {
    const auto offered = [&] {
        const Availability on = engine.Available();
        return std::vector<bool>{on(Command::WatchFolder), on(Command::StopWatching),
                                 on(Command::Direction)};
    };
    EXPECT_EQ(offered(), (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(Watch().done);
    EXPECT_EQ(offered(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(engine.SetDirection(ConvertDirection::WmvToAvi)) << "the guard holds too";
    EXPECT_TRUE(engine.SetDirection(engine.Current().direction)) << "the same one is no change";
    Source("a.avi", "sleep 300\noutput 100\n");
    ASSERT_TRUE(TickUntil([&] { return engine.RunActive(); }));
    EXPECT_EQ(offered(), (std::vector<bool>{false, true, false}))
        << "Stop Watching during the watch's run too";
    engine.StopWatch();
    ASSERT_TRUE(TickUntil([&] { return !engine.RunActive(); }))
        << "the video converting goes on to its end";
    EXPECT_EQ(offered(), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(Exists(Output("a.wmv")));
}

// The status panel says the watch whenever no video of it converts.
TEST_F(WatchRunTest, TheStatusBarSaysWatchingUnlessAVideoConverts) {
    StatusBarModel model(engine);
    const auto status = [&] {
        const std::optional<Message> shown = model.View().status;
        return shown ? EnglishText(*shown) : std::string();
    };
    model.Restored(2);
    EXPECT_EQ(status(), "Restored 2 videos from the last session");
    ASSERT_TRUE(Watch().done);
    EXPECT_EQ(status(), "Watching " + WithoutTrailingSeparator(sources));
    Source("a.avi", "sleep 300\noutput 100\n");
    ASSERT_TRUE(TickUntil([&] { return engine.Batch().converting.size() == 1; }));
    model.RunStarted();  // as a window does at RunActiveChanged(true)
    EXPECT_EQ(status(), "\"a.avi\" converting");
    ASSERT_TRUE(ConvertedTo(Output("a.wmv")));
    EXPECT_EQ(status(), "Watching " + WithoutTrailingSeparator(sources));
    engine.StopWatch();
    EXPECT_EQ(status(), "");
}

// The watch kept with the settings comes back at the next start.
class WordStore : public SettingsStore {
public:
    std::map<std::string, std::string, std::less<>> words;
    std::map<std::string, std::int64_t, std::less<>> numbers;
    std::map<std::string, bool, std::less<>> flags;
    std::optional<bool> ReadFlag(std::string_view key) const override {
        const auto found = flags.find(key);
        return found == flags.end() ? std::nullopt : std::optional<bool>(found->second);
    }
    std::optional<std::int64_t> ReadNumber(std::string_view key) const override {
        const auto found = numbers.find(key);
        return found == numbers.end() ? std::nullopt : std::optional<std::int64_t>(found->second);
    }
    std::optional<std::string> ReadWord(std::string_view key) const override {
        const auto found = words.find(key);
        return found == words.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void WriteFlag(std::string_view key, bool value) override { flags[std::string(key)] = value; }
    void WriteNumber(std::string_view key, std::int64_t value) override {
        numbers[std::string(key)] = value;
    }
    void WriteWord(std::string_view key, const std::string& value) override {
        words[std::string(key)] = value;
    }
};

TEST_F(WatchRunTest, TheWatchResumesAtTheNextStartUntilStopped) {
    WordStore store;
    engine.UseSettings(&store);
    EXPECT_FALSE(engine.ResumeWatch().done) << "nothing kept yet";
    ASSERT_TRUE(Watch(true).done);
    engine.Close();

    for (const bool stopFirst : {false, true}) {
        RecordingWindow nextWindow;
        ConversionEngine next(nextWindow);
        next.UseSettings(&store);
        const CommandResult resumed = next.ResumeWatch();
        EXPECT_EQ(resumed.done, !stopFirst);
        if (resumed.done) {
            ASSERT_EQ(next.Watches().size(), 1u);
            EXPECT_EQ(next.Watches()[0].folder, WithoutTrailingSeparator(sources));
            EXPECT_EQ(next.Watches()[0].outputFolder, WithoutTrailingSeparator(outputs));
            EXPECT_TRUE(next.Watches()[0].recursive);
            EXPECT_EQ(next.Watches()[0].settle, kSettle);
            next.StopWatch();
        }
        next.Close();
    }
}

// A video converting when its watch ends is still recorded when it ends:
// the folder watched again does not convert it twice.
TEST_F(WatchRunTest, AVideoConvertingWhenTheWatchStopsIsRecordedAndNotConvertedAgain) {
    const std::string started = dir.File("started");
    const std::string video = Source("a.avi", "pid " + started + "\nsleep 400\noutput 100\n");
    ASSERT_TRUE(Watch().done);
    ASSERT_TRUE(TickUntil([&] { return Exists(started); }));
    engine.StopWatch();
    ASSERT_TRUE(ConvertedTo(Output("a.wmv")));
    ASSERT_TRUE(Watch().done);
    TickFor(kSettle * 6);
    EXPECT_EQ(Runs(video), 1) << "converted once already";
    EXPECT_FALSE(Exists(Output("a-1.wmv")));
}

// The folder chooser of a Convert was open when the watch's run began: the
// click is not lost, and the user's videos convert once the watch's run ends.
TEST_F(WatchRunTest, AConvertChosenWhileTheWatchStartsItsRunStartsAfterIt) {
    const std::string mine = dir.Write("mine.avi", "output 100\n");
    engine.AddPaths({mine});
    Source("a.avi", "sleep 300\noutput 100\n");
    ASSERT_TRUE(Watch().done);
    ASSERT_TRUE(engine.ReadyToStart().done);
    ASSERT_TRUE(TickUntil([&] { return engine.RunActive(); }));
    const std::string elsewhere = dir.MakeDir("elsewhere");
    EXPECT_TRUE(engine.Start(elsewhere).done);
    ASSERT_TRUE(TickUntil([&] { return Exists(elsewhere + "/mine.wmv") && !engine.RunActive(); }));
    EXPECT_TRUE(Exists(Output("a.wmv")));
    EXPECT_EQ(Runs(mine), 1);
}

// A watched video the user stopped goes back to the watch at the next
// Convert, into the watch's own folder.
TEST_F(WatchRunTest, AWatchedVideoTheUserStoppedConvertsAtTheNextConvert) {
    const std::string started = dir.File("started");
    Source("a.avi", "pid " + started + "\nsleep 300\noutput 100\n");
    ASSERT_TRUE(Watch().done);
    ASSERT_TRUE(TickUntil([&] { return Exists(started); }));
    engine.Stop();
    ASSERT_EQ(engine.Videos().Row(0).state, RowState::Stopped);
    TickFor(kSettle * 3);
    EXPECT_FALSE(Exists(Output("a.wmv"))) << "a stop is not undone by itself";
    ASSERT_TRUE(engine.ReadyToStart().done);
    EXPECT_TRUE(engine.Start(dir.MakeDir("chosen")).done);
    EXPECT_TRUE(ConvertedTo(Output("a.wmv")));
    EXPECT_FALSE(Exists(dir.File("chosen/a.wmv")));
}

// A record that cannot be written ends its watch, with the reason: a watch
// that could not tell what it converted would convert it again next time.
TEST_F(WatchRunTest, ARecordThatCannotBeWrittenEndsTheWatchAndSaysWhy) {
    const std::string records = dir.MakeDir("records");
    WatchRequest request;
    request.folder = sources;
    request.outputFolder = outputs;
    request.settle = kSettle;
    request.recordFile = records + "/w.seen";
    ASSERT_TRUE(engine.StartWatch(request).done);
    // Where the record goes is not a folder any more.
    fs::remove_all(PathOf(records));
    dir.Write("records", "a file");
    Source("a.avi");
    ASSERT_TRUE(ConvertedTo(Output("a.wmv")));
    EXPECT_FALSE(engine.Watching());
    ASSERT_FALSE(window.watchProblems.empty());
    const Message& told = window.watchProblems.back();
    EXPECT_EQ(told.kind, MessageKind::WatchFailed);
    EXPECT_EQ(told.reason.kind, ReasonKind::SeenRecordUnwritable);
    EXPECT_EQ(told.reason.path, request.recordFile);
    EXPECT_THAT(EnglishText(told), HasSubstr("cannot write the record of converted videos"));
}

// Watched again while its video converts: the video, unchanged, is not
// offered a second time.
TEST_F(WatchRunTest, AFolderWatchedAgainWhileItsVideoConvertsDoesNotConvertItTwice) {
    const std::string started = dir.File("started");
    const std::string video = Source("a.avi", "pid " + started + "\nsleep 600\noutput 100\n");
    ASSERT_TRUE(Watch().done);
    ASSERT_TRUE(TickUntil([&] { return Exists(started); }));
    engine.StopWatch();
    ASSERT_TRUE(Watch().done);
    ASSERT_TRUE(ConvertedTo(Output("a.wmv")));
    TickFor(kSettle * 8);
    EXPECT_EQ(Runs(video), 1) << "an unchanged source";
    EXPECT_FALSE(Exists(Output("a-1.wmv")));
}

}  // namespace
}  // namespace quillon::test
