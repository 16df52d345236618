// Adding many videos at once: several files from the open dialog, drops of
// files and folders on the list, Add Folder; and Open Output Folder. The real
// window with its dialogs answered in advance; runs use the fake encoder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "fake_encoder.h"
#include "form_fixture.h"
#include "temp_dir.h"
#include "test_form.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

class BatchAddTest : public FormWithEncoderTest {
protected:
    QWidget* ListArea() const { return form->Find<QTableView>("ListView")->viewport(); }

    void ChooseInDialog(const std::vector<std::string>& paths) {
        form->filesToChoose.clear();
        for (const std::string& path : paths) form->filesToChoose.append(Q(path));
        QTest::mouseClick(form->Find<QToolButton>("AddToolButton"), Qt::LeftButton);
        form->filesToChoose.clear();
    }

    // A drag from a file manager entering the list and, when it was taken,
    // dropped there. Returns whether the list took the drag.
    bool Drop(const QList<QUrl>& urls, const QString& text = {}) {
        QMimeData data;
        if (!urls.isEmpty()) data.setUrls(urls);
        if (!text.isEmpty()) data.setText(text);
        const QPoint middle = ListArea()->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(ListArea(), &enter);
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(middle, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(ListArea(), &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent drop(middle, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(ListArea(), &drop);
        return drop.isAccepted();
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const VideoRow& row : form->Engine().Videos().Rows()) captions.push_back(row.source);
        return captions;
    }

    bool WaitForRunEnd() {
        // The end box opens once the core's call has returned.
        const bool ended = QTest::qWaitFor([this] { return form->ConvertEnabled(); }, 20000);
        QCoreApplication::processEvents();
        return ended;
    }
};

// ---- Several files from the open dialog -------------------------------------------

struct ManyFilesCase {
    std::string name;
    std::vector<std::string> chosen;    // file names in dir; "listed.avi" is already a row
    std::vector<std::string> captions;  // rows afterwards
    int selected;
};

void PrintTo(const ManyFilesCase& c, std::ostream* out) {
    *out << c.name;
}

class ManyFilesTest : public BatchAddTest, public ::testing::WithParamInterface<ManyFilesCase> {};

TEST_P(ManyFilesTest, EachChosenFileIsAddedInOrderAsOneFileWouldBe) {
    const ManyFilesCase& c = GetParam();
    for (const char* name : {"listed.avi", "a.avi", "b.mp4", "c.mpeg"}) dir.Write(name, "x");
    ChooseInDialog({dir.File("listed.avi")});
    std::vector<std::string> chosen, captions;
    for (const std::string& name : c.chosen) chosen.push_back(dir.File(name));
    for (const std::string& name : c.captions) captions.push_back(dir.File(name));

    ChooseInDialog(chosen);
    EXPECT_EQ(Captions(), captions);
    EXPECT_EQ(form->Engine().Videos().Selected(), c.selected);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ManyFilesTest,
    ::testing::Values(
        // A duplicate selects its row and a missing file adds nothing; the
        // rest still come in the dialog's order, and the last added is selected.
        ManyFilesCase{"DuplicateAndMissingInTheMiddle",
                      {"c.mpeg", "listed.avi", "gone.avi", "a.avi"},
                      {"listed.avi", "c.mpeg", "a.avi"},
                      2},
        // The last one's add decides the selection, as it would alone.
        ManyFilesCase{"EndingOnADuplicate", {"b.mp4", "listed.avi"}, {"listed.avi", "b.mp4"}, 0},
        ManyFilesCase{"OnlyMissingFiles", {"gone.avi", "lost.avi"}, {"listed.avi"}, 0}),
    CaseName());

// ---- Drops and Add Folder -----------------------------------------------------------

struct DropCase {
    std::string name;
    ConvertDirection direction;
    std::vector<std::string> dropped;   // relative to dir; "" marks a web address
    std::vector<std::string> captions;  // rows afterwards, relative to dir
};

void PrintTo(const DropCase& c, std::ostream* out) {
    *out << c.name;
}

class DropTest : public BatchAddTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, DroppedFilesAndFoldersAreAddedInOrder) {
    const DropCase& c = GetParam();
    if (c.direction == ConvertDirection::WmvToAvi) Action("ConvertWMVtoAVI1")->trigger();
    dir.MakeDir("videos");
    dir.MakeDir("videos/deeper");
    for (const char* name : {"one.avi", "two.wmv", "videos/b.avi", "videos/A.AVI", "videos/c.mp4",
                             "videos/d.wmv", "videos/notes.txt", "videos/deeper/e.avi"}) {
        dir.Write(name, "x");
    }
    QList<QUrl> urls;
    for (const std::string& name : c.dropped) {
        urls.append(name.empty() ? QUrl(QStringLiteral("https://example.com/clip.avi"))
                                 : QUrl::fromLocalFile(Q(dir.File(name))));
    }
    std::vector<std::string> captions;
    for (const std::string& name : c.captions) captions.push_back(dir.File(name));

    EXPECT_TRUE(Drop(urls));
    EXPECT_EQ(Captions(), captions);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(
        // Files are taken as they come, whatever their type, like a typed name.
        DropCase{
            "Files", ConvertDirection::AviToWmv, {"two.wmv", "one.avi"}, {"two.wmv", "one.avi"}},
        // A folder gives its own videos of the direction, by name, and no deeper.
        DropCase{"FolderAviToWmv",
                 ConvertDirection::AviToWmv,
                 {"videos"},
                 {"videos/A.AVI", "videos/b.avi", "videos/c.mp4"}},
        DropCase{"FolderWmvToAvi", ConvertDirection::WmvToAvi, {"videos"}, {"videos/d.wmv"}},
        // A folder given with its trailing separator, and files around it.
        DropCase{"FolderBetweenFiles",
                 ConvertDirection::AviToWmv,
                 {"one.avi", "videos/", "videos/b.avi"},
                 {"one.avi", "videos/A.AVI", "videos/b.avi", "videos/c.mp4"}},
        // What is not a local file is passed over.
        DropCase{"WebAddressAmongFiles", ConvertDirection::AviToWmv, {"", "one.avi"}, {"one.avi"}}),
    CaseName());

// What an add cannot take is said once, after the add, with each path and
// why: a named pipe picked in the dialog, or a dozen of them dropped.
TEST_F(BatchAddTest, RefusedPathsAreNamedInOneBoxWithTheirReasons) {
    const std::string good = dir.Write("good.avi", "output 10\n");
    const std::string pipe = dir.File("pipe.avi");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ChooseInDialog({pipe, good, dir.File("typed-but-missing.avi")});
    EXPECT_EQ(Captions(), std::vector<std::string>{good});
    ASSERT_EQ(form->messages.size(), 1u) << "one box; a name simply not there is no news";
    EXPECT_EQ(form->messages[0], "This path was not added:\n" + pipe + ": not a regular file");

    form->messages.clear();
    QList<QUrl> pipes;
    for (int i = 0; i < 12; ++i) {
        const std::string path = dir.File("pipe-" + std::to_string(10 + i) + ".avi");
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        pipes.append(QUrl::fromLocalFile(Q(path)));
    }
    ASSERT_TRUE(Drop(pipes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Engine().Adding(); }, 5000));
    ASSERT_EQ(form->messages.size(), 1u);
    const std::string& box = form->messages[0];
    EXPECT_EQ(box.rfind("12 paths were not added:\n", 0), 0u) << box;
    EXPECT_NE(box.find("pipe-19.avi: not a regular file"), std::string::npos) << box;
    EXPECT_EQ(box.find("pipe-20.avi"), std::string::npos) << "ten named, the rest counted";
    EXPECT_EQ(box.substr(box.size() - 11), "\nand 2 more") << box;
}

TEST_F(BatchAddTest, DragsWithoutLocalFilesAreRefused) {
    EXPECT_FALSE(Drop({}, QStringLiteral("some text")));
    EXPECT_FALSE(Drop({QUrl(QStringLiteral("https://example.com/clip.avi"))}));
    EXPECT_TRUE(Captions().empty());
}

TEST_F(BatchAddTest, NamesFromTheCommandLineAreTakenFromTheCurrentFolder) {
    dir.MakeDir("videos");
    dir.Write("videos/b.avi", "x");
    dir.Write("a.avi", "x");
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Q(dir.Path())));
    // As main() passes them on: relative names, a folder, and an empty argument.
    form->AddVideos({QStringLiteral("a.avi"), QStringLiteral(""), QStringLiteral("videos")});
    QDir::setCurrent(saved);
    EXPECT_EQ(Captions(), std::vector<std::string>({dir.File("a.avi"), dir.File("videos/b.avi")}));
}

TEST_F(BatchAddTest, AddFolderStartsAtTheLastFolderAndAddsItsVideos) {
    const std::string videos = dir.MakeDir("videos");
    dir.Write("videos/b.avi", "x");
    dir.Write("videos/a.mpeg", "x");
    dir.Write("videos/c.wmv", "x");
    dir.Write("first.avi", "x");
    ChooseInDialog({dir.File("first.avi")});

    // Cancelled: nothing changes.
    Action("AddFolder1")->trigger();
    form->videoFolderToChoose = Q(videos);
    Action("AddFolder1")->trigger();

    EXPECT_EQ(form->videoFolderRequests, QStringList({Q(dir.Path()), Q(dir.Path())}));
    EXPECT_EQ(Captions(), std::vector<std::string>(
                              {dir.File("first.avi"), videos + "/a.mpeg", videos + "/b.avi"}));
    // The folder of the last one added, as with single files.
    EXPECT_EQ(form->Engine().FolderName(), videos);
    EXPECT_EQ(form->Engine().Videos().Selected(), 2);
}

TEST_F(BatchAddTest, NothingIsTakenDuringARun) {
    const std::string go = dir.File("go");
    ChooseInDialog({dir.Write("clip.avi", "wait-file " + go + "\noutput 10\nexit 0\n")});
    dir.Write("late.avi", "x");
    QTest::mouseClick(form->Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";

    EXPECT_FALSE(Drop({QUrl::fromLocalFile(Q(dir.File("late.avi")))}));
    // Refused by the run itself, not only by a disabled list: a list left
    // usable during a run (to look at its rows) takes no drop either.
    form->Find<QTableView>("ListView")->setEnabled(true);
    EXPECT_FALSE(Drop({QUrl::fromLocalFile(Q(dir.File("late.avi")))}));
    EXPECT_FALSE(Action("AddFolder1")->isEnabled());
    EXPECT_EQ(Captions(), std::vector<std::string>({dir.File("clip.avi")}));

    dir.Write("go", "");
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_TRUE(Action("AddFolder1")->isEnabled());
    EXPECT_TRUE(Drop({QUrl::fromLocalFile(Q(dir.File("late.avi")))}));
    EXPECT_EQ(Captions(), std::vector<std::string>({dir.File("clip.avi"), dir.File("late.avi")}));
}

// ---- Large adds ------------------------------------------------------------------------

// An add that takes longer than a step goes on between the window's events,
// shows how far it is, and holds a Convert click until it is done.
TEST_F(BatchAddTest, ALargeAddRunsInStepsAndConvertWaitsForIt) {
    constexpr int kVideos = 300;
    const std::string videos = dir.MakeDir("videos");
    for (int i = 0; i < kVideos; ++i) dir.Write("videos/" + std::to_string(1000 + i) + ".avi", "x");
    form->SetAddStepBudget(std::chrono::milliseconds(0));

    ASSERT_TRUE(Drop({QUrl::fromLocalFile(Q(videos))}));
    ASSERT_TRUE(form->Engine().Adding()) << "the add did not run in steps";
    const QLabel* status = form->Find<QLabel>("StatusPanel1");
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("Adding ")))
        << status->text().toStdString();
    EXPECT_TRUE(status->text().endsWith(QStringLiteral(" of 300 ...")))
        << status->text().toStdString();
    EXPECT_LT(form->Engine().Videos().Count(), kVideos);
    QTest::mouseClick(form->Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    EXPECT_TRUE(form->folderRequests.empty()) << "a run started on half the add";

    form->folderToChoose.reset();  // the deferred Convert asks, and is cancelled
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->Engine().Adding(); }, 20000));
    EXPECT_EQ(form->Engine().Videos().Count(), kVideos);
    EXPECT_EQ(form->Engine().Videos().Selected(), kVideos - 1);
    const QTableView* list = form->Find<QTableView>("ListView");
    EXPECT_EQ(list->model()->rowCount(), kVideos);
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(status->text().isEmpty());
    EXPECT_EQ(form->folderRequests.size(), 1u) << "the Convert click was lost";
}

// ---- Open Output Folder --------------------------------------------------------------

TEST_F(BatchAddTest, OpenOutputFolderIsOfferedWhileARowHasItsOutput) {
    QAction* open = Action("OpenOutputFolder1");
    EXPECT_FALSE(open->isEnabled());

    // A run that produces nothing (the retry fails too) offers nothing to open.
    ChooseInDialog({dir.Write("broken.avi", "exit 1\n")});
    QTest::mouseClick(form->Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_FALSE(open->isEnabled());

    ChooseInDialog({dir.Write("good.avi", "output 10\nexit 0\n")});
    QTest::mouseClick(form->Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd());
    ASSERT_TRUE(open->isEnabled());
    open->trigger();
    EXPECT_EQ(form->openedFolders, std::vector<QUrl>({QUrl::fromLocalFile(Q(out))}));

    Action("RemoveAllFiles1")->trigger();
    EXPECT_FALSE(open->isEnabled());
}

}  // namespace
}  // namespace quillon::test
