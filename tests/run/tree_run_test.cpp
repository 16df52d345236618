// A folder added with its subfolders: its outputs mirror the tree under the
// output folder, with the folders made, numbered names and temporary files
// in each output's own folder; and the places come back with the kept list,
// which an older version still reads (and may write without them).

#include <chrono>

#include "engine_fixture.h"
#include "kept/kept_list.h"
#include "state_home.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

namespace fs = std::filesystem;

class TreeRunTest : public EngineFixture {
protected:
    std::string Source(const std::string& below, const std::string& script = "output 100\n") {
        fs::create_directories(PathOf(dir.File("videos/" + below)).parent_path());
        return dir.Write("videos/" + below, script);
    }
};

TEST_F(TreeRunTest, OutputsMirrorTheTreeAndTheMissingFoldersAreMade) {
    Source("top.avi");
    Source("a/x.avi");
    Source("a/b/y.avi", "args " + dir.File("args-y") + "\noutput 100\n");
    Source("c/d/e/z.avi");
    fs::create_directories(PathOf(Output("a/b")));
    dir.Write("out/a/b/y.wmv", "an output of before");  // the name is taken
    engine.AddPaths({sources}, FolderDepth::Tree);
    ASSERT_EQ(engine.Videos().Count(), 4);
    std::vector<std::string> places;
    for (const VideoRow& row : engine.Videos().Rows()) places.push_back(row.place);
    EXPECT_THAT(places, ElementsAre("a/b", "a", "c/d/e", ""));
    Convert();
    EXPECT_EQ(engine.Summary().converted, 4);
    EXPECT_EQ(engine.Videos().Row(0).output, Output("a/b/y-1.wmv"));
    EXPECT_EQ(ReadFile(Output("a/b/y.wmv")), "an output of before");
    EXPECT_EQ(ReadFile(Output("a/b/y-1.wmv")).size(), 100u);
    EXPECT_EQ(ReadFile(Output("a/x.wmv")).size(), 100u);
    EXPECT_EQ(ReadFile(Output("c/d/e/z.wmv")).size(), 100u);
    EXPECT_EQ(ReadFile(Output("top.wmv")).size(), 100u);
    // The encoder wrote a temporary file of the output's own folder.
    const std::string args = ReadFile(dir.File("args-y"));
    EXPECT_NE(args.find(Output("a/b/.quillon-")), std::string::npos) << args;
    for (const char* folder : {"a", "a/b", "c/d/e"}) {
        for (const std::string& name : FilesIn(Output(folder))) {
            EXPECT_EQ(name.find(".quillon-"), std::string::npos) << folder << "/" << name;
        }
    }
}

TEST_F(TreeRunTest, AFlatAddTakesOnlyTheFolderItselfAndWritesFlat) {
    Source("top.avi");
    Source("a/x.avi");
    engine.AddPaths({sources});
    ASSERT_EQ(engine.Videos().Count(), 1);
    EXPECT_EQ(engine.Videos().Row(0).place, "");
    Convert();
    EXPECT_THAT(FilesIn(outputs), ElementsAre("top.wmv"));
}

TEST_F(TreeRunTest, AFolderThatCannotBeMadeFailsItsRowsAndTheRunGoesOn) {
    Source("a/x.avi");
    Source("b/y.avi");
    dir.Write("out/a", "a file where the folder would be");
    engine.SetKeepGoing(true);
    engine.AddPaths({sources}, FolderDepth::Tree);
    Convert();
    EXPECT_EQ(engine.Videos().Row(0).state, RowState::Failed);
    EXPECT_EQ(engine.Videos().Row(0).reason.kind, ReasonKind::CannotCreate);
    EXPECT_EQ(engine.Videos().Row(0).reason.path, Output("a"));
    EXPECT_EQ(engine.Videos().Row(1).state, RowState::Done);
    EXPECT_EQ(ReadFile(Output("b/y.wmv")).size(), 100u);
}

// The kept list across starts: the places come back, an older version's
// list (no places beside it) reads as before, and places that would lead
// out of the output folder are never taken.
class TreeKeptTest : public TreeRunTest {
protected:
    TreeKeptTest() : state_(dir.MakeDir("state")) {}
    std::string Kept(const std::string& name) const { return dir.File("state/Quillon/" + name); }
    StateHome state_;
};

TEST_F(TreeKeptTest, ThePlacesComeBackWithTheList) {
    Source("a/b/x.avi");
    Source("y.avi");
    engine.Restore();
    engine.AddPaths({sources}, FolderDepth::Tree);
    engine.Close();
    // What an older version reads: the list itself, as ever.
    const KeptListRead read = ReadKeptList(ReadFile(Kept("kept-list")));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.list.rows.size(), 2u);

    RecordingWindow nextWindow;
    ConversionEngine next(nextWindow);
    next.Open(dir.File("program/quillon"), std::string());
    EXPECT_EQ(next.Restore().rows, 2);
    ASSERT_EQ(next.Videos().Count(), 2);
    EXPECT_EQ(next.Videos().Row(0).place, "a/b");
    EXPECT_EQ(next.Videos().Row(1).place, "");
    nextWindow.folderChoice = outputs;
    nextWindow.ClickConvert(next);
    ASSERT_TRUE(PollUntil([&] {
        nextWindow.Tick(next);
        return !next.RunActive();
    }));
    EXPECT_EQ(ReadFile(Output("a/b/x.wmv")).size(), 100u);
    next.Close();
}

TEST_F(TreeKeptTest, AListWithoutPlacesOrWithUnsafeOnesReadsFlat) {
    const std::string x = Source("a/x.avi");
    const std::string y = Source("y.avi");
    fs::create_directories(PathOf(Kept("")));
    KeptList list;
    list.rows.resize(2);
    list.rows[0].source = x;
    list.rows[1].source = y;
    dir.Write("state/Quillon/kept-list", KeptListText(list));
    dir.Write("state/Quillon/kept-list.places",
              "quillon-places\t1\nplace\t0\t" + x + "\t../../escape\n");
    EXPECT_EQ(engine.Restore().rows, 2);
    EXPECT_EQ(engine.Videos().Row(0).place, "");
    EXPECT_EQ(engine.Videos().Row(1).place, "");
    Convert();
    EXPECT_THAT(FilesIn(outputs), ElementsAre("x.wmv", "y.wmv"));
}

}  // namespace
}  // namespace quillon::test
