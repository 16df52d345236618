// A second Convert finishes the batch: it converts what is not done
// (waiting, stopped, failed) and leaves converted and skipped rows with their
// outputs; Convert Again puts done rows back on purpose.

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;

// How many times the fake encoder ran on a source (it counts in SOURCE.count).
int EncoderRuns(const std::string& source) {
    std::error_code error;
    if (!std::filesystem::exists(PathOf(source + ".count"), error)) return 0;
    return std::stoi(ReadFile(source + ".count"));
}

class FinishBatchTest : public EngineFixture {
protected:
    // Starts a run and ticks until row is converting.
    void StartUntilConverting(int row) {
        window.ClickConvert(engine);
        ASSERT_TRUE(
            TickUntil([&] { return engine.Videos().Row(row).state == RowState::Converting; }));
    }
};

TEST_F(FinishBatchTest, ConvertAfterAStopConvertsOnlyWhatIsNotDone) {
    const std::string a = AddVideo("a.avi", "output 10\n");
    // The first time it hangs, to be stopped half done; the second it converts.
    const std::string b = AddVideo("b.avi", "@1 hang\noutput 10\n");
    const std::string c = AddVideo("c.avi", "output 10\n");
    StartUntilConverting(1);
    // Stopped once its encoder has counted this run, so that the next one
    // converts.
    ASSERT_TRUE(TickUntil([&] { return EncoderRuns(b) == 1; }));
    engine.Stop();
    RunToEnd();
    ASSERT_EQ(engine.Videos().Row(0).state, RowState::Done);
    ASSERT_EQ(engine.Videos().Row(1).state, RowState::Stopped);
    ASSERT_EQ(engine.Videos().Row(2).state, RowState::Stopped) << "never reached";

    Convert();

    EXPECT_EQ(FilesIn(outputs), (std::vector<std::string>{"a.wmv", "b.wmv", "c.wmv"}))
        << "no a-1.wmv: the converted video is not converted again";
    EXPECT_EQ(EncoderRuns(a), 1);
    EXPECT_EQ(EncoderRuns(b), 2);
    EXPECT_EQ(EncoderRuns(c), 1);
    EXPECT_EQ(engine.Videos().Row(0).output, Output("a.wmv")) << "the done row keeps its output";
    ASSERT_EQ(window.runsEnded.size(), 2u);
    EXPECT_EQ(window.runsEnded[1].converted, 2) << "the second run counts its own videos";
}

// Failed and skipped rows: the failed one is tried again, the skipped one
// (its output is there) is left alone.
TEST_F(FinishBatchTest, FailedRowsAreTriedAgainAndSkippedOnesLeftAlone) {
    engine.SetKeepGoing(true);
    ASSERT_TRUE(engine.SetOnExists(OnExists::Skip));
    dir.Write("out/s.wmv", "from before");
    const std::string s = AddVideo("s.avi", "output 10\n");
    const std::string f = AddVideo("f.avi", "@1 exit 1\n@2 exit 1\noutput 10\n");
    Convert();
    ASSERT_EQ(engine.Videos().Row(0).state, RowState::Skipped);
    ASSERT_EQ(engine.Videos().Row(1).state, RowState::Failed);

    Convert();

    EXPECT_EQ(engine.Videos().Row(0).state, RowState::Skipped);
    EXPECT_EQ(engine.Videos().Row(1).state, RowState::Done);
    EXPECT_EQ(EncoderRuns(s), 0);
    EXPECT_EQ(ReadFile(Output("s.wmv")), "from before");
    EXPECT_EQ(FilesIn(outputs), (std::vector<std::string>{"f.wmv", "s.wmv"}));
}

// With everything done, Convert says what to do instead of converting it
// all again; Convert Again puts the chosen rows back, and their outputs get
// new names (nothing is overwritten).
TEST_F(FinishBatchTest, EverythingDoneThenConvertAgain) {
    const std::string a = AddVideo("a.avi", "output 10\n");
    const std::string b = AddVideo("b.avi", "output 10\n");
    Convert();
    ASSERT_EQ(FilesIn(outputs), (std::vector<std::string>{"a.wmv", "b.wmv"}));
    EXPECT_TRUE(engine.AvailableFor(0)(Command::ConvertAgain));

    const CommandResult ready = engine.ReadyToStart();
    EXPECT_FALSE(ready.done);
    ASSERT_TRUE(ready.message);
    EXPECT_EQ(ready.message->kind, MessageKind::NothingToConvert);
    EXPECT_EQ(engine.Start(outputs).message->kind, MessageKind::NothingToConvert);

    EXPECT_EQ(engine.ConvertAgain({1, 7, -1}), 1) << "rows that are not there are passed over";
    EXPECT_EQ(engine.Videos().Row(1).state, RowState::Waiting);
    EXPECT_EQ(engine.Videos().Row(1).output, "");
    EXPECT_FALSE(engine.AvailableFor(1)(Command::ConvertAgain)) << "not done any more";
    EXPECT_EQ(engine.ConvertAgain({1}), 0);
    Convert();

    EXPECT_EQ(EncoderRuns(a), 1);
    EXPECT_EQ(EncoderRuns(b), 2);
    EXPECT_EQ(FilesIn(outputs), (std::vector<std::string>{"a.wmv", "b-1.wmv", "b.wmv"}));
}

TEST_F(FinishBatchTest, ConvertAgainWaitsForTheRun) {
    AddVideo("a.avi", "output 10\n");
    AddVideo("b.avi", "hang\n");
    StartUntilConverting(1);
    ASSERT_EQ(engine.Videos().Row(0).state, RowState::Done);
    EXPECT_FALSE(engine.AvailableFor(0)(Command::ConvertAgain));
    EXPECT_EQ(engine.ConvertAgain({0}), 0);
    EXPECT_EQ(engine.Videos().Row(0).state, RowState::Done);
    engine.Stop();
    RunToEnd();
}

}  // namespace
}  // namespace quillon::test
