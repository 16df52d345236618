#pragma once

// Suspends or powers off the computer for a user who left a batch to finish:
// logind's Suspend or PowerOff (org.freedesktop.login1.Manager on the system
// bus), without asking for a password (a user at the machine is not there to
// type one). The call is asynchronous, so a slow logind never freezes the
// window; a refusal comes back as failed(reason).

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

#include "choices/choices.h"

class QDBusPendingCallWatcher;

namespace quillon {

class PowerAction : public QObject {
    Q_OBJECT

public:
    explicit PowerAction(QObject* parent = nullptr);

    // Where logind is looked for; until set, the system bus.
    void SetBus(const QDBusConnection& bus) { bus_ = bus; }

    // Suspend or PowerOff (anything else does nothing).
    void Run(WhenDone action);

signals:
    void failed(WhenDone action, const QString& reason);

private:
    std::optional<QDBusConnection> bus_;
};

}  // namespace quillon
