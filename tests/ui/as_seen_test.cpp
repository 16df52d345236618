// The window as a user sees it, under a real X server and window manager
// (Xvfb and openbox: with_openbox.sh): in four states, at the size it opens at
// and at 640 x 480, every status panel that has words is on the screen, a
// text line tall, and wide enough for its words or their middle-shortened
// form; nothing is squeezed under the status bar. Each state's picture is
// kept (QUILLON_AS_SEEN_DIR) for a person to look at.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>

#include "case_name.h"
#include "eliding_label.h"
#include "fake_encoder.h"
#include "state_home.h"
#include "temp_dir.h"
#include "test_form.h"

namespace quillon::test {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The words are checked in English; the pictures and what is seen of them
// in every language.
bool English() {
    return qEnvironmentVariable("QUILLON_AS_SEEN_LANGUAGE", QStringLiteral("en")) ==
           QStringLiteral("en");
}

std::string Language() {
    return qEnvironmentVariable("QUILLON_AS_SEEN_LANGUAGE", QStringLiteral("en")).toStdString();
}

// The window with the frame its manager drew.
QPixmap Picture(QWidget& window) {
    const QRect frame = window.frameGeometry();
    QScreen* screen = window.screen();
    if (frame == window.geometry() || !screen) return window.grab();
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

// What is seen of a panel: shown, inside the window, a text line tall, and
// its words whole or shortened in the middle with some of each end left.
void ExpectSeen(QWidget& window, const char* name) {
    auto* panel = window.findChild<ElidingLabel*>(QString::fromUtf8(name));
    ASSERT_NE(panel, nullptr) << name;
    if (panel->text().isEmpty()) return;
    const std::string text = panel->text().toStdString();
    EXPECT_TRUE(panel->isVisible()) << name << " has words but is hidden: " << text;
    const QRect inWindow(panel->mapTo(&window, QPoint(0, 0)), panel->size());
    EXPECT_TRUE(window.rect().contains(inWindow))
        << name << " is not all inside the window: " << text;
    EXPECT_GE(panel->contentsRect().height(), panel->fontMetrics().height() + 2)
        << name << " is less than a line tall: " << text;
    const QString shown = panel->ShownText();
    if (shown != panel->text()) {
        // "2 conv…b.avi": both ends of the words, around the ellipsis.
        EXPECT_GE(shown.size(), 7)
            << name << " shows too little of \"" << text << "\": \"" << shown.toStdString() << "\"";
    }
}

void ExpectNothingUnderTheStatusBar(QMainWindow& window) {
    auto* statusPanel = window.findChild<QWidget*>(QStringLiteral("StatusPanel"));
    ASSERT_NE(statusPanel, nullptr);
    const int bottom = statusPanel->mapTo(&window, QPoint(0, statusPanel->height())).y();
    EXPECT_EQ(bottom, window.height()) << "something below the status bar";
    for (const QStatusBar* bar : window.findChildren<QStatusBar*>()) {
        EXPECT_FALSE(bar->isVisible()) << "a second status bar, " << bar->height() << " px";
    }
}

struct Size {
    std::string name;
    int width = 0;  // 0: the size it opens at
    int height = 0;
};

void PrintTo(const Size& size, std::ostream* out) {
    *out << size.name;
}

class AsSeenTest : public ::testing::TestWithParam<Size> {
protected:
    AsSeenTest() {
        bin = dir.MakeDir("bin");
        std::filesystem::create_symlink(FakeEncoderPath(), bin + "/ffmpeg");
        out = dir.MakeDir("out");
        dir.MakeDir("videos");
        NewForm();
    }

    void NewForm() {
        form.reset();
        form = std::make_unique<TestForm>(nullptr, Q(bin + "/quillon"), Q(dir.File("nowhere")));
        form->folderToChoose = out;
        if (GetParam().width > 0) form->resize(GetParam().width, GetParam().height);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 10000));
    }

    void Add(const std::string& name, const std::string& script) {
        form->fileToChoose = Q(dir.Write("videos/" + name, script));
        form->Find<QToolButton>("AddToolButton")->click();
    }

    void Convert() { form->Find<QToolButton>("ConvertToolButton")->click(); }

    void Trigger(const char* action) { form->Find<QAction>(action)->trigger(); }

    // Checks every panel and keeps the picture as STATE-SIZE.png.
    void Look(const std::string& state) {
        QTest::qWait(100);  // the layout and the paint after the last change
        const std::string picture = state + "-" + GetParam().name + "-" + Language();
        const QString folder = qEnvironmentVariable("QUILLON_AS_SEEN_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            Picture(*form).save(folder + QStringLiteral("/") + Q(picture) + QStringLiteral(".png"));
        }
        SCOPED_TRACE(picture);
        ExpectSeen(*form, "StatusPanel1");
        ExpectSeen(*form, "BatchPanel");
        ExpectNothingUnderTheStatusBar(*form);
    }

    std::string Status() const { return form->Find<QLabel>("StatusPanel1")->text().toStdString(); }
    std::string Batch() const { return form->Find<QLabel>("BatchPanel")->text().toStdString(); }

    TempDir dir;
    StateHome stateHome{dir.MakeDir("state")};
    std::string bin;
    std::string out;
    std::unique_ptr<TestForm> form;
};

const char* kLong = "print Duration: 00:01:40.00, start: 0.0\\n\noutput 10\nhang\n";

TEST_P(AsSeenTest, DuringARunWithTwoAtOnce) {
    Trigger("Simultaneous2");
    Add("a holiday video with a long name.avi", kLong);
    Add("b.avi", kLong);
    Add("c.avi", "hang\n");
    Convert();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->Engine().Batch().converting.size() == 2; }, 10000));
    QTest::qWait(300);  // a tick or two
    if (English()) {
        EXPECT_EQ(Status(), "2 converting: a holiday video with a long name.avi, b.avi");
    }
    if (English()) {
        EXPECT_EQ(Batch().substr(0, 6), "2 of 3");
    }
    EXPECT_TRUE(form->Find<QProgressBar>("ProgressBar")->isVisible());
    EXPECT_GE(form->Find<QProgressBar>("ProgressBar")->width(), 40);
    Look("two-at-once");
    form->EndProgram();
}

TEST_P(AsSeenTest, DuringARunHeldOnAFailure) {
    Add("bad.avi", "print Invalid data found when processing input\\n\nexit 1\n");
    Add("next.avi", kLong);
    // The box over the failure: what the window shows behind it is checked
    // while it is open.
    bool looked = false;
    form->onBox = [&] {
        looked = true;
        EXPECT_EQ(Status(), "") << "a failed video is named as converting";
        if (English()) {
            EXPECT_EQ(Batch().substr(0, 6), "1 of 2");
        }
        Look("held-failure");
    };
    Convert();
    ASSERT_TRUE(QTest::qWaitFor([&] { return looked; }, 10000));
    form->onBox = nullptr;
    form->EndProgram();
}

TEST_P(AsSeenTest, AfterARunWithASkippedAndAFailedRow) {
    Trigger("KeepGoing1");
    Trigger("OnExistsSkip1");
    dir.Write("out/skipped.wmv", "made before");
    Add("converted.avi", "output 10\nexit 0\n");
    Add("skipped.avi", "output 10\nexit 0\n");
    Add("failed.avi", "print Invalid data found when processing input\\n\nexit 1\n");
    Convert();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ConvertEnabled(); }, 10000));
    EXPECT_EQ(Status(), "");
    if (English()) {
        EXPECT_EQ(Batch().substr(0, Batch().rfind(" \u00b7 ")),
                  "1 converted \u00b7 1 skipped \u00b7 1 failed");
    }
    EXPECT_FALSE(form->Find<QProgressBar>("ProgressBar")->isVisible());
    Look("after-run");
}

TEST_P(AsSeenTest, AtStartWithARestoredList) {
    form->RestoreList();
    for (const char* name : {"one.avi", "two.avi", "three.avi"}) Add(name, "output 10\n");
    form->close();
    NewForm();
    form->RestoreList();
    form->AddVideos({});  // a start with no files named
    QTest::qWait(100);
    if (English()) {
        EXPECT_EQ(Status(), "Restored 3 videos from the last session");
    }
    Look("restored");
}

INSTANTIATE_TEST_SUITE_P(Sizes, AsSeenTest,
                         ::testing::Values(Size{"default", 0, 0}, Size{"640x480", 640, 480}),
                         CaseName());

}  // namespace
}  // namespace quillon::test
