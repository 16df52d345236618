// The list commands of the engine: adding with duplicate detection and the
// size text, removing with reselection, and clearing.

#include <optional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using VideoCommands = EngineFixture;

TEST_F(VideoCommands, AddingAFileAppendsARowWithItsSizeTextAndSelectsIt) {
    // The separator is set before the video is added, because the size text is compared as the row
    // holds it.
    window.decimalSeparator = ",";
    const std::string path = dir.Write("videos/a.avi", std::string(1536, 'x'));
    engine.AddVideo(path);

    ASSERT_EQ(engine.Videos().Count(), 1);
    const VideoRow& row = engine.Videos().Row(0);
    EXPECT_EQ(row.source, path);
    // The size counts in thousands, not in 1024s: 1536 bytes are 1.536 KB, rounded to two decimals
    // and written with the window's comma. Dividing by 1024 would give 1,50.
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

    // The path is already in row 0, so only the selection moves there from row 1. The folder stays
    // the one of the last video that was really added.
    engine.AddVideo(first);

    EXPECT_EQ(engine.Videos().Count(), 2);
    EXPECT_EQ(engine.Videos().Selected(), 0);
    EXPECT_EQ(engine.FolderName(), dir.File("elsewhere"));
}

// Paths are compared with regard to case, as on Linux file systems, where these are two separate
// files.
TEST_F(VideoCommands, PathsDifferingInCaseAreDifferentVideos) {
    engine.AddVideo(dir.Write("videos/clip.avi", "a"));
    engine.AddVideo(dir.Write("videos/CLIP.avi", "b"));
    EXPECT_EQ(engine.Videos().Count(), 2);
}

TEST_F(VideoCommands, AddingAPathThatDoesNotExistAddsNothingButSetsTheFolder) {
    engine.AddVideo(dir.File("typed/name.avi"));
    EXPECT_TRUE(engine.Videos().Empty());
    EXPECT_THAT(window.Messages(), IsEmpty());
    // The folder comes from the text of the path, so it is set even though no row was added.
    EXPECT_EQ(engine.FolderName(), dir.File("typed"));
}

struct RemoveCase {
    const char* name;
    int rows;
    // -1 stands for no selected row, here and in selectedAfter.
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
    // The names cover three rows, so a case may not ask for more.
    for (int i = 0; i < c.rows; ++i)
        engine.AddVideo(dir.Write("videos/" + names[static_cast<std::size_t>(i)], "x"));
    // Adding a video selects it, so each case sets its own starting selection here; -1 clears it.
    engine.Select(c.selected);

    window.ClickRemove(engine);

    std::vector<std::string> remaining;
    for (const VideoRow& row : engine.Videos().Rows()) {
        // Cutting off the sources folder and the slash after it leaves the bare name, so the cases
        // need not know the temporary folder.
        remaining.push_back(row.source.substr(sources.size() + 1));
    }
    EXPECT_EQ(remaining, c.remaining);
    EXPECT_EQ(engine.Videos().Selected(), c.selectedAfter);
    EXPECT_EQ(window.Messages(), c.messages);
}

// The row above the removed one is selected, or the new first row when there is none above:
// removing row 2 selects 1, removing row 0 selects 0. An emptied list has no selection. The
// message appears only when there are rows but none is selected; an empty list stays silent.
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

struct RemoveRowsCase {
    const char* name;
    std::vector<int> chosen;  // as the view gives them, in any order
    std::vector<std::string> remaining;
    int selectedAfter;
    std::vector<std::string> messages;
};

void PrintTo(const RemoveRowsCase& c, std::ostream* out) {
    *out << c.name;
}

class RemoveRows : public EngineFixture, public ::testing::WithParamInterface<RemoveRowsCase> {};

TEST_P(RemoveRows, RemovesEveryChosenRowAndSelectsTheRowInTheFirstOnesPlace) {
    const RemoveRowsCase& c = GetParam();
    for (const char* name : {"a", "b", "c", "d", "e"})
        engine.AddVideo(dir.Write("videos/" + std::string(name), "x"));
    // The last row is selected at first, so a selection still at 4 afterwards shows that nothing
    // was removed.
    engine.Select(4);

    // Remove returns its message instead of showing it, so the test shows it as a front end would,
    // and it lands among the window's messages.
    if (const std::optional<Message> answer = engine.Remove(c.chosen)) window.Show(*answer);

    std::vector<std::string> remaining;
    for (const VideoRow& row : engine.Videos().Rows()) {
        remaining.push_back(row.source.substr(sources.size() + 1));
    }
    EXPECT_EQ(remaining, c.remaining);
    EXPECT_EQ(engine.Videos().Selected(), c.selectedAfter);
    EXPECT_EQ(window.Messages(), c.messages);
}

// With several rows gone, the selection takes the lowest chosen place, or the last row if that
// place no longer exists: {3, 1} selects 1, where c now stands, and {3, 4} leaves three rows and
// selects 2. Repeated and invalid places are dropped before counting, so {2, 2} and {-1, 9, 0}
// each follow the rule for one row.
INSTANTIATE_TEST_SUITE_P(
    Engine, RemoveRows,
    ::testing::Values(
        RemoveRowsCase{"TwoApart", {3, 1}, {"a", "c", "e"}, 1, {}},
        RemoveRowsCase{"ARunOfThree", {1, 2, 3}, {"a", "e"}, 1, {}},
        RemoveRowsCase{"TheLastTwo", {3, 4}, {"a", "b", "c"}, 2, {}},
        RemoveRowsCase{"All", {0, 1, 2, 3, 4}, {}, -1, {}},
        // One row goes as Remove's does: the row above is selected.
        RemoveRowsCase{"OneInTheMiddle", {2}, {"a", "b", "d", "e"}, 1, {}},
        RemoveRowsCase{"TheSameRowTwice", {2, 2}, {"a", "b", "d", "e"}, 1, {}},
        RemoveRowsCase{"PlacesThatAreNoRowAreIgnored", {-1, 9, 0}, {"b", "c", "d", "e"}, 0, {}},
        RemoveRowsCase{"None", {}, {"a", "b", "c", "d", "e"}, 4, {"Please select one video."}}),
    CaseName());

TEST_F(VideoCommands, SwitchingDirectionAsksOnlyWhenItWouldEmptyTheList) {
    EXPECT_EQ(engine.DirectionQuestion(ConvertDirection::WmvToAvi), std::nullopt);
    AddVideo("a.avi", "x");
    AddVideo("b.avi", "x");
    // The direction in force empties nothing.
    EXPECT_EQ(engine.DirectionQuestion(ConvertDirection::AviToWmv), std::nullopt);

    const std::optional<Message> question = engine.DirectionQuestion(ConvertDirection::WmvToAvi);
    // The question is dereferenced next, so the test has to end here if there is none.
    ASSERT_TRUE(question);
    EXPECT_EQ(EnglishText(*question),
              "Switching to WMV to AVI empties the list of 2 videos. Switch?");
    // Asking changes nothing: the answer is the front end's to give.
    EXPECT_EQ(engine.Videos().Count(), 2);
    EXPECT_EQ(engine.Current().direction, ConvertDirection::AviToWmv);
}

// The script hangs, so the run cannot end by itself between the start and the question.
TEST_F(VideoCommands, ClosingAsksOnlyDuringARun) {
    AddVideo("a.avi", "hang\n");
    EXPECT_EQ(engine.QuitQuestion(), std::nullopt);
    window.ClickConvert(engine);
    ASSERT_TRUE(engine.RunActive());
    const std::optional<Message> question = engine.QuitQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->kind, MessageKind::QuitQuestion);
    engine.Stop();
    EXPECT_EQ(engine.QuitQuestion(), std::nullopt);
}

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

    // The file exists and is not yet listed, so the run is the only reason for refusing it.
    // Adding, removing and clearing are each refused; if one got through, the count would no
    // longer be 2.
    engine.AddVideo(dir.Write("videos/c.avi", "x"));
    window.ClickRemove(engine);
    engine.RemoveAll();

    EXPECT_EQ(engine.Videos().Count(), 2);
}

}  // namespace
}  // namespace quillon::test
