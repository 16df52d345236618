// What a run may never do to the user or to files that are not its own:
// trap the user (Stop, the hang watchdog), convert what is not a file, keep
// a cut-short video under a final name, or write over, cut or delete another
// program's file. Each source "video" is the script the fake encoder follows.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "run_driver.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kGood[] = "print Duration: 00:00:02.00, start\\n\noutput 100\n";
constexpr char kSuccess[] = "Success conversion, output videos save in output folder.";

std::string CantConvert(const std::string& path) {
    return "Can't convert \"" + path + "\".";
}

// A run stopped by the user ends like a finished one, without the success
// message and without blaming the stopped video; what earlier jobs made stays.
struct StopCase {
    const char* name;
    const char* stopped;  // the second video's script: it is under way when Stop comes
    int tryCount;         // the attempt under way then (1: the retry)
    bool fromNestedTick;  // Stop pressed while a tick dispatches messages
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class StopTest : public EngineFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, EndsTheRunKeepsFinishedOutputsAndRemovesWhatTheJobWrote) {
    AddVideo("done.avi", kGood);
    AddVideo("stopped.avi", GetParam().stopped);
    AddVideo("waiting.avi", kGood);
    window.ClickConvert(engine);
    // Under way: the second job's encoder has written part of its file.
    ASSERT_TRUE(TickUntil([&] {
        if (engine.LastJob()->Row() != 1 || engine.LastJob()->Tries() != GetParam().tryCount) {
            return false;
        }
        for (const std::string& name : FilesIn(outputs)) {
            std::error_code error;
            if (name != "done.wmv" &&
                std::filesystem::file_size(outputs + "/" + name, error) == 50) {
                return true;
            }
        }
        return false;
    }));

    if (GetParam().fromNestedTick) window.Tick(engine);
    engine.Stop();

    EXPECT_FALSE(engine.RunActive());
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(window.progress, 0);
    EXPECT_EQ(window.statusText, "");
    EXPECT_THAT(window.Messages(), IsEmpty());
    EXPECT_THAT(FilesIn(outputs), ElementsAre("done.wmv"));
    EXPECT_EQ(engine.Videos().Row(0).output, Output("done.wmv"));
    EXPECT_EQ(engine.Videos().Row(1).state, RowState::Stopped);
    // The row the run never reached says so, as in every front end.
    EXPECT_EQ(engine.Videos().Row(2).state, RowState::Stopped);
    EXPECT_EQ(engine.Videos().Row(2).reason.kind, ReasonKind::RunEndedFirst);
    ASSERT_TRUE(engine.LastJob()->Encoder().Status().has_value())
        << "the encoder was killed and reaped";
    EXPECT_FALSE(engine.LastJob()->Encoder().Status()->exitedNormally);

    // Nothing of the stopped run comes back on a late tick.
    window.log.clear();
    window.Tick(engine);
    EXPECT_THAT(window.Log(), IsEmpty());
    // And the next run starts afresh.
    engine.RemoveAll();
    AddVideo("again.avi", kGood);
    Convert();
    EXPECT_THAT(window.Messages(), ElementsAre(kSuccess));
}

INSTANTIATE_TEST_SUITE_P(
    Run, StopTest,
    ::testing::Values(StopCase{"DuringAJob", "output 50\nhang\n", 0, false},
                      StopCase{"DuringARetry", "@1 exit 1\n@2 output 50\n@2 hang\n", 1, false},
                      StopCase{"FromANestedTick", "output 50\nprint x\nhang\n", 0, true}),
    CaseName());

TEST_F(EngineFixture, StopWithoutARunDoesNothing) {
    AddVideo("a.avi", kGood);
    engine.Stop();
    EXPECT_THAT(window.Log(), IsEmpty());
    EXPECT_FALSE(engine.RunActive());
}

// An encoder that hangs without a word ends: its job counts as one without
// output (retried in AVI to WMV), and the run goes on.
TEST_F(EngineFixture, HungEncoderIsStoppedAndTheRunGoesOn) {
    engine.SetHangTimeout(std::chrono::milliseconds(300));
    const std::string hung = AddVideo("hung.avi", "print Duration: 00:00:02.00, start\\n\nhang\n");
    AddVideo("next.avi", kGood);

    Convert();

    EXPECT_EQ(ReadFile(hung + ".count"), "2\n") << "retried once";
    EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(hung), Counts(1, 1)));
    EXPECT_EQ(engine.Videos().Row(0).state, RowState::Failed);
    EXPECT_EQ(engine.Videos().Row(1).output, Output("next.wmv"));
    EXPECT_THAT(FilesIn(outputs), ElementsAre("next.wmv"));
    EXPECT_THAT(window.runLog, ::testing::Contains(::testing::HasSubstr("wrote nothing")));
}

// Text or a growing output is life: such an encoder is never taken to hang.
TEST_F(EngineFixture, SlowEncoderThatWritesIsNotStopped) {
    engine.SetHangTimeout(std::chrono::milliseconds(300));
    engine.SetDirection(ConvertDirection::WmvToAvi);
    std::string script = "print Duration: 00:00:02.00, start\\n\n";
    for (int i = 0; i < 4; ++i) script += "sleep 200\nprint frame\\r\n";
    for (int i = 0; i < 4; ++i)
        script += "sleep 200\noutput " + std::to_string(10 * (i + 1)) + "\n";
    AddVideo("slow.wmv", script);

    Convert();

    EXPECT_THAT(window.Messages(), ElementsAre(kSuccess));
    EXPECT_EQ(ReadFile(Output("slow.avi")).size(), 40u);
}

// Only regular files are converted: what an encoder would read without end
// (a named pipe) or not at all (a folder) fails without starting it.
TEST_F(EngineFixture, SourceThatIsNotARegularFileFailsWithoutAnEncoder) {
    // Listed as files, they became something else before the run.
    const std::string pipe = AddVideo("pipe.avi", kGood);
    const std::string folder = AddVideo("folder.avi", kGood);
    AddVideo("good.avi", kGood);
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::remove(folder);
    dir.MakeDir("videos/folder.avi");

    Convert();

    EXPECT_THAT(window.Messages(),
                ElementsAre(CantConvert(pipe), CantConvert(folder), Counts(1, 2)));
    EXPECT_THAT(FilesIn(outputs), ElementsAre("good.wmv"));
    EXPECT_EQ(window.LogOf("Status").size(), 1u) << "no encoder for the other two, no retry";
}

// An encoder that writes without end costs a bounded amount of memory, and
// its text is taken as fast as it comes.
TEST_F(EngineFixture, FloodingEncoderKeepsOnlyATailOfItsText) {
    engine.SetDirection(ConvertDirection::WmvToAvi);
    AddVideo("flood.wmv", "fill 8000000 x\nprint \\nlast line\noutput 10\n");
    window.ClickConvert(engine);
    std::size_t mostKept = 0;
    ASSERT_TRUE(TickUntil([&] {
        std::size_t kept = 0;
        for (const std::string& piece : engine.LastJob()->Text().VideoInfo()) kept += piece.size();
        mostKept = std::max(mostKept, kept);
        return !engine.RunActive();
    }));
    EXPECT_LE(mostKept, EncoderTextReader::kKeptBytes * 2);
    EXPECT_THAT(engine.Videos().Row(0).encoderText, ::testing::HasSubstr("last line"));
    EXPECT_GE(window.tickRequests, 1) << "full reads ask for the next tick at once";
}

// Two programs converting the same videos into one folder at the same time:
// every output whole and under a name of its own, and a failure of one never
// deletes the other's file.
TEST_F(EngineFixture, TwoEnginesIntoOneFolderNeverShareOrDeleteEachOthersFiles) {
    RecordingWindow otherWindow;
    otherWindow.folderChoice = outputs;
    ConversionEngine other(otherWindow);
    other.Open(engine.AppPath() + "quillon", std::string());

    std::vector<std::string> names;
    for (const char* name : {"a", "b", "c", "d"}) {
        names.push_back(name);
        const std::string script = "sleep 30\noutput 5000\n";
        engine.AddVideo(dir.Write("videos/" + std::string(name) + ".avi", script));
        other.AddVideo(dir.Write("videos/" + std::string(name) + ".avi", script));
    }
    // A video of the same name elsewhere, whose encoder writes and then fails.
    dir.MakeDir("elsewhere");
    const std::string failing = dir.Write("elsewhere/a.avi", "output 7\nexit 1\n");
    other.AddVideo(failing);

    window.ClickConvert(engine);
    otherWindow.ClickConvert(other);
    ASSERT_TRUE(PollUntil([&] {
        window.Tick(engine);
        otherWindow.Tick(other);
        return !engine.RunActive() && !other.RunActive();
    }));
    other.Close();

    std::vector<std::string> recorded;
    for (const ConversionEngine* e : {&engine, &other}) {
        for (const VideoRow& row : e->Videos().Rows()) {
            if (!row.output.empty()) recorded.push_back(row.output);
        }
    }
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(std::adjacent_find(recorded.begin(), recorded.end()), recorded.end())
        << "no output recorded twice";
    EXPECT_EQ(recorded.size(), 8u);
    for (const std::string& path : recorded) EXPECT_EQ(ReadFile(path).size(), 5000u) << path;
    EXPECT_EQ(FilesIn(outputs).size(), 8u) << "nothing else is left in the folder";
    EXPECT_THAT(otherWindow.Messages(), ::testing::Contains(CantConvert(failing)));
}

// Quillon killed outright mid-job (SIGKILL: no handler runs) leaves no
// cut-short video under a final name, and its encoder does not outlive it.
TEST_F(EngineFixture, KilledProgramLeavesNothingUnderAFinalName) {
    const std::string source = AddVideo("long.avi", "output 100\nhang\n");
    const pid_t driver = StartRunDriver(engine.AppPath(), outputs, {source});
    ASSERT_GT(driver, 0);
    // The job is under way: its file has been written to.
    ASSERT_TRUE(PollUntil([&] {
        const auto files = FilesIn(outputs);
        return files.size() == 1 && std::filesystem::file_size(outputs + "/" + files[0]) == 100;
    }));

    ::kill(driver, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(driver, &status, 0), driver);

    for (const std::string& name : FilesIn(outputs)) {
        EXPECT_EQ(name.rfind(".quillon-", 0), 0u) << name << " looks like a finished video";
    }
    const bool encoderGone = PollUntil([&] { return !ProcessWithArgumentRuns(source); });
    EXPECT_TRUE(encoderGone) << "the encoder went on after its program was killed";
    if (!encoderGone) KillProcessesWithArgument(source);
}

// The temporary file of a Quillon that was killed is removed by the next run
// in that folder; the file of a Quillon that still runs is never touched,
// even when its job has been going for a while.
TEST_F(EngineFixture, NextRunRemovesOnlyTheLeftoversOfAQuillonThatIsGone) {
    const std::string longSource = AddVideo("long.avi", "output 100\nhang\n");
    const std::string quick = dir.Write("videos/quick.avi", "output 10\n");
    const pid_t driver = StartRunDriver(engine.AppPath(), outputs, {longSource});
    ASSERT_GT(driver, 0);
    std::string leftover;
    ASSERT_TRUE(PollUntil([&] {
        const auto files = FilesIn(outputs);
        if (files.size() != 1 || std::filesystem::file_size(outputs + "/" + files[0]) != 100) {
            return false;
        }
        leftover = outputs + "/" + files[0];
        return true;
    }));

    engine.RemoveAll();
    engine.AddVideo(quick);
    Convert();
    EXPECT_TRUE(Exists(leftover)) << "the file of a running Quillon was removed";
    EXPECT_THAT(window.runLog, ::testing::Not(::testing::Contains(::testing::HasSubstr(leftover))));

    ::kill(driver, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(driver, &status, 0), driver);
    ASSERT_TRUE(PollUntil([&] { return !ProcessWithArgumentRuns(longSource); }));
    ASSERT_TRUE(Exists(leftover));

    ASSERT_EQ(engine.ConvertAgain({0}), 1);
    Convert();
    EXPECT_FALSE(Exists(leftover)) << "a killed Quillon's file is left behind";
    EXPECT_THAT(window.runLog,
                ::testing::Contains(::testing::AllOf(::testing::HasSubstr(leftover),
                                                     ::testing::HasSubstr("removed"))));
    EXPECT_EQ(FilesIn(outputs), (std::vector<std::string>{"quick-1.wmv", "quick.wmv"}));
}

}  // namespace
}  // namespace quillon::test
