/*
 * Gives screen readers a panel's caption and its current text as one name, and limits how often
 * changes to it are told. Qt asks the factory for an interface by class name; the announcer asks
 * its throttle, on each change and each tick, whether to call tell_ now.
 */
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QString>

namespace quillon {
namespace {

// A status panel: its name is what it is and what it says, "Batch: 3 of 12".
class AccessibleStatusPanel : public QAccessibleWidget {
public:
    explicit AccessibleStatusPanel(QWidget* panel)
        : QAccessibleWidget(panel, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name) return QAccessibleWidget::text(kind);
        const QString caption = widget()->accessibleName();
        const auto* label = qobject_cast<const QLabel*>(widget());
        const QString words = label ? label->text() : QString();
        if (caption.isEmpty()) return words;
        if (words.isEmpty()) return caption;
        // Both parts are filled in by one arg() call, so a "%2" inside the caption stays as it is.
        return QStringLiteral("%1: %2").arg(caption, words);
    }
};

QAccessibleInterface* StatusPanelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("ElidingLabel") && object && object->isWidgetType()) {
        return new AccessibleStatusPanel(static_cast<QWidget*>(object));
    }
    // Null lets Qt go on to its other factories for this object.
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    // A static local is initialised once, so further calls do not install the factory again.
    static const bool installed = (QAccessible::installFactory(&StatusPanelFactory), true);
    (void)installed;
}

void TellNameChanged(QWidget* widget) {
    // Qt passes it on only while assistive technology listens.
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void StatusAnnouncer::Changed(bool final) {
    if (throttle_.Changed(AnnounceThrottle::Clock::now(), final)) tell_();
}

void StatusAnnouncer::Tick() {
    if (throttle_.Due(AnnounceThrottle::Clock::now())) tell_();
}

}  // namespace quillon
