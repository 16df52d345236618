#pragma once

// Whether an icon can be told apart from what it is drawn on: the pixels
// that differ clearly (the sum of the red, green and blue differences) from
// the background, or from the same place drawn without the icon.

#include <QColor>
#include <QImage>
#include <cstdlib>

namespace quillon::test {

// How far apart two colours are, 0 to 765.
inline int ColourDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
}

// Enough to see at a glance: about a dark grey on black, or amber on yellow.
constexpr int kStandsOut = 100;

// The pixels of picture that stand out from a plain background.
inline int PixelsStandingOut(const QImage& picture, const QColor& background) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (ColourDistance(picture.pixelColor(x, y), background) > kStandsOut) ++count;
        }
    }
    return count;
}

// The pixels where withIcon stands out from withoutIcon: the same place
// drawn with a transparent icon, so that what lies under the icon (a
// gradient, a selection, a focus frame) counts as background. The same
// compares a control drawn with and without the focus.
inline int PixelsStandingOut(const QImage& withIcon, const QImage& withoutIcon,
                             int minDistance = kStandsOut) {
    if (withIcon.size() != withoutIcon.size()) return 0;
    int count = 0;
    for (int y = 0; y < withIcon.height(); ++y) {
        for (int x = 0; x < withIcon.width(); ++x) {
            if (ColourDistance(withIcon.pixelColor(x, y), withoutIcon.pixelColor(x, y)) >
                minDistance) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace quillon::test
