#include "run_end_notice.h"

#include <QApplication>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

namespace quillon {

RunEndNotice::RunEndNotice(QWidget* window) : QObject(window), window_(window) {}

QString RunEndNotice::Summary() {
    return tr("Conversion finished");
}

QString RunEndNotice::Body(int converted, int failed) {
    // Counts after a colon need no plural forms in English.
    return tr("Converted: %1. Failed: %2.").arg(converted).arg(failed);
}

bool RunEndNotice::RunEnded(int converted, int failed) {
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
    notify << QStringLiteral("Quillon") << 0u << QStringLiteral("quillon") << Summary()
           << Body(converted, failed) << QStringList() << hints << -1;
    // Not waited for: the reply, or the error of a missing service, is dropped.
    bus.send(notify);
    return true;
}

}  // namespace quillon
