// Watching a folder from the Windows main window, against the fake encoder:
// Watch a Folder asks for the folder, then for the output folder, and each
// video moved in is listed and converted once, with "Watching FOLDER" in
// the status bar; Stop Watching ends it; the watch kept in the registry
// comes back at the next start. And Add Folder with Subfolders, whose
// outputs mirror the tree.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

class WindowWatchTest : public WindowRunTest {
protected:
    void SetUp() override {
        WindowRunTest::SetUp();
        watched = dir.MakeDir("incoming");
        dir.MakeDir("elsewhere");
        // Short, so that the tests do not wait the five seconds a user's copy gets.
        watchSettle = std::chrono::milliseconds(300);
        window = Restart();
    }

    // A new window as the program starts it: the kept list, then the watch.
    std::unique_ptr<TestWindow> Restart() {
        window.reset();
        std::unique_ptr<TestWindow> next = MakeWindow();
        next->folderToChoose = W(out);
        next->RestoreList();
        next->ResumeWatch();
        return next;
    }

    void WatchAFolder() {
        window->foldersToChoose = {W(watched)};
        Menu(ID_WATCH_FOLDER);
    }

    // A video written elsewhere, then moved into the watched folder whole.
    std::string MoveIn(const std::string& name, const std::string& script = "output 100\n") {
        const std::string written = dir.Write("elsewhere\\" + name, script);
        const std::string moved = watched + "\\" + name;
        fs::rename(PathOf(written), PathOf(moved));
        return moved;
    }

    bool ConvertedTo(const std::string& output) {
        return PumpUntil([&] { return fs::exists(PathOf(output)) && !Running(); });
    }

    // How many times the encoder ran on source (the fake encoder counts).
    static int Runs(const std::string& source) {
        const std::string counter = source + ".count";
        return fs::exists(PathOf(counter)) ? std::stoi(ReadFile(counter)) : 0;
    }

    // Watch a Folder, Stop Watching, and the direction: true = enabled.
    std::vector<bool> Offered() const {
        return {MenuEnabled(ID_WATCH_FOLDER), MenuEnabled(ID_STOP_WATCHING),
                Enabled(IDC_WMV_TO_AVI), MenuEnabled(ID_CONVERT_WMV_TO_AVI)};
    }

    std::string watched;
};

TEST_F(WindowWatchTest, WatchAFolderConvertsEachVideoMovedInUntilStopWatching) {
    EXPECT_EQ(Offered(), (std::vector<bool>{true, false, true, true}));
    WatchAFolder();
    // The folder to watch, then the output folder with Convert's chooser.
    ASSERT_EQ(window->folderRequests.size(), 2u);
    EXPECT_TRUE(window->folderRequests[0].starts_with(L"Watch a Folder|"))
        << U(window->folderRequests[0]);
    EXPECT_TRUE(window->folderRequests[1].starts_with(W(kOutputFolderTitle) + L"|"))
        << U(window->folderRequests[1]);
    ASSERT_TRUE(window->Engine().Watching());
    EXPECT_EQ(StatusText(0), "Watching " + watched);
    EXPECT_EQ(Offered(), (std::vector<bool>{false, true, false, false}))
        << "the watch keeps its direction";

    const std::string moved = MoveIn("moved.avi");
    ASSERT_TRUE(ConvertedTo(out + "\\moved.wmv"));
    EXPECT_EQ(Captions(), (std::vector<std::string>{moved}));
    EXPECT_EQ(Cell(0, 2), out + "\\moved.wmv");
    EXPECT_EQ(StatusText(0), "Watching " + watched) << "between the watch's videos";
    Pump();
    EXPECT_TRUE(window->messages.empty()) << "a watch's run ends without a box";

    Menu(ID_STOP_WATCHING);
    EXPECT_FALSE(window->Engine().Watching());
    EXPECT_EQ(StatusText(0), "");
    EXPECT_EQ(Offered(), (std::vector<bool>{true, false, true, true}));
    MoveIn("late.avi");
    PumpUntil([] { return false; }, std::chrono::seconds(2));
    EXPECT_FALSE(fs::exists(PathOf(out + "\\late.wmv"))) << "no longer watched";
    EXPECT_EQ(RowCount(), 1);
    EXPECT_EQ(Runs(moved), 1);
}

TEST_F(WindowWatchTest, TheWatchComesBackAtTheNextStartUntilStopped) {
    WatchAFolder();
    ASSERT_TRUE(window->Engine().Watching());
    const std::string first = MoveIn("first.avi");
    ASSERT_TRUE(ConvertedTo(out + "\\first.wmv"));

    // Moved in while the program is not running: converted at its start,
    // and what was converted before is not converted again.
    window.reset();
    MoveIn("while-away.avi");
    window = Restart();
    ASSERT_TRUE(window->Engine().Watching());
    EXPECT_EQ(StatusText(0), "Watching " + watched);
    EXPECT_TRUE(MenuEnabled(ID_STOP_WATCHING));
    ASSERT_TRUE(ConvertedTo(out + "\\while-away.wmv"));
    EXPECT_EQ(Runs(first), 1);
    EXPECT_FALSE(fs::exists(PathOf(out + "\\first-1.wmv")));

    Menu(ID_STOP_WATCHING);
    window = Restart();
    EXPECT_FALSE(window->Engine().Watching()) << "Stop Watching is remembered too";
    EXPECT_TRUE(MenuEnabled(ID_WATCH_FOLDER));
    Pump();
    EXPECT_TRUE(window->messages.empty());
}

TEST_F(WindowWatchTest, AFolderThatCannotBeWatchedIsSaidInABox) {
    window->foldersToChoose = {W(dir.File("gone"))};
    Menu(ID_WATCH_FOLDER);
    Pump();
    EXPECT_FALSE(window->Engine().Watching());
    ASSERT_EQ(window->messages.size(), 1u);
    EXPECT_TRUE(window->messages[0].starts_with("\"" + dir.File("gone") + "\" is not watched: "))
        << window->messages[0];
    EXPECT_EQ(StatusText(0), "");

    // Cancelling the output folder starts nothing.
    window->foldersToChoose = {W(watched)};
    window->folderToChoose.reset();
    Menu(ID_WATCH_FOLDER);
    EXPECT_FALSE(window->Engine().Watching());
    EXPECT_EQ(window->messages.size(), 1u);
}

TEST_F(WindowWatchTest, AddFolderWithSubfoldersMirrorsTheTreeUnderTheOutputFolder) {
    const std::string tree = dir.MakeDir("tree");
    dir.MakeDir("tree\\a");
    dir.MakeDir("tree\\a\\b");
    dir.Write("tree\\top.avi", "output 10\n");
    dir.Write("tree\\a\\one.avi", "output 10\n");
    dir.Write("tree\\a\\b\\two.avi", "output 10\n");
    dir.Write("tree\\a\\b\\notes.txt", "not a video");
    window->foldersToChoose = {W(tree)};
    Menu(ID_ADD_FOLDER_TREE);
    ASSERT_TRUE(PumpUntil([&] { return RowCount() == 3; }));
    ASSERT_FALSE(window->folderRequests.empty());
    EXPECT_TRUE(window->folderRequests[0].starts_with(L"Add Folder with Subfolders|"));

    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());
    for (const char* output : {"\\top.wmv", "\\a\\one.wmv", "\\a\\b\\two.wmv"}) {
        EXPECT_TRUE(fs::is_regular_file(PathOf(out + output))) << output;
    }
    EXPECT_FALSE(fs::exists(PathOf(out + "\\one.wmv"))) << "not flattened";
}

}  // namespace
}  // namespace quillon::test
