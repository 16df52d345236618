// Runs with several jobs at once: each job keeps its rules, the rows get
// their outputs whatever order the jobs end in, and a message box about one
// job never stalls the others.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "processors.h"
#include "run/encoder_command.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kSuccess[] = "Success conversion, output videos save in output folder.";

std::string CantConvert(const std::string& path) {
    return "Can't convert \"" + path + "\".";
}

class SimultaneousTest : public EngineFixture, public ::testing::WithParamInterface<int> {
protected:
    // Ticks until the run ends; the most jobs seen in progress at once.
    int RunCountingJobs() {
        int most = 0;
        EXPECT_TRUE(TickUntil([&] {
            most = std::max(most, engine.JobsInProgress());
            return !Running();
        }));
        return most;
    }
};

TEST_P(SimultaneousTest, JobsEndOutOfOrderRetryAndFailEachByItsOwnRules) {
    const int n = GetParam();
    ASSERT_TRUE(engine.SetSimultaneous(n));
    AddVideo("slow.avi", "sleep 400\noutput 10\n");
    AddVideo("fast.avi", "output 11\n");
    const std::string retried = AddVideo("retried.avi", "@1 exit 1\n@2 output 12\n");
    const std::string gone = AddVideo("gone.avi", "output 13\n");
    AddVideo("last.avi", "sleep 100\noutput 14\n");
    std::filesystem::remove(gone);

    window.ClickConvert(engine);
    EXPECT_FALSE(engine.SetSimultaneous(1)) << "the number is the run's";
    const int most = RunCountingJobs();

    EXPECT_EQ(most, n);
    EXPECT_EQ(ReadFile(retried + ".count"), "2\n");
    EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(gone), Counts(4, 1)));
    const std::vector<std::pair<const char*, std::size_t>> expected = {
        {"slow", 10}, {"fast", 11}, {"retried", 12}, {"gone", 0}, {"last", 14}};
    for (std::size_t row = 0; row < expected.size(); ++row) {
        const auto& [name, size] = expected[row];
        const VideoRow& video = engine.Videos().Row(static_cast<int>(row));
        if (size == 0) {
            EXPECT_EQ(video.output, "") << name;
            EXPECT_EQ(video.state, RowState::Failed) << name;
            continue;
        }
        EXPECT_EQ(video.output, Output(std::string(name) + ".wmv")) << name;
        EXPECT_EQ(ReadFile(video.output).size(), size) << name;
        EXPECT_EQ(video.state, RowState::Done) << name;
    }
    EXPECT_THAT(FilesIn(outputs), ElementsAre("fast.wmv", "last.wmv", "retried.wmv", "slow.wmv"));
    EXPECT_TRUE(engine.SetSimultaneous(1));
}

INSTANTIATE_TEST_SUITE_P(Run, SimultaneousTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& jobs) {
                             return "Jobs" + std::to_string(jobs.param);
                         });

// Several at once, each encoder gets its share of the processors, for its
// decoder and its encoder; one at a time it picks its own.
TEST_F(EngineFixture, EncodersShareTheProcessorsOnlyWhenSeveralRunAtOnce) {
    const std::string threads = std::to_string(ThreadsPerJob(2, UsableProcessors()));
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        engine.RemoveAll();
        ASSERT_TRUE(engine.SetSimultaneous(n));
        AddVideo("a" + std::to_string(n) + ".avi", "output 10\n");
        AddVideo("b" + std::to_string(n) + ".avi", "output 11\n");
        window.ClickConvert(engine);
        ASSERT_TRUE(TickUntil([&] { return !Running(); }));
        for (const VideoRow& row : engine.Videos().Rows()) {
            EXPECT_EQ(row.state, RowState::Done) << row.source;
            if (n == 1) {
                EXPECT_THAT(row.encoderCommand, ::testing::Not(::testing::HasSubstr("-threads")));
            } else {
                EXPECT_THAT(row.encoderCommand,
                            ::testing::HasSubstr(" -threads " + threads + " -i \""));
                EXPECT_THAT(row.encoderCommand,
                            ::testing::HasSubstr(" -threads " + threads + " \"" + outputs));
            }
        }
    }
}

// Jobs never share an output name, even for sources of the same name.
TEST_F(EngineFixture, SimultaneousJobsOfTheSameNameGetNamesOfTheirOwn) {
    ASSERT_TRUE(engine.SetSimultaneous(3));
    for (const char* folder : {"one", "two", "three"}) {
        dir.MakeDir(folder);
        engine.AddVideo(dir.Write(std::string(folder) + "/clip.avi", "sleep 50\noutput 10\n"));
    }
    Convert();
    EXPECT_THAT(FilesIn(outputs), ElementsAre("clip-1.wmv", "clip-2.wmv", "clip.wmv"));
}

// A failure the user must see holds the run: the jobs already running go
// on to their end, no new one starts until the box is closed.
TEST_F(EngineFixture, AHeldFailureLetsRunningJobsFinishAndStartsNoOther) {
    ASSERT_TRUE(engine.SetSimultaneous(2));
    engine.SetDirection(ConvertDirection::WmvToAvi);
    // Largest first: the failing one, the slow one, then the one after.
    const std::string bad = AddVideo("bad.wmv", "print failing now\nexit 1\n");
    AddVideo("slow.wmv", "sleep 300\noutput 10\n");
    AddVideo("after.wmv", "output 10\n");
    window.holdBoxesOpen = true;
    window.ClickConvert(engine);
    ASSERT_TRUE(TickUntil([&] { return engine.Videos().Row(1).state == RowState::Done; }));
    ASSERT_TRUE(window.held.has_value());
    EXPECT_EQ(window.held->path, bad);
    EXPECT_EQ(engine.Videos().Row(2).state, RowState::Waiting) << "no new job while held";
    EXPECT_TRUE(engine.RunActive()) << "the run waits for the box";

    window.holdBoxesOpen = false;
    RunToEnd();

    EXPECT_THAT(window.Messages(), ElementsAre(CantConvert(bad), Counts(2, 1)));
    EXPECT_THAT(FilesIn(outputs), ElementsAre("after.avi", "slow.avi"));
}

TEST_F(EngineFixture, StopEndsEveryJobInProgress) {
    ASSERT_TRUE(engine.SetSimultaneous(2));
    AddVideo("a.avi", "output 10\nhang\n");
    AddVideo("b.avi", "output 10\nhang\n");
    AddVideo("c.avi", "output 10\n");
    window.ClickConvert(engine);
    // Two jobs' files, and the next one's, made ahead.
    ASSERT_TRUE(TickUntil([&] { return FilesIn(outputs).size() == 3; }));

    engine.Stop();

    EXPECT_FALSE(Running());
    EXPECT_THAT(window.Messages(), IsEmpty());
    EXPECT_THAT(FilesIn(outputs), IsEmpty());
    EXPECT_EQ(engine.Videos().Row(0).state, RowState::Stopped);
    EXPECT_EQ(engine.Videos().Row(1).state, RowState::Stopped);
    EXPECT_EQ(engine.Videos().Row(2).state, RowState::Stopped) << "never reached";
    EXPECT_THAT(window.watchedHandles, IsEmpty());
}

}  // namespace
}  // namespace quillon::test
