#pragma once

// Keeps the computer from sleeping, or from suspending when idle, while a run
// converts videos: a machine that sleeps halfway leaves the run stalled until
// someone wakes it.
//
// logind (org.freedesktop.login1 on the system bus) hands out an inhibitor as
// a file descriptor that holds it until closed. The call is asynchronous, so
// a slow or missing logind never freezes the window. No bus, no logind or a
// refusal shows nothing: the run goes on, and the reason goes to the log.

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <optional>

class QDBusPendingCallWatcher;

namespace quillon {

class SleepInhibitor : public QObject {
    Q_OBJECT

public:
    explicit SleepInhibitor(QObject* parent = nullptr);
    // Drops the inhibitor, if held.
    ~SleepInhibitor() override;

    // Where logind is looked for; until set, the system bus, connected to
    // only when an inhibitor is asked for.
    void SetBus(const QDBusConnection& bus) { bus_ = bus; }

    // Asks for the inhibitor; nothing more while one is held or asked for.
    void Acquire();
    // Drops the inhibitor; one still on its way is dropped when it comes.
    void Release();

    // Whether an inhibitor is held now.
    bool Held() const { return inhibitor_.isValid(); }

private:
    void Answered(QDBusPendingCallWatcher* call);
    void Failed(const QString& reason);

    std::optional<QDBusConnection> bus_;
    QDBusUnixFileDescriptor inhibitor_;
    QDBusPendingCallWatcher* pending_ = nullptr;  // a child; the call on its way
    bool wanted_ = false;                         // an Acquire() not followed by a Release()
    QString loggedFailure_;
};

}  // namespace quillon
