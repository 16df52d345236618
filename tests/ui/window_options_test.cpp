// What makes a batch easy to leave alone and to come back to, in the window:
// options that are remembered, keys, the stop question, playing and showing
// an output (and saying why when that cannot be done), a list that follows
// the run, and a window whose commands stay in sight at any width.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <string>
#include <vector>

#include "case_name.h"
#include "choices/settings.h"
#include "desktop_open.h"
#include "form_fixture.h"

namespace quillon::test {
namespace {

// Where the window keeps the output quality: the core's settings schema.
QString QualityKey() {
    // The length is passed along, so the key need not end in a zero byte. The cast is there
    // because size() is unsigned and Qt counts in a signed type.
    return QString::fromUtf8(kQualityKey.data(), static_cast<qsizetype>(kQualityKey.size()));
}

// Settings outlive a form and are shared by the tests of this program, so each test here starts
// with none and leaves none behind.
class OptionsTest : public FormTest {
protected:
    void SetUp() override {
        // Cleared before the base class sets up, because a form takes its remembered choices from
        // the settings as it is built.
        QSettings().clear();
        FormTest::SetUp();
    }
    void TearDown() override { QSettings().clear(); }
};

// A second TestForm in the same process plays the restart: it shares nothing with the first but
// the stored settings.
TEST_F(OptionsTest, ChoicesAreRememberedBetweenStarts) {
    EXPECT_FALSE(form->Engine().Current().keepGoing);
    EXPECT_FALSE(form->Engine().Current().keepSourceDates);
    EXPECT_EQ(form->Engine().Current().quality, OutputQuality::Highest);

    Action("KeepGoing1")->trigger();
    Action("KeepSourceDates1")->trigger();
    Action("QualitySmallest1")->trigger();
    EXPECT_TRUE(form->Engine().Current().keepGoing);
    EXPECT_TRUE(form->Engine().Current().keepSourceDates);
    EXPECT_EQ(form->Engine().Current().quality, OutputQuality::Smallest);
    EXPECT_FALSE(Action("QualityHighest1")->isChecked()) << "one quality marked at a time";

    // The new form is built before the assignment destroys the old one, so the choices must have
    // been stored when they were made, not when the window goes away.
    form = std::make_unique<TestForm>(nullptr, Q(dir.File("quillon")), Q(dir.File("none")));
    EXPECT_TRUE(Action("KeepGoing1")->isChecked());
    EXPECT_TRUE(Action("KeepSourceDates1")->isChecked());
    EXPECT_TRUE(Action("QualitySmallest1")->isChecked());
    EXPECT_FALSE(Action("QualityHighest1")->isChecked());
    EXPECT_TRUE(form->Engine().Current().keepGoing);
    EXPECT_TRUE(form->Engine().Current().keepSourceDates);
    EXPECT_EQ(form->Engine().Current().quality, OutputQuality::Smallest);
    // Readable words in the settings file, and a word it does not know is the default.
    EXPECT_EQ(QSettings().value(QualityKey()).toString(), "smallest");
    // The form before this one had Smallest, so Highest below can only come from the fallback for
    // the unknown word.
    QSettings().setValue(QualityKey(), "best");
    form = std::make_unique<TestForm>(nullptr, Q(dir.File("quillon")), Q(dir.File("none")));
    EXPECT_EQ(form->Engine().Current().quality, OutputQuality::Highest);
}

// The open dialog starts where files were last picked in it, at this start
// or the one before; a folder since removed is not offered.
TEST_F(OptionsTest, TheOpenDialogStartsWhereItWasLastUsedEvenAfterARestart) {
    const std::string videos = dir.MakeDir("holiday videos");
    // Opens the dialog and picks nothing, so that asking for the start folder does not itself
    // change it. It reads form at each call, and so also works after the form has been replaced.
    const auto startFolder = [this] {
        form->fileToChoose.clear();
        QTest::mouseClick(Find<QToolButton>("AddToolButton"), Qt::LeftButton);
        return form->fileRequests.back().startFolder.toStdString();
    };
    EXPECT_EQ(startFolder(), "") << "a first start leaves it to the dialog";
    // Picking "holiday videos/a.avi" makes its folder the next start folder.
    AddThroughDialog(dir.Write("holiday videos/a.avi", "x"));
    EXPECT_EQ(startFolder(), videos);

    form = std::make_unique<TestForm>(nullptr, Q(dir.File("quillon")), Q(dir.File("none")));
    EXPECT_EQ(startFolder(), videos);
    // A drop is no use of the dialog.
    form->AddVideos({Q(dir.Write("elsewhere.avi", "x"))});
    EXPECT_EQ(startFolder(), videos);

    // The stored path still names this folder; the next form must notice that it is gone and give
    // an empty start folder instead.
    std::filesystem::remove_all(videos);
    form = std::make_unique<TestForm>(nullptr, Q(dir.File("quillon")), Q(dir.File("none")));
    EXPECT_EQ(startFolder(), "");
}

class RemoveKeyTest : public FormTest, public ::testing::WithParamInterface<Qt::Key> {};

// With a, b and c listed and row 1 selected, the key must take b and leave a and c, without a
// message.
TEST_P(RemoveKeyTest, RemovesTheSelectedRowOnTheList) {
    for (const char* name : {"a.avi", "b.avi", "c.avi"}) AddThroughDialog(dir.Write(name, "x"));
    form->Engine().Select(1);
    form->activateWindow();
    // Shortcuts work only in the active window, and activation comes later, through events; a key
    // sent too early could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    List()->setFocus();

    QTest::keyClick(List(), GetParam());

    EXPECT_EQ(Captions(), (std::vector<std::string>{dir.File("a.avi"), dir.File("c.avi")}));
    EXPECT_TRUE(form->messages.empty());
}

// Test names must be unique and made of letters and digits, hence words for the keys. A third key
// would need a name of its own here, as whatever is not Delete is called Backspace.
INSTANTIATE_TEST_SUITE_P(Keys, RemoveKeyTest, ::testing::Values(Qt::Key_Delete, Qt::Key_Backspace),
                         [](const auto& key) {
                             return std::string(key.param == Qt::Key_Delete ? "Delete"
                                                                            : "Backspace");
                         });

class WindowRunTest : public FormWithEncoderTest {
protected:
    // A user's double-click: a click, then the second press that makes it double.
    void DoubleClickRow(int row) {
        // visualRect counts from the viewport's corner, not the list's, so the clicks go to the
        // viewport. The row must be scrolled into sight, or they miss it.
        const QPoint at = List()->visualRect(List()->model()->index(row, 0)).center();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    }

    void SetUp() override {
        QSettings().clear();
        FormWithEncoderTest::SetUp();
        // Keys reach the window the user is in.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override { QSettings().clear(); }

    void Convert() { QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton); }
    // Call it only after a run has started: Convert is enabled while idle too, and the wait would
    // end at once. False means that the run was still going after 20 s.
    bool WaitForRunEnd() {
        // The end box opens once the core's call has returned.
        const bool ended = QTest::qWaitFor([&] { return form->ConvertEnabled(); }, 20000);
        QCoreApplication::processEvents();
        return ended;
    }
};

TEST_F(WindowRunTest, EscAsksBeforeThrowingAwayAVideoThatHasRunAWhile) {
    // The script writes a little output and then hangs, so this run ends only when it is stopped.
    AddThroughDialog(dir.Write("long.avi", "output 10\nhang\n"));
    // Just started: Esc stops at once, as it always has.
    Convert();
    ASSERT_FALSE(form->ConvertEnabled());
    QTest::keyClick(form.get(), Qt::Key_Escape);
    // Checked without a wait: the stop is complete when the key press returns.
    EXPECT_TRUE(form->ConvertEnabled());
    EXPECT_TRUE(form->questions.isEmpty());

    // With the limit down to 100 ms, the hanging video soon counts as one worth asking about.
    form->Engine().SetAskBeforeStopAfter(std::chrono::milliseconds(100));
    Convert();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Engine().StopNeedsConfirmation(); }, 5000));
    // answerYes is the reply the form gets to its next question, so it is set before each key
    // press or click that asks.
    form->answerYes = false;
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->questions,
              QStringList{"Stop converting? The video being converted now is discarded."});
    EXPECT_FALSE(form->ConvertEnabled()) << "No: the run goes on";
    // The Stop button asks the same.
    form->answerYes = true;
    QTest::mouseClick(Find<QToolButton>("StopToolButton"), Qt::LeftButton);
    // One question from Esc, answered No, and one from the button, answered Yes.
    EXPECT_EQ(form->questions.size(), 2);
    EXPECT_TRUE(form->ConvertEnabled()) << "Yes: stopped";
}

TEST_F(WindowRunTest, DeleteDoesNothingDuringARun) {
    AddThroughDialog(dir.Write("long.avi", "output 10\nhang\n"));
    Convert();
    ASSERT_FALSE(form->ConvertEnabled());
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(form->Engine().Videos().Count(), 1);
    // The encoder hangs for good, so the test ends the run itself.
    QTest::mouseClick(Find<QToolButton>("StopToolButton"), Qt::LeftButton);
}

TEST_F(WindowRunTest, PlayAndShowOpenTheOutputAndItsFolder) {
    Action("ConvertWMVtoAVI1")->trigger();
    AddThroughDialog(dir.Write("good.wmv", "output 10\n"));
    // The doubled backslash leaves \n for the fake encoder to read within its print line; the
    // plain \n ends that line of the script.
    AddThroughDialog(dir.Write("bad.wmv", "print broken\\n\nexit 1\n"));
    Action("KeepGoing1")->trigger();
    Convert();
    ASSERT_TRUE(WaitForRunEnd());

    form->Engine().Select(1);
    EXPECT_FALSE(Action("PlayOutput1")->isEnabled()) << "a failed row has no output";
    EXPECT_FALSE(Action("ShowInFolder1")->isEnabled());
    // The double-click is tried as well as the action, since a disabled action does not by itself
    // show that the list ignores the mouse.
    DoubleClickRow(1);
    EXPECT_TRUE(form->openedFiles.empty());

    form->Engine().Select(0);
    ASSERT_TRUE(Action("PlayOutput1")->isEnabled());
    EXPECT_TRUE(List()->actions().contains(Action("PlayOutput1"))) << "on the context menu too";
    Action("PlayOutput1")->trigger();
    Action("ShowInFolder1")->trigger();
    const QUrl output = QUrl::fromLocalFile(Q(out + "/good.avi"));
    EXPECT_EQ(form->openedFiles, std::vector<QUrl>{output});
    EXPECT_EQ(form->openedFolders, std::vector<QUrl>{QUrl::fromLocalFile(Q(out))});
    DoubleClickRow(0);
    // The same file twice: once from the action, once from the double-click.
    EXPECT_EQ(form->openedFiles, (std::vector<QUrl>{output, output}));
}

TEST_F(WindowRunTest, AFailedOpeningSaysWhy) {
    form->realOpening = true;
    // Nothing can open anything: no opener on the search path.
    const QByteArray path = qgetenv("PATH");
    // The path points to an empty folder only while the action is triggered. It is put back before
    // the first assertion, since a failed one leaves the test at once and later tests would
    // inherit the empty path.
    qputenv("PATH", dir.MakeDir("empty").c_str());
    Action("QuillonHomePage1")->trigger();
    qputenv("PATH", path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->messages.empty(); }, 5000));
    const std::string& message = form->messages.front();
    // rfind from position 0 gives 0 only when the message starts with this text; more may follow
    // it.
    EXPECT_EQ(message.rfind(
                  "Can't open \"" + form->Engine().UserGuide() + "\": no program to open it", 0),
              0u)
        << message;
}

TEST_F(WindowRunTest, TheListFollowsTheRun) {
    for (int i = 0; i < 40; ++i) {
        // Numbers from 100 to 139 keep the names equally long, so they sort the same as text and
        // as numbers.
        AddThroughDialog(dir.Write("clip" + std::to_string(100 + i) + ".avi", "output 10\n"));
    }
    // Adding rows may have moved the list, so it goes back to the top: the last row must start out
    // of sight for the test to prove anything.
    List()->scrollToTop();
    const QModelIndex last = List()->model()->index(39, 0);
    ASSERT_FALSE(List()->viewport()->rect().intersects(List()->visualRect(last)))
        << "the window is tall enough to show every row; the test needs more";

    Convert();
    ASSERT_TRUE(WaitForRunEnd());

    // Stricter than the check before the run: there no part of the row could show, here all of it
    // must.
    EXPECT_TRUE(List()->viewport()->rect().contains(List()->visualRect(last)));
}

TEST_F(FormTest, ConvertAndStopStayInSightAtTheNarrowestWidthAndTheOutputColumnStretches) {
    form->resize(form->minimumWidth(), form->height());
    // The resize is laid out through events; positions read before they are handled could be the
    // old ones.
    QTest::qWait(20);
    const QRect window = form->rect();
    for (const char* name : {"ConvertToolButton", "StopToolButton"}) {
        const QToolButton* button = Find<QToolButton>(name);
        EXPECT_TRUE(button->isVisible()) << name;
        // The button's corner is turned into window coordinates, because a widget can count as
        // visible and still lie partly outside the window.
        EXPECT_TRUE(window.contains(QRect(button->mapTo(form.get(), QPoint(0, 0)), button->size())))
            << name;
    }
    const int narrowName = List()->columnWidth(0);
    const int narrow = List()->columnWidth(2);
    form->resize(1200, form->height());
    // Both path columns must gain more than 250 pixels here, over 500 together, while the middle
    // one stays at 80.
    QTest::qWait(20);
    // The paths get the room: the file name and the output share it.
    EXPECT_GT(List()->columnWidth(2), narrow + 250);
    EXPECT_GT(List()->columnWidth(0), narrowName + 250);
    EXPECT_EQ(List()->columnWidth(1), 80);
}

// The desktop's opener, with stand-ins for xdg-open.
struct OpenerCase {
    const char* name;
    const char* script;  // nullptr: no such program
    // Only the start of the reason is compared, so text after it does not matter.
    const char* reason;  // nullptr: no failure
};

void PrintTo(const OpenerCase& c, std::ostream* out) {
    *out << c.name;
}

class DesktopOpenerTest : public ::testing::TestWithParam<OpenerCase> {};

// Each case writes its script as the opener program, or names one that does not exist, and then
// waits for the sign it expects: a failure report, or the file "done" that the script leaves.
TEST_P(DesktopOpenerTest, ReportsWhyNothingOpened) {
    const OpenerCase& c = GetParam();
    TempDir dir;
    const std::string done = dir.File("done");
    std::string program = dir.File("no-such-opener");
    if (c.script) {
        program = dir.Write("opener", std::string("#!/bin/sh\n") + c.script + "\n");
        // A file just written is not executable, and the opener could not start it.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    DesktopOpener opener;
    opener.SetProgram(Q(program));
    std::vector<std::pair<QUrl, QString>> failures;
    // Connected before Open, so that a failure reported during the call is caught too.
    QObject::connect(&opener, &DesktopOpener::failed, [&](const QUrl& url, const QString& reason) {
        failures.emplace_back(url, reason);
    });
    const QUrl url = QUrl::fromLocalFile(Q(dir.File("clip.avi")));

    opener.Open(url);

    if (c.reason) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !failures.empty(); }, 5000));
        EXPECT_EQ(failures.front().first, url);
        EXPECT_TRUE(failures.front().second.startsWith(QString::fromUtf8(c.reason)))
            << failures.front().second.toStdString();
    } else {
        // The script makes "done" beside the path it is given, which shows that it ran and got a
        // plain file path rather than a URL. The clip itself need not exist.
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(done); }, 5000));
        // Leaves time for a failure reported after the script has ended.
        QTest::qWait(100);
        EXPECT_TRUE(failures.empty());
    }
}

// The exit code picks the reason: 3 means that no program is set for the file, with the script's
// error text in brackets, and 4 that the program failed. The last case has no script, so nothing
// starts at all.
INSTANTIATE_TEST_SUITE_P(
    Openers, DesktopOpenerTest,
    ::testing::Values(
        OpenerCase{"Opened", "touch \"$(dirname \"$1\")/done\"", nullptr},
        OpenerCase{"NoProgramForTheKind",
                   "echo 'opener: no method available for opening the file' >&2; exit 3",
                   "no program is set to open it (opener: no method available for opening the "
                   "file)"},
        OpenerCase{"ProgramFailed", "exit 4", "the program that opens it failed"},
        OpenerCase{"NoOpener", nullptr, "no program to open it could be started"}),
    CaseName());

}  // namespace
}  // namespace quillon::test
