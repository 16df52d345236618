// Adding in steps: a large add runs a step at a time, ends with the rows and
// the selection AddPaths gives at once, and reports its rows a step at a time.

#include <chrono>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "list/add_session.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;

TEST(AddingTextTest, GroupsThousands) {
    const struct {
        std::size_t done, total;
        const char* text;
    } cases[] = {{0, 1, "Adding 0 of 1 ..."},
                 {999, 1000, "Adding 999 of 1,000 ..."},
                 {40000, 100000, "Adding 40,000 of 100,000 ..."},
                 {1234567, 12345678, "Adding 1,234,567 of 12,345,678 ..."}};
    for (const auto& c : cases) {
        EXPECT_EQ(AddingText(AddProgress{c.done, c.total, false}), c.text) << c.text;
    }
}

// What the front end hears: each batch of rows, and each selection.
class ReportLog : public VideoListObserver {
public:
    void RowsInserted(int first, int last) override { inserted.push_back(last - first + 1); }
    void RowRemoved(int) override {}
    void RowChanged(int) override {}
    void RowsCleared() override {}
    void SelectionChanged(int index) override { selections.push_back(index); }

    std::vector<int> inserted;  // rows per report
    std::vector<int> selections;
};

class AddStepsTest : public EngineFixture {
protected:
    static constexpr int kFolderVideos = 300;

    AddStepsTest() {
        folder = dir.MakeDir("many");
        for (int i = 0; i < kFolderVideos; ++i) {
            dir.Write("many/clip-" + std::to_string(1000 + i) + ".avi", "x");
        }
        dir.Write("many/notes.txt", "x");
        listed = dir.Write("videos/listed.avi", "x");
        single = dir.Write("videos/single.avi", "x");
        engine.AddPaths({listed});
        engine.SetVideoListObserver(&reports);
    }
    ~AddStepsTest() override { engine.SetVideoListObserver(nullptr); }

    // A file, a folder, a missing file, a file listed already, the folder again.
    std::vector<std::string> Mixed() const {
        return {single, folder, dir.File("videos/gone.avi"), listed, folder + "/clip-1005.avi"};
    }

    std::vector<std::string> Captions(const ConversionEngine& from) const {
        std::vector<std::string> captions;
        for (const VideoRow& row : from.Videos().Rows()) captions.push_back(row.source);
        return captions;
    }

    // Steps with no time to spare, until the end; the progress of each.
    std::vector<AddProgress> StepToEnd() {
        std::vector<AddProgress> steps;
        do {
            steps.push_back(engine.AddStep(std::chrono::steady_clock::duration::zero()));
        } while (!steps.back().finished && steps.size() < 1000);
        return steps;
    }

    ReportLog reports;
    std::string folder, listed, single;
};

TEST_F(AddStepsTest, StepsEndWhereOneAddWouldAndReportEachStepsRowsAtOnce) {
    RecordingWindow otherWindow;
    ConversionEngine other(otherWindow);
    other.AddPaths({listed});
    const std::vector<AddedPath> atOnce = other.AddPaths(Mixed());

    engine.Add(Mixed());
    EXPECT_TRUE(engine.Adding());
    const std::vector<AddProgress> steps = StepToEnd();

    ASSERT_GT(steps.size(), 2u) << "the add did not run in steps";
    EXPECT_FALSE(engine.Adding());
    EXPECT_EQ(Captions(engine), Captions(other));
    EXPECT_EQ(engine.Videos().Count(), 2 + kFolderVideos);
    EXPECT_EQ(engine.Videos().Selected(), other.Videos().Selected());
    EXPECT_EQ(engine.FolderName(), other.FolderName());
    // Each step's rows in one report; the selection moves once, at the end.
    EXPECT_LE(reports.inserted.size(), steps.size());
    EXPECT_GT(reports.inserted.size(), 1u);
    EXPECT_EQ(reports.selections, std::vector<int>({other.Videos().Selected()}));
    // The count only grows, and ends with everything looked at: the five
    // paths, with the folder counted as its videos.
    const std::size_t total = 4 + kFolderVideos;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GE(steps[i].done, steps[i - 1].done) << "step " << i;
        EXPECT_LE(steps[i].done, steps[i].total) << "step " << i;
    }
    EXPECT_EQ(steps.back().done, total);
    EXPECT_EQ(steps.back().total, total);
    EXPECT_EQ(atOnce.size(), total);
}

TEST_F(AddStepsTest, ARunWaitsForTheAddToEnd) {
    engine.Add({folder});
    engine.AddStep(std::chrono::steady_clock::duration::zero());
    ASSERT_TRUE(engine.Adding());
    EXPECT_FALSE(engine.Start(outputs).done);
    window.ClickConvert(engine);
    EXPECT_FALSE(engine.RunActive());
    EXPECT_TRUE(window.folderRequests.empty()) << "Convert asked for a folder";
    StepToEnd();
    EXPECT_EQ(engine.Videos().Count(), 1 + kFolderVideos);
}

TEST_F(AddStepsTest, RemoveAllDropsWhatIsStillToComeAndAFurtherAddQueuesBehind) {
    engine.Add({folder});
    engine.AddStep(std::chrono::steady_clock::duration::zero());
    engine.Add({single});  // queued behind the folder
    engine.RemoveAll();
    EXPECT_FALSE(engine.Adding());
    EXPECT_TRUE(engine.Videos().Empty());
    EXPECT_TRUE(StepToEnd().back().finished);
    EXPECT_TRUE(engine.Videos().Empty());

    engine.Add({folder + "/clip-1000.avi"});
    engine.Add({single});
    StepToEnd();
    EXPECT_THAT(Captions(engine), ElementsAre(folder + "/clip-1000.avi", single));
    EXPECT_EQ(engine.Videos().Selected(), 1);
}

// A row removed during an add: the add still selects its own last row.
TEST_F(AddStepsTest, TheLastRowIsSelectedAfterARemovalMeanwhile) {
    engine.Add({folder});
    engine.AddStep(std::chrono::steady_clock::duration::zero());
    engine.Select(0);
    window.ClickRemove(engine);  // the row listed before the add
    StepToEnd();
    ASSERT_EQ(engine.Videos().Count(), kFolderVideos);
    EXPECT_EQ(engine.Videos().Selected(), kFolderVideos - 1);
    EXPECT_EQ(engine.Videos().Row(kFolderVideos - 1).source, folder + "/clip-1299.avi");
}

}  // namespace
}  // namespace quillon::test
