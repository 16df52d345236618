#include "sleep_inhibitor.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace quillon {

Q_LOGGING_CATEGORY(lcPower, "quillon.power")

SleepInhibitor::SleepInhibitor(QObject* parent) : QObject(parent) {}

// The held descriptor closes with inhibitor_; a call still on its way is
// cancelled with its watcher, and its late answer is dropped with what it holds.
SleepInhibitor::~SleepInhibitor() = default;

void SleepInhibitor::Acquire() {
    wanted_ = true;
    if (Held() || pending_) return;
    QDBusConnection bus = bus_.value_or(QDBusConnection::systemBus());
    if (!bus.isConnected()) {
        Failed(QStringLiteral("no system bus: ") + bus.lastError().message());
        return;
    }
    // The inhibitor comes as a file descriptor; a bus that cannot pass one
    // could not hand it over.
    if (!(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        Failed(QStringLiteral("the bus cannot pass file descriptors"));
        return;
    }
    QDBusMessage inhibit = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    // "block": no sleep at all while held, rather than a short delay before it.
    inhibit << QStringLiteral("sleep:idle") << QStringLiteral("Quillon")
            << QStringLiteral("Converting videos") << QStringLiteral("block");
    pending_ = new QDBusPendingCallWatcher(bus.asyncCall(inhibit), this);
    connect(pending_, &QDBusPendingCallWatcher::finished, this, &SleepInhibitor::Answered);
}

void SleepInhibitor::Release() {
    wanted_ = false;
    inhibitor_ = QDBusUnixFileDescriptor();
}

void SleepInhibitor::Answered(QDBusPendingCallWatcher* call) {
    pending_ = nullptr;
    // Deleting the watcher drops the answer's own copy of the descriptor, so
    // that inhibitor_ alone keeps it open.
    call->deleteLater();
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
    if (reply.isError()) {
        Failed(reply.error().name() + QStringLiteral(": ") + reply.error().message());
        return;
    }
    // Released before the answer came: the descriptor closes with the answer.
    if (!wanted_) return;
    const QDBusUnixFileDescriptor inhibitor = reply.value();
    if (!inhibitor.isValid()) {
        Failed(QStringLiteral("logind answered without a file descriptor"));
        return;
    }
    inhibitor_ = inhibitor;
    // A failure that comes back after this is news again.
    loggedFailure_.clear();
}

// Once for a reason in a row: every run would otherwise repeat it.
void SleepInhibitor::Failed(const QString& reason) {
    if (reason == loggedFailure_) return;
    loggedFailure_ = reason;
    qCWarning(lcPower).noquote() << "Cannot keep the computer awake during the run:" << reason;
}

}  // namespace quillon
