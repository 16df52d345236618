// The row status icons are compiled in and draw: each one is there, paints
// something at list size, and no two look the same.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <vector>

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

}  // namespace
}  // namespace quillon::test
