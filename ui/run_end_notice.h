#pragma once

// Tells a user who has turned to another window that a run has ended: the
// taskbar entry asks for attention, and a desktop notification says how many
// videos were converted and how many failed. A user who is looking at the
// window sees the end there, so nothing happens while it is active.
//
// The notification goes to the freedesktop notification service
// (org.freedesktop.Notifications) on the session bus without waiting for an
// answer: no bus, no service or a refusal costs nothing and shows nothing.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

class QWidget;

namespace quillon {

class RunEndNotice : public QObject {
    Q_OBJECT

public:
    // window: the main window, whose activity decides and whose taskbar
    // entry is alerted.
    explicit RunEndNotice(QWidget* window);

    // Where the notification service is looked for; until set, the session
    // bus, connected to only when a notice is due.
    void SetBus(const QDBusConnection& bus) { bus_ = bus; }

    // Called when a run ends, with the notice's words (the window model's
    // RunNotice). Returns whether the user was told (the window was not active).
    bool RunEnded(const QString& title, const QString& body);

    // The batch's progress on the program's taskbar entry, where the desktop
    // shows one (the launcher-entry signal); sent only when the percent changes.
    void ShowProgress(double fraction);
    void HideProgress();

private:
    void SendLauncherEntry(double progress, bool visible);

    QWidget* window_;
    int shownPercent_ = -1;
    std::optional<QDBusConnection> bus_;
};

}  // namespace quillon
