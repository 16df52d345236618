// A whole run on the recording window, with the fake encoder as a real child
// process. Each source "video" is the script the fake encoder follows.

#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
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

// A script for a job that succeeds. It announces a duration but no progress time, and its output
// is still accepted as complete.
constexpr char kGood[] = "print Duration: 00:00:02.00, start\\n\noutput 100\n";
constexpr char kSuccess[] = "Success conversion, output videos save in output folder.";
// What the encoder is told to write: a hidden file of ours in the output folder.
const std::string kTemporary = R"(/tmp/quillon-test-[0-9]+/out/\.quillon-[0-9a-f]{8}\.part\.wmv)";
constexpr char kCantStart[] = "Can't start convert process.";
constexpr ConvertDirection kToWmv = ConvertDirection::AviToWmv;
constexpr ConvertDirection kToAvi = ConvertDirection::WmvToAvi;

// The text of the box for one failed video, with the full path of its source.
std::string CantConvert(const std::string& path) {
    return "Can't convert \"" + path + "\".";
}

using RunTest = EngineFixture;

// An empty list ends the press before anything reaches the window, so the log stays empty as well.
TEST_F(RunTest, ConvertWithEmptyListDoesNothing) {
    window.ClickConvert(engine);
    EXPECT_THAT(window.Log(), IsEmpty());
    EXPECT_FALSE(engine.RunActive());
}

TEST_F(RunTest, MissingEncoderIsReportedBeforeTheFolderIsAskedFor) {
    // A second engine on the same window: its missing encoder leaves the fixture's own engine as
    // it was.
    ConversionEngine bare(window);
    // By POSIX custom an empty entry in a search path means the current directory. Here the
    // relative entry and the empty ones must not lead to an encoder.
    bare.Open(dir.MakeDir("empty") + "/quillon", "relative/bin::");
    const std::string path = dir.Write("videos/a.avi", kGood);
    bare.AddVideo(path);

    window.ClickConvert(bare);

    EXPECT_THAT(window.Messages(), ElementsAre("Deocder files missed, software need re-install."));
    EXPECT_THAT(window.folderRequests, IsEmpty());
    EXPECT_FALSE(bare.RunActive());
}

// The folder of the program wins even when the search path has an encoder too. If it has none, the
// entries are tried in order: the second case passes over an empty folder and finds the link in
// the next one.
TEST_F(RunTest, EncoderIsFoundNextToTheProgramFirstThenOnThePath) {
    const std::string onPath = dir.MakeDir("bin");
    std::filesystem::create_symlink(FakeEncoderPath(), onPath + "/ffmpeg");
    const std::string empty = dir.MakeDir("empty");
    // AppPath() ends in a separator, so the program's name is simply appended.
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
        probe.Open(c.executable, c.searchPath);
        // The answer and the path must agree: when nothing is found, LocateEncoder returns false
        // and EncoderPath is empty.
        EXPECT_EQ(probe.LocateEncoder(), !c.found.empty()) << c.executable;
        EXPECT_EQ(probe.EncoderPath(), c.found) << c.executable;
    }
}

// The first run leaves an output and a folder name behind. Cancelling the chooser of the second
// must keep both, start nothing and show no box.
TEST_F(RunTest, CancelledFolderChooserChangesNothing) {
    AddVideo("a.avi", kGood);
    Convert();
    const std::string firstOutput = engine.Videos().Row(0).output;
    ASSERT_EQ(firstOutput, Output("a.wmv"));
    AddVideo("b.avi", kGood);  // something left to convert
    const std::string folder = engine.FolderName();
    window.folderChosen = false;
    // Drops the box of the first run, so that the check for messages below sees only what the
    // cancelled press caused.
    window.log.clear();
    window.ClickConvert(engine);

    EXPECT_EQ(engine.Videos().Row(0).output, firstOutput);
    EXPECT_EQ(engine.FolderName(), folder);
    EXPECT_THAT(window.Messages(), IsEmpty());
    EXPECT_FALSE(engine.RunActive());
}

TEST_F(RunTest, FolderChooserStartsAtTheFolderOfTheLastVideoAdded) {
    AddVideo("a.avi", kGood);
    window.folderChosen = false;
    window.ClickConvert(engine);
    // The window records a request as the title, a bar and the folder the chooser opens at, here
    // the folder of a.avi.
    EXPECT_THAT(window.folderRequests, ElementsAre("Please select a output folder|" + sources));
}

TEST_F(RunTest, MissingOutputFolderIsReported) {
    AddVideo("a.avi", kGood);
    window.folderChoice = outputs + "/gone";
    window.ClickConvert(engine);
    EXPECT_THAT(window.Messages(), ElementsAre("Directory \"" + outputs + "/gone\" don't exists."));
    EXPECT_FALSE(engine.RunActive());
    // The refused folder is still kept as the folder name, unlike after a cancelled chooser.
    EXPECT_EQ(engine.FolderName(), outputs + "/gone");
}

TEST_F(RunTest, FailedAviToWmvJobIsRetriedOnceWithTheAspectReadAgain) {
    const std::string args = dir.File("args");
    // The script writes its arguments to a file on every run. Lines marked @1 and @2 apply to the
    // first and second run only: the first exits with 1, the second writes 10 bytes and succeeds.
    const std::string source =
        AddVideo("a.avi", "args " + args + "\n@1 exit 1\n@2 output 10\n@2 exit 0\n");

    window.ClickConvert(engine);
    // The click has already launched the first attempt, so the new aspect can only appear in the
    // command of the second.
    engine.SetAspect(AspectChoice::Ratio16x9);  // changed from the menu during the first attempt
    RunToEnd();

    EXPECT_EQ(engine.Videos().Row(0).output, Output("a.wmv"));
    // Tries counts the retries and not the attempts: two runs of the encoder give 1.
    EXPECT_EQ(engine.LastJob()->Tries(), 1);
    // The failure of the first attempt shows no box, because the retry still makes the output.
    EXPECT_THAT(window.Messages(), ElementsAre(kSuccess));
    // Each attempt writes a temporary file of its own in the output folder.
    const std::string toInput =
        "-y\n-nostdin\n-protocol_whitelist\nfile\n-format_whitelist\n[a-z0-9,]+\n-i\n" + source;
    const std::string firstCall = toInput + "\n-qscale\n0\n" + kTemporary + "\n";
    const std::string secondCall = toInput + "\n-aspect\n16:9\n-qscale\n0\n" + kTemporary + "\n";
    // MatchesRegex must match the whole file, so this also proves that there were exactly two
    // calls, and that -aspect is missing from the first.
    EXPECT_THAT(ReadFile(args), MatchesRegex(firstCall + secondCall));
}

// What the encoder leaves behind, whether it counts as a finished output, and
// how often the job is tried: a failed job of AVI to WMV gets one retry.
struct OutputCase {
    const char* name;
    ConvertDirection direction;
    const char* script;
    bool produced;
    // Runs of the encoder in all, the retry included.
    int attempts;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputJudgement : public EngineFixture, public ::testing::WithParamInterface<OutputCase> {};

// An output counts only if the encoder exits with 0 and its file is not empty. Anything else
// leaves the row without an output and the folder without the file, however many bytes had been
// written.
TEST_P(OutputJudgement, OnlyAnEncoderThatSucceededWithANonEmptyFileProducesOutput) {
    const OutputCase& c = GetParam();
    const bool toWmv = c.direction == ConvertDirection::AviToWmv;
    engine.SetDirection(c.direction);
    const std::string source = AddVideo(toWmv ? "a.avi" : "a.wmv", c.script);
    const std::string output = Output(toWmv ? "a.wmv" : "a.avi");

    Convert();

    // The fake encoder keeps the number of its runs in a file next to the source, which shows the
    // attempts without asking the engine.
    EXPECT_EQ(ReadFile(source + ".count"), std::to_string(c.attempts) + "\n") << "attempts";
    if (c.produced) {
        EXPECT_EQ(engine.Videos().Row(0).output, output);
        EXPECT_THAT(window.Messages(), ElementsAre(kSuccess));
        EXPECT_TRUE(Exists(output));
    } else {
        EXPECT_EQ(engine.Videos().Row(0).output, "");
        // The failed video gets its own box first; the box with the counts follows at the end of
        // the run. A run without failures shows only the success text.
        EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(source), Counts(0, 1)));
        EXPECT_FALSE(Exists(output)) << "a failed job leaves no file";
    }
}

// The same empty or missing output is given up after 1 attempt towards AVI and after 2 towards
// WMV. A job that succeeds is not repeated in either direction.
INSTANTIATE_TEST_SUITE_P(
    Run, OutputJudgement,
    ::testing::Values(
        OutputCase{"Complete", kToAvi, "output 100\nexit 0\n", true, 1},
        OutputCase{"ZeroBytes", kToAvi, "output 0\nexit 0\n", false, 1},
        OutputCase{"NoFile", kToAvi, "exit 0\n", false, 1},
        OutputCase{"TruncatedByFailure", kToAvi, "output 100\nexit 1\n", false, 1},
        OutputCase{"KilledBySignal", kToAvi, "output 100\nsignal 9\n", false, 1},
        OutputCase{"EmptyAndFailed", kToAvi, "output 0\nexit 3\n", false, 1},
        OutputCase{"CompleteToWmvIsNotRetried", kToWmv, "output 100\nexit 0\n", true, 1},
        OutputCase{"NoFileToWmvIsRetriedOnce", kToWmv, "print no luck\n", false, 2},
        OutputCase{"ZeroBytesToWmvIsDeletedAndRetriedOnce", kToWmv, "output 0\n", false, 2}),
    CaseName());

// The name chosen at the start was only free then: whatever took it while
// the encoder ran (a file, a named pipe, a folder, a link) keeps it.
TEST_F(RunTest, NameTakenDuringTheJobIsKeptAndTheOutputGetsTheNextNumber) {
    engine.SetDirection(ConvertDirection::WmvToAvi);
    const std::string go = dir.File("go");
    // The encoder waits until the file go appears, which holds the job open while the test takes
    // its output name.
    AddVideo("a.wmv", "wait-file " + go + "\noutput 10\n");
    // Each round puts something else at a.avi. The last is a link to a target that does not exist:
    // a check that follows links would call that name free.
    for (const auto& take : std::vector<std::function<void(const std::string&)>>{
             [](const std::string& path) { std::ofstream(path) << "theirs"; },
             [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
             [](const std::string& path) { std::filesystem::create_directory(path); },
             [this](const std::string& path) {
                 std::filesystem::create_symlink(dir.File("nowhere"), path);
             }}) {
        // The file left by the round before would let the encoder go on at once, before the name
        // is taken.
        std::filesystem::remove(go);
        // Puts the converted row back in line from the second round on; in the first round it is
        // still waiting.
        engine.ConvertAgain({0});
        window.ClickConvert(engine);
        ASSERT_TRUE(engine.RunActive());
        take(Output("a.avi"));
        dir.Write("go", "");
        RunToEnd();
        EXPECT_EQ(engine.Videos().Row(0).output, Output("a-1.avi"));
        EXPECT_EQ(ReadFile(Output("a-1.avi")).size(), 10u);
        // Both names must be free again, or the next round would start with a.avi taken and prove
        // nothing about a name lost during the job. Removing the link removes the link itself and
        // not its target.
        std::filesystem::remove(Output("a-1.avi"));
        std::filesystem::remove(Output("a.avi"));
    }
}

TEST_F(RunTest, OutputColumnIsEmptiedWhenARowIsConvertedAgain) {
    // The second Convert makes runs 2 and 3, as a failed job towards WMV is tried again, and
    // neither of them writes anything.
    AddVideo("a.avi", "@1 output 10\n");  // only the first run succeeds
    Convert();
    ASSERT_EQ(engine.Videos().Row(0).output, Output("a.wmv"));

    ASSERT_EQ(engine.ConvertAgain({0}), 1);
    EXPECT_EQ(engine.Videos().Row(0).output, "") << "emptied when it is put back";
    Convert();
    EXPECT_EQ(engine.Videos().Row(0).state, RowState::Failed);
    EXPECT_EQ(engine.Videos().Row(0).output, "");
}

// Two sources with the same file name compete for one output name. clip.wmv is taken from the
// start, so the first job gets clip-1.wmv; that file exists when the second job chooses, which
// therefore gets clip-2.wmv. Names chosen for both rows before the run could have been the same.
TEST_F(RunTest, OutputNamesAreChosenJustBeforeEachJob) {
    const std::string a = dir.MakeDir("videos/a") + "/clip.avi";
    const std::string b = dir.MakeDir("videos/b") + "/clip.avi";
    dir.Write("videos/a/clip.avi", kGood);
    dir.Write("videos/b/clip.avi", kGood);
    engine.AddVideo(a);
    engine.AddVideo(b);
    dir.Write("out/clip.wmv", "made earlier");

    Convert();

    EXPECT_EQ(engine.Videos().Row(0).output, Output("clip-1.wmv"));
    EXPECT_EQ(engine.Videos().Row(1).output, Output("clip-2.wmv"));
    EXPECT_EQ(ReadFile(Output("clip.wmv")), "made earlier");
}

// However a run ends, the controls come back exactly once, the engine is left
// without a current job (or at the job that could not start), and ticks that
// arrive after it change nothing.
struct SourceVideo {
    const char* name;
    const char* script;
    bool gone = false;  // removed after it was added
};

// How the encoder is lost. BeforeTheRun puts a file in its place that the system refuses to run;
// DuringTheFirstJob deletes it after the first launch, which does not disturb a process already
// running.
enum class EncoderLoss { None, BeforeTheRun, DuringTheFirstJob };

struct RunEndCase {
    const char* name;
    ConvertDirection direction;
    std::vector<SourceVideo> videos;
    EncoderLoss loss;
    std::vector<std::string> messages;  // "$/" stands for the source folder
    std::vector<std::string> outputs;   // each row's output in the output folder; "" for none
    bool endsInTheClick;                // no job ever ran
};

void PrintTo(const RunEndCase& c, std::ostream* out) {
    *out << c.name;
}

class HowARunEnds : public EngineFixture, public ::testing::WithParamInterface<RunEndCase> {
protected:
    std::vector<std::string> RowOutputs() const {
        std::vector<std::string> shown;
        for (const VideoRow& row : engine.Videos().Rows()) shown.push_back(row.output);
        return shown;
    }
};

// Runs one case to its end and compares the outputs, the boxes and the control changes with what
// the case expects, then ticks twice more to show that the run is really over.
TEST_P(HowARunEnds, ControlsComeBackOnceAndLaterTicksChangeNothing) {
    const RunEndCase& c = GetParam();
    engine.SetDirection(c.direction);
    for (const SourceVideo& video : c.videos) AddVideo(video.name, video.script);
    // The sources are removed only after all were added, because a path that does not exist would
    // not get a row.
    for (const SourceVideo& video : c.videos) {
        if (video.gone) std::filesystem::remove(sources + "/" + video.name);
    }
    const std::string encoder = engine.AppPath() + "ffmpeg";
    if (c.loss == EncoderLoss::BeforeTheRun) {
        std::filesystem::remove(encoder);
        dir.Write("program/ffmpeg", "not a program");  // exists, so the check passes
    }

    window.ClickConvert(engine);
    EXPECT_EQ(engine.RunActive(), !c.endsInTheClick);
    // A job ends, and the next one starts, only in a tick. None has come since the click, so the
    // encoder is gone before the second launch, however quickly the first job finished.
    if (c.loss == EncoderLoss::DuringTheFirstJob) std::filesystem::remove(encoder);
    RunToEnd();

    std::vector<std::string> expected;
    for (const std::string& name : c.outputs) expected.push_back(name.empty() ? "" : Output(name));
    EXPECT_EQ(RowOutputs(), expected);
    std::vector<std::string> messages;
    for (std::string message : c.messages) {
        // The cases are built before a test has its folder, so their messages carry a mark instead
        // of the path: "$/two.wmv" has its first two characters replaced by the source folder and
        // a slash. Messages without the mark, such as the counts, pass unchanged.
        const std::size_t at = message.find("$/");
        if (at != std::string::npos) message.replace(at, 2, sources + "/");
        messages.push_back(message);
    }
    EXPECT_EQ(window.Messages(), messages);
    if (c.loss != EncoderLoss::None) {
        // The box keeps its text; the reason goes to the log.
        EXPECT_THAT(window.runLog,
                    ::testing::Contains(::testing::HasSubstr("could not be started: ")));
        EXPECT_THAT(window.runLog, ::testing::Contains(::testing::HasSubstr("(errno ")));
    }
    EXPECT_TRUE(window.ConvertEnabled());
    // One pair and no more: the controls are locked once and released once, also when the run ends
    // inside the click.
    EXPECT_THAT(window.LogOf("RunActive"), ElementsAre("RunActive(true)", "RunActive(false)"));

    // Emptied so that the checks below see only what the late ticks cause.
    window.log.clear();
    window.Tick(engine);
    window.Tick(engine);
    EXPECT_THAT(window.LogOf("ShowMessage"), IsEmpty());
    EXPECT_THAT(window.LogOf("SetControlsEnabled"), IsEmpty());
    EXPECT_EQ(RowOutputs(), expected);
}

// A failed conversion costs one row and the run goes on to the counts. An encoder that cannot be
// launched ends the whole run instead: a single box, no counts, and the rows after it keep an
// empty output, as with b.avi in both launch cases.
INSTANTIATE_TEST_SUITE_P(
    Run, HowARunEnds,
    ::testing::Values(
        RunEndCase{
            "SecondOfThreeFails",
            kToAvi,
            {{"one.wmv", kGood}, {"two.wmv", "print broken\nexit 1\n"}, {"three.wmv", kGood}},
            EncoderLoss::None,
            {CantConvert("$/two.wmv"), Counts(2, 1)},
            {"one.avi", "", "three.avi"},
            false},
        // The end tells where the outputs went whenever there are any.
        RunEndCase{"LastFailsStillTellsWhereTheOthersWent",
                   kToAvi,
                   {{"a.wmv", kGood}, {"b.wmv", "exit 1\n"}},
                   EncoderLoss::None,
                   {CantConvert("$/b.wmv"), Counts(1, 1)},
                   {"a.avi", ""},
                   false},
        RunEndCase{"LaunchFailsOnTheFirstJob",
                   kToWmv,
                   {{"a.avi", kGood}, {"b.avi", kGood}},
                   EncoderLoss::BeforeTheRun,
                   {kCantStart},
                   {"", ""},
                   true},
        RunEndCase{"LaunchFailsOnALaterJob",
                   kToWmv,
                   {{"a.avi", "output 10\n"}, {"b.avi", kGood}},
                   EncoderLoss::DuringTheFirstJob,
                   {kCantStart},
                   {"a.wmv", ""},
                   false},
        RunEndCase{"FirstAndLastSourcesGone",
                   kToWmv,
                   {{"first.avi", kGood, true}, {"second.avi", kGood}, {"third.avi", kGood, true}},
                   EncoderLoss::None,
                   {CantConvert("$/first.avi"), CantConvert("$/third.avi"), Counts(1, 2)},
                   {"", "second.wmv", ""},
                   false},
        RunEndCase{"OnlySourceGone",
                   kToWmv,
                   {{"a.avi", kGood, true}},
                   EncoderLoss::None,
                   {CantConvert("$/a.avi"), Counts(0, 1)},
                   {""},
                   // The failure holds the run until its box is closed.
                   false}),
    CaseName());

// A retry that can no longer find its source ends the job as failed. There is one box for the row,
// not one for each attempt, and the next row is still converted.
TEST_F(RunTest, RetryWhoseSourceVanishedFailsTheJob) {
    const std::string source = AddVideo("a.avi", "exit 1\n");
    AddVideo("b.avi", kGood);
    window.ClickConvert(engine);
    // Gone before the retry (whether or not the first attempt still read it).
    std::filesystem::remove(source);
    RunToEnd();

    EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(source), Counts(1, 1)));
    EXPECT_EQ(engine.Videos().Row(1).output, Output("b.wmv"));
}

// Follows one job through what the window shows. The command line names the temporary file, while
// PlannedOutput already gives the name the finished video will have.
TEST_F(RunTest, StatusTextCommandLineAndProgressOfAJob) {
    // The progress report comes only once the duration has been read, as a
    // piece of its own.
    const std::string go = dir.File("go");
    const std::string source =
        AddVideo("my clip.avi", "print Duration: 00:00:40.00, start: 0.0\\r\\n\nwait-file " + go +
                                    "\nprint frame= 1 time=00:00:23.00 bitrate= 1kbits/s\\r\n"
                                    "output 10\n");

    window.ClickConvert(engine);
    EXPECT_EQ(window.statusText, "\"my clip.avi\" converting");
    EXPECT_THAT(engine.LastJob()->CommandLine(),
                MatchesRegex("\"" + engine.AppPath() +
                             "ffmpeg\" -y -nostdin -protocol_whitelist file "
                             "-format_whitelist [a-z0-9,]+ -i \"" +
                             source + "\"  -qscale 0 \"" + kTemporary + "\""));
    EXPECT_EQ(engine.PlannedOutput(0), Output("my clip.wmv"));
    // The duration stays 0 until its line has been read. Only then is the encoder released, so the
    // progress report cannot arrive in the same piece of text.
    ASSERT_TRUE(TickUntil([&] { return engine.LastJob()->Text().DurationSecond() != 0; }));
    dir.Write("go", "");
    RunToEnd();

    EXPECT_EQ(engine.LastJob()->Text().DurationSecond(), 40u);
    // 23 s of 40 s is 57.5 percent, shown as 58. The bar starts at 0, reaches 100 with the
    // finished job and goes back to 0 when the run is over.
    EXPECT_THAT(window.LogOf("Progress"),
                ElementsAre("Progress: 0", "Progress: 58", "Progress: 100", "Progress: 0"));
}

// One at a time, the next encoder starts before the video before it is
// named; the bar then shows the job in progress, not the one named.
TEST_F(RunTest, OneAtATimeTheBarShowsTheJobInProgressOnceTheOneBeforeIsNamed) {
    const std::string go = dir.File("go");
    AddVideo("a.avi", kGood);
    AddVideo("b.avi", "wait-file " + go + "\noutput 10\n");
    window.ClickConvert(engine);
    ASSERT_TRUE(TickUntil([&] { return engine.Videos().Row(0).state == RowState::Done; }));
    EXPECT_EQ(engine.Videos().Row(1).state, RowState::Converting);
    // The first job's start, the second's, and the first named: b's 0 %.
    EXPECT_THAT(window.LogOf("Progress"), ElementsAre("Progress: 0", "Progress: 0", "Progress: 0"));
    dir.Write("go", "");
    RunToEnd();
    EXPECT_EQ(window.LogOf("Progress").back(), "Progress: 0") << "the run is over";
    EXPECT_EQ(window.LogOf("Progress").end()[-2], "Progress: 100") << "its last job named";
}

TEST_F(RunTest, AnEndedEncodersLastTextIsTakenAndItsJobEndsInTheSameTick) {
    AddVideo("a.avi", "print last words\noutput 10\n");
    window.ClickConvert(engine);
    if (window.watchedHandles.empty()) GTEST_SKIP() << "this system gives no exit handle (pidfd)";

    // Wait until the encoder has ended, its text still in the pipe.
    pollfd exited{static_cast<int>(window.watchedHandles.front()), POLLIN, 0};
    ASSERT_EQ(poll(&exited, 1, 10000), 1);
    window.Tick(engine);
    // The end is acted on after a read that found nothing: the same tick
    // reads again, as an encoder that has ended writes no more.
    EXPECT_THAT(engine.LastJob()->Text().VideoInfo(), ElementsAre("last words"));
    EXPECT_FALSE(engine.RunActive()) << "the next encoder need not wait for another tick";
    EXPECT_EQ(window.tickRequests, 0);
    EXPECT_THAT(window.watchedHandles, IsEmpty());
}

// A failure the user must see holds the run: no new job starts until the
// front end has shown it and acknowledged, and the run then goes on as if a
// box had been closed. Ticks meanwhile change nothing.
TEST_F(RunTest, AFailureHoldsTheRunUntilAcknowledged) {
    // There is no retry in this direction, so the one failed attempt of two.wmv is shown straight
    // away.
    engine.SetDirection(ConvertDirection::WmvToAvi);
    AddVideo("one.wmv", kGood);
    const std::string bad = AddVideo("two.wmv", "exit 1\n");
    AddVideo("three.wmv", kGood);
    window.holdBoxesOpen = true;
    window.ClickConvert(engine);
    // The window keeps the failure in held instead of acknowledging it, as if the user had left
    // the box open.
    ASSERT_TRUE(TickUntil([&] { return window.held.has_value(); }));
    EXPECT_EQ(window.held->row, 1);
    EXPECT_EQ(window.held->path, bad);
    for (int i = 0; i < 5; ++i) window.Tick(engine);
    EXPECT_EQ(engine.Videos().Row(2).state, RowState::Waiting) << "no job starts while held";
    EXPECT_TRUE(engine.Held());

    // From here on the window closes its boxes again, which acknowledges the failure and lets
    // three.wmv start.
    window.holdBoxesOpen = false;
    RunToEnd();

    EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(bad), Counts(2, 1)));
    EXPECT_EQ(engine.Videos().Row(0).output, Output("one.avi"));
    EXPECT_EQ(engine.Videos().Row(1).output, "");
    EXPECT_EQ(engine.Videos().Row(2).output, Output("three.avi"));
}

TEST_F(RunTest, ClosingStopsARunningEncoderAndRemovesItsHalfWrittenOutput) {
    AddVideo("a.avi", "output 100\nhang\n");
    window.ClickConvert(engine);
    ASSERT_TRUE(engine.LastJob()->Encoder().Started());
    // Waits for the half-written file. Without it the folder would be empty anyway, and the check
    // after Close would prove nothing.
    ASSERT_TRUE(PollUntil([&] { return FilesIn(outputs).size() == 1; }));

    engine.Close();

    // The exit status is known as soon as Close returns, so the process has ended by then. It did
    // not exit by itself: the script hangs, and closing cut it off.
    ASSERT_TRUE(engine.LastJob()->Encoder().Status().has_value());
    EXPECT_FALSE(engine.LastJob()->Encoder().Status()->exitedNormally);
    EXPECT_THAT(FilesIn(outputs), IsEmpty());
}

// From the moment Convert is pressed, nothing may change the list under the run.
struct LockedListCase {
    const char* name;
    bool firstSourceGone;
};

void PrintTo(const LockedListCase& c, std::ostream* out) {
    *out << c.name;
}

class ListLockedDuringRun : public EngineFixture,
                            public ::testing::WithParamInterface<LockedListCase> {};

// Tries each way of changing the list while the run is active: removing one row, all rows or the
// converted ones, and adding d.avi. The three rows must still be there at the end with their own
// outputs, since the run refers to rows by index and a shift would give a result to the wrong
// video.
TEST_P(ListLockedDuringRun, RemoveAndRemoveAllDoNothingFromTheStartOfTheRun) {
    const std::string a = AddVideo("a.avi", kGood);
    AddVideo("b.avi", kGood);
    AddVideo("c.avi", kGood);
    if (GetParam().firstSourceGone) std::filesystem::remove(a);

    window.ClickConvert(engine);
    // This holds in both cases. With the first source gone, its failure keeps the run active until
    // it is acknowledged, so the list is locked even though no encoder is running yet.
    ASSERT_TRUE(engine.RunActive());
    window.ClickRemove(engine);
    engine.RemoveAll();
    EXPECT_EQ(engine.RemoveConverted(), 0);
    engine.AddVideo(dir.Write("videos/d.avi", kGood));
    window.ClickConvert(engine);  // a second press starts no second run
    RunToEnd();

    ASSERT_EQ(engine.Videos().Count(), 3);
    EXPECT_EQ(engine.Videos().Row(0).output, GetParam().firstSourceGone ? "" : Output("a.wmv"));
    EXPECT_EQ(engine.Videos().Row(1).output, Output("b.wmv"));
    EXPECT_EQ(engine.Videos().Row(2).output, Output("c.wmv"));
    // Only the first press asked for a folder; the second was turned away before the chooser.
    EXPECT_THAT(window.folderRequests, ::testing::SizeIs(1));
}

INSTANTIATE_TEST_SUITE_P(Run, ListLockedDuringRun,
                         ::testing::Values(LockedListCase{"AllStart", false},
                                           LockedListCase{"FirstCannotStart", true}),
                         CaseName());

// LastJob is null until a run has started a job. Ticks and Close must cope with that, and Close
// must not create one.
TEST_F(RunTest, BeforeAnyRunTicksAndClosingDoNothing) {
    AddVideo("a.avi", kGood);
    EXPECT_EQ(engine.LastJob(), nullptr) << "no current job";
    window.Tick(engine);
    window.Tick(engine);
    EXPECT_THAT(window.Log(), IsEmpty());
    EXPECT_FALSE(engine.RunActive());

    engine.Close();
    EXPECT_EQ(engine.LastJob(), nullptr);
}

}  // namespace
}  // namespace quillon::test
