#include "run_end_notice.h"

#include <QApplication>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <algorithm>

namespace quillon {

RunEndNotice::RunEndNotice(QWidget* window) : QObject(window), window_(window) {}

bool RunEndNotice::RunEnded(const QString& title, const QString& body) {
    if (window_->isActiveWindow()) return false;
    // 0: until the user comes back to the window.
    QApplication::alert(window_, 0);
    QDBusConnection bus = bus_.value_or(QDBusConnection::sessionBus());
    if (!bus.isConnected()) return true;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Lets the desktop show the program's name and icon from its entry.
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("quillon"));
    notify << QStringLiteral("Quillon") << 0u << QStringLiteral("quillon") << title << body
           << QStringList() << hints << -1;
    // Not waited for: the reply, or the error of a missing service, is dropped.
    bus.send(notify);
    return true;
}

void RunEndNotice::ShowProgress(double fraction) {
    const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100);
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    SendLauncherEntry(percent / 100.0, true);
}

void RunEndNotice::HideProgress() {
    if (shownPercent_ < 0) return;
    shownPercent_ = -1;
    SendLauncherEntry(0, false);
}

// The launcher-entry signal that docks and taskbars (KDE Plasma's, Dash to
// Dock, ...) read for a progress bar on the program's entry; where nothing
// listens, it is dropped.
void RunEndNotice::SendLauncherEntry(double progress, bool visible) {
    QDBusConnection bus = bus_.value_or(QDBusConnection::sessionBus());
    if (!bus.isConnected()) return;
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/quillon"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), progress);
    properties.insert(QStringLiteral("progress-visible"), visible);
    update << QStringLiteral("application://quillon.desktop") << properties;
    bus.send(update);
}

}  // namespace quillon
