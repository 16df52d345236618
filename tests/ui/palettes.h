#pragma once

// The palettes users who need them set on their desktops: a dark one, and
// a high-contrast one (black, white, a yellow highlight). The contrast
// tests and the documentation's dark picture draw the window in them.

#include <QColor>
#include <QPalette>

namespace quillon::test {

inline QPalette MakePalette(QColor window, QColor base, QColor text, QColor button,
                            QColor highlight, QColor highlightedText, QColor disabledText) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, highlightedText);
    palette.setColor(QPalette::Link, highlight);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    return palette;
}

inline QPalette DarkPalette() {
    return MakePalette(QColor(0x2b, 0x2b, 0x2b), QColor(0x1e, 0x1e, 0x1e), QColor(0xe6, 0xe6, 0xe6),
                       QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x82, 0xda), Qt::white,
                       QColor(0x80, 0x80, 0x80));
}

inline QPalette HighContrastPalette() {
    return MakePalette(Qt::black, Qt::black, Qt::white, Qt::black, QColor(0xff, 0xff, 0x00),
                       Qt::black, QColor(0xa0, 0xa0, 0xa0));
}

}  // namespace quillon::test
