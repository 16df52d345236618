// What Quillon does for the user when a run ends: with an action chosen
// (Quit, Suspend, Power Off), a failure does not hold the run, and a run
// that ends by itself brings a countdown the user may cancel instead of the
// end box; a stopped run brings none. The choice is never kept.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "case_name.h"
#include "choices/settings.h"
#include "engine_fixture.h"

namespace quillon::test {
namespace {

constexpr char kGood[] = "output 100\n";
constexpr char kBroken[] = "print broken\\n\nexit 1\n";

struct CountdownCase {
    const char* name;
    WhenDone action;
    const char* words;
};

void PrintTo(const CountdownCase& c, std::ostream* out) {
    *out << c.name;
}

class Countdown : public EngineFixture, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdown, ARunThatFailsOnceGoesOnAndEndsWithTheCountdown) {
    // WMV to AVI: no retry, so a broken video fails once.
    engine.SetDirection(ConvertDirection::WmvToAvi);
    AddVideo("a.wmv", kGood);
    AddVideo("b.wmv", kBroken);
    AddVideo("c.wmv", kGood);
    ASSERT_FALSE(engine.Current().keepGoing);
    engine.SetWhenDone(GetParam().action);
    window.holdBoxesOpen = true;  // a box left open would hold the run for good

    Convert();

    EXPECT_FALSE(window.held) << "nobody is there to close a box";
    const std::vector<std::string> messages = window.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], SummaryText(window.runsEnded.back()) + "\r\n" + GetParam().words);
    EXPECT_EQ(window.runsEnded.back().converted, 2);
    EXPECT_EQ(window.runsEnded.back().failed, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, Countdown,
    ::testing::Values(CountdownCase{"Quit", WhenDone::Quit, "Quillon will quit in 60 s."},
                      CountdownCase{"Suspend", WhenDone::Suspend,
                                    "Quillon will suspend the computer in 60 s."},
                      CountdownCase{"PowerOff", WhenDone::PowerOff,
                                    "Quillon will power off the computer in 60 s."}),
    CaseName());

TEST_F(EngineFixture, ChosenDuringARunItActsAtItsEnd) {
    AddVideo("a.avi", "sleep 200\noutput 100\n");
    window.ClickConvert(engine);
    ASSERT_TRUE(engine.RunActive());
    engine.SetWhenDone(WhenDone::Suspend);
    RunToEnd();
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_NE(window.Messages()[0].find("Quillon will suspend the computer in 60 s."),
              std::string::npos);
}

TEST_F(EngineFixture, AStoppedRunBringsNoCountdown) {
    AddVideo("a.avi", "hang\n");
    engine.SetWhenDone(WhenDone::PowerOff);
    window.ClickConvert(engine);
    ASSERT_TRUE(engine.RunActive());
    engine.Stop();
    RunToEnd();
    EXPECT_TRUE(window.Messages().empty()) << "the user who stopped it is there";
}

TEST_F(EngineFixture, DoNothingKeepsTheUsualEnd) {
    AddVideo("a.avi", kGood);
    engine.SetWhenDone(WhenDone::Suspend);
    engine.SetWhenDone(WhenDone::Nothing);
    Convert();
    EXPECT_EQ(window.Messages(), std::vector<std::string>(
                                     {"Success conversion, output videos save in output folder."}));
}

// A store that keeps whatever is written, as the window's settings do.
class MemoryStore : public SettingsStore {
public:
    std::optional<bool> ReadFlag(std::string_view key) const override {
        const auto found = flags.find(std::string(key));
        return found == flags.end() ? std::nullopt : std::optional<bool>(found->second);
    }
    std::optional<std::int64_t> ReadNumber(std::string_view) const override { return std::nullopt; }
    std::optional<std::string> ReadWord(std::string_view key) const override {
        const auto found = words.find(std::string(key));
        return found == words.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void WriteFlag(std::string_view key, bool value) override { flags[std::string(key)] = value; }
    void WriteNumber(std::string_view, std::int64_t) override {}
    void WriteWord(std::string_view key, const std::string& value) override {
        words[std::string(key)] = value;
    }

    std::map<std::string, bool> flags;
    std::map<std::string, std::string> words;
};

TEST(WhenDone, IsNeverKeptBetweenStarts) {
    RecordingWindow window;
    MemoryStore store;
    {
        ConversionEngine first(window);
        first.UseSettings(&store);
        first.SetWhenDone(WhenDone::PowerOff);
        first.SetKeepGoing(true);
    }
    ConversionEngine next(window);
    next.UseSettings(&store);
    EXPECT_TRUE(next.Current().keepGoing) << "the other choices are kept";
    EXPECT_EQ(next.Current().whenDone, WhenDone::Nothing);
}

}  // namespace
}  // namespace quillon::test
