/*
 * Each accepted request becomes one D-Bus method call, and only trouble is reported: failed comes
 * before Run returns when there is no bus, or later from the event loop when the reply is an
 * error.
 */
#include "power_action.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace quillon {

PowerAction::PowerAction(QObject* parent) : QObject(parent) {}

void PowerAction::Run(WhenDone action) {
    if (action != WhenDone::Suspend && action != WhenDone::PowerOff) return;
    QDBusConnection bus = bus_.value_or(QDBusConnection::systemBus());
    if (!bus.isConnected()) {
        emit failed(action, tr("no system bus: %1").arg(bus.lastError().message()));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"),
        action == WhenDone::Suspend ? QStringLiteral("Suspend") : QStringLiteral("PowerOff"));
    // Not interactive: nobody is there to answer a password prompt.
    call << false;
    // Parented to this object, so a watcher still waiting for its reply goes when this object
    // does.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, action](QDBusPendingCallWatcher* done) {
                const QDBusPendingReply<> reply = *done;
                if (reply.isError()) emit failed(action, reply.error().message());
                // Deleted later because the watcher is still emitting finished here.
                done->deleteLater();
            });
}

}  // namespace quillon
