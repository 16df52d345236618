// quillon-cli's exit status for every way a run can end.

#include "exit_status.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "summary_counts.h"

namespace quillon::cli {
namespace {

using test::Counts;

// One end of a run and the status it must give. A stopStatus of 0 stands for no signal; the others
// in the table are 128 plus the signal's number, so SIGHUP (1) gives 129, SIGINT (2) gives 130 and
// SIGTERM (15) gives 143.
struct EndCase {
    std::string name;
    RunSummary summary;
    int notAdded;
    int stopStatus;
    int expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// EndCase. Without it a failing row is printed as raw bytes.
void PrintTo(const EndCase& row, std::ostream* out) {
    *out << row.name;
}

// The numbers given to Counts are converted, warned, failed, stopped and skipped: stopped comes
// before skipped. How the run ended outranks the counts, so CannotStart gives 3 even after two
// conversions. A signal's status counts only when the run ended as Stopped: 143 after a finished
// run still gives 0.
const EndCase kEndCases[] = {
    {"AllConverted", Counts(3, 0, 0, 0, 0), 0, 0, 0},
    {"WarnedCountsAsConverted", Counts(1, 2, 0, 0, 0), 0, 0, 0},
    {"SkippedCountsAsConverted", Counts(1, 0, 0, 0, 2), 0, 0, 0},
    {"OnlySkipped", Counts(0, 0, 0, 0, 4), 0, 0, 0},
    {"OneFailed", Counts(5, 0, 1, 0, 0), 0, 0, 1},
    {"AllFailed", Counts(0, 0, 3, 0, 0), 0, 0, 1},
    {"APathNotAdded", Counts(2, 0, 0, 0, 0), 1, 0, 1},
    {"StoppedRowsWithoutStop", Counts(1, 0, 0, 2, 0), 0, 0, 1},
    {"StoppedBySigint", Counts(1, 0, 0, 1, 0, RunEnd::Stopped), 0, 130, 130},
    {"StoppedBySigterm", Counts(1, 0, 0, 1, 0, RunEnd::Stopped), 0, 143, 143},
    {"StoppedBySighup", Counts(0, 0, 0, 3, 0, RunEnd::Stopped), 0, 129, 129},
    {"SignalWinsOverFailures", Counts(0, 0, 2, 1, 0, RunEnd::Stopped), 1, 143, 143},
    {"StoppedWithoutSignal", Counts(1, 0, 0, 1, 0, RunEnd::Stopped), 0, 0, 1},
    {"SignalAfterAFinishedRunIsLate", Counts(2, 0, 0, 0, 0), 0, 143, 0},
    {"EncoderNotFound", Counts(0, 0, 0, 0, 0, RunEnd::EncoderNotFound), 0, 0, 3},
    {"CannotStart", Counts(0, 0, 1, 2, 0, RunEnd::CannotStart), 0, 0, 3},
    {"CannotStartAfterSomeConverted", Counts(2, 0, 1, 0, 0, RunEnd::CannotStart), 0, 0, 3},
    {"NoOutputFolder", Counts(0, 0, 0, 0, 0, RunEnd::NoOutputFolder), 0, 0, 2},
    {"EmptyRun", Counts(0, 0, 0, 0, 0), 0, 0, 0},
};

class RunExitStatusTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunExitStatusTest, MapsTheSummary) {
    const EndCase& row = GetParam();
    EXPECT_EQ(ExitStatusFor(row.summary, row.notAdded, row.stopStatus), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Ends, RunExitStatusTest, ::testing::ValuesIn(kEndCases), test::CaseName());

// A run that never began has no summary, so these rows go to the overload of ExitStatusFor that
// takes the reason instead.
struct StartCase {
    std::string name;
    NotStarted why;
    int notAdded;
    int expected;
};

void PrintTo(const StartCase& row, std::ostream* out) {
    *out << row.name;
}

// Only NothingToConvert depends on notAdded: an empty list gives 0, but two paths that could not
// be added give 1. A missing encoder stays 3 with or without such paths.
const StartCase kStartCases[] = {
    {"EmptyList", NotStarted::NothingToConvert, 0, 0},
    {"NothingAdded", NotStarted::NothingToConvert, 2, 1},
    {"NoEncoder", NotStarted::EncoderNotFound, 0, 3},
    {"NoEncoderAndPathsNotAdded", NotStarted::EncoderNotFound, 1, 3},
    {"NoOutputFolder", NotStarted::NoOutputFolder, 0, 2},
};

class StartExitStatusTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartExitStatusTest, MapsWhyNothingRan) {
    const StartCase& row = GetParam();
    EXPECT_EQ(ExitStatusFor(row.why, row.notAdded), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartExitStatusTest, ::testing::ValuesIn(kStartCases),
                         test::CaseName());

}  // namespace
}  // namespace quillon::cli
