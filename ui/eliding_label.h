#pragma once

// A status panel's label: what does not fit is shortened in the middle
// with an ellipsis, so that both the start of a status and the end of a
// file name stay readable (a centred label would cut both ends). The text
// itself stays whole: text() and screen readers get all of it, and the
// tooltip shows it when it was shortened. A panel that takes the keyboard
// focus (Tab) draws the style's focus frame.

#include <QLabel>

class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The panel asks for its whole text's width and takes the room the
    // layout gives it, down to an ellipsis, however long the text.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // The words as painted now: the text, or its shortened form.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
