// When the batch status is told to a screen reader: at most once per
// interval during a run, a held change told once its time has come, and
// the run's end always at once. Each row is a run's history and the step
// whose answer is checked.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "run/announce_throttle.h"

namespace quillon {
namespace {

enum class Event { Change, Final, Tick, Reset };

struct Step {
    int atMs;
    Event event;
};

struct ThrottleCase {
    const char* name;
    std::vector<Step> before;
    Step step;
    bool told;
};

void PrintTo(const ThrottleCase& c, std::ostream* os) {
    *os << c.name;
}

bool Apply(AnnounceThrottle& throttle, const Step& step) {
    const auto now = AnnounceThrottle::Clock::time_point{} + std::chrono::hours(1) +
                     std::chrono::milliseconds(step.atMs);
    switch (step.event) {
        case Event::Change:
            return throttle.Changed(now);
        case Event::Final:
            return throttle.Changed(now, true);
        case Event::Tick:
            return throttle.Due(now);
        case Event::Reset:
            throttle.Reset();
            return false;
    }
    return false;
}

class AnnounceThrottleTest : public ::testing::TestWithParam<ThrottleCase> {};

TEST_P(AnnounceThrottleTest, TellsAtMostOncePerIntervalAndAlwaysTheEnd) {
    const ThrottleCase& c = GetParam();
    AnnounceThrottle throttle(std::chrono::milliseconds(5000));
    for (const Step& step : c.before) Apply(throttle, step);
    EXPECT_EQ(Apply(throttle, c.step), c.told);
}

constexpr Event C = Event::Change;
constexpr Event F = Event::Final;
constexpr Event T = Event::Tick;
constexpr Event R = Event::Reset;

INSTANTIATE_TEST_SUITE_P(
    Runs, AnnounceThrottleTest,
    ::testing::Values(
        ThrottleCase{"FirstChange", {}, {0, C}, true},
        ThrottleCase{"ChangeWithinTheInterval", {{0, C}}, {1000, C}, false},
        ThrottleCase{"ChangeJustAtTheInterval", {{0, C}}, {5000, C}, true},
        ThrottleCase{"ChangeAfterTheInterval", {{0, C}}, {7000, C}, true},
        // Held changes do not push the next one further out...
        ThrottleCase{"IntervalCountsFromTheLastTold", {{0, C}, {3000, C}}, {5000, C}, true},
        // ...told ones do.
        ThrottleCase{"ToldChangeStartsTheInterval", {{0, C}, {6000, C}}, {9000, C}, false},
        ThrottleCase{"RunEndWithinTheInterval", {{0, C}}, {100, F}, true},
        ThrottleCase{"RunEndAlone", {}, {0, F}, true},
        ThrottleCase{"RunEndAfterAHeldChange", {{0, C}, {1000, C}}, {1500, F}, true},
        ThrottleCase{"HeldChangeNotYetDue", {{0, C}, {1000, C}}, {4999, T}, false},
        ThrottleCase{"HeldChangeDueOnceTheIntervalPassed", {{0, C}, {1000, C}}, {5000, T}, true},
        ThrottleCase{"HeldChangeToldOnlyOnce", {{0, C}, {1000, C}, {5000, T}}, {11000, T}, false},
        ThrottleCase{"TickWithNothingHeld", {{0, C}}, {9000, T}, false},
        ThrottleCase{
            "DueChangeStartsTheInterval", {{0, C}, {1000, C}, {5000, T}}, {8000, C}, false},
        ThrottleCase{
            "RunEndTakesTheHeldChangeAlong", {{0, C}, {1000, C}, {2000, F}}, {8000, T}, false},
        ThrottleCase{"NewRunToldAtOnce", {{0, C}, {1000, F}, {1500, R}}, {2000, C}, true},
        ThrottleCase{"NewRunForgetsWhatWasHeld", {{0, C}, {1000, C}, {2000, R}}, {9000, T}, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace quillon
