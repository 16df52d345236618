// The window's own look: toolbar captions that fit their buttons, tips
// that name the keys, and the size, place and column widths kept between
// starts.

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <initializer_list>

#include "quillon_form.h"
#include "ui_quillon_form.h"
#include "video_list_model.h"

namespace quillon {

namespace {

// One step smaller, in the unit the font was given in; false at the floor.
bool ShrinkFont(QFont& font) {
    if (font.pointSizeF() > 0) {
        if (font.pointSizeF() <= 6.0) return false;
        font.setPointSizeF(font.pointSizeF() - 0.5);
        return true;
    }
    if (font.pixelSize() <= 8) return false;
    font.setPixelSize(font.pixelSize() - 1);
    return true;
}

// Where the window keeps its own look between starts (QSettings, beside the
// core's choices).
constexpr const char* kGeometryKey = "WindowGeometry";
constexpr const char* kColumnsKey = "ListColumns";

}  // namespace

// The captions sit under the images of fixed 75-pixel buttons, where the
// style elides what does not fit inside the button's frame. A wide font would
// cut "Remove Video" short, so the buttons then share a font made just small
// enough; when the normal font fits again, they go back to it.
void TQuillonForm::FitCaptions() {
    const std::initializer_list<QToolButton*> buttons = {ui_->AddToolButton, ui_->DeleteToolButton,
                                                         ui_->ConvertToolButton};
    // Back to the inherited font first: it is the one to keep when it fits.
    for (QToolButton* button : buttons) {
        if (button->testAttribute(Qt::WA_SetFont)) button->setFont(QFont());
    }
    QFont font = (*buttons.begin())->font();
    const auto allFit = [&] {
        const QFontMetrics metrics(font);
        for (const QToolButton* button : buttons) {
            const int frame =
                button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            if (metrics.horizontalAdvance(button->text()) > button->maximumWidth() - 2 * frame) {
                return false;
            }
        }
        return true;
    };
    if (allFit()) return;
    while (!allFit() && ShrinkFont(font)) {
    }
    for (QToolButton* button : buttons) button->setFont(font);
}

void TQuillonForm::SetToolTips() {
    // "Convert (Ctrl+Return)": the button's caption, and the key of the
    // command it shares with the menu.
    const auto tip = [](QToolButton* button, const QAction* command) {
        const QKeySequence key = command->shortcut();
        QString caption = button->text();
        caption.remove(QLatin1Char('&'));
        button->setToolTip(key.isEmpty() ? caption
                                         : QStringLiteral("%1 (%2)").arg(
                                               caption, key.toString(QKeySequence::NativeText)));
    };
    tip(ui_->AddToolButton, ui_->AddFile1);
    tip(ui_->DeleteToolButton, ui_->RemoveFile1);
    tip(ui_->ConvertToolButton, ui_->StartConversion1);
    tip(ui_->StopToolButton, ui_->StopConversion1);
}

void TQuillonForm::RestoreWindowState() {
    QSettings settings;
    // A first start keeps the form's size and the default columns.
    const QByteArray geometry = settings.value(QString::fromUtf8(kGeometryKey)).toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    const QByteArray columns = settings.value(QString::fromUtf8(kColumnsKey)).toByteArray();
    if (!columns.isEmpty()) ui_->ListView->horizontalHeader()->restoreState(columns);
}

void TQuillonForm::SaveWindowState() {
    QSettings settings;
    settings.setValue(QString::fromUtf8(kGeometryKey), saveGeometry());
    settings.setValue(QString::fromUtf8(kColumnsKey),
                      ui_->ListView->horizontalHeader()->saveState());
}

void TQuillonForm::ShareListWidth(int oldWidth, int newWidth) {
    // The output column stretches to the edge by itself; the file name
    // column takes its share of what the list gained or lost, in proportion
    // to the two columns' widths, so both stay readable.
    const int delta = newWidth - oldWidth;
    if (delta == 0) return;
    QHeaderView* header = ui_->ListView->horizontalHeader();
    const int name = header->sectionSize(VideoListModel::FileNameColumn);
    const int output = header->sectionSize(VideoListModel::OutputFileColumn);
    if (name + output <= 0) return;
    const int share = static_cast<int>(static_cast<long long>(delta) * name / (name + output));
    header->resizeSection(VideoListModel::FileNameColumn,
                          std::max(header->minimumSectionSize(), name + share));
}

}  // namespace quillon
