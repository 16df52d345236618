// Keeping the computer awake during a run, against a small logind of our own
// on a private bus (private_bus.h): the inhibitor it hands out is one end of
// a pipe, and the other end, kept here, sees the end of the file once every
// copy of the inhibitor is closed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "private_bus.h"
#include "sleep_inhibitor.h"

namespace quillon::test {
namespace {

struct InhibitCall {
    QString what, who, why, mode;
};

// Stands in for logind's manager: records each Inhibit and answers it with
// the write end of a new pipe, at once, when told to, or with a refusal.
class FakeLogind : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    enum class Answer { Now, Later, Refuse };

    ~FakeLogind() override {
        for (int end : readEnds_) ::close(end);
    }

    Answer answer = Answer::Now;
    std::vector<InhibitCall> calls;

    // Whether every copy of the index-th inhibitor handed out is closed.
    bool Closed(size_t index) const {
        char byte = 0;
        return ::read(readEnds_.at(index), &byte, 1) == 0;
    }

    // Sends the answers held back.
    void AnswerHeld() {
        for (auto& [connection, reply] : held_) connection.send(reply);
        held_.clear();
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        calls.push_back({what, who, why, mode});
        if (answer == Answer::Refuse) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Permission denied"));
            return {};
        }
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("no pipe"));
            return {};
        }
        readEnds_.push_back(ends[0]);
        // The descriptor object holds a copy of its own.
        const QDBusUnixFileDescriptor inhibitor(ends[1]);
        ::close(ends[1]);
        if (answer == Answer::Later) {
            setDelayedReply(true);
            held_.push_back({connection(), message().createReply(QVariant::fromValue(inhibitor))});
            return {};
        }
        return inhibitor;
    }

    // Answered after every call sent before it on the same connection.
    void Ping() {}

private:
    std::vector<int> readEnds_;
    std::vector<std::pair<QDBusConnection, QDBusMessage>> held_;
};

// Collects what the inhibitor logs while it lives.
class PowerLog {
public:
    PowerLog() : previous_(qInstallMessageHandler(&Record)) { active_ = this; }
    ~PowerLog() {
        qInstallMessageHandler(previous_);
        active_ = nullptr;
    }
    PowerLog(const PowerLog&) = delete;
    PowerLog& operator=(const PowerLog&) = delete;

    QStringList lines;

private:
    static void Record(QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (active_ && qstrcmp(context.category, "quillon.power") == 0) active_->lines << text;
    }

    static inline PowerLog* active_ = nullptr;
    QtMessageHandler previous_;
};

class SleepInhibitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.Running()) GTEST_SKIP() << bus.Failure().toStdString();
        client = bus.Connect(QStringLiteral("quillon-inhibitor-client"));
        inhibitor.emplace();
        inhibitor->SetBus(client);
    }

    void ServeLogind() {
        service = bus.Connect(QStringLiteral("fake-logind"));
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &fake,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    }

    void StopServingLogind() {
        service.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
        ASSERT_TRUE(service.unregisterService(QStringLiteral("org.freedesktop.login1")));
    }

    // Returns once the answers to everything the inhibitor has sent have
    // been handled: one connection gets its answers in order, and handles
    // them in that order.
    void Settle() {
        QDBusPendingCallWatcher ping(client.asyncCall(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Ping"))));
        bool answered = false;
        QObject::connect(&ping, &QDBusPendingCallWatcher::finished,
                         [&answered] { answered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered; }, 5000));
    }

    bool WaitHeld() {
        return QTest::qWaitFor([this] { return inhibitor->Held(); }, 5000);
    }

    PrivateBus bus;
    QDBusConnection client{QString()};
    QDBusConnection service{QString()};
    FakeLogind fake;
    std::optional<SleepInhibitor> inhibitor;
};

TEST_F(SleepInhibitorTest, HoldsOneInhibitorUntilReleased) {
    ServeLogind();
    inhibitor->Acquire();
    inhibitor->Acquire();
    ASSERT_TRUE(WaitHeld());
    inhibitor->Acquire();
    Settle();

    ASSERT_EQ(fake.calls.size(), 1u);
    const InhibitCall& call = fake.calls.front();
    EXPECT_EQ(call.what, "sleep:idle");
    EXPECT_EQ(call.who, "Quillon");
    EXPECT_EQ(call.why, "Converting videos");
    EXPECT_EQ(call.mode, "block");
    EXPECT_FALSE(fake.Closed(0));

    inhibitor->Release();
    EXPECT_FALSE(inhibitor->Held());
    EXPECT_TRUE(fake.Closed(0));

    // The next run asks again.
    inhibitor->Acquire();
    ASSERT_TRUE(WaitHeld());
    EXPECT_EQ(fake.calls.size(), 2u);
    EXPECT_FALSE(fake.Closed(1));
}

TEST_F(SleepInhibitorTest, DestructionDropsTheInhibitor) {
    ServeLogind();
    inhibitor->Acquire();
    ASSERT_TRUE(WaitHeld());
    Settle();
    ASSERT_FALSE(fake.Closed(0));

    inhibitor.reset();
    EXPECT_TRUE(fake.Closed(0));
}

// What the window does while logind has not answered yet.
enum class Step { Release, Acquire, Destroy };

TEST_F(SleepInhibitorTest, AnAnswerAfterAReleaseIsDropped) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        bool kept;
    } cases[] = {
        {"released", {Step::Release}, false},
        {"destroyed", {Step::Destroy}, false},
        {"released and asked for again", {Step::Release, Step::Acquire}, true},
    };
    ServeLogind();
    fake.answer = FakeLogind::Answer::Later;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        inhibitor.emplace();
        inhibitor->SetBus(client);
        inhibitor->Acquire();
        ASSERT_TRUE(QTest::qWaitFor([this, i] { return fake.calls.size() == i + 1; }, 5000));
        for (Step step : cases[i].steps) {
            if (step == Step::Release) inhibitor->Release();
            if (step == Step::Acquire) inhibitor->Acquire();
            if (step == Step::Destroy) inhibitor.reset();
        }
        fake.AnswerHeld();

        if (cases[i].kept) {
            ASSERT_TRUE(WaitHeld());
            Settle();
            EXPECT_EQ(fake.calls.size(), i + 1);  // no second call for the second Acquire
            EXPECT_FALSE(fake.Closed(i));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([this, i] { return fake.Closed(i); }, 5000));
            if (inhibitor) {
                EXPECT_FALSE(inhibitor->Held());
            }
        }
    }
}

TEST_F(SleepInhibitorTest, NoBusNoLogindOrARefusalIsLoggedOnceAndTheRunGoesOn) {
    enum class Trouble { NoBus, NoLogind, Refusal };
    const struct {
        Trouble trouble;
        const char* logged;
    } cases[] = {
        {Trouble::NoBus, "no system bus"},
        {Trouble::NoLogind, "org.freedesktop.DBus.Error.ServiceUnknown"},
        {Trouble::Refusal, "org.freedesktop.DBus.Error.AccessDenied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        inhibitor.emplace();
        inhibitor->SetBus(client);
        if (c.trouble == Trouble::NoBus) {
            inhibitor->SetBus(QDBusConnection::connectToBus(
                QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("quillon-no-bus")));
        }
        if (c.trouble == Trouble::Refusal) {
            ServeLogind();
            fake.answer = FakeLogind::Answer::Refuse;
        }

        PowerLog log;
        // Two runs in a row meet the same trouble.
        for (int run = 0; run < 2; ++run) {
            inhibitor->Acquire();
            Settle();
            EXPECT_FALSE(inhibitor->Held());
            inhibitor->Release();
        }
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines.front().contains(QLatin1String(c.logged)))
            << log.lines.front().toStdString();

        // Once logind answers, the inhibitor is held as usual.
        QDBusConnection::disconnectFromBus(QStringLiteral("quillon-no-bus"));
        inhibitor->SetBus(client);
        if (c.trouble != Trouble::Refusal) ServeLogind();
        fake.answer = FakeLogind::Answer::Now;
        inhibitor->Acquire();
        EXPECT_TRUE(WaitHeld());
        inhibitor->Release();
        StopServingLogind();
    }
}

}  // namespace
}  // namespace quillon::test

#include "sleep_inhibitor_test.moc"
