// A batch left alone: going on past failures, the end told before any box,
// the summary that stays, re-running what is left, outputs that keep their
// sources' dates, and a stop that asks before it throws work away.

#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <thread>

#include "engine_fixture.h"
#include "file_system.h"
#include "run/run_outcome.h"
#include "summary_counts.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;

// The script prints two lines, writes no output and exits with 1. The row's reason is expected to
// be the second line without its line end, so a new wording here needs the same change in the
// check of that reason.
constexpr char kBroken[] = "print Input #0\\n\nprint broken: Invalid data found\\r\\n\nexit 1\n";

struct KeepGoingCase {
    const char* name;
    bool keepGoing;
    // The word SOURCE holds the place of the failing video's path, which is known only once the
    // test has written that file. The list must not be empty, because the test takes its last
    // entry as the end box.
    std::vector<std::string> messages;  // after the sources folder is put in
};

// GoogleTest finds this by its name and argument type and uses it to show the parameter when a
// test fails; without it the struct would be dumped as raw bytes.
void PrintTo(const KeepGoingCase& c, std::ostream* out) {
    *out << c.name;
}

class KeepGoingTest : public EngineFixture, public ::testing::WithParamInterface<KeepGoingCase> {};

// The broken video sits between two good ones, so c.avi can only exist if the run went on after
// the failure. Both settings must convert the same rows; what differs is whether a box for the
// failure itself comes before the one with the counts.
TEST_P(KeepGoingTest, FailuresWaitInTheirRowsAndTheEndIsToldBeforeAnyBox) {
    const KeepGoingCase& c = GetParam();
    engine.SetDirection(ConvertDirection::WmvToAvi);  // one attempt a row
    engine.SetKeepGoing(c.keepGoing);
    AddVideo("a.wmv", "output 10\n");
    const std::string broken = AddVideo("b.wmv", kBroken);
    AddVideo("c.wmv", "output 10\n");

    Convert();

    std::vector<std::string> expected;
    for (std::string message : c.messages) {
        // The 6 is the length of SOURCE. A message without that word, such as the counts, goes
        // into the expected list unchanged. The loop variable is a copy because the parameter is
        // const.
        const auto at = message.find("SOURCE");
        if (at != std::string::npos) message.replace(at, 6, broken);
        expected.push_back(message);
    }
    EXPECT_EQ(window.Messages(), expected);
    EXPECT_EQ(engine.Videos().Row(1).state, RowState::Failed);
    EXPECT_EQ(EnglishText(engine.Videos().Row(1).reason), "broken: Invalid data found");
    EXPECT_TRUE(FileExists(Output("c.avi"))) << "the run went past the failure";
    // The end is told first; the box at the end comes after.
    const auto& log = window.Log();
    // Only the last expected message is looked up against RunEnding. With keepGoing off there is
    // also a box for the failed video, and its place relative to RunEnding is not checked here.
    const auto ending = std::find(log.begin(), log.end(), "RunEnding");
    const auto endBox = std::find(log.begin(), log.end(), "ShowMessage: " + expected.back());
    ASSERT_NE(ending, log.end());
    // If the box were missing, endBox would be log.end() and this comparison would still pass. The
    // earlier comparison of Messages() is what proves that the box was shown.
    EXPECT_LT(ending, endBox);
}

INSTANTIATE_TEST_SUITE_P(
    Options, KeepGoingTest,
    // Either way a run in which a video failed never ends with words of success.
    ::testing::Values(KeepGoingCase{"StopsAtEachFailure",
                                    false,
                                    {"Can't convert \"SOURCE\".",
                                     "2 videos converted, 1 failed.\r\nEncoder Output on a failed "
                                     "row says why it failed."}},
                      KeepGoingCase{
                          "KeepsGoing",
                          true,
                          {"2 videos converted, 1 failed.\r\nEncoder Output on a failed row says "
                           "why it failed."}}),
    CaseName());

TEST_F(EngineFixture, KeepingGoingWhenEveryVideoFailsStillEndsWithTheCounts) {
    engine.SetDirection(ConvertDirection::WmvToAvi);
    engine.SetKeepGoing(true);
    AddVideo("a.wmv", kBroken);

    Convert();

    // The single expected element also rules out a separate box for the failed video. The count 0
    // takes the plural "videos".
    EXPECT_THAT(window.Messages(),
                ElementsAre("0 videos converted, 1 failed.\r\nEncoder Output on a failed row "
                            "says why it failed."));
}

TEST_F(EngineFixture, RemoveConvertedLeavesWhatToConvertAgain) {
    engine.SetDirection(ConvertDirection::WmvToAvi);
    engine.SetKeepGoing(true);
    AddVideo("good.wmv", "output 10\n");
    const std::string bad = AddVideo("bad.wmv", kBroken);
    // The encoder announces a length of 60 s, but the last time it reports is 10 s. It still
    // writes a file, so the row ends as Warned and not as Failed.
    AddVideo("short.wmv",
             "print Duration: 00:01:00.00, start\\n\nprint frame=1 time=00:00:10.00 bitrate=1\\r\n"
             "output 10\n");
    EXPECT_EQ(engine.RemoveConverted(), 0) << "nothing converted yet";
    Convert();
    ASSERT_EQ(engine.Videos().Row(2).state, RowState::Warned);

    // Rows 0 and 2 go, one Done and one Warned. The failed video moves up from row 1 to row 0,
    // which is why the checks that follow ask for row 0.
    EXPECT_EQ(engine.RemoveConverted(), 2) << "warned rows were converted too";
    ASSERT_EQ(engine.Videos().Count(), 1);
    EXPECT_EQ(engine.Videos().Row(0).source, bad);
    // good.avi and short.avi are still on disk at this point. The command depends on the outputs
    // of the rows in the list, not on what the folder holds.
    EXPECT_FALSE(engine.AvailableFor(0)(Command::OpenOutputFolder))
        << "no row has an output any more";

    // The user mends the source; the next run converts only it.
    dir.Write("videos/bad.wmv", "output 10\n");
    // The failed row is taken up by a plain Convert, without a call to ConvertAgain.
    Convert();
    // A second conversion of good.wmv or short.wmv would have added a numbered name such as
    // good-1.avi, so this exact list also shows that neither ran again.
    EXPECT_EQ(FilesIn(outputs), (std::vector<std::string>{"bad.avi", "good.avi", "short.avi"}));
}

TEST_F(EngineFixture, RowCommandsFollowEachRowsOutcome) {
    engine.SetDirection(ConvertDirection::WmvToAvi);
    engine.SetKeepGoing(true);
    AddVideo("good.wmv", "output 10\n");
    AddVideo("bad.wmv", kBroken);
    EXPECT_TRUE(engine.AvailableFor(0)(Command::Remove));
    EXPECT_FALSE(engine.AvailableFor(0)(Command::PlayOutput));
    EXPECT_FALSE(engine.AvailableFor(0)(Command::OpenOutputFolder));

    // The click only starts the run, and no tick follows until RunToEnd, so the checks in between
    // see a run that is still active. Convert() would have carried it through to its end.
    window.ClickConvert(engine);
    // During the run: what changes the list or the run's choices waits; Stop is there.
    const Availability during = engine.AvailableFor(0);
    for (const Command locked : {Command::Add, Command::Remove, Command::RemoveAll,
                                 Command::RemoveConverted, Command::Start, Command::Direction,
                                 Command::Quality, Command::Simultaneous, Command::OnExists}) {
        EXPECT_FALSE(during(locked)) << static_cast<int>(locked);
    }
    for (const Command open :
         {Command::Stop, Command::Aspect, Command::KeepGoing, Command::KeepSourceDates}) {
        EXPECT_TRUE(during(open)) << static_cast<int>(open);
    }
    EXPECT_FALSE(engine.SetQuality(OutputQuality::Smallest))
        << "the guard holds, not only the menu";
    RunToEnd();

    // The two rows are opposites: the converted one offers its file but no encoder text, the
    // failed one offers the text but no file. Opening the output folder is the exception, since
    // one output in the list is enough for both.
    const Availability good = engine.AvailableFor(0);
    EXPECT_TRUE(good(Command::PlayOutput));
    EXPECT_TRUE(good(Command::ShowInFolder));
    EXPECT_FALSE(good(Command::EncoderOutput));
    EXPECT_TRUE(good(Command::OpenOutputFolder));
    EXPECT_FALSE(good(Command::Stop));
    const Availability bad = engine.AvailableFor(1);
    EXPECT_FALSE(bad(Command::PlayOutput));
    EXPECT_FALSE(bad(Command::ShowInFolder));
    EXPECT_TRUE(bad(Command::EncoderOutput));
    EXPECT_TRUE(bad(Command::OpenOutputFolder)) << "another row has its output";
}

TEST_F(EngineFixture, SummaryStaysUntilTheListOrTheDirectionChanges) {
    engine.SetDirection(ConvertDirection::WmvToAvi);
    engine.SetKeepGoing(true);
    AddVideo("good.wmv", "output 10\n");
    AddVideo("bad.wmv", kBroken);
    EXPECT_EQ(engine.SummaryLabel(), "") << "no run yet";

    Convert();
    const std::string label = engine.SummaryLabel();
    EXPECT_EQ(label, SummaryText(engine.Summary()));
    // Searching backwards from position 0 makes this a test of the prefix. The elapsed time that
    // follows the last dot differs from run to run, so it is left out of the comparison.
    EXPECT_EQ(label.rfind("1 converted \u00b7 1 failed \u00b7 ", 0), 0u) << label;

    // What changes nothing keeps it: the same file again, nothing converted to remove.
    engine.AddVideo(engine.Videos().Row(1).source);
    EXPECT_EQ(engine.SummaryLabel(), label);
    engine.AddVideo(dir.Write("videos/new.wmv", "output 10\n"));
    EXPECT_EQ(engine.SummaryLabel(), "") << "a new row";

    // This run puts a label back, so that the change of direction below has something to clear.
    Convert();
    EXPECT_NE(engine.SummaryLabel(), "");
    engine.SetDirection(ConvertDirection::AviToWmv);
    EXPECT_EQ(engine.SummaryLabel(), "");
    EXPECT_TRUE(engine.Videos().Empty()) << "the other direction's videos go";
}

struct DateCase {
    const char* name;
    bool keep;
};

void PrintTo(const DateCase& c, std::ostream* out) {
    *out << c.name;
}

class SourceDateTest : public EngineFixture, public ::testing::WithParamInterface<DateCase> {};

TEST_P(SourceDateTest, OutputTakesTheSourcesModificationTimeOnlyWhenAsked) {
    engine.SetDirection(ConvertDirection::WmvToAvi);
    engine.SetKeepSourceDates(GetParam().keep);
    const std::string source = AddVideo("old.wmv", "output 10\n");
    // 2001-09-09 01:46:40 UTC, to the second.
    const struct utimbuf old { 1'000'000'000, 1'000'000'000 };
    // The time must be set after AddVideo has written the file, since writing would replace it,
    // and before Convert, so that the run finds the old date on the source.
    ASSERT_EQ(::utime(source.c_str(), &old), 0);

    Convert();

    // The word struct is needed because the function stat has the same name and hides the type.
    struct stat output {};
    ASSERT_EQ(::stat(Output("old.avi").c_str(), &output), 0);
    if (GetParam().keep) {
        EXPECT_EQ(output.st_mtim.tv_sec, 1'000'000'000);
    } else {
        // The bound lies well above the source's 1,000,000,000, so a copied date cannot pass. It
        // also means the machine's clock must be set later than the bound.
        EXPECT_GT(output.st_mtim.tv_sec, 1'700'000'000) << "the date it was made";
    }
}

INSTANTIATE_TEST_SUITE_P(Options, SourceDateTest,
                         ::testing::Values(DateCase{"Kept", true}, DateCase{"NotKept", false}),
                         CaseName());

TEST_F(EngineFixture, StopAsksOnlyOnceAVideoHasBeenConvertingForAWhile) {
    EXPECT_FALSE(engine.StopQuestion()) << "no run";
    // The limit must be long enough for the check right after the click to come before it, and
    // short enough for TickUntil to wait it out. A much smaller value could make that first check
    // fail on a slow machine.
    engine.SetAskBeforeStopAfter(std::chrono::milliseconds(400));
    // The script hangs after its first bytes, so the video does not finish by itself while the
    // test waits for the question.
    AddVideo("long.avi", "output 10\nhang\n");
    window.ClickConvert(engine);
    ASSERT_TRUE(engine.RunActive());
    EXPECT_FALSE(engine.StopQuestion()) << "just started: little is lost";

    ASSERT_TRUE(TickUntil([&] { return engine.StopQuestion().has_value(); }));
    EXPECT_EQ(engine.StopQuestion()->kind, MessageKind::StopQuestion);
    engine.Stop();
    EXPECT_FALSE(engine.StopQuestion()) << "the run is over";
}

// The texts of a run's end, from its counts: the status bar's line, the
// desktop notice's and the end box's, which say the same.
struct SummaryCase {
    const char* name;
    // The seconds are cut, not rounded: 123.9 gives "2 min 3 s". A part that is zero is left out,
    // so 60 gives "1 min", and from an hour on the seconds go too: 3959 gives "1 h 5 min". Values
    // below 1, negative ones included, give "under 1 s".
    RunSummary summary;
    const char* label;  // the status bar after the run
    const char* tally;  // the desktop notice
    const char* box;    // the end box (when the run did not convert everything)
};

void PrintTo(const SummaryCase& c, std::ostream* out) {
    *out << c.name;
}

class SummaryTextTest : public ::testing::TestWithParam<SummaryCase> {};

// No engine or encoder takes part: the three texts are computed from the counts alone. Only the
// label carries the elapsed time, and only the box says "videos" and adds the hint about Encoder
// Output, which appears when at least one video failed.
TEST_P(SummaryTextTest, SaysWhatTheRunDid) {
    EXPECT_EQ(SummaryText(GetParam().summary), GetParam().label);
    EXPECT_EQ(TallyText(GetParam().summary), GetParam().tally);
    EXPECT_EQ(FailuresText(GetParam().summary), GetParam().box);
}

// The arguments of Counts are, in order, converted, short, failed, not converted, skipped, how the
// run ended and the seconds. Short videos are added to the converted ones: Counts(0, 1, 2, ...)
// reads "1 converted, 1 short, 2 failed". Skipped ones are not added, so Counts(1, 0, 0, 0, 1,
// ...) stays at "1 converted, 1 skipped". Zero counts are left out except for converted, which is
// shown even as 0. In the text skipped comes before failed, unlike in the arguments.
INSTANTIATE_TEST_SUITE_P(
    Counts, SummaryTextTest,
    ::testing::Values(
        SummaryCase{"AllConverted", Counts(5, 0, 0, 0, 0, RunEnd::Finished, 123.9),
                    "5 converted \u00b7 2 min 3 s", "5 converted", "5 videos converted."},
        SummaryCase{"OneFailed", Counts(5, 0, 1, 0, 0, RunEnd::Finished, 42),
                    "5 converted \u00b7 1 failed \u00b7 42 s", "5 converted, 1 failed",
                    "5 videos converted, 1 failed.\r\nEncoder Output on a failed row says why it "
                    "failed."},
        SummaryCase{"WarnedCountAsConvertedAndSaySo", Counts(0, 1, 2, 0, 0, RunEnd::Finished, 0.4),
                    "1 converted \u00b7 1 short \u00b7 2 failed \u00b7 under 1 s",
                    "1 converted, 1 short, 2 failed",
                    "1 video converted, 1 short, 2 failed.\r\nEncoder Output on a failed row says "
                    "why it failed."},
        // Skipped videos are counted, never taken for converted ones.
        SummaryCase{"SkippedAreCounted", Counts(1, 0, 0, 0, 1, RunEnd::Finished, 3),
                    "1 converted \u00b7 1 skipped \u00b7 3 s", "1 converted, 1 skipped",
                    "1 video converted, 1 skipped."},
        SummaryCase{"SkippedAndFailed", Counts(2, 0, 1, 0, 2, RunEnd::Finished, 3),
                    "2 converted \u00b7 2 skipped \u00b7 1 failed \u00b7 3 s",
                    "2 converted, 2 skipped, 1 failed",
                    "2 videos converted, 2 skipped, 1 failed.\r\nEncoder Output on a failed row "
                    "says why it failed."},
        // A stop is a stop: never "finished", and what it left is "not converted".
        SummaryCase{"Stopped", Counts(2, 0, 0, 3, 0, RunEnd::Stopped, 60),
                    "Stopped: 2 converted \u00b7 3 not converted \u00b7 1 min",
                    "Stopped: 2 converted, 3 not converted",
                    "Stopped: 2 videos converted, 3 not converted."},
        SummaryCase{"StoppedAfterAFailure", Counts(0, 0, 1, 2, 1, RunEnd::Stopped, 5),
                    "Stopped: 0 converted \u00b7 1 skipped \u00b7 1 failed \u00b7 2 not converted "
                    "\u00b7 5 s",
                    "Stopped: 0 converted, 1 skipped, 1 failed, 2 not converted",
                    "Stopped: 0 videos converted, 1 skipped, 1 failed, 2 not converted.\r\n"
                    "Encoder Output on a failed row says why it failed."},
        SummaryCase{"HoursToTheMinute", Counts(1, 0, 0, 0, 0, RunEnd::Finished, 3600 + 5 * 60 + 59),
                    "1 converted \u00b7 1 h 5 min", "1 converted", "1 video converted."},
        SummaryCase{"AClockThatWentBackIsNoTime", Counts(1, 0, 0, 0, 0, RunEnd::Finished, -3),
                    "1 converted \u00b7 under 1 s", "1 converted", "1 video converted."},
        SummaryCase{"OneSecondIsNoLongerUnder", Counts(1, 0, 0, 0, 0, RunEnd::Finished, 1.0),
                    "1 converted \u00b7 1 s", "1 converted", "1 video converted."}),
    CaseName());

}  // namespace
}  // namespace quillon::test
