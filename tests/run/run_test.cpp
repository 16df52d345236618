// A whole run on the recording window, with the fake encoder as a real child
// process. Each source "video" is the script the fake encoder follows.

#include <poll.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

constexpr char kGood[] = "print Duration: 00:00:02.00, start\\n\noutput 100\n";
constexpr char kSuccess[] = "Success conversion, output videos save in output folder.";
// What the encoder is told to write: a hidden file of ours in the output folder.
const std::string kTemporary = R"(/tmp/quillon-test-[0-9]+/out/\.quillon-[0-9a-f]{8}\.part\.wmv)";

std::string CantConvert(const std::string& path) {
    return "Can't convert \"" + path + "\".";
}

using RunTest = EngineFixture;

TEST_F(RunTest, ConvertWithEmptyListDoesNothing) {
    engine.ConvertToolButtonClick();
    EXPECT_THAT(window.Log(), IsEmpty());
    EXPECT_FALSE(engine.RunActive());
}

TEST_F(RunTest, MissingEncoderIsReportedBeforeTheFolderIsAskedFor) {
    ConversionEngine bare(window);
    bare.FormCreate(dir.MakeDir("empty") + "/quillon", "relative/bin::");
    const std::string path = dir.Write("videos/a.avi", kGood);
    bare.AddVideo(path);

    bare.ConvertToolButtonClick();

    EXPECT_THAT(window.Messages(), ElementsAre("Deocder files missed, software need re-install."));
    EXPECT_THAT(window.folderRequests, IsEmpty());
    EXPECT_FALSE(bare.RunActive());
}

TEST_F(RunTest, EncoderIsFoundNextToTheProgramFirstThenOnThePath) {
    const std::string onPath = dir.MakeDir("bin");
    std::filesystem::create_symlink(FakeEncoderPath(), onPath + "/ffmpeg");
    const std::string empty = dir.MakeDir("empty");
    const std::string program = engine.AppPath() + "quillon";
    const std::string blocked = dir.MakeDir("blocked");
    dir.MakeDir("blocked/ffmpeg");  // a directory is not the encoder
    struct Case {
        std::string executable;
        std::string searchPath;
        std::string found;
    };
    const std::vector<Case> cases = {
        {program, onPath, engine.AppPath() + "ffmpeg"},
        {empty + "/quillon", empty + ":" + onPath, onPath + "/ffmpeg"},
        {blocked + "/quillon", "", ""},
        {empty + "/quillon", "", ""},
    };
    for (const Case& c : cases) {
        ConversionEngine probe(window);
        probe.FormCreate(c.executable, c.searchPath);
        EXPECT_EQ(probe.CheckDecoderFiles(), !c.found.empty()) << c.executable;
        EXPECT_EQ(probe.EncoderPath(), c.found) << c.executable;
    }
}

TEST_F(RunTest, CancelledFolderChooserChangesNothing) {
    AddVideo("a.avi", kGood);
    Convert();
    const std::string firstOutput = engine.Videos().Row(0).OutputFile();
    ASSERT_EQ(firstOutput, Output("a.wmv"));
    const std::string folder = engine.FolderName();

    window.folderChosen = false;
    window.log.clear();
    engine.ConvertToolButtonClick();

    EXPECT_EQ(engine.Videos().Row(0).OutputFile(), firstOutput);
    EXPECT_EQ(engine.FolderName(), folder);
    EXPECT_THAT(window.Messages(), IsEmpty());
    EXPECT_FALSE(engine.RunActive());
}

TEST_F(RunTest, FolderChooserStartsAtTheFolderOfTheLastVideoAdded) {
    AddVideo("a.avi", kGood);
    window.folderChosen = false;
    engine.ConvertToolButtonClick();
    EXPECT_THAT(window.folderRequests, ElementsAre("Please select a output folder|" + sources));
}

TEST_F(RunTest, MissingOutputFolderIsReported) {
    AddVideo("a.avi", kGood);
    window.folderChoice = outputs + "/gone";
    engine.ConvertToolButtonClick();
    EXPECT_THAT(window.Messages(), ElementsAre("Directory \"" + outputs + "/gone\" don't exists."));
    EXPECT_FALSE(engine.RunActive());
    EXPECT_EQ(engine.FolderName(), outputs + "/gone");
}

TEST_F(RunTest, ThreeVideosWithTheSecondFailingInWmvToAvi) {
    window.direction = ConvertDirection::WmvToAvi;
    AddVideo("one.wmv", kGood);
    const std::string bad = AddVideo("two.wmv", "print broken\nexit 1\n");
    AddVideo("three.wmv", kGood);

    Convert();

    EXPECT_EQ(engine.Videos().Row(0).OutputFile(), Output("one.avi"));
    EXPECT_EQ(engine.Videos().Row(1).OutputFile(), "");
    EXPECT_EQ(engine.Videos().Row(2).OutputFile(), Output("three.avi"));
    EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(bad), kSuccess));
    EXPECT_EQ(ReadFile(bad + ".count"), "1\n") << "no second attempt in WMV to AVI";
    // The state a completed run leaves.
    EXPECT_EQ(engine.OutputItemIndex(), -1);
    EXPECT_EQ(engine.OutputFileName(), "");
    EXPECT_EQ(engine.InputFileName(), dir.File("videos/three.wmv"));
    EXPECT_TRUE(window.controlsEnabled);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(window.progress, 0);
    EXPECT_EQ(window.statusText, "");
    EXPECT_FALSE(engine.TimeFlag());
    EXPECT_THAT(window.LogOf("SetControlsEnabled"),
                ElementsAre("SetControlsEnabled(false)", "SetControlsEnabled(true)"));
}

TEST_F(RunTest, FailedAviToWmvJobIsRetriedOnceWithTheAspectReadAgain) {
    const std::string args = dir.File("args");
    const std::string source =
        AddVideo("a.avi", "args " + args + "\n@1 exit 1\n@2 output 10\n@2 exit 0\n");

    engine.ConvertToolButtonClick();
    window.aspect = AspectChoice::Ratio16x9;  // changed from the menu during the first attempt
    RunToEnd();

    EXPECT_EQ(engine.Videos().Row(0).OutputFile(), Output("a.wmv"));
    EXPECT_EQ(engine.TryCount(), 1);
    EXPECT_THAT(window.Messages(), ElementsAre(kSuccess));
    // Each attempt writes a temporary file of its own in the output folder.
    const std::string firstCall = "-y\n-i\n" + source + "\n-qscale\n0\n" + kTemporary + "\n";
    const std::string secondCall =
        "-y\n-i\n" + source + "\n-aspect\n16:9\n-qscale\n0\n" + kTemporary + "\n";
    EXPECT_THAT(ReadFile(args), MatchesRegex(firstCall + secondCall));
}

TEST_F(RunTest, JobWithoutOutputFailsAfterTwoAttempts) {
    const std::string source = AddVideo("a.avi", "print no luck\n");
    Convert();
    EXPECT_EQ(ReadFile(source + ".count"), "2\n");
    EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(source)));
    EXPECT_EQ(engine.Videos().Row(0).OutputFile(), "");
}

// What the encoder leaves behind, and whether it counts as a finished output.
struct OutputCase {
    const char* name;
    const char* script;
    bool produced;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputJudgement : public EngineFixture, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputJudgement, OnlyAnEncoderThatSucceededWithANonEmptyFileProducesOutput) {
    const OutputCase& c = GetParam();
    window.direction = ConvertDirection::WmvToAvi;  // one attempt
    const std::string source = AddVideo("a.wmv", c.script);

    Convert();

    if (c.produced) {
        EXPECT_EQ(engine.Videos().Row(0).OutputFile(), Output("a.avi"));
        EXPECT_THAT(window.Messages(), ElementsAre(kSuccess));
        EXPECT_TRUE(Exists(Output("a.avi")));
    } else {
        EXPECT_EQ(engine.Videos().Row(0).OutputFile(), "");
        EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(source)));
        EXPECT_FALSE(Exists(Output("a.avi"))) << "a failed job leaves no file";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Run, OutputJudgement,
    ::testing::Values(OutputCase{"Complete", "output 100\nexit 0\n", true},
                      OutputCase{"ZeroBytes", "output 0\nexit 0\n", false},
                      OutputCase{"NoFile", "exit 0\n", false},
                      OutputCase{"TruncatedByFailure", "output 100\nexit 1\n", false},
                      OutputCase{"KilledBySignal", "output 100\nsignal 9\n", false},
                      OutputCase{"EmptyAndFailed", "output 0\nexit 3\n", false}),
    CaseName());

TEST_F(RunTest, ZeroByteOutputIsDeletedAndRetriedInAviToWmv) {
    const std::string source = AddVideo("a.avi", "output 0\n");
    Convert();
    EXPECT_EQ(ReadFile(source + ".count"), "2\n");
    EXPECT_FALSE(Exists(Output("a.wmv")));
    EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(source)));
}

// The name chosen at the start was only free then: whatever took it while
// the encoder ran (a file, a named pipe, a folder, a link) keeps it.
TEST_F(RunTest, NameTakenDuringTheJobIsKeptAndTheOutputGetsTheNextNumber) {
    window.direction = ConvertDirection::WmvToAvi;
    const std::string go = dir.File("go");
    AddVideo("a.wmv", "wait-file " + go + "\noutput 10\n");
    for (const auto& take : std::vector<std::function<void(const std::string&)>>{
             [](const std::string& path) { std::ofstream(path) << "theirs"; },
             [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
             [](const std::string& path) { std::filesystem::create_directory(path); },
             [this](const std::string& path) {
                 std::filesystem::create_symlink(dir.File("nowhere"), path);
             }}) {
        std::filesystem::remove(go);
        engine.ConvertToolButtonClick();
        ASSERT_TRUE(engine.RunActive());
        take(Output("a.avi"));
        dir.Write("go", "");
        RunToEnd();
        EXPECT_EQ(engine.Videos().Row(0).OutputFile(), Output("a-1.avi"));
        EXPECT_EQ(ReadFile(Output("a-1.avi")).size(), 10u);
        std::filesystem::remove(Output("a-1.avi"));
        std::filesystem::remove(Output("a.avi"));
    }
}

TEST_F(RunTest, OutputColumnIsEmptiedWhenANewRunStarts) {
    AddVideo("a.avi", "@1 output 10\n");  // only the first run succeeds
    Convert();
    ASSERT_EQ(engine.Videos().Row(0).OutputFile(), Output("a.wmv"));

    engine.ConvertToolButtonClick();
    EXPECT_EQ(engine.Videos().Row(0).OutputFile(), "") << "emptied at the start of the run";
    RunToEnd();
    EXPECT_EQ(engine.Videos().Row(0).OutputFile(), "");
}

TEST_F(RunTest, OutputNamesAreChosenJustBeforeEachJob) {
    const std::string a = dir.MakeDir("videos/a") + "/clip.avi";
    const std::string b = dir.MakeDir("videos/b") + "/clip.avi";
    dir.Write("videos/a/clip.avi", kGood);
    dir.Write("videos/b/clip.avi", kGood);
    engine.AddVideo(a);
    engine.AddVideo(b);
    dir.Write("out/clip.wmv", "made earlier");

    Convert();

    EXPECT_EQ(engine.Videos().Row(0).OutputFile(), Output("clip-1.wmv"));
    EXPECT_EQ(engine.Videos().Row(1).OutputFile(), Output("clip-2.wmv"));
    EXPECT_EQ(ReadFile(Output("clip.wmv")), "made earlier");
}

TEST_F(RunTest, LaunchFailureEndsTheRunWithTheControlsEnabled) {
    ConversionEngine broken(window);
    const std::string program = dir.MakeDir("broken");
    dir.Write("broken/ffmpeg", "not a program");  // exists, so the check passes
    broken.FormCreate(program + "/quillon", "");
    const std::string source = dir.Write("videos/a.avi", kGood);
    broken.AddVideo(source);

    broken.ConvertToolButtonClick();

    EXPECT_THAT(window.Messages(), ElementsAre("Can't start convert process."));
    EXPECT_TRUE(window.controlsEnabled);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(broken.OutputItemIndex(), 0);
    EXPECT_EQ(broken.OutputFileName(), Output("a.wmv"));
    EXPECT_THAT(window.LogOf("SetControlsEnabled"),
                ElementsAre("SetControlsEnabled(false)", "SetControlsEnabled(true)"));
}

TEST_F(RunTest, JobsWhoseSourceIsGoneFailAndTheRunGoesOn) {
    const std::string first = AddVideo("first.avi", kGood);
    AddVideo("second.avi", kGood);
    const std::string third = AddVideo("third.avi", kGood);
    std::filesystem::remove(first);
    std::filesystem::remove(third);

    Convert();

    EXPECT_THAT(window.Messages(),
                ElementsAre(CantConvert(first), CantConvert(third), kSuccess));
    EXPECT_EQ(engine.Videos().Row(1).OutputFile(), Output("second.wmv"));
    EXPECT_TRUE(window.controlsEnabled);
    EXPECT_EQ(engine.OutputItemIndex(), -1);
}

TEST_F(RunTest, RunWhoseOnlySourceIsGoneEndsWithTheControlsEnabled) {
    const std::string source = AddVideo("a.avi", kGood);
    std::filesystem::remove(source);

    engine.ConvertToolButtonClick();

    EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(source)));
    EXPECT_FALSE(engine.RunActive());
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(engine.OutputItemIndex(), -1);
}

TEST_F(RunTest, RetryWhoseSourceVanishedFailsTheJob) {
    const std::string source = AddVideo("a.avi", "exit 1\n");
    AddVideo("b.avi", kGood);
    engine.ConvertToolButtonClick();
    // Gone before the retry (whether or not the first attempt still read it).
    std::filesystem::remove(source);
    RunToEnd();

    EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(source), kSuccess));
    EXPECT_EQ(engine.Videos().Row(1).OutputFile(), Output("b.wmv"));
}

// The end of a run tells where the outputs went whenever there are any,
// whichever job came last.
TEST_F(RunTest, SuccessMessageWhenAnyJobProducedOutput) {
    window.direction = ConvertDirection::WmvToAvi;
    struct Case {
        std::vector<bool> succeeds;
        bool success;
    };
    for (const Case& c : {Case{{true, false}, true}, Case{{false, true}, true},
                          Case{{false, false}, false}}) {
        engine.RemoveAllFiles1Click();
        window.log.clear();
        for (std::size_t i = 0; i < c.succeeds.size(); ++i) {
            AddVideo("v" + std::to_string(i) + ".wmv", c.succeeds[i] ? kGood : "exit 1\n");
        }
        Convert();
        const auto messages = window.Messages();
        EXPECT_EQ(!messages.empty() && messages.back() == kSuccess, c.success)
            << ::testing::PrintToString(c.succeeds);
    }
}

TEST_F(RunTest, StatusTextCommandLineAndProgressOfAJob) {
    // The progress report comes only once the duration has been read, as a
    // piece of its own.
    const std::string go = dir.File("go");
    const std::string source =
        AddVideo("my clip.avi", "print Duration: 00:00:40.00, start: 0.0\\r\\n\nwait-file " + go +
                                    "\nprint frame= 1 time=00:00:23.00 bitrate= 1kbits/s\\r\n"
                                    "output 10\n");

    engine.ConvertToolButtonClick();
    EXPECT_EQ(window.statusText, "\"my clip.avi\" converting");
    EXPECT_THAT(engine.CommandLine(),
                MatchesRegex("\"" + engine.AppPath() + "ffmpeg\" -y -i \"" + source +
                             "\"  -qscale 0 \"" + kTemporary + "\""));
    EXPECT_EQ(engine.OutputFileName(), Output("my clip.wmv"));
    ASSERT_TRUE(TickUntil([&] { return engine.DurationSecond() != 0; }));
    dir.Write("go", "");
    RunToEnd();

    EXPECT_EQ(engine.DurationSecond(), 40u);
    EXPECT_THAT(window.LogOf("Progress"),
                ElementsAre("Progress: 0", "Progress: 58", "Progress: 100", "Progress: 0"));
}

TEST_F(RunTest, EndOfJobWaitsForATickThatReadsNothing) {
    AddVideo("a.avi", "print last words\noutput 10\n");
    engine.ConvertToolButtonClick();
    if (window.watchedHandles.empty()) GTEST_SKIP() << "this system gives no exit handle (pidfd)";

    // Wait until the encoder has ended, its text still in the pipe.
    pollfd exited{static_cast<int>(window.watchedHandles.front()), POLLIN, 0};
    ASSERT_EQ(poll(&exited, 1, 10000), 1);
    engine.TimerTimer();
    EXPECT_THAT(engine.VideoInfo(), ElementsAre("last words"));
    EXPECT_TRUE(engine.RunActive()) << "the tick that read text does not end the job";
    EXPECT_EQ(window.tickRequests, 1) << "but it asks for the next tick at once";

    engine.TimerTimer();
    EXPECT_FALSE(engine.RunActive());
    EXPECT_THAT(window.watchedHandles, IsEmpty());
}

TEST_F(RunTest, NestedTicksReturnAtOnce) {
    AddVideo("a.avi", kGood);
    int depth = 0;
    int deepest = 0;
    window.onProcessMessages = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        engine.TimerTimer();  // a tick delivered by the event loop inside a tick
        --depth;
    };
    Convert();
    window.onProcessMessages = nullptr;
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(engine.Videos().Row(0).OutputFile(), Output("a.wmv"));
}

TEST_F(RunTest, TimeFlagIsClearedWhenATickFails) {
    window.direction = ConvertDirection::WmvToAvi;
    AddVideo("a.wmv", "exit 1\n");
    window.onShowMessage = [](const std::string&) { throw std::runtime_error("box failed"); };
    engine.ConvertToolButtonClick();
    EXPECT_THROW(RunToEnd(), std::runtime_error);
    EXPECT_FALSE(engine.TimeFlag());
}

TEST_F(RunTest, ClosingStopsARunningEncoderAndRemovesItsHalfWrittenOutput) {
    AddVideo("a.avi", "output 100\nhang\n");
    engine.ConvertToolButtonClick();
    ASSERT_TRUE(engine.Encoder().Started());
    ASSERT_TRUE(PollUntil([&] { return FilesIn(outputs).size() == 1; }));

    engine.FormDestroy();

    ASSERT_TRUE(engine.Encoder().Status().has_value());
    EXPECT_FALSE(engine.Encoder().Status()->exitedNormally);
    EXPECT_THAT(FilesIn(outputs), IsEmpty());
}

// The user can act whenever the engine lets messages through; from the moment
// Convert is pressed, nothing may change the list under the run.
struct LockedListCase {
    const char* name;
    bool firstSourceGone;
};

void PrintTo(const LockedListCase& c, std::ostream* out) {
    *out << c.name;
}

class ListLockedDuringRun : public EngineFixture,
                            public ::testing::WithParamInterface<LockedListCase> {};

TEST_P(ListLockedDuringRun, RemoveAndRemoveAllDoNothingFromTheStartOfTheRun) {
    const std::string a = AddVideo("a.avi", kGood);
    AddVideo("b.avi", kGood);
    AddVideo("c.avi", kGood);
    if (GetParam().firstSourceGone) std::filesystem::remove(a);
    bool activeDuringMessages = true;
    window.onProcessMessages = [&] {
        engine.DeleteToolButtonClick();
        engine.RemoveAllFiles1Click();
        engine.ConvertToolButtonClick();  // a second press starts no second run
    };
    window.onShowMessage = [&](const std::string&) {
        activeDuringMessages = activeDuringMessages && engine.RunActive();
    };

    Convert();
    window.onProcessMessages = nullptr;

    ASSERT_EQ(engine.Videos().Count(), 3);
    EXPECT_EQ(engine.Videos().Row(0).OutputFile(),
              GetParam().firstSourceGone ? "" : Output("a.wmv"));
    EXPECT_EQ(engine.Videos().Row(1).OutputFile(), Output("b.wmv"));
    EXPECT_EQ(engine.Videos().Row(2).OutputFile(), Output("c.wmv"));
    EXPECT_THAT(window.folderRequests, ::testing::SizeIs(1));
    EXPECT_TRUE(activeDuringMessages) << "every message but the last came during the run";
}

INSTANTIATE_TEST_SUITE_P(Run, ListLockedDuringRun,
                         ::testing::Values(LockedListCase{"AllStart", false},
                                           LockedListCase{"FirstCannotStart", true}),
                         CaseName());

TEST_F(RunTest, LaunchFailureOfALaterJobEndsTheRun) {
    AddVideo("a.avi", "output 10\n");
    AddVideo("b.avi", kGood);
    engine.ConvertToolButtonClick();
    std::filesystem::remove(engine.AppPath() + "ffmpeg");  // gone before the second job

    RunToEnd();

    EXPECT_EQ(engine.Videos().Row(0).OutputFile(), Output("a.wmv"));
    EXPECT_THAT(window.Messages(), ElementsAre("Can't start convert process."));
    EXPECT_TRUE(window.controlsEnabled);
    EXPECT_FALSE(window.timerEnabled);
    EXPECT_EQ(engine.OutputItemIndex(), 1);
    EXPECT_EQ(engine.OutputFileName(), Output("b.wmv"));

    window.log.clear();
    engine.TimerTimer();
    engine.TimerTimer();
    EXPECT_THAT(window.LogOf("ShowMessage"), IsEmpty());
    EXPECT_THAT(window.LogOf("SetControlsEnabled"), IsEmpty());
}

TEST_F(RunTest, TicksInsideMessageBoxesReturnAtOnce) {
    window.direction = ConvertDirection::WmvToAvi;
    AddVideo("one.wmv", kGood);
    const std::string bad = AddVideo("two.wmv", "exit 1\n");
    AddVideo("three.wmv", kGood);
    // A modal box keeps dispatching timer ticks while it is open.
    window.onShowMessage = [&](const std::string&) {
        engine.TimerTimer();
        engine.TimerTimer();
    };

    Convert();

    EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(bad), kSuccess));
    EXPECT_EQ(engine.Videos().Row(0).OutputFile(), Output("one.avi"));
    EXPECT_EQ(engine.Videos().Row(2).OutputFile(), Output("three.avi"));
}

TEST_F(RunTest, StrayTicksAfterTheRunChangeNothing) {
    AddVideo("a.avi", kGood);
    Convert();
    window.log.clear();

    engine.TimerTimer();
    engine.TimerTimer();

    EXPECT_THAT(window.LogOf("ShowMessage"), IsEmpty());
    EXPECT_THAT(window.LogOf("SetControlsEnabled"), IsEmpty());
    EXPECT_EQ(engine.Videos().Row(0).OutputFile(), Output("a.wmv"));
}

TEST_F(RunTest, ClosingWithoutAnyJobTouchesNoProcess) {
    engine.FormDestroy();
    EXPECT_FALSE(engine.Encoder().Started());
    EXPECT_THAT(engine.VideoInfo(), IsEmpty());
}

}  // namespace
}  // namespace quillon::test
