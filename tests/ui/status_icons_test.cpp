// The row status icons are compiled in and draw: each one is there, paints
// something at list size, and no two look the same.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <vector>

#include "icon_contrast.h"
#include "quillon_form.h"

namespace quillon::test {
namespace {

TEST(StatusIcons, EachDrawsItsOwnPictureAtListSize) {
    // Registers the program's resources.
    (void)TQuillonForm::ProgramIcon();
    std::vector<QImage> pictures;
    for (const char* state : {"waiting", "converting", "done", "warning", "failed", "stopped"}) {
        SCOPED_TRACE(state);
        const QString path = QStringLiteral(":/icons/status-%1.svg").arg(QString::fromUtf8(state));
        const QImage picture = QIcon(path).pixmap(16, 16).toImage();
        ASSERT_FALSE(picture.isNull());
        int painted = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (qAlpha(picture.pixel(x, y)) > 128) ++painted;
            }
        }
        EXPECT_GT(painted, 40) << "hardly anything drawn";
        for (const QImage& other : pictures) EXPECT_NE(picture, other);
        pictures.push_back(picture);
    }
}

TEST(StatusIcons, EachStaysVisibleOnASelectedRow) {
    (void)TQuillonForm::ProgramIcon();
    // Selection highlights are blue in most styles (Fusion's, Windows',
    // Breeze's), and so was the converting icon once: on a selected row it
    // vanished. Each icon keeps enough pixels that differ clearly from them.
    const QColor highlights[] = {QColor(0x30, 0x8c, 0xc6), QColor(0x00, 0x78, 0xd7),
                                 QColor(0x3d, 0xae, 0xe9)};
    for (const char* state : {"waiting", "converting", "done", "warning", "failed", "stopped"}) {
        SCOPED_TRACE(state);
        const QString path = QStringLiteral(":/icons/status-%1.svg").arg(QString::fromUtf8(state));
        for (const QColor& highlight : highlights) {
            QPixmap row(16, 16);
            row.fill(highlight);
            QPainter painter(&row);
            QIcon(path).paint(&painter, QRect(0, 0, 16, 16));
            painter.end();
            EXPECT_GT(PixelsStandingOut(row.toImage(), highlight), 30)
                << highlight.name().toStdString();
        }
    }
}

}  // namespace
}  // namespace quillon::test
