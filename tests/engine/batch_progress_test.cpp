#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "run/batch_progress.h"

namespace quillon {
namespace {

struct TimeLeftCase {
    std::string name;
    double seconds;
    const char* expected;
};

void PrintTo(const TimeLeftCase& c, std::ostream* out) {
    *out << c.name;
}

class TimeLeftTextTest : public ::testing::TestWithParam<TimeLeftCase> {};

TEST_P(TimeLeftTextTest, RoundsToTheUnitOfItsSize) {
    EXPECT_EQ(TimeLeftText(GetParam().seconds), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Seconds, TimeLeftTextTest,
    ::testing::Values(
        // Seconds go up to the next 5, never below 5.
        TimeLeftCase{"Zero", 0, "about 5 s left"}, TimeLeftCase{"Negative", -3, "about 5 s left"},
        TimeLeftCase{"OneSecond", 1, "about 5 s left"},
        TimeLeftCase{"ExactlyFive", 5, "about 5 s left"},
        TimeLeftCase{"JustOverFive", 5.1, "about 10 s left"},
        TimeLeftCase{"FortyThree", 43, "about 45 s left"},
        TimeLeftCase{"FiftyFive", 55, "about 55 s left"},
        // What would round to 60 s is a minute.
        TimeLeftCase{"FiftySix", 56, "about 1 min left"},
        TimeLeftCase{"OneMinute", 60, "about 1 min left"},
        TimeLeftCase{"NinetyNearestTwo", 90, "about 2 min left"},
        TimeLeftCase{"EightyNineNearestOne", 89, "about 1 min left"},
        TimeLeftCase{"FiftyNineMinutes", 59 * 60 + 29, "about 59 min left"},
        // What would round to 60 min is an hour; hours go by 5 min.
        TimeLeftCase{"AlmostAnHour", 59 * 60 + 30, "about 1 h left"},
        TimeLeftCase{"OneHour", 3600, "about 1 h left"},
        TimeLeftCase{"OneHourTwoMinutes", 3600 + 2 * 60, "about 1 h left"},
        TimeLeftCase{"OneHourFourMinutes", 3600 + 4 * 60, "about 1 h 5 min left"},
        TimeLeftCase{"OneHourFiftyEight", 3600 + 58 * 60, "about 2 h left"},
        TimeLeftCase{"TwentySixHours", 26 * 3600 + 30 * 60, "about 26 h 30 min left"}),
    test::CaseName());

struct EstimateCase {
    std::string name;
    std::uint64_t finishedBytes;
    std::vector<RunningJob> running;
    std::uint64_t totalBytes;
    double elapsed;
    std::optional<double> expected;
};

void PrintTo(const EstimateCase& c, std::ostream* out) {
    *out << c.name;
}

class SecondsLeftTest : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(SecondsLeftTest, AssumesTheRestGoesAtTheRateSoFar) {
    const EstimateCase& c = GetParam();
    const std::optional<double> left =
        SecondsLeft(c.totalBytes, BytesDone(c.finishedBytes, c.running), c.elapsed);
    ASSERT_EQ(left.has_value(), c.expected.has_value());
    if (left) {
        EXPECT_DOUBLE_EQ(*left, *c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SecondsLeftTest,
    ::testing::Values(
        // No rate yet: nothing converted, or no time gone by.
        EstimateCase{"NothingDoneYet", 0, {{1000, 0}}, 1000, 10, std::nullopt},
        EstimateCase{"NoTimeYet", 0, {{1000, 50}}, 1000, 0, std::nullopt},
        // 500 of 2000 bytes in 10 s: 1500 more at 50 B/s.
        EstimateCase{"FinishedJobOnly", 500, {}, 2000, 10, 30},
        // The running job counts by its percent: 500 + 25 % of 2000 = 1000 of 4000 in 20 s.
        EstimateCase{"RunningJobByPercent", 500, {{2000, 25}}, 4000, 20, 60},
        // Simultaneous jobs each count by their own percent: 500 + 300 of 8000 in 16 s.
        EstimateCase{"TwoRunningJobs", 0, {{1000, 50}, {3000, 10}}, 8000, 16, 144},
        // A percent past the ends is clamped: 100 % of 1000, not 150 %.
        EstimateCase{"PercentClamped", 0, {{1000, 150}, {1000, -20}}, 4000, 10, 30},
        // All done (or more, when a source grew): nothing left, never below.
        EstimateCase{"AllDone", 3000, {}, 3000, 30, 0},
        EstimateCase{"MoreThanTotal", 4000, {}, 3000, 30, 0}),
    test::CaseName());

struct LabelCase {
    std::string name;
    int reached;
    int count;
    std::optional<double> secondsLeft;
    const char* expected;
};

void PrintTo(const LabelCase& c, std::ostream* out) {
    *out << c.name;
}

class BatchLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(BatchLabelTest, ShowsThePositionAndTheTimeLeftOnceKnown) {
    const LabelCase& c = GetParam();
    EXPECT_EQ(BatchLabelText(c.reached, c.count, c.secondsLeft), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Labels, BatchLabelTest,
    ::testing::Values(LabelCase{"Unknown", 1, 12, std::nullopt, "1 of 12"},
                      LabelCase{"Minutes", 3, 12, 110, "3 of 12 \xC2\xB7 about 2 min left"},
                      LabelCase{"Seconds", 12, 12, 4, "12 of 12 \xC2\xB7 about 5 s left"},
                      // Two at once, the third and the fourth: where the batch stands,
                      // never a list of row numbers ("1, 3 of 4" read as a count).
                      LabelCase{"SeveralConverting", 4, 12, 110,
                                "4 of 12 \xC2\xB7 about 2 min left"}),
    test::CaseName());

struct ShortCase {
    std::string name;
    double lastPosition, duration;
    bool expected;
};

void PrintTo(const ShortCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputClearlyShortTest : public ::testing::TestWithParam<ShortCase> {};

TEST_P(OutputClearlyShortTest, NeedsMoreThanFivePercentAndMoreThanOneSecondMissing) {
    const ShortCase& c = GetParam();
    EXPECT_EQ(OutputClearlyShort(c.lastPosition, c.duration), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, OutputClearlyShortTest,
    ::testing::Values(
        ShortCase{"Complete", 60, 60, false},
        // The encoder's last report often falls a frame or two short, or past the end.
        ShortCase{"FramesShort", 59.96, 60, false}, ShortCase{"PastTheEnd", 60.5, 60, false},
        // Long video: 2 s of 60 is more than 1 s but only 3.3 %.
        ShortCase{"LongVideoTwoSecondsShort", 58, 60, false},
        ShortCase{"LongVideoExactlyFivePercent", 57, 60, false},
        ShortCase{"LongVideoCutOff", 56.9, 60, true},
        // Short clip: 0.9 s of 4 s is 22 % but not more than 1 s.
        ShortCase{"ShortClipUnderASecond", 3.1, 4, false},
        ShortCase{"ShortClipExactlyOneSecond", 3, 4, false},
        ShortCase{"ShortClipCutOff", 2.9, 4, true},
        // Nothing reported at all: the whole video is missing.
        ShortCase{"NoPositionReported", 0, 60, true},
        // No duration known: nothing to compare with.
        ShortCase{"UnknownDuration", 10, 0, false}),
    test::CaseName());

}  // namespace
}  // namespace quillon
