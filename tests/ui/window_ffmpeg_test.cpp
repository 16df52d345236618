// The main window converting a clip made for the test with Debian's FFmpeg,
// found on the search path: chosen and converted, and moved into a folder
// the window watches.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "state_home.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

// The form's fields answer its dialogs, so the whole run needs no user: fileToChoose for Add,
// folderToChoose for the folder Convert asks for. Each is set before the click that needs it.
TEST(FormWithFFmpeg, ConvertsAGeneratedClip) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty()) << "Debian's ffmpeg is needed for this test";
    const TempDir dir;
    const std::string out = dir.MakeDir("out");
    const std::string clip = dir.File("test clip.avi");
    QProcess make;
    // Both lavfi sources are endless. The -t 1 after them ends the output at one second, 25 frames
    // at rate 25; without it ffmpeg would run on until the wait below gave up.
    make.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-f",
                        "lavfi", "-i", "sine=frequency=440", "-t", "1", "-y", Q(clip)});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    // No encoder next to the program: the one on the search path is used.
    TestForm form(nullptr, Q(dir.File("quillon")), QFileInfo(ffmpeg).absolutePath());
    form.folderToChoose = out;
    form.show();
    form.fileToChoose = Q(clip);
    form.Find<QToolButton>("AddToolButton")->click();
    form.Find<QToolButton>("ConvertToolButton")->click();
    // Convert is also enabled before a run, so without this check a run that never started would
    // pass the wait below at once and show only as a missing file.
    ASSERT_FALSE(form.ConvertEnabled()) << "the run did not start";
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ConvertEnabled(); }, 60000));
    QCoreApplication::processEvents();  // the end box opens after the core's call

    // Only the extension changes: "test clip.avi" gives "test clip.wmv". The space in the name
    // shows that the path reaches the encoder as one argument.
    const std::string output = out + "/test clip.wmv";
    ASSERT_TRUE(fs::is_regular_file(output));
    EXPECT_GT(fs::file_size(output), 0u);
    const QAbstractItemModel* rows = form.Find<QTableView>("ListView")->model();
    EXPECT_EQ(rows->index(0, 2).data().toString().toStdString(), output);
    EXPECT_EQ(form.messages, std::vector<std::string>({kSuccess}));
}

TEST(FormWithFFmpeg, WatchAFolderConvertsAVideoMovedIntoIt) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty()) << "Debian's ffmpeg is needed for this test";
    const TempDir dir;
    const StateHome home(dir.MakeDir("state"));
    const std::string watched = dir.MakeDir("incoming");
    const std::string out = dir.MakeDir("out");
    // Made outside the watched folder, so that the watch cannot meet a clip that ffmpeg is still
    // writing.
    const std::string clip = dir.File("elsewhere clip.avi");
    QProcess make;
    make.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-f",
                        "lavfi", "-i", "sine=frequency=440", "-t", "1", "-y", Q(clip)});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    auto form = std::make_unique<TestForm>(nullptr, Q(dir.File("quillon")),
                                           QFileInfo(ffmpeg).absolutePath());
    form->SetWatchSettle(std::chrono::milliseconds(300));
    form->videoFolderToChoose = Q(watched);
    form->folderToChoose = out;
    form->show();
    // The watched and output folders are set by now, because the trigger asks for both and the
    // watch is on when it returns.
    form->Find<QAction>("WatchFolder1")->trigger();
    ASSERT_TRUE(form->Engine().Watching());
    EXPECT_EQ(form->Find<QLabel>("StatusPanel1")->text().toStdString(), "Watching " + watched);

    const std::string moved = watched + "/clip.avi";
    // A rename within one file system puts the whole clip into the watched folder in a single
    // step; both paths are under dir, so it stays on one.
    fs::rename(clip, moved);
    const std::string output = out + "/clip.wmv";
    // Neither half is enough alone: no run is active before the watch picks up the clip, and the
    // output file may exist before the run has finished with its row.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return fs::is_regular_file(output) && !form->Engine().RunActive(); }, 60000));
    QCoreApplication::processEvents();
    // An ASF file (WMV) begins with the ASF header's GUID.
    const std::string bytes = ReadFile(output);
    ASSERT_GT(bytes.size(), 4u);
    // None of the four bytes is zero, so the string built from the literal holds them all.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x30\x26\xB2\x75"));
    const QAbstractItemModel* rows = form->Find<QTableView>("ListView")->model();
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, 0).data().toString().toStdString(), moved);
    EXPECT_EQ(rows->index(0, 2).data().toString().toStdString(), output);
    EXPECT_EQ(form->Engine().Videos().Row(0).state, RowState::Done);
    EXPECT_TRUE(form->messages.empty()) << "a watch's run ends without a box";
    form->Find<QAction>("StopWatching1")->trigger();
    EXPECT_EQ(form->Find<QLabel>("StatusPanel1")->text().toStdString(), "");
    form.reset();  // its last writes go to this test's state folder
}

}  // namespace
}  // namespace quillon::test
