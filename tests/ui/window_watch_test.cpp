// Watching a folder from the main window, against the fake encoder: Watch a
// Folder asks for the folder, then for the output folder, and each video
// moved in is listed and converted once, with "Watching FOLDER" in the
// status bar; Stop Watching ends it; the watch comes back at the next
// start; a folder that cannot be watched is said in a box. And Add Folder
// with Subfolders, whose outputs mirror the tree.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fake_encoder.h"
#include "form_fixture.h"
#include "state_home.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Short, so that the tests do not wait the five seconds a user's copy gets.
constexpr std::chrono::milliseconds kSettle{200};

class FormWatchTest : public FormWithEncoderTest {
protected:
    void SetUp() override {
        FormWithEncoderTest::SetUp();
        watched = dir.MakeDir("incoming");
        elsewhere = dir.MakeDir("elsewhere");
        Prepare(*form);
    }
    void TearDown() override {
        // Its last writes go to this test's state folder.
        form.reset();
    }

    void Prepare(TestForm& window) {
        window.SetWatchSettle(kSettle);
        window.videoFolderToChoose = Q(watched);
        window.folderToChoose = out;
    }

    // A new form as the program starts it: the kept list, then the watch.
    std::unique_ptr<TestForm> Restart() {
        form.reset();
        auto next = std::make_unique<TestForm>(nullptr, Q(dir.File("bin/quillon")),
                                               Q(dir.File("no-such-folder")));
        Prepare(*next);
        next->show();
        next->RestoreList();
        next->ResumeWatch();
        return next;
    }

    // A video written elsewhere, then moved into the watched folder whole.
    std::string MoveIn(const std::string& name, const std::string& script = "output 100\n") {
        const std::string written = dir.Write("elsewhere/" + name, script);
        const std::string moved = watched + "/" + name;
        fs::rename(PathOf(written), PathOf(moved));
        return moved;
    }

    static bool ConvertedTo(TestForm& window, const std::string& output) {
        return QTest::qWaitFor(
            [&] { return fs::exists(PathOf(output)) && !window.Engine().RunActive(); }, 20000);
    }

    // How many times the encoder ran on source (the fake encoder counts).
    static int Runs(const std::string& source) {
        const std::string counter = source + ".count";
        return fs::exists(PathOf(counter)) ? std::stoi(ReadFile(counter)) : 0;
    }

    static std::string Status(TestForm& window) {
        return window.Find<QLabel>("StatusPanel1")->text().toStdString();
    }

    // Watch a Folder, Stop Watching, and the direction: true = enabled.
    static std::vector<bool> Offered(TestForm& window) {
        return {window.Find<QAction>("WatchFolder1")->isEnabled(),
                window.Find<QAction>("StopWatching1")->isEnabled(),
                window.Find<QRadioButton>("WMVtoAVIRadioButton")->isEnabled(),
                window.Find<QAction>("ConvertWMVtoAVI1")->isEnabled()};
    }

    const StateHome home{dir.MakeDir("state")};
    std::string watched;
    std::string elsewhere;
};

TEST_F(FormWatchTest, WatchAFolderConvertsEachVideoMovedInUntilStopWatching) {
    EXPECT_EQ(Offered(*form), (std::vector<bool>{true, false, true, true}));
    const std::string there = dir.Write("incoming/there.avi", "output 100\n");
    Action("WatchFolder1")->trigger();

    // The folder to watch, then the output folder with Convert's chooser.
    EXPECT_EQ(form->videoFolderTitles, QStringList({"Watch a Folder"}));
    ASSERT_EQ(form->folderRequests.size(), 1u);
    EXPECT_TRUE(form->folderRequests[0].starts_with("Please select a output folder|"))
        << form->folderRequests[0];
    ASSERT_TRUE(form->Engine().Watching());
    EXPECT_EQ(Status(*form), "Watching " + watched);
    EXPECT_EQ(Offered(*form), (std::vector<bool>{false, true, false, false}))
        << "the watch keeps its direction";

    // What was there first, then one moved in: listed and converted once each.
    ASSERT_TRUE(ConvertedTo(*form, out + "/there.wmv"));
    const std::string moved = MoveIn("moved.avi");
    ASSERT_TRUE(ConvertedTo(*form, out + "/moved.wmv"));
    EXPECT_EQ(Captions(), (std::vector<std::string>{there, moved}));
    EXPECT_EQ(Cell(1, 2), out + "/moved.wmv");
    EXPECT_EQ(Status(*form), "Watching " + watched) << "between the watch's videos";
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->messages.empty()) << "a watch's run ends without a box";
    EXPECT_TRUE(form->ConvertEnabled());

    Action("StopWatching1")->trigger();
    EXPECT_FALSE(form->Engine().Watching());
    EXPECT_EQ(Status(*form), "");
    EXPECT_EQ(Offered(*form), (std::vector<bool>{true, false, true, true}));
    MoveIn("late.avi");
    QTest::qWait(static_cast<int>(4 * kSettle.count()));
    EXPECT_FALSE(fs::exists(PathOf(out + "/late.wmv"))) << "no longer watched";
    EXPECT_EQ(form->Engine().Videos().Count(), 2);
    EXPECT_EQ(Runs(there), 1);
    EXPECT_EQ(Runs(moved), 1);
}

TEST_F(FormWatchTest, TheWatchComesBackAtTheNextStartUntilStopped) {
    Action("WatchFolder1")->trigger();
    ASSERT_TRUE(form->Engine().Watching());
    const std::string first = MoveIn("first.avi");
    ASSERT_TRUE(ConvertedTo(*form, out + "/first.wmv"));

    // Moved in while the program is not running: converted at its start,
    // and what was converted before is not converted again.
    form.reset();
    MoveIn("while-away.avi");
    form = Restart();
    ASSERT_TRUE(form->Engine().Watching());
    EXPECT_EQ(Status(*form), "Watching " + watched);
    EXPECT_TRUE(Action("StopWatching1")->isEnabled());
    ASSERT_TRUE(ConvertedTo(*form, out + "/while-away.wmv"));
    QTest::qWait(static_cast<int>(2 * kSettle.count()));
    EXPECT_EQ(Runs(first), 1);
    EXPECT_FALSE(fs::exists(PathOf(out + "/first-1.wmv")));

    Action("StopWatching1")->trigger();
    form = Restart();
    EXPECT_FALSE(form->Engine().Watching()) << "Stop Watching is remembered too";
    EXPECT_TRUE(Action("WatchFolder1")->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->messages.empty());
}

TEST_F(FormWatchTest, AFolderThatCannotBeWatchedIsSaidInABox) {
    form->videoFolderToChoose = Q(dir.File("gone"));
    Action("WatchFolder1")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->Engine().Watching());
    ASSERT_EQ(form->messages.size(), 1u);
    EXPECT_TRUE(form->messages[0].starts_with("\"" + dir.File("gone") + "\" is not watched: "))
        << form->messages[0];
    EXPECT_EQ(Status(*form), "");
    EXPECT_TRUE(Action("WatchFolder1")->isEnabled());

    // Cancelling either chooser starts nothing.
    form->videoFolderToChoose.clear();
    Action("WatchFolder1")->trigger();
    form->videoFolderToChoose = Q(watched);
    form->folderToChoose.reset();
    Action("WatchFolder1")->trigger();
    EXPECT_FALSE(form->Engine().Watching());
    EXPECT_EQ(form->messages.size(), 1u);
}

TEST_F(FormWatchTest, AddFolderWithSubfoldersMirrorsTheTreeUnderTheOutputFolder) {
    const std::string tree = dir.MakeDir("tree");
    dir.MakeDir("tree/a");
    dir.MakeDir("tree/a/b");
    dir.Write("tree/top.avi", "output 10\n");
    dir.Write("tree/a/one.avi", "output 10\n");
    dir.Write("tree/a/b/two.avi", "output 10\n");
    dir.Write("tree/a/b/notes.txt", "not a video");
    form->videoFolderToChoose = Q(tree);
    Action("AddFolderTree1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Engine().Videos().Count() == 3; }, 10000));
    EXPECT_EQ(form->videoFolderTitles, QStringList({"Add Folder with Subfolders"}));

    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ConvertEnabled(); }, 20000));
    for (const char* output : {"/top.wmv", "/a/one.wmv", "/a/b/two.wmv"}) {
        EXPECT_TRUE(fs::is_regular_file(PathOf(out + output))) << output;
    }
    EXPECT_FALSE(fs::exists(PathOf(out + "/one.wmv"))) << "not flattened";

    // Add Folder takes only what is directly inside.
    Action("RemoveAllFiles1")->trigger();
    Action("AddFolder1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Engine().Videos().Count() == 1; }, 10000));
    EXPECT_EQ(Captions(), (std::vector<std::string>{tree + "/top.avi"}));
}

}  // namespace
}  // namespace quillon::test
