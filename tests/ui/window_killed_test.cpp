// The window killed outright (kill -9) in the middle of a batch, then
// started again: the kept list brings the batch back where it was, and a
// re-run that skips what exists converts only what is missing.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "kept/kept_list.h"
#include "polling.h"
#include "processes_posix.h"
#include "state_home.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<RowState> States(const VideoList& videos) {
    std::vector<RowState> states;
    for (const VideoRow& row : videos.Rows()) states.push_back(row.state);
    return states;
}

class WindowKilledTest : public FormWithEncoderTest {};

TEST_F(WindowKilledTest, ComesBackWhereItWasAndFinishesTheBatch) {
    const StateHome home(dir.MakeDir("state"));
    const std::string keptFile = dir.File("state/Quillon/kept-list");
    const std::string first = dir.Write("first.avi", "output 100\n");
    // The second counts its run and writes its output's first bytes, then hangs.
    const std::string second = dir.Write("second.avi", "output 100\n@1 hang\n");
    const std::string third = dir.Write("third.avi", "output 100\n");
    // This test's own window stays empty: the killed one is another process.
    form.reset();

    QProcess window;
    window.setProgram(QStringLiteral(QUILLON_WINDOW_DRIVER));
    window.setArguments({Q(dir.File("bin")), Q(out), Q(first), Q(second), Q(third)});
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window.start();
    ASSERT_TRUE(window.waitForStarted());
    const bool underWay = PollUntil([&] {
        const KeptListRead read = ReadKeptList(ReadFile(keptFile));
        if (!read.ok || read.list.rows.size() != 3 || read.list.rows[0].state != RowState::Done ||
            read.list.rows[1].state != RowState::Converting) {
            return false;
        }
        for (const std::string& name : FilesIn(out)) {
            std::error_code error;
            if (name.rfind(".quillon-", 0) == 0 && fs::file_size(out + "/" + name, error) == 100)
                return true;
        }
        return false;
    });
    window.kill();  // SIGKILL: no handler, no last write
    ASSERT_TRUE(window.waitForFinished());
    ASSERT_TRUE(PollUntil([&] { return !ProcessWithArgumentRuns(second); }));
    ASSERT_TRUE(underWay) << "the window did not keep its list during the run";

    // The next start, as the program makes it.
    form = std::make_unique<TestForm>(nullptr, Q(dir.File("bin/quillon")),
                                      Q(dir.File("no-such-folder")));
    form->folderToChoose = out;
    form->show();
    form->RestoreList();
    EXPECT_EQ(Find<QLabel>("StatusPanel1")->text().toStdString(),
              "Restored 3 videos from the last session");
    EXPECT_EQ(States(form->Engine().Videos()),
              (std::vector<RowState>{RowState::Done, RowState::Waiting, RowState::Waiting}));
    EXPECT_EQ(Cell(0, 2), out + "/first.wmv");

    // A plain Convert finishes the batch.
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->ConvertEnabled(); }, 20000));
    // Exactly the missing outputs: no "-1" names, no temporary files.
    EXPECT_EQ(FilesIn(out), (std::vector<std::string>{"first.wmv", "second.wmv", "third.wmv"}));
    EXPECT_EQ(ReadFile(first + ".count"), "1\n") << "the first video was converted again";
    EXPECT_EQ(States(form->Engine().Videos()),
              (std::vector<RowState>{RowState::Done, RowState::Done, RowState::Done}));
    EXPECT_EQ(Cell(0, 2), out + "/first.wmv") << "the converted row keeps its output";
}

}  // namespace
}  // namespace quillon::test
