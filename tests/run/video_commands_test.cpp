// The list commands of the engine: adding with duplicate detection and the
// size text, removing with reselection, and clearing.

#include <string>
#include <vector>

#include "engine_fixture.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using VideoCommands = EngineFixture;

TEST_F(VideoCommands, AddingAFileAppendsARowWithItsSizeTextAndSelectsIt) {
    window.decimalSeparator = ",";
    const std::string path = dir.Write("videos/a.avi", std::string(1536, 'x'));
    engine.AddVideo(path);

    ASSERT_EQ(engine.Videos().Count(), 1);
    const VideoRow& row = engine.Videos().Row(0);
    EXPECT_EQ(row.source, path);
    EXPECT_EQ(row.sizeText, "1,54 KB");
    EXPECT_EQ(row.output, "");
    EXPECT_EQ(row.source, path);
    EXPECT_EQ(engine.Videos().Selected(), 0);
    EXPECT_EQ(engine.FolderName(), sources);
}

TEST_F(VideoCommands, AddingAListedPathSelectsItAndKeepsTheFolder) {
    const std::string first = dir.Write("videos/a.avi", "a");
    const std::string other = dir.MakeDir("elsewhere") + "/b.avi";
    dir.Write("elsewhere/b.avi", "b");
    engine.AddVideo(first);
    engine.AddVideo(other);
    ASSERT_EQ(engine.FolderName(), dir.File("elsewhere"));

    engine.AddVideo(first);

    EXPECT_EQ(engine.Videos().Count(), 2);
    EXPECT_EQ(engine.Videos().Selected(), 0);
    EXPECT_EQ(engine.FolderName(), dir.File("elsewhere"));
}

TEST_F(VideoCommands, PathsDifferingInCaseAreDifferentVideos) {
    engine.AddVideo(dir.Write("videos/clip.avi", "a"));
    engine.AddVideo(dir.Write("videos/CLIP.avi", "b"));
    EXPECT_EQ(engine.Videos().Count(), 2);
}

TEST_F(VideoCommands, AddingAPathThatDoesNotExistAddsNothingButSetsTheFolder) {
    engine.AddVideo(dir.File("typed/name.avi"));
    EXPECT_TRUE(engine.Videos().Empty());
    EXPECT_THAT(window.Messages(), IsEmpty());
    EXPECT_EQ(engine.FolderName(), dir.File("typed"));
}

struct RemoveCase {
    const char* name;
    int rows;
    int selected;
    std::vector<std::string> remaining;
    int selectedAfter;
    std::vector<std::string> messages;
};

void PrintTo(const RemoveCase& c, std::ostream* out) {
    *out << c.name;
}

class RemoveSelected : public EngineFixture, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveSelected, RemovesTheSelectedRowAndSelectsItsNeighbour) {
    const RemoveCase& c = GetParam();
    const std::vector<std::string> names = {"a", "b", "c"};
    for (int i = 0; i < c.rows; ++i)
        engine.AddVideo(dir.Write("videos/" + names[static_cast<std::size_t>(i)], "x"));
    engine.Select(c.selected);

    window.ClickRemove(engine);

    std::vector<std::string> remaining;
    for (const VideoRow& row : engine.Videos().Rows()) {
        remaining.push_back(row.source.substr(sources.size() + 1));
    }
    EXPECT_EQ(remaining, c.remaining);
    EXPECT_EQ(engine.Videos().Selected(), c.selectedAfter);
    EXPECT_EQ(window.Messages(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RemoveSelected,
    ::testing::Values(RemoveCase{"FirstOfThree", 3, 0, {"b", "c"}, 0, {}},
                      RemoveCase{"MiddleOfThree", 3, 1, {"a", "c"}, 0, {}},
                      RemoveCase{"LastOfThree", 3, 2, {"a", "b"}, 1, {}},
                      RemoveCase{"OnlyRow", 1, 0, {}, -1, {}},
                      RemoveCase{"EmptyList", 0, -1, {}, -1, {}},
                      RemoveCase{
                          "NoSelection", 2, -1, {"a", "b"}, -1, {"Please select one video."}}),
    CaseName());

TEST_F(VideoCommands, RemoveAllEmptiesTheList) {
    engine.AddVideo(dir.Write("videos/a", "x"));
    engine.AddVideo(dir.Write("videos/b", "x"));
    engine.RemoveAll();
    EXPECT_TRUE(engine.Videos().Empty());
    EXPECT_EQ(engine.Videos().Selected(), -1);
}

TEST_F(VideoCommands, TheListCannotChangeDuringARun) {
    AddVideo("a.avi", "hang\n");
    AddVideo("b.avi", "hang\n");
    window.ClickConvert(engine);
    ASSERT_TRUE(engine.RunActive());

    engine.AddVideo(dir.Write("videos/c.avi", "x"));
    window.ClickRemove(engine);
    engine.RemoveAll();

    EXPECT_EQ(engine.Videos().Count(), 2);
}

}  // namespace
}  // namespace quillon::test
