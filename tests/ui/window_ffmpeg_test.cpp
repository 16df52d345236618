// The main window converting a clip made for the test with Debian's FFmpeg,
// found on the search path.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

TEST(FormWithFFmpeg, ConvertsAGeneratedClip) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty()) << "Debian's ffmpeg is needed for this test";
    const TempDir dir;
    const std::string out = dir.MakeDir("out");
    const std::string clip = dir.File("test clip.avi");
    QProcess make;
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
    ASSERT_FALSE(form.ConvertEnabled()) << "the run did not start";
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ConvertEnabled(); }, 60000));
    QCoreApplication::processEvents();  // the end box opens after the core's call

    const std::string output = out + "/test clip.wmv";
    ASSERT_TRUE(fs::is_regular_file(output));
    EXPECT_GT(fs::file_size(output), 0u);
    const QAbstractItemModel* rows = form.Find<QTableView>("ListView")->model();
    EXPECT_EQ(rows->index(0, 2).data().toString().toStdString(), output);
    EXPECT_EQ(form.messages, std::vector<std::string>({kSuccess}));
}

}  // namespace
}  // namespace quillon::test
