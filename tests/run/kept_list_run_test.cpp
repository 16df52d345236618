// The list kept between starts, through the engine: what a start brings
// back, how often the list is written, a kept list that cannot be read,
// Remember the List turned off, and a Quillon killed in the middle of a
// batch.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <map>

#include "engine_fixture.h"
#include "kept/kept_list.h"
#include "run_driver.h"
#include "state_home.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// The settings of a window, in memory.
class FlagStore : public SettingsStore {
public:
    std::map<std::string, bool, std::less<>> flags;
    std::optional<bool> ReadFlag(std::string_view key) const override {
        const auto found = flags.find(key);
        return found == flags.end() ? std::nullopt : std::optional<bool>(found->second);
    }
    std::optional<std::int64_t> ReadNumber(std::string_view) const override { return {}; }
    std::optional<std::string> ReadWord(std::string_view) const override { return {}; }
    void WriteFlag(std::string_view key, bool value) override { flags[std::string(key)] = value; }
    void WriteNumber(std::string_view, std::int64_t) override {}
    void WriteWord(std::string_view, const std::string&) override {}
};

// An engine whose state folder is the test's own, and whose kept list is
// written by a clock the test moves.
class KeptListTest : public EngineFixture {
protected:
    KeptListTest() : state_(dir.MakeDir("state")) {
        engine.SetKeptListClock([this] { return now; });
    }
    // The engine's last write (at its close) happens while this test's
    // clock and state folder still exist: never into the user's own folder.
    ~KeptListTest() override {
        engine.Close();
        engine.SetKeptListClock([] { return std::chrono::steady_clock::now(); });
    }

    std::string KeptFile() const { return dir.File("state/Quillon/kept-list"); }

    KeptList Kept() const {
        const KeptListRead read = ReadKeptList(ReadFile(KeptFile()));
        EXPECT_TRUE(read.ok) << read.error;
        return read.list;
    }

    // Writes a kept list as an earlier session would have left it.
    void Keep(const std::vector<KeptRow>& rows) const {
        std::filesystem::create_directories(dir.File("state/Quillon"));
        KeptList list;
        list.rows = rows;
        dir.Write("state/Quillon/kept-list", KeptListText(list));
    }

    // The window's timer, 100 ms a tick, until the run is over and the list written.
    void RunAndKeep() {
        ASSERT_TRUE(PollUntil([&] {
            if (!Running()) return true;
            now += 100ms;
            window.Tick(engine);
            return false;
        })) << "the run did not end, or the list was never written";
    }

    std::string Source(const std::string& name, const std::string& script = "output 100\n") {
        return dir.Write("videos/" + name, script);
    }

    StateHome state_;
    std::chrono::steady_clock::time_point now{};
};

KeptRow Row(std::string source, RowState state, std::string output = {}, Reason reason = {}) {
    KeptRow row;
    row.source = std::move(source);
    row.state = state;
    row.output = std::move(output);
    row.reason = std::move(reason);
    row.bytes = 123;
    return row;
}

std::vector<RowState> States(const VideoList& videos) {
    std::vector<RowState> states;
    for (const VideoRow& row : videos.Rows()) states.push_back(row.state);
    return states;
}

TEST_F(KeptListTest, WritesSoonAfterAChangeButAtMostOnceASecond) {
    EXPECT_EQ(engine.Restore().rows, 0) << "a first start has nothing to bring back";
    EXPECT_FALSE(window.timerEnabled) << "nothing to write: no tick is asked for";

    // 100 videos added one at a time, the window's timer ticking between
    // them, over two seconds.
    for (int i = 0; i < 100; ++i) {
        engine.AddVideo(Source("v" + std::to_string(i) + ".avi"));
        EXPECT_TRUE(window.timerEnabled) << "a change to write asks for the tick";
        now += 20ms;
        window.Tick(engine);
    }
    // At the first tick after the first change, then once a second.
    EXPECT_EQ(engine.KeptListWrites(), 2);
    EXPECT_EQ(Kept().rows.size(), 51u);

    // The last write was at 1.02 s.
    now += 19ms;
    window.Tick(engine);
    EXPECT_EQ(engine.KeptListWrites(), 2) << "written again before a second passed";
    now += 1ms;
    window.Tick(engine);
    EXPECT_EQ(engine.KeptListWrites(), 3);
    EXPECT_EQ(Kept().rows.size(), 100u);
    EXPECT_FALSE(window.timerEnabled) << "all written: the tick stops";

    for (int i = 0; i < 5; ++i) {
        now += 2s;
        window.Tick(engine);
    }
    EXPECT_EQ(engine.KeptListWrites(), 3) << "nothing changed, nothing written";

    // The last change goes to the disk at the end, however soon after the write before.
    engine.Select(0);
    engine.Remove();
    engine.Close();
    EXPECT_EQ(engine.KeptListWrites(), 4);
    EXPECT_EQ(Kept().rows.size(), 99u);
}

TEST_F(KeptListTest, EachRowsEndIsWritten) {
    engine.Restore();
    const std::string good = Source("good.avi");
    const std::string bad = Source("bad.avi", "print broken\\n\nexit 1\n");
    engine.AddVideo(good);
    engine.AddVideo(bad);
    engine.SetKeepGoing(true);
    window.ClickConvert(engine);
    RunAndKeep();
    const KeptList kept = Kept();
    ASSERT_EQ(kept.rows.size(), 2u);
    EXPECT_EQ(kept.rows[0].state, RowState::Done);
    EXPECT_EQ(kept.rows[0].output, Output("good.wmv"));
    EXPECT_EQ(kept.rows[1].state, RowState::Failed);
    EXPECT_EQ(kept.rows[1].reason, engine.Videos().Row(1).reason);
    EXPECT_FALSE(kept.rows[1].reason.Empty());
}

// What comes back of each kept row, against what is on the disk now; files
// named on the command line come after the kept rows.
TEST_F(KeptListTest, AStartBringsBackWhatTheFilesAllow) {
    const std::string converted = Source("converted.avi");
    const std::string outputGone = Source("output-gone.avi");
    const std::string sourceGone = dir.File("videos/source-gone.avi");
    const std::string failed = Source("failed.avi");
    const std::string converting = Source("converting.avi");
    const std::string later = Source("later.avi");
    dir.Write("out/converted.wmv", "a video");
    const Reason exitCode{ReasonKind::EncoderExitCode, {}, {}, 1};
    Keep({
        Row(converted, RowState::Done, Output("converted.wmv")),
        Row(outputGone, RowState::Done, Output("output-gone.wmv")),
        Row(sourceGone, RowState::Waiting), Row(failed, RowState::Failed, {}, exitCode),
        Row(converting, RowState::Converting),
        Row(converted, RowState::Waiting),  // a second row of one source is one video
    });

    const ConversionEngine::Restored restored = engine.Restore();
    engine.AddPaths({later, converted});

    EXPECT_EQ(restored.rows, 5);
    ASSERT_TRUE(restored.status);
    EXPECT_EQ(EnglishText(*restored.status), "Restored 5 videos from the last session");
    EXPECT_FALSE(restored.problem);
    const VideoList& videos = engine.Videos();
    ASSERT_EQ(videos.Count(), 6);
    EXPECT_THAT(States(videos),
                ElementsAre(RowState::Done, RowState::Waiting, RowState::Failed, RowState::Failed,
                            RowState::Waiting, RowState::Waiting));
    EXPECT_EQ(videos.Row(0).output, Output("converted.wmv"));
    EXPECT_EQ(videos.Row(1).output, "");
    EXPECT_EQ(videos.Row(2).source, sourceGone);
    EXPECT_THAT(EnglishText(videos.Row(2).reason), HasSubstr("No such file or directory"));
    EXPECT_EQ(videos.Row(2).sizeText, "123 Bytes") << "the size it had";
    EXPECT_EQ(videos.Row(3).reason, exitCode);
    EXPECT_EQ(videos.Row(5).source, later);
    EXPECT_EQ(videos.OutputCount(), 1);
    EXPECT_TRUE(engine.AvailableFor(0)(Command::PlayOutput));
    EXPECT_THAT(window.runLog, testing::Contains(HasSubstr("restored as failed")));
}

TEST_F(KeptListTest, NamesOfAnyBytesComeBackAsTheyWere) {
    engine.Restore();
    std::vector<std::string> named;
    for (const std::string name : {"tab\there.avi", "line\nbreak.avi", "back\\slash\\n.avi",
                                   "cr\rhere.avi", "\xC3\xA9t\xC3\xA9.avi"}) {
        named.push_back(Source(name));
        engine.AddVideo(named.back());
    }
    window.ClickConvert(engine);
    RunAndKeep();
    engine.Close();

    RecordingWindow otherWindow;
    ConversionEngine other(otherWindow);
    EXPECT_EQ(other.Restore().rows, 5);
    ASSERT_EQ(other.Videos().Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const VideoRow& row = other.Videos().Row(i);
        EXPECT_EQ(row.source, named[static_cast<std::size_t>(i)]);
        EXPECT_EQ(row.state, RowState::Done) << row.source;
        EXPECT_EQ(row.output, engine.Videos().Row(i).output);
        EXPECT_TRUE(Exists(row.output)) << row.output;
    }
    other.Close();
}

// A kept list that cannot be read is moved aside, never over an earlier
// one, and never written over: the user can still look at it.
TEST_F(KeptListTest, AnUnreadableListIsSetAsideWhole) {
    const std::string garbage = std::string("quillon-list\t1\tavi-to-wmv\nrow\tmaybe\0\xff\n", 38);
    std::filesystem::create_directories(dir.File("state/Quillon"));
    dir.Write("state/Quillon/kept-list", garbage);
    dir.Write("state/Quillon/kept-list.bad", "an earlier one");

    const ConversionEngine::Restored restored = engine.Restore();
    EXPECT_EQ(restored.rows, 0);
    EXPECT_FALSE(restored.status);
    ASSERT_TRUE(restored.problem);
    EXPECT_EQ(restored.problem->kind, MessageKind::KeptListSetAside);
    EXPECT_EQ(restored.problem->path, KeptFile() + ".bad.2");
    EXPECT_THAT(EnglishText(restored.problem->reason), HasSubstr("line 2"));
    EXPECT_EQ(ReadFile(KeptFile() + ".bad.2"), garbage);
    EXPECT_EQ(ReadFile(KeptFile() + ".bad"), "an earlier one");
    EXPECT_THAT(window.runLog, testing::Contains(HasSubstr("set aside")));

    // The list is kept anew.
    engine.AddVideo(Source("a.avi"));
    now += 1s;
    window.Tick(engine);
    EXPECT_EQ(Kept().rows.size(), 1u);
    EXPECT_EQ(ReadFile(KeptFile() + ".bad.2"), garbage);
}

TEST_F(KeptListTest, AListThatCannotBeSetAsideIsLeftAloneAndNotKeptOver) {
    std::filesystem::create_directories(dir.File("state/Quillon"));
    dir.Write("state/Quillon/kept-list", "not a list\n");
    dir.Write("state/Quillon/kept-list.bad", "taken");
    for (int i = 2; i <= 100; ++i) {
        dir.Write("state/Quillon/kept-list.bad." + std::to_string(i), "taken");
    }
    const ConversionEngine::Restored restored = engine.Restore();
    ASSERT_TRUE(restored.problem);
    EXPECT_EQ(restored.problem->path, KeptFile());
    EXPECT_THAT(EnglishText(restored.problem->reason), HasSubstr("cannot be set aside"));

    engine.AddVideo(Source("a.avi"));
    now += 1s;
    window.Tick(engine);
    engine.Close();
    EXPECT_EQ(ReadFile(KeptFile()), "not a list\n");
    EXPECT_EQ(engine.KeptListWrites(), 0);
}

TEST_F(KeptListTest, RememberTheListOffDeletesItAndWritesNothing) {
    engine.Restore();
    engine.AddVideo(Source("a.avi"));
    window.Tick(engine);
    ASSERT_TRUE(Exists(KeptFile()));

    FlagStore store;
    engine.UseSettings(&store);
    EXPECT_TRUE(engine.RememberList()) << "on by default";
    engine.SetRememberList(false);
    EXPECT_FALSE(store.flags.at(std::string(kRememberListKey)));
    EXPECT_FALSE(Exists(KeptFile()));
    const int writes = engine.KeptListWrites();
    engine.AddVideo(Source("b.avi"));
    EXPECT_FALSE(window.timerEnabled);
    now += 2s;
    window.Tick(engine);
    engine.Close();
    EXPECT_EQ(engine.KeptListWrites(), writes);
    EXPECT_FALSE(Exists(KeptFile()));

    // On again: the list as it is now is kept.
    engine.SetRememberList(true);
    EXPECT_TRUE(window.timerEnabled);
    now += 1s;
    window.Tick(engine);
    EXPECT_EQ(Kept().rows.size(), 2u);
}

TEST_F(KeptListTest, AStartWithRememberTheListOffDeletesWhatWasKept) {
    Keep({Row(Source("a.avi"), RowState::Waiting)});
    FlagStore store;
    store.flags[std::string(kRememberListKey)] = false;
    engine.UseSettings(&store);
    const ConversionEngine::Restored restored = engine.Restore();
    EXPECT_EQ(restored.rows, 0);
    EXPECT_FALSE(restored.status);
    EXPECT_FALSE(Exists(KeptFile()));
    EXPECT_TRUE(engine.Videos().Empty());
    engine.AddVideo(Source("b.avi"));
    engine.Close();
    EXPECT_FALSE(Exists(KeptFile()));
}

// Quillon killed outright (SIGKILL) while its second of three videos
// converts: the next start has the first converted with its output and
// the others waiting, and a run that skips existing outputs makes exactly
// the missing ones.
TEST_F(KeptListTest, AQuillonKilledMidBatchComesBackWhereItWas) {
    const std::string first = Source("first.avi");
    const std::string second = Source("second.avi", "output 100\n@1 hang\n");
    const std::string third = Source("third.avi");
    const pid_t driver =
        StartRunDriver(engine.AppPath(), outputs, {first, second, third}, /*keepList=*/true);
    ASSERT_GT(driver, 0);
    const bool kept = PollUntil([&] {
        const KeptListRead read = ReadKeptList(ReadFile(KeptFile()));
        if (!read.ok || read.list.rows.size() != 3 || read.list.rows[0].state != RowState::Done ||
            read.list.rows[1].state != RowState::Converting) {
            return false;
        }
        // The second encoder is under way (it counted its run and wrote
        // its output's first bytes): only then does it hang.
        for (const std::string& name : FilesIn(outputs)) {
            std::error_code error;
            if (name.rfind(".quillon-", 0) == 0 &&
                std::filesystem::file_size(outputs + "/" + name, error) == 100) {
                return true;
            }
        }
        return false;
    });
    ::kill(driver, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(driver, &status, 0), driver);
    ASSERT_TRUE(PollUntil([&] { return !ProcessWithArgumentRuns(second); }));
    ASSERT_TRUE(kept) << "the list was not written during the run";

    const ConversionEngine::Restored restored = engine.Restore();
    ASSERT_TRUE(restored.status);
    EXPECT_EQ(EnglishText(*restored.status), "Restored 3 videos from the last session");
    EXPECT_THAT(States(engine.Videos()),
                ElementsAre(RowState::Done, RowState::Waiting, RowState::Waiting));
    EXPECT_EQ(engine.Videos().Row(0).output, Output("first.wmv"));

    // A plain Convert finishes the batch: the converted row keeps its output.
    window.ClickConvert(engine);
    RunAndKeep();
    EXPECT_EQ(FilesIn(outputs), (std::vector<std::string>{"first.wmv", "second.wmv", "third.wmv"}));
    EXPECT_EQ(ReadFile(first + ".count"), "1\n") << "the first video was converted again";
    EXPECT_THAT(States(engine.Videos()),
                ElementsAre(RowState::Done, RowState::Done, RowState::Done));
    EXPECT_EQ(engine.Videos().Row(0).output, Output("first.wmv"));
}

}  // namespace
}  // namespace quillon::test
