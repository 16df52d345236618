// The window in a dark palette and in a high-contrast one (black, white, a
// yellow highlight), as users who need them set them: every row's status
// icon and every toolbar image, enabled or not, selected or not, must still
// stand out from what it is drawn on. The pictures are kept (screenshots/
// in the tests' build folder) for a person to look at.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <ostream>
#include <string>

#include "form_fixture.h"
#include "icon_contrast.h"
#include "palettes.h"
#include "video_list_model.h"

namespace quillon::test {
namespace {

struct PaletteCase {
    const char* name;
    QPalette palette;
};

void PrintTo(const PaletteCase& c, std::ostream* os) {
    *os << c.name;
}

// The same cell with its icon drawn transparent: what lies under the icon.
class ClearIconDelegate : public QStyledItemDelegate {
protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->icon.isNull()) return;
        QPixmap clear(option->decorationSize.isValid() ? option->decorationSize : QSize(16, 16));
        clear.fill(Qt::transparent);
        option->icon = QIcon(clear);
    }
};

class ContrastTest : public FormWithEncoderTest, public ::testing::WithParamInterface<PaletteCase> {
protected:
    void SetUp() override {
        saved_ = QApplication::palette();
        QApplication::setPalette(GetParam().palette);
        FormWithEncoderTest::SetUp();
        form->resize(760, 300);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        form.reset();
        QApplication::setPalette(saved_);
    }

    // Each row's icon against its cell, as the list draws them now.
    void ExpectRowIconsStandOut() {
        QTableView* list = List();
        const QImage drawn = list->viewport()->grab().toImage();
        ClearIconDelegate clear;
        list->setItemDelegateForColumn(VideoListModel::FileNameColumn, &clear);
        const QImage under = list->viewport()->grab().toImage();
        list->setItemDelegateForColumn(VideoListModel::FileNameColumn, nullptr);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex cell = list->model()->index(row, VideoListModel::FileNameColumn);
            SCOPED_TRACE(cell.data(Qt::AccessibleTextRole).toString().toStdString());
            const QRect rect = list->visualRect(cell);
            EXPECT_GT(PixelsStandingOut(drawn.copy(rect), under.copy(rect)), 30);
        }
    }

    // Each toolbar image against its button, enabled or not as it is now.
    void ExpectToolbarIconsStandOut() {
        for (const char* name :
             {"AddToolButton", "DeleteToolButton", "ConvertToolButton", "StopToolButton"}) {
            SCOPED_TRACE(std::string(name) +
                         (Find<QToolButton>(name)->isEnabled() ? "" : " (off)"));
            auto* button = Find<QToolButton>(name);
            const QImage drawn = button->grab().toImage();
            const QIcon icon = button->icon();
            QPixmap clear(button->iconSize());
            clear.fill(Qt::transparent);
            button->setIcon(QIcon(clear));
            const QImage under = button->grab().toImage();
            button->setIcon(icon);
            EXPECT_GT(PixelsStandingOut(drawn, under), 120);
        }
    }

    void Save(const char* moment) {
        const QString folder = QStringLiteral(QUILLON_SCREENSHOT_DIR);
        QDir().mkpath(folder);
        const QString file =
            QStringLiteral("%1/%2-%3.png")
                .arg(folder, QString::fromUtf8(GetParam().name), QString::fromUtf8(moment));
        EXPECT_TRUE(form->grab().save(file, "PNG")) << file.toStdString();
    }

    QPalette saved_;
};

TEST_P(ContrastTest, EveryStatusAndToolbarIconStandsOut) {
    // Each of the six status images on a row, plain and selected.
    const QPalette& palette = GetParam().palette;
    for (const char* state : {"waiting", "converting", "done", "warning", "failed", "stopped"}) {
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Highlight}) {
            SCOPED_TRACE(std::string(state) + (role == QPalette::Base ? "" : " selected"));
            QPixmap row(16, 16);
            row.fill(palette.color(role));
            QPainter painter(&row);
            QIcon(QStringLiteral(":/icons/status-%1.svg").arg(QString::fromUtf8(state)))
                .paint(&painter, QRect(0, 0, 16, 16));
            painter.end();
            EXPECT_GT(PixelsStandingOut(row.toImage(), palette.color(role)), 30);
        }
    }

    // The window itself: a run that keeps going past a failure, caught
    // while its last video converts.
    if (!Action("KeepGoing1")->isChecked()) Action("KeepGoing1")->trigger();
    form->Engine().SetAskBeforeStopAfter(std::chrono::hours(1));
    AddThroughDialog(dir.Write("Beach.avi", "output 4096\nexit 0\n"));
    AddThroughDialog(dir.Write("Broken.avi", "print Invalid data found\\n\nexit 1\n"));
    AddThroughDialog(dir.Write("Garden.avi", "output 10\nhang\n"));
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->Engine().Videos().Row(2).state == RowState::Converting; }, 20000));
    QCoreApplication::processEvents();
    Save("running");
    {
        SCOPED_TRACE("running");
        ExpectRowIconsStandOut();
        ExpectToolbarIconsStandOut();
    }

    // Stopped, one more waiting, and the failed row selected.
    QTest::mouseClick(Find<QToolButton>("StopToolButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ConvertEnabled(); }, 20000));
    QCoreApplication::processEvents();
    AddThroughDialog(dir.Write("Birthday.avi", "x"));
    form->Engine().Select(1);
    QCoreApplication::processEvents();
    Save("after");
    SCOPED_TRACE("after the run");
    ExpectRowIconsStandOut();
    ExpectToolbarIconsStandOut();
}

INSTANTIATE_TEST_SUITE_P(Palettes, ContrastTest,
                         ::testing::Values(PaletteCase{"dark", DarkPalette()},
                                           PaletteCase{"high-contrast", HighContrastPalette()}),
                         [](const auto& testInfo) {
                             std::string name = testInfo.param.name;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace quillon::test
