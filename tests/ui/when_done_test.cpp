// What the window does at the end of a run for a user who left it: Quit,
// Suspend or Power Off after a countdown the user may cancel. Suspend and
// Power Off go to a small logind of our own on a private bus, which records
// each call: the test machine is never suspended. Quit is done for real.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>

#include "fake_encoder.h"
#include "power_action.h"
#include "private_bus.h"
#include "temp_dir.h"
#include "test_form.h"

namespace quillon::test {
namespace {

// Stands in for logind's manager: records Suspend and PowerOff.
class FakePowerLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    bool refuse = false;
    QStringList calls;

public slots:
    void Suspend(bool interactive) { Record(QStringLiteral("Suspend"), interactive); }
    void PowerOff(bool interactive) { Record(QStringLiteral("PowerOff"), interactive); }

private:
    void Record(const QString& what, bool interactive) {
        calls.append(what + (interactive ? QStringLiteral("(interactive)") : QString()));
        if (refuse) sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Permission denied"));
    }
};

class WhenDoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.Running()) GTEST_SKIP() << bus.Failure().toStdString();
        service = bus.Connect(QStringLiteral("fake-logind"));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
        const std::string bin = dir.MakeDir("bin");
        std::filesystem::create_symlink(FakeEncoderPath(), bin + "/ffmpeg");
        form = std::make_unique<TestForm>(nullptr, QString::fromStdString(bin + "/quillon"),
                                          QString::fromStdString(dir.File("nowhere")));
        form->folderToChoose = dir.MakeDir("out");
        form->Power().SetBus(bus.Connect(QStringLiteral("quillon-power")));
        form->SetCountdownSeconds(1);
        form->show();
    }

    // Chooses the action, runs one video, and handles the countdown box:
    // cancel clicks Cancel as soon as it shows, otherwise it runs out.
    QString RunWith(const char* item, bool cancel) {
        form->findChild<QAction*>(QString::fromUtf8(item))->trigger();
        form->fileToChoose = QString::fromStdString(dir.Write("clip.avi", "output 10\n"));
        QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("AddToolButton")),
                          Qt::LeftButton);
        QString shown;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->objectName() != QStringLiteral("WhenDoneBox")) return;
            if (shown.isEmpty()) shown = box->text();
            if (cancel) box->button(QMessageBox::Cancel)->click();
        });
        watch.start(10);
        QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("ConvertToolButton")),
                          Qt::LeftButton);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return form->ConvertEnabled() && !shown.isEmpty(); }, 20000));
        // Until the countdown (1 s here) has run out or was cancelled.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                const QWidget* modal = QApplication::activeModalWidget();
                return !modal || modal->objectName() != QStringLiteral("WhenDoneBox");
            },
            20000));
        return shown;
    }

    PrivateBus bus;
    QDBusConnection service{QString()};
    FakePowerLogind logind;
    TempDir dir;
    std::unique_ptr<TestForm> form;
};

TEST_F(WhenDoneTest, SuspendAndPowerOffGoToLogindWithoutAskingForAPassword) {
    const QString shown = RunWith("WhenDoneSuspend1", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logind.calls.isEmpty(); }, 10000));
    EXPECT_TRUE(shown.endsWith("Quillon will suspend the computer in 1 s.")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("1 converted")) << shown.toStdString();
    EXPECT_EQ(logind.calls, QStringList({"Suspend"}));
    EXPECT_TRUE(form->messages.empty()) << "the countdown replaces the end box";

    form->findChild<QAction*>(QStringLiteral("RemoveAllFiles1"))->trigger();
    RunWith("WhenDonePowerOff1", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logind.calls.size() == 2; }, 10000));
    EXPECT_EQ(logind.calls, QStringList({"Suspend", "PowerOff"}));
}

TEST_F(WhenDoneTest, CancelStopsTheAction) {
    RunWith("WhenDonePowerOff1", true);
    QTest::qWait(300);  // a call, were one made, would have come by now
    EXPECT_TRUE(logind.calls.isEmpty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WhenDoneTest, ARefusalIsShownWithItsReasonAndNothingElseHappens) {
    logind.refuse = true;
    RunWith("WhenDoneSuspend1", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->messages.empty(); }, 5000));
    EXPECT_EQ(form->messages.back(), "Quillon could not suspend the computer: Permission denied");
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WhenDoneTest, QuitClosesTheWindowForReal) {
    RunWith("WhenDoneQuit1", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 5000));
    EXPECT_TRUE(logind.calls.isEmpty());
}

}  // namespace
}  // namespace quillon::test

#include "when_done_test.moc"
