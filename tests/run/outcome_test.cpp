// What every front end reads from the engine as values: how adding paths
// went, each row's outcome and its reason, the run's summary, the plan of a
// dry run, and the rule for outputs that already exist.

#include <sys/stat.h>

#include "engine_fixture.h"
#include "processors.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The reason is matched as a substring, so an empty one puts no condition on the text.
// NulInTheName leaves its path empty because the test builds that path itself.
struct AddCase {
    const char* name;
    const char* path;  // in the test folder; "folder/" adds a folder
    AddResult result;
    const char* reason;  // a part of it
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// AddCase. Without it, a failing case would be printed as raw bytes.
void PrintTo(const AddCase& c, std::ostream* out) {
    *out << c.name;
}

// EngineFixture already brings in GoogleTest's Test base, so only the parameter interface is
// added. TestWithParam would bring in a second Test base.
class AddPathsTest : public EngineFixture, public ::testing::WithParamInterface<AddCase> {};

// One file is listed beforehand so that the AlreadyListed case meets a duplicate. Each case then
// adds a single path and checks the one answer that comes back.
TEST_P(AddPathsTest, SaysWhatBecameOfEachPath) {
    const AddCase& c = GetParam();
    dir.Write("videos/listed.avi", "x");
    dir.Write("videos/new.avi", "x");
    // The pipe's name ends in .avi, so its extension cannot be what gets it refused. If it could
    // not be made, the NamedPipe case would be testing a missing path instead.
    ASSERT_EQ(mkfifo(dir.File("videos/pipe.avi").c_str(), 0600), 0);
    engine.AddPaths({dir.File("videos/listed.avi")});

    std::string path = dir.File(c.path);
    // A path held as const char* would end at the NUL, so this one is joined as a std::string,
    // which keeps the NUL and what follows. The part before it is an existing video: code that cut
    // the path there would add new.avi.
    if (std::string(c.name) == "NulInTheName") path = dir.File("videos/new.avi") + '\0' + ".x";
    const std::vector<AddedPath> added = engine.AddPaths({path});

    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].result, c.result);
    EXPECT_THAT(EnglishText(added[0].reason), HasSubstr(c.reason));
    // A path that is listed, newly or from before, comes back with its row, and that row is then
    // the selected one. A skipped path has a negative row.
    EXPECT_EQ(added[0].row >= 0, c.result != AddResult::Skipped);
    if (added[0].row >= 0) {
        EXPECT_EQ(engine.Videos().Selected(), added[0].row);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AddPathsTest,
    ::testing::Values(AddCase{"NewFile", "videos/new.avi", AddResult::Added, ""},
                      AddCase{"AlreadyListed", "videos/listed.avi", AddResult::AlreadyListed, ""},
                      AddCase{"Missing", "videos/gone.avi", AddResult::Skipped, "No such file"},
                      AddCase{"NamedPipe", "videos/pipe.avi", AddResult::Skipped,
                              "not a regular file"},
                      // A list line "new.avi\0.x" must not add new.avi.
                      AddCase{"NulInTheName", "", AddResult::Skipped, "NUL"}),
    test::CaseName());

// The .wmv, the text file and the subfolder named like a video are passed over silently: they are
// absent from the answer, not reported as Skipped.
TEST_F(EngineFixture, FolderAddsItsVideosOfTheDirectionSortedByName) {
    dir.Write("videos/b.avi", "x");
    dir.Write("videos/A.AVI", "x");
    dir.Write("videos/c.mp4", "x");
    dir.Write("videos/notes.txt", "x");
    dir.Write("videos/d.wmv", "x");
    dir.MakeDir("videos/sub.avi");

    const std::vector<AddedPath> added = engine.AddPaths({sources});

    std::vector<std::string> paths;
    for (const AddedPath& path : added) {
        EXPECT_EQ(path.result, AddResult::Added) << path.path;
        paths.push_back(path.path);
    }
    EXPECT_THAT(paths, ElementsAre(sources + "/A.AVI", sources + "/b.avi", sources + "/c.mp4"));
    EXPECT_EQ(engine.Videos().Selected(), 2) << "the last one added is selected";
}

// Each row's outcome carries its reason, the front end hears of each as it
// comes and of the run's end once, with counts that add up to the rows.
TEST_F(EngineFixture, RowsEndWithReasonsAndTheRunWithItsSummary) {
    engine.SetDirection(ConvertDirection::WmvToAvi);  // no retry: one attempt a row
    // Short enough that hangs.wmv is given up quickly. Being under a full second, it appears as "0
    // s" in that row's reason.
    engine.SetHangTimeout(std::chrono::milliseconds(300));
    AddVideo("good.wmv", "output 10\n");
    // The doubled backslashes reach the fake encoder as escapes within its print text, while the
    // plain \n ends a script line. Of the two lines printed, the last becomes the row's reason,
    // without its line ending.
    AddVideo("broken.wmv",
             "print Input #0\\n\nprint broken.wmv: Invalid data found\\r\\n\nexit 1\n");
    // The encoder announces 60 seconds but its last progress report stands at 10. It still
    // succeeds with a non-empty file, so the row is Warned rather than Failed.
    AddVideo("short.wmv",
             "print Duration: 00:01:00.00, start\\n\nprint frame=1 time=00:00:10.00 bitrate=1\\r\n"
             "output 10\n");
    AddVideo("hangs.wmv", "hang\n");
    AddVideo("empty.wmv", "output 0\n");

    Convert();

    const auto& rows = engine.Videos().Rows();
    EXPECT_EQ(rows[0].state, RowState::Done);
    EXPECT_EQ(EnglishText(rows[0].reason), "");
    EXPECT_EQ(rows[1].state, RowState::Failed);
    EXPECT_EQ(EnglishText(rows[1].reason), "broken.wmv: Invalid data found");
    EXPECT_EQ(rows[2].state, RowState::Warned);
    EXPECT_EQ(EnglishText(rows[2].reason), "the output came out clearly shorter than the source")
        << "every front end shows the same words";
    EXPECT_EQ(rows[3].state, RowState::Failed);
    EXPECT_EQ(EnglishText(rows[3].reason), "the encoder wrote nothing for 0 s");
    EXPECT_EQ(rows[4].state, RowState::Failed);
    EXPECT_EQ(EnglishText(rows[4].reason), "the encoder wrote no output");
    // This checks order and number together: each row is reported once, in list order.
    EXPECT_THAT(window.rowsEnded, ElementsAre(0, 1, 2, 3, 4));
    ASSERT_EQ(window.runsEnded.size(), 1u);
    const RunSummary& summary = window.runsEnded[0];
    EXPECT_EQ(summary.end, RunEnd::Finished);
    EXPECT_EQ(summary.converted, 1);
    EXPECT_EQ(summary.warned, 1);
    EXPECT_EQ(summary.failed, 3);
    EXPECT_EQ(summary.stopped + summary.skipped, 0);
    EXPECT_GT(summary.seconds, 0.0);
    // The controls come back first; the end box opens over the window's final state.
    const auto& log = window.log;
    // The box counts every row that has an output: 1 converted and 1 warned make 2, against 3
    // failed.
    EXPECT_LT(std::find(log.begin(), log.end(), "RunActive(false)"),
              std::find(log.begin(), log.end(), "ShowMessage: " + Counts(2, 3)));
}

TEST_F(EngineFixture, StoppedRunCountsTheJobAndTheRowsNotReached) {
    AddVideo("first.avi", "output 10\n");
    AddVideo("long.avi", "output 10\nhang\n");
    AddVideo("later.avi", "output 10\n");
    window.ClickConvert(engine);
    // Stopping only once row 1 is converting leaves one row before it, one in progress and one not
    // reached. The hang keeps long.avi from finishing by itself first.
    ASSERT_TRUE(TickUntil([&] { return engine.Videos().Row(1).state == RowState::Converting; }));

    engine.Stop();

    // No tick comes between Stop and this check, so the run's end must be reported before Stop
    // returns.
    ASSERT_EQ(window.runsEnded.size(), 1u);
    EXPECT_EQ(window.runsEnded[0].end, RunEnd::Stopped);
    EXPECT_EQ(window.runsEnded[0].converted, 1);
    // The job in progress and the row never started both count as stopped; only their reasons tell
    // them apart.
    EXPECT_EQ(window.runsEnded[0].stopped, 2);
    EXPECT_EQ(EnglishText(engine.Videos().Row(1).reason), "stopped by the user");
    EXPECT_EQ(engine.Videos().Row(2).state, RowState::Stopped);
    EXPECT_EQ(EnglishText(engine.Videos().Row(2).reason), "not started: the run ended first");
}

TEST_F(EngineFixture, EncoderThatCannotStartEndsTheRunWithTheSystemsReason) {
    // An "ffmpeg" next to the program that the system refuses to run.
    const std::string program = dir.MakeDir("broken-program");
    dir.Write("broken-program/ffmpeg", "not a program");
    engine.Open(program + "/quillon", std::string());
    AddVideo("a.avi", "output 10\n");

    // Finding the encoder succeeds because the file exists, so Start counts as done. The failed
    // launch is then reported as the run's end, within the same call, and not in the command's
    // result.
    EXPECT_TRUE(engine.Start(outputs).done);

    ASSERT_EQ(window.runsEnded.size(), 1u);
    EXPECT_EQ(window.runsEnded[0].end, RunEnd::CannotStart);
    EXPECT_THAT(EnglishText(window.runsEnded[0].reason), HasSubstr("errno"));
    EXPECT_FALSE(engine.RunActive());
}

TEST_F(EngineFixture, StartRunSaysWhatKeepsItFromStarting) {
    const CommandResult empty = engine.Start(outputs);
    EXPECT_FALSE(empty.done);
    EXPECT_FALSE(empty.message) << "nothing to convert is no news";
    AddVideo("a.avi", "output 10\n");
    const CommandResult noFolder = engine.Start(dir.File("no-such-folder"));
    EXPECT_FALSE(noFolder.done);
    ASSERT_TRUE(noFolder.message);
    EXPECT_EQ(noFolder.message->kind, MessageKind::FolderMissing);
    EXPECT_EQ(EnglishText(*noFolder.message),
              "Directory \"" + dir.File("no-such-folder") + "\" don't exists.");
    // The list and the output folder are now in order, so the missing encoder is the only thing
    // left to stop the run.
    engine.Open(dir.File("nowhere/quillon"), std::string());
    const CommandResult noEncoder = engine.Start(outputs);
    ASSERT_TRUE(noEncoder.message);
    EXPECT_EQ(noEncoder.message->kind, MessageKind::EncoderMissing);
    EXPECT_TRUE(window.runsEnded.empty()) << "no run, no run end";
    EXPECT_TRUE(window.Messages().empty()) << "the answers are values, not boxes";
}

// A second run with "skip" converts only what is missing.
TEST_F(EngineFixture, SkipLeavesVideosWhoseOutputExists) {
    AddVideo("a.avi", "output 10\n");
    AddVideo("b.avi", "output 10\n");
    dir.Write("out/a.wmv", "from before");
    engine.SetOnExists(OnExists::Skip);

    const auto plan = engine.Plan(outputs);
    // The plan keeps one entry for each row, so its indexes match the list; an empty output marks
    // a row that would be skipped.
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].output, "") << "a dry run skips it too";
    EXPECT_EQ(plan[1].output, Output("b.wmv"));
    // The plan names the final output, whereas the command line of a real job names a hidden
    // temporary file.
    EXPECT_THAT(plan[1].commandLine, HasSubstr("\"" + Output("b.wmv") + "\""));
    EXPECT_EQ(FilesIn(outputs), (std::vector<std::string>{"a.wmv"})) << "a plan makes nothing";

    ASSERT_TRUE(engine.Start(outputs).done);
    RunToEnd();

    EXPECT_EQ(engine.Videos().Row(0).state, RowState::Skipped);
    EXPECT_THAT(EnglishText(engine.Videos().Row(0).reason), HasSubstr("a.wmv"));
    EXPECT_EQ(ReadFile(Output("a.wmv")), "from before");
    EXPECT_EQ(engine.Videos().Row(1).state, RowState::Done);
    ASSERT_EQ(window.runsEnded.size(), 1u);
    EXPECT_EQ(window.runsEnded[0].skipped, 1);
    EXPECT_EQ(window.runsEnded[0].converted, 1);

    // Its output is there: Remove Converted Videos takes it with the converted.
    EXPECT_EQ(engine.RemoveConverted(), 2);
    EXPECT_EQ(engine.Videos().Count(), 0);
}

// The order holds indexes into sizes, in the sequence in which the jobs are to start.
struct OrderCase {
    const char* name;
    std::vector<std::uint64_t> sizes;
    int simultaneous;
    std::vector<int> order;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

class StartOrderTest : public ::testing::TestWithParam<OrderCase> {};

// With several at once, sizes {5, 9, 5, 9} give {1, 3, 0, 2}: both nines, then both fives, equals
// in list order. A size of 0 stands for one that could not be read and so comes last. One at a
// time, nothing is sorted.
TEST_P(StartOrderTest, LongestFirstOnlyWhenSeveralRunAtOnce) {
    EXPECT_EQ(ConversionEngine::StartOrder(GetParam().sizes, GetParam().simultaneous),
              GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, StartOrderTest,
    ::testing::Values(OrderCase{"OneAtATimeKeepsTheList", {1, 9, 5}, 1, {0, 1, 2}},
                      OrderCase{"LargestListedLastStartsFirst", {1, 2, 9}, 2, {2, 1, 0}},
                      OrderCase{"TiesKeepTheList", {5, 9, 5, 9}, 4, {1, 3, 0, 2}},
                      OrderCase{"UnreadableSizesLast", {0, 3, 0}, 2, {1, 0, 2}},
                      OrderCase{"Empty", {}, 2, {}}),
    test::CaseName());

// With two at once, the big video listed last is started first, and the
// rows keep their places.
TEST_F(EngineFixture, SeveralAtOnceStartTheLargestSourceFirst) {
    engine.SetSimultaneous(2);
    AddVideo("small1.avi", "output 10\n");
    AddVideo("small2.avi", "output 10\n");
    // The padding makes this source 4011 bytes against 10 for the others, while its output stays
    // at 10 bytes.
    AddVideo("big.avi", "output 10\n" + std::string(4000, '#') + "\n");
    window.ClickConvert(engine);
    // Both places are filled within the click. Sizes 10, 10 and 4011 give the start order 2, 0, 1,
    // so small2.avi has to wait.
    EXPECT_THAT(window.LogOf("Status: "),
                ElementsAre("Status: \"big.avi\" converting", "Status: \"small1.avi\" converting"));
    RunToEnd();
    EXPECT_EQ(engine.Videos().Row(2).source, sources + "/big.avi");
    EXPECT_EQ(engine.Videos().Row(2).state, RowState::Done);
}

struct ChoiceCase {
    const char* name;
    int choice;
    int kept;  // the choice in force after it
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

class SimultaneousChoiceTest : public EngineFixture,
                               public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SimultaneousChoiceTest, TakesTheMenusChoices) {
    // An unknown choice is accepted too, but 1 is put in force: 3 and -2 both end as 1.
    ASSERT_TRUE(engine.SetSimultaneousChoice(GetParam().choice));
    EXPECT_EQ(engine.SimultaneousChoice(), GetParam().kept);
    // The choice and the number of jobs are kept apart: one per core stays in force as the choice,
    // while the settings hold the processor count it stands for.
    EXPECT_EQ(engine.Current().simultaneous, GetParam().kept == ConversionEngine::kOnePerCore
                                                 ? UsableProcessors()
                                                 : GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Choices, SimultaneousChoiceTest,
                         ::testing::Values(ChoiceCase{"One", 1, 1}, ChoiceCase{"Two", 2, 2},
                                           ChoiceCase{"Four", 4, 4}, ChoiceCase{"OnePerCore", 0, 0},
                                           ChoiceCase{"UnknownIsOne", 3, 1},
                                           ChoiceCase{"NegativeIsOne", -2, 1}),
                         test::CaseName());

}  // namespace
}  // namespace quillon::test
