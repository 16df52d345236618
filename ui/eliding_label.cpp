#include "eliding_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>
#include <algorithm>

QSize ElidingLabel::minimumSizeHint() const {
    // Room for an ellipsis and a little on each side of it; never less
    // than a line of text tall.
    const QMargins frame = contentsMargins();
    const int sides = frame.left() + frame.right() + 2 * std::max(0, indent());
    return {sides + fontMetrics().horizontalAdvance(QStringLiteral("m\u2026m")),
            std::max(QLabel::minimumSizeHint().height(), fontMetrics().height())};
}

QSize ElidingLabel::sizeHint() const {
    // As wide as the whole text wants: a layout gives it that when it can,
    // and shortens it (in the middle) toward minimumSizeHint when it cannot.
    const QMargins frame = contentsMargins();
    const int sides = frame.left() + frame.right() + 2 * std::max(0, indent()) + 4;
    return {sides + fontMetrics().horizontalAdvance(text()), minimumSizeHint().height()};
}

QString ElidingLabel::ShownText() const {
    const int room = contentsRect().width() - 2 * std::max(0, indent());
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(0, room));
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    QRect room = contentsRect();
    if (indent() > 0) room.adjust(indent(), 0, -indent(), 0);
    style()->drawItemText(&painter, room, static_cast<int>(alignment()), palette(), isEnabled(),
                          ShownText(), foregroundRole());
    // The panels take Tab, so that a keyboard user can stop on them: one
    // that has the focus shows it as the style does.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = contentsRect().adjusted(1, 1, -1, -1);
        focus.backgroundColor = palette().color(backgroundRole());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

bool ElidingLabel::event(QEvent* event) {
    // The whole text as a tooltip, only when the panel shows less of it.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (ShownText() != text()) {
            QToolTip::showText(help->globalPos(), text(), this);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QLabel::event(event);
}
