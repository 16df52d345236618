// Runs in the main window against real encoder processes (the fake encoder):
// what the user can reach during a run, what the run shows, and the ways the
// window is closed or destroyed while one is going on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fake_encoder.h"
#include "form_fixture.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

// A program folder whose "ffmpeg" is the fake encoder; each "video" is the
// fake encoder's script.
const QString kQuitQuestion =
    "Stop converting and quit? The video being converted now is discarded.";

class FormRunTest : public FormWithEncoderTest {
protected:
    void SetUp() override {
        FormWithEncoderTest::SetUp();
        QObject::connect(Find<QProgressBar>("ProgressBar"), &QProgressBar::valueChanged,
                         [this](int value) { progress.push_back(value); });
    }

    // Where widget is, in the window's coordinates.
    QRect InWindow(const QWidget* widget) const {
        return {widget->mapTo(form.get(), QPoint(0, 0)), widget->size()};
    }

    bool WaitForRunEnd() {
        // The end box opens once the core's call has returned.
        const bool ended = QTest::qWaitFor([this] { return form->ConvertEnabled(); }, 20000);
        QCoreApplication::processEvents();
        return ended;
    }

    // What the user can and cannot reach, in one picture: true = enabled.
    std::vector<std::pair<std::string, bool>> Reachable() const {
        std::vector<std::pair<std::string, bool>> state;
        for (const char* name :
             {"ListView", "AddToolButton", "DeleteToolButton", "ConvertToolButton",
              "StopToolButton", "AVItoWMVRadioButton", "WMVtoAVIRadioButton"}) {
            state.emplace_back(name, form->Find<QWidget>(name)->isEnabled());
        }
        for (const char* name :
             {"AddFile1", "AddFolder1", "RemoveFile1", "RemoveAllFiles1", "RemoveConverted1",
              "ConvertAVItoWMV1", "ConvertWMVtoAVI1", "QualityBalanced1", "StopConversion1",
              "Simultaneous1", "SimultaneousCores", "NoChangeMenuItem", "RatioMenuItem1",
              "RatioMenuItem2", "RatioMenuItem3", "Exit1", "QuillonHomePage1", "About1"}) {
            state.emplace_back(name, form->Find<QAction>(name)->isEnabled());
        }
        return state;
    }

    static std::vector<std::pair<std::string, bool>> Expected(bool running) {
        const bool idle = !running;
        // The list scrolls and follows the run; what would change it is locked.
        return {{"ListView", true},
                {"AddToolButton", idle},
                {"DeleteToolButton", idle},
                {"ConvertToolButton", idle},
                {"StopToolButton", running},
                {"AVItoWMVRadioButton", idle},
                {"WMVtoAVIRadioButton", idle},
                {"AddFile1", idle},
                {"AddFolder1", idle},
                {"RemoveFile1", idle},
                {"RemoveAllFiles1", idle},
                {"RemoveConverted1", idle},
                {"ConvertAVItoWMV1", idle},
                {"ConvertWMVtoAVI1", idle},
                {"QualityBalanced1", idle},
                {"StopConversion1", running},
                {"Simultaneous1", idle},
                {"SimultaneousCores", idle},
                {"NoChangeMenuItem", true},
                {"RatioMenuItem1", true},
                {"RatioMenuItem2", true},
                {"RatioMenuItem3", true},
                {"Exit1", true},
                {"QuillonHomePage1", true},
                {"About1", true}};
    }

    std::vector<int> progress;
};

TEST_F(FormRunTest, ControlsAreLockedDuringARunAndFreedAfterIt) {
    const std::string video =
        dir.Write("clip.avi",
                  "print Duration: 00:00:02.00, start: 0.000000\\r\\n\n"
                  "sleep 300\n"
                  "print frame=   25 time=00:00:01.00 bitrate= 800.0kbits/s\\r\n"
                  "sleep 300\n"
                  "output 100\n"
                  "exit 0\n");
    AddThroughDialog(video);
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);

    ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";
    EXPECT_EQ(form->folderRequests,
              std::vector<std::string>({"Please select a output folder|" + dir.Path()}));
    EXPECT_EQ(Reachable(), Expected(true));
    EXPECT_TRUE(Find<QProgressBar>("ProgressBar")->isVisible());
    // The bar sits in the status bar under the list, to the right of the status text.
    const QRect bar = InWindow(Find<QWidget>("ProgressBar"));
    const QRect statusBar = InWindow(Find<QWidget>("StatusPanel"));
    EXPECT_TRUE(statusBar.contains(bar));
    EXPECT_GT(bar.left(), InWindow(Find<QWidget>("StatusPanel1")).right());
    EXPECT_GT(statusBar.top(), InWindow(List()).bottom());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), "\"clip.avi\" converting");
    EXPECT_TRUE(form->TimerEnabled());

    // No way of closing gets through, and the list cannot change under the run.
    EXPECT_FALSE(form->close());
    Action("Exit1")->trigger();
    EXPECT_TRUE(form->isVisible());
    Action("RemoveAllFiles1")->trigger();
    Action("ConvertWMVtoAVI1")->trigger();
    EXPECT_EQ(form->Engine().Videos().Count(), 1);
    EXPECT_EQ(form->Direction(), ConvertDirection::AviToWmv);
    // The Help menu stays usable.
    Action("About1")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->messages.size() == 1u; }, 5000));

    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Reachable(), Expected(false));
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar")->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Find<QLabel>("StatusPanel1")->text().isEmpty());
    EXPECT_FALSE(form->TimerEnabled());
    EXPECT_FALSE(form->Engine().RunActive());
    EXPECT_EQ(Cell(0, 2), out + "/clip.wmv");
    EXPECT_TRUE(fs::is_regular_file(out + "/clip.wmv"));
    EXPECT_EQ(form->messages.back(), kSuccess);
    // The encoder's "time=" report moved the bar half way before the job's end filled it.
    EXPECT_NE(std::find(progress.begin(), progress.end(), 50), progress.end());
    EXPECT_EQ(form->ProgressPosition(), 0);

    EXPECT_TRUE(form->close());
}

TEST_F(FormRunTest, EveryRowOfARunGetsItsOutput) {
    const char* script = "sleep 100\noutput 10\nexit 0\n";
    for (const char* name : {"one.avi", "two.avi", "three.avi"}) {
        AddThroughDialog(dir.Write(name, script));
    }
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd());
    const char* outputs[] = {"one.wmv", "two.wmv", "three.wmv"};
    for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(row, 2), out + "/" + outputs[row]);
    EXPECT_EQ(form->messages, std::vector<std::string>({kSuccess}));
}

TEST_F(FormRunTest, SkipTheVideoConvertsOnlyWhatIsMissing) {
    const char* script = "sleep 50\noutput 10\nexit 0\n";
    for (const char* name : {"one.avi", "two.avi"}) AddThroughDialog(dir.Write(name, script));
    // one.avi was converted before.
    dir.Write("out/one.wmv", "made before");
    Action("OnExistsSkip1")->trigger();
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd());

    EXPECT_EQ(ReadFile(out + "/one.wmv"), "made before");
    EXPECT_FALSE(fs::exists(out + "/one-1.wmv"));
    EXPECT_EQ(Cell(1, 2), out + "/two.wmv");
    const QModelIndex skipped = List()->model()->index(0, 0);
    // The row says what became of it once, not "Skipped: skipped: ...".
    EXPECT_EQ(skipped.data(Qt::ToolTipRole).toString().toStdString(),
              dir.File("one.avi") + "\nSkipped: the output exists");
    EXPECT_EQ(skipped.data(Qt::AccessibleTextRole).toString().toStdString(),
              "one.avi, Skipped: the output exists");
    // Nothing failed, but not everything was converted: the end box counts
    // the skip, as the summary does.
    EXPECT_EQ(form->messages, std::vector<std::string>({"1 video converted, 1 skipped."}));
    const QString summary = Find<QLabel>("BatchPanel")->text();
    EXPECT_TRUE(summary.contains("1 skipped")) << summary.toStdString();

    // Its output is there: Remove Converted Videos takes it with the converted.
    Action("RemoveConverted1")->trigger();
    EXPECT_EQ(List()->model()->rowCount(), 0);
}

// Convert after a Stop finishes the batch: the converted row keeps its
// output and is not converted again; the stopped one and the one the run
// never reached are. Convert Again, on the row's context menu, puts a done
// row back on purpose.
TEST_F(FormRunTest, ASecondConvertFinishesTheBatch) {
    const std::string one = dir.Write("one.avi", "output 10\nexit 0\n");
    const std::string two = dir.Write("two.avi", "@1 hang\noutput 10\nexit 0\n");
    const std::string three = dir.Write("three.avi", "output 10\nexit 0\n");
    for (const std::string& path : {one, two, three}) AddThroughDialog(path);
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    // Stopped once its encoder has counted this run, so that the next one converts.
    ASSERT_TRUE(QTest::qWaitFor([&two] { return fs::exists(two + ".count"); }, 20000));
    form->Engine().SetAskBeforeStopAfter(std::chrono::hours(1));
    QTest::mouseClick(Find<QToolButton>("StopToolButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Cell(0, 2), out + "/one.wmv");

    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd());

    EXPECT_EQ(std::stoi(ReadFile(one + ".count")), 1)
        << "the converted video was not converted again";
    EXPECT_FALSE(fs::exists(out + "/one-1.wmv"));
    const char* outputs[] = {"one.wmv", "two.wmv", "three.wmv"};
    for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(row, 2), out + "/" + outputs[row]);

    // Everything is done: Convert says so, and converts nothing.
    form->messages.clear();
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->messages.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(form->messages[0]).contains("Convert Again"))
        << form->messages[0];

    List()->setCurrentIndex(List()->model()->index(0, 0));
    ASSERT_TRUE(List()->actions().contains(Action("ConvertAgain1"))) << "on the context menu";
    ASSERT_TRUE(Action("ConvertAgain1")->isEnabled());
    Action("ConvertAgain1")->trigger();
    EXPECT_EQ(Cell(0, 2), "") << "waiting again, without its old output";
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Cell(0, 2), out + "/one-1.wmv") << "a new name: nothing is overwritten";
    EXPECT_EQ(std::stoi(ReadFile(three + ".count")), 1);
}

// The way the user closes the window.
enum class CloseWay { CloseCall, ExitCommand, AltF4Key };

struct CloseCase {
    const char* name;
    CloseWay way;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class FormCloseTest : public FormRunTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    void Close() {
        switch (GetParam().way) {
            case CloseWay::CloseCall:
                form->close();
                break;
            case CloseWay::ExitCommand:
                Action("Exit1")->trigger();
                break;
            case CloseWay::AltF4Key:
                // The key itself, through the window's shortcuts.
                QTest::keyClick(form.get(), Qt::Key_F4, Qt::AltModifier);
                break;
        }
    }
};

TEST_P(FormCloseTest, AsksDuringARunAndNoKeepsTheRun) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    AddThroughDialog(dir.Write("clip.avi", "sleep 300\noutput 100\nexit 0\n"));
    EXPECT_TRUE(form->FormCloseQuery());
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";

    EXPECT_FALSE(form->FormCloseQuery());
    Close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->questions, QStringList({kQuitQuestion}));

    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_TRUE(form->FormCloseQuery());
    EXPECT_EQ(form->messages, std::vector<std::string>({kSuccess}));
    Close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->questions.size(), 1) << "nothing to ask once the run is over";
}

TEST_P(FormCloseTest, YesStopsTheRunAsStopDoesAndCloses) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    AddThroughDialog(dir.Write("done.avi", "output 100\nexit 0\n"));
    AddThroughDialog(dir.Write("long.avi", "output 10\nhang\n"));
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->Engine().Videos().Row(1).state == RowState::Converting; }, 20000));
    form->answerYes = true;

    Close();

    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->questions, QStringList({kQuitQuestion}));
    EXPECT_FALSE(form->Engine().RunActive());
    EXPECT_EQ(form->Engine().Videos().Row(1).state, RowState::Stopped);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->messages.empty()) << "no box from a run the user ended by quitting";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>({"done.wmv"})) << "what the stopped job wrote is gone";
}

INSTANTIATE_TEST_SUITE_P(Ways, FormCloseTest,
                         ::testing::Values(CloseCase{"CloseCall", CloseWay::CloseCall},
                                           CloseCase{"ExitCommand", CloseWay::ExitCommand},
                                           CloseCase{"AltF4Key", CloseWay::AltF4Key}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FormRunTest, AQuestionAboutTheRunClosesWhenTheRunEndsByItself) {
    form->realQuestions = true;
    AddThroughDialog(dir.Write("clip.avi", "sleep 400\noutput 100\nexit 0\n"));
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";
    QString asked;
    QElapsedTimer open;
    open.start();
    const ModalHandler handler([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) return;
        asked = box->text();
        // The user never answers; after 20 s the test gives up on the box.
        if (open.elapsed() > 20000) box->button(QMessageBox::No)->click();
    });

    // The close asks; the run ends while the question is open.
    const bool closed = form->close();

    EXPECT_EQ(asked, kQuitQuestion);
    EXPECT_FALSE(closed) << "a run that ended by itself is no reason to quit unasked";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the question closed itself";
    QCoreApplication::processEvents();
    // The end box opens alone, over the window in its final state.
    EXPECT_EQ(form->messages, std::vector<std::string>({kSuccess}));
    EXPECT_EQ(form->Engine().Videos().Row(0).state, RowState::Done);
    EXPECT_TRUE(Find<QLabel>("StatusPanel1")->text().isEmpty());
    EXPECT_FALSE(Find<QToolButton>("StopToolButton")->isEnabled());
    EXPECT_FALSE(Action("StopConversion1")->isEnabled());
    EXPECT_TRUE(form->ConvertEnabled());
}

TEST_F(FormRunTest, RunFinishesWhileTheAboutBoxIsOpen) {
    form->realMessageBoxes = true;
    AddThroughDialog(dir.Write("clip.avi",
                               "print Duration: 00:00:02.00, start: 0.000000\\r\\n\n"
                               "sleep 200\n"
                               "print frame=   25 time=00:00:01.00 bitrate= 800.0kbits/s\\r\n"
                               "sleep 200\n"
                               "output 100\n"
                               "exit 0\n"));
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";

    // The About box stays open until the run has ended (or a deadline has
    // passed); the run's own box comes up over it and is closed at once.
    // The encoder found tells its version.
    const std::string aboutText = TQuillonForm::AboutText(
        EncoderFound{dir.File("bin/ffmpeg"), kFakeEncoderVersion}, form->Engine().UserGuide());
    const QString about = Q(aboutText).replace("\r\n", "\n");
    QElapsedTimer open;
    open.start();
    std::vector<QString> closed;
    const ModalHandler handler([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            ADD_FAILURE() << "not a message box";
            return;
        }
        if (box->text() == about && !form->ConvertEnabled() && open.elapsed() < 20000) return;
        closed.push_back(box->text());
        box->button(QMessageBox::Ok)->click();
    });
    Action("About1")->trigger();
    // The end box opens once the core's call has returned: over the About
    // box, or just after it, as the event loop has it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.size() == 2; }, 5000));

    EXPECT_THAT(closed, ::testing::UnorderedElementsAre(Q(kSuccess), about));
    EXPECT_THAT(form->messages, ::testing::UnorderedElementsAre(aboutText, kSuccess));
    EXPECT_TRUE(form->ConvertEnabled());
    EXPECT_EQ(Reachable(), Expected(false));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Cell(0, 2), out + "/clip.wmv");
    EXPECT_TRUE(fs::is_regular_file(out + "/clip.wmv"));
    EXPECT_NE(std::find(progress.begin(), progress.end(), 50), progress.end());
}

// The running fake encoders that are children of this test program.
std::vector<pid_t> FakeEncoderChildren() {
    std::vector<pid_t> found;
    std::error_code error;
    const fs::path encoder = fs::canonical(FakeEncoderPath(), error);
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // "PID (NAME) STATE PPID ...": the name may hold anything, even ")".
        const std::size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos) continue;
        std::istringstream rest(line.substr(nameEnd + 1));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        if (parent != ::getpid()) continue;
        if (fs::read_symlink(entry.path() / "exe", error) != encoder) continue;
        found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

TEST_F(FormRunTest, DestroyingTheWindowMidRunEndsTheEncoderAndCleansUp) {
    AddThroughDialog(dir.Write("clip.avi", "output 100\nhang\n"));
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";
    // The encoder has written to the job's own file, hidden in the folder.
    const auto written = [&] {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(out, error)) {
            if (fs::file_size(entry.path(), error) == 100) return true;
        }
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(written, 20000));
    const std::vector<pid_t> encoders = FakeEncoderChildren();
    ASSERT_EQ(encoders.size(), 1u);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);

    form.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Ended and reaped: no such process any more, not even a zombie.
    errno = 0;
    EXPECT_EQ(::kill(encoders[0], 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_TRUE(FakeEncoderChildren().empty());
    // Half a video must not pass for a converted one, and nothing is left.
    EXPECT_TRUE(fs::is_empty(out));
    // Nothing the window left queued runs after it.
    QTest::qWait(150);
}

// What a run over several videos shows: where the batch stands, how each
// row fared (a cut-off source warns, a failure fails), and, for a failed
// row, the encoder's own words.
TEST_F(FormRunTest, BatchLabelRowStatesAndTheEncoderOutputOfAFailedRow) {
    Action("ConvertWMVtoAVI1")->trigger();
    AddThroughDialog(
        dir.Write("good.wmv", "print Duration: 00:00:02.00, start: 0\\n\nsleep 300\noutput 100\n"));
    AddThroughDialog(dir.Write("bad.wmv",
                               "print Invalid data found when processing input\\n\n"
                               "exit 1\n"));
    AddThroughDialog(dir.Write("cut.wmv",
                               "print Duration: 00:00:10.00, start: 0\\n\nsleep 300\n"
                               "print frame= 1 time=00:00:02.00 bitrate= 1\\r\n"
                               "output 100\n"));
    const QLabel* batch = Find<QLabel>("BatchPanel");
    EXPECT_FALSE(batch->isVisible());
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return batch->isVisible() && !batch->text().isEmpty(); }, 20000));
    EXPECT_TRUE(batch->text().startsWith(QStringLiteral("1 of 3"))) << batch->text().toStdString();
    const QRect bar = InWindow(Find<QWidget>("ProgressBar"));
    EXPECT_GT(InWindow(batch).left(), bar.right()) << "after the progress bar";
    ASSERT_TRUE(WaitForRunEnd());
    // The run's summary stays, until the list changes.
    EXPECT_TRUE(batch->isVisible());
    EXPECT_TRUE(batch->text().startsWith(
        QStringLiteral("2 converted \u00b7 1 short \u00b7 1 failed \u00b7 ")))
        << batch->text().toStdString();

    const ConversionEngine& engine = form->Engine();
    // The failure's box says why under its fixed words.
    ASSERT_EQ(form->messages.size(), 2u);
    EXPECT_EQ(form->messages[0], "Can't convert \"" + dir.Path() + "/bad.wmv\".");
    EXPECT_EQ(form->messageDetails[0], TQuillonForm::ReasonText(engine.Videos().Row(1).reason));
    EXPECT_EQ(engine.Videos().Row(0).state, RowState::Done);
    EXPECT_EQ(engine.Videos().Row(1).state, RowState::Failed);
    EXPECT_EQ(engine.Videos().Row(2).state, RowState::Warned);
    EXPECT_EQ(engine.Videos().Row(2).output, out + "/cut.avi") << "a warned row keeps it";
    const QAbstractItemModel* model = List()->model();
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    }

    QAction* output = Action("EncoderOutput1");
    form->Engine().Select(0);
    EXPECT_FALSE(output->isEnabled()) << "a converted row has nothing to explain";
    EXPECT_TRUE(List()->actions().contains(output)) << "also on the row's context menu";
    form->Engine().Select(1);
    ASSERT_TRUE(output->isEnabled());
    output->trigger();
    const auto* text = form->findChild<QPlainTextEdit*>(QStringLiteral("EncoderOutputText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("Invalid data found")));
    // Why it failed, in the engine's words, then the command line and the encoder's text.
    const QString reason = TQuillonForm::ReasonText(engine.Videos().Row(1).reason);
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(text->toPlainText().startsWith(reason + "\n\n\""))
        << text->toPlainText().toStdString();
    EXPECT_TRUE(model->index(1, 0).data(Qt::ToolTipRole).toString().contains(reason))
        << "the row's tooltip says why too";
    auto* copy = form->findChild<QPushButton*>(QStringLiteral("EncoderOutputCopy"));
    ASSERT_NE(copy, nullptr);
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text->toPlainText());
    form->Engine().Select(2);
    EXPECT_TRUE(output->isEnabled()) << "a warned row explains itself too";

    Action("RemoveFile1")->trigger();
    EXPECT_FALSE(batch->isVisible()) << "the summary went with the list it described";
}

TEST_F(FormRunTest, StopButtonEndsTheRunAndAJobWithoutADurationShowsBusy) {
    AddThroughDialog(dir.Write("done.avi", "output 100\n"));
    AddThroughDialog(dir.Write("live.avi", "print Duration: N/A, start: 0\\n\noutput 10\nhang\n"));
    QToolButton* stop = Find<QToolButton>("StopToolButton");
    EXPECT_FALSE(stop->isEnabled());
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    const QProgressBar* bar = Find<QProgressBar>("ProgressBar");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return bar->maximum() == 0 &&
                   form->Engine().Videos().Row(1).state == RowState::Converting;
        },
        20000))
        << "no duration: the bar shows busy instead of standing still";
    EXPECT_TRUE(stop->isEnabled());

    QTest::mouseClick(stop, Qt::LeftButton);

    EXPECT_TRUE(form->ConvertEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_TRUE(form->messages.empty()) << "neither a failure nor a success";
    EXPECT_EQ(form->Engine().Videos().Row(1).state, RowState::Stopped);
    EXPECT_TRUE(fs::exists(out + "/done.wmv"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(out)) ++files;
    EXPECT_EQ(files, 1u) << "what the stopped job wrote is gone";
    EXPECT_TRUE(form->close()) << "the window may close again";
}

}  // namespace
}  // namespace quillon::test
