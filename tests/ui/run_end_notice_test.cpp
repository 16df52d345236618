// The notice at the end of a run, against a small notification service of
// our own on a private bus (private_bus.h), and with no service and no bus at
// all.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariantMap>
#include <QWidget>
#include <memory>
#include <vector>

#include "private_bus.h"
#include "run_end_notice.h"

namespace quillon::test {
namespace {

struct Notification {
    QString appName;
    uint replacesId = 0;
    QString icon, summary, body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

// Stands in for the desktop's notification service: records each Notify.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    std::vector<Notification> received;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int timeout) {
        received.push_back({appName, replacesId, icon, summary, body, actions, hints, timeout});
        return static_cast<uint>(received.size());
    }
};

class RunEndNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.Running()) GTEST_SKIP() << bus.Failure().toStdString();
        window.show();
        other.show();
        notice.SetBus(bus.Connect(QStringLiteral("quillon-client")));
    }

    void ServeNotifications() {
        QDBusConnection service = bus.Connect(QStringLiteral("fake-notifications"));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // The user works in another window, or comes back to ours.
    void Activate(QWidget& target) {
        target.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&target));
    }

    PrivateBus bus;
    FakeNotifications fake;
    QWidget window;
    QWidget other;
    RunEndNotice notice{&window};
};

TEST_F(RunEndNoticeTest, TellsOnlyAUserWhoIsInAnotherWindow) {
    ServeNotifications();

    Activate(window);
    EXPECT_FALSE(
        notice.RunEnded(QStringLiteral("Conversion finished"), QStringLiteral("5 converted")));
    Activate(other);
    EXPECT_TRUE(notice.RunEnded(QStringLiteral("Conversion finished"),
                                QStringLiteral("3 converted, 1 failed")));

    // One connection delivers in order: had the first been sent, it would be here first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !fake.received.empty(); }, 5000));
    ASSERT_EQ(fake.received.size(), 1u);
    const Notification& shown = fake.received.front();
    EXPECT_EQ(shown.appName, "Quillon");
    EXPECT_EQ(shown.replacesId, 0u);
    EXPECT_EQ(shown.icon, "quillon");
    EXPECT_EQ(shown.summary, "Conversion finished");
    EXPECT_EQ(shown.body, "3 converted, 1 failed");
    EXPECT_TRUE(shown.actions.isEmpty());
    EXPECT_EQ(shown.hints.value(QStringLiteral("desktop-entry")).toString(), "quillon");
    EXPECT_EQ(shown.timeout, -1);
}

TEST_F(RunEndNoticeTest, NoServiceOrNoBusIsNoError) {
    Activate(other);
    // A bus with nobody serving notifications.
    EXPECT_TRUE(
        notice.RunEnded(QStringLiteral("Conversion finished"), QStringLiteral("1 converted")));
    // No bus at all.
    notice.SetBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                QStringLiteral("quillon-no-bus")));
    EXPECT_TRUE(notice.RunEnded(QStringLiteral("Conversion finished"),
                                QStringLiteral("0 converted, 2 failed")));
    QDBusConnection::disconnectFromBus(QStringLiteral("quillon-no-bus"));

    // The service comes later and gets only what is sent from then on.
    ServeNotifications();
    notice.SetBus(QDBusConnection(QStringLiteral("quillon-client")));
    EXPECT_TRUE(notice.RunEnded(QStringLiteral("Conversion stopped"),
                                QStringLiteral("Stopped: 2 converted, 3 not converted")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !fake.received.empty(); }, 5000));
    EXPECT_EQ(fake.received.front().summary, "Conversion stopped");
    EXPECT_EQ(fake.received.front().body, "Stopped: 2 converted, 3 not converted");
}

}  // namespace
}  // namespace quillon::test

#include "run_end_notice_test.moc"
