// The list: adding (the open dialog, Add Folder, drops, the command line's
// files, in steps between which the window answers), removing, the row's
// own commands, and the selection between the view and the core.

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

#include "desktop_open.h"
#include "paths.h"
#include "qt_words.h"
#include "quillon_form.h"
#include "ui_quillon_form.h"
#include "video_list_model.h"
#include "window_views.h"

namespace quillon {

// Shows the open dialog and returns the chosen names, or an empty list when the user cancels.
// filterIndex goes both ways: on entry it picks the filter shown first, and after an accepted
// dialog it holds the position of the filter in use. A cancel leaves it as it was.
QStringList TQuillonForm::ChooseVideoFiles(const QStringList& filters, const QString& defaultSuffix,
                                           int& filterIndex, const QString& startFolder) {
    QFileDialog dialog(this);
    if (!startFolder.isEmpty()) dialog.setDirectory(startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Several files at once; the dialog only returns names that exist.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(defaultSuffix);
    // An index outside the list, as with an empty filters, leaves the choice of filter to the
    // dialog.
    if (filterIndex >= 0 && filterIndex < filters.size()) {
        dialog.selectNameFilter(filters.at(filterIndex));
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    // indexOf gives -1 when the dialog reports a filter that is not in the list. The fallback to 0
    // keeps a negative index from reaching the caller.
    filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    if (filterIndex < 0) filterIndex = 0;
    return dialog.selectedFiles();
}

QString TQuillonForm::ChooseVideoFolder(const QString& start, const QString& title) {
    return QFileDialog::getExistingDirectory(this, title, start);
}

void TQuillonForm::OpenHomePage(const QUrl& url) {
    opener_->Open(url);
}

void TQuillonForm::OpenFolder(const QUrl& url) {
    opener_->Open(url);
}

void TQuillonForm::OpenFile(const QUrl& url) {
    opener_->Open(url);
}

// Acts on the list's viewport alone. Returning true ends a drag or drop here, before the view's
// own handling; a resize is passed on, since the view still has to lay itself out.
bool TQuillonForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ui_->ListView->viewport()) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Resize: {
            const auto* resize = static_cast<QResizeEvent*>(event);
            // The first resize has no valid old size, so there is no earlier width to share out
            // from.
            if (resize->oldSize().isValid()) {
                ShareListWidth(resize->oldSize().width(), resize->size().width());
            }
            return QMainWindow::eventFilter(watched, event);
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Ignoring the proposal shows the no-drop cursor: during a run,
            // or for anything but local files and folders.
            auto* drag = static_cast<QDropEvent*>(event);
            // Enter and move events both derive from QDropEvent, so one cast serves both. The
            // question is asked anew on each move, and the cursor follows the engine's present
            // state.
            if (DroppablePaths(drag->mimeData()).isEmpty()) {
                drag->ignore();
            } else {
                drag->acceptProposedAction();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // Asked again at the drop, because the engine may have stopped accepting files since
            // the last move.
            const QStringList paths = DroppablePaths(drop->mimeData());
            if (paths.isEmpty()) {
                drop->ignore();
                return true;
            }
            // Accepted before the add: AddVideos may run a whole step, and even open a message
            // box, before it returns.
            drop->acceptProposedAction();
            AddVideos(paths);
            return true;
        }
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}

// An empty result means that the drop is refused. In a mixed drop the local paths count and the
// rest is left out: two files and a web link give two paths.
QStringList TQuillonForm::DroppablePaths(const QMimeData* mime) const {
    if (!AcceptsDrop(engine_) || !mime || !mime->hasUrls()) return {};
    QStringList paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    return paths;
}

void TQuillonForm::AddToolButtonClick() {
    QStringList filters;
    for (const FileFilter& filter : engine_.OpenFilters()) {
        filters.append(QString::fromStdString(FilterWords(filter.kind, QtWords())));
    }
    const QStringList chosen =
        ChooseVideoFiles(filters, QString::fromStdString(engine_.OpenDefaultExtension()),
                         openFilterIndex_, QString::fromStdString(engine_.OpenDialogFolder()));
    // The engine gets paths with the platform's separators. AddPaths does the same conversion
    // itself, so it is handed the dialog's names and not these.
    std::vector<std::string> native;
    for (const QString& path : chosen)
        native.push_back(QDir::toNativeSeparators(path).toStdString());
    engine_.OpenDialogChose(native);
    AddPaths(chosen);
}

void TQuillonForm::AddFolder1Click() {
    const QString folder =
        ChooseVideoFolder(QString::fromStdString(engine_.FolderName()), tr("Add Folder"));
    if (!folder.isEmpty()) AddFolder(folder);
}

void TQuillonForm::AddFolderTree1Click() {
    const QString folder = ChooseVideoFolder(QString::fromStdString(engine_.FolderName()),
                                             tr("Add Folder with Subfolders"));
    if (!folder.isEmpty()) AddFolder(folder, FolderDepth::Tree);
}

// A relative name is resolved against the current folder: with /home/videos current, "clip.avi"
// becomes /home/videos/clip.avi. Empty names are dropped.
void TQuillonForm::AddVideos(const QStringList& paths, AddedAs as) {
    QStringList absolute;
    // Whole paths, as the dialog gives them, whatever the current folder.
    for (const QString& path : paths) {
        if (!path.isEmpty()) absolute.append(QFileInfo(path).absoluteFilePath());
    }
    AddPaths(absolute, as);
}

void TQuillonForm::AddFolder(const QString& folder, FolderDepth depth) {
    // The folder travels as a single path, and depth tells the engine how far to go down.
    // cleanPath removes a trailing slash and inner dots, so "/videos/a/../b/" becomes "/videos/b".
    AddPaths({QDir::cleanPath(folder)}, AddedAs::Chosen, depth);
}

void TQuillonForm::AddPaths(const QStringList& paths, AddedAs as, FolderDepth depth) {
    std::vector<std::string> native;
    native.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths)
        native.push_back(QDir::toNativeSeparators(path).toStdString());
    // The engine logs what was skipped for a reason worth telling.
    engine_.Add(std::move(native), as, depth);
    // The first step runs at once, so a short add can be finished when this returns. While
    // addSteps_ is active a further step is already due, and it carries on the work.
    if (!addSteps_.isActive()) RunAddStep();
}

// Does one step of the add, limited by addStepBudget_, and shows how far it got. Unfinished work
// restarts addSteps_ and returns to the event loop, which is what lets the window answer between
// steps.
void TQuillonForm::RunAddStep() {
    const AddProgress progress = engine_.AddStep(addStepBudget_);
    statusBar_.Adding(progress);
    ShowStatus();
    if (!progress.finished) {
        addSteps_.start();
        return;
    }
    // What could not be added is said once, after the add.
    if (const std::optional<Message> refused = engine_.TakeRefusals()) ShowMessage(*refused);
    // A start asked for with the add waits until here, past the return for unfinished steps, so
    // the run does not begin on a half-filled list.
    if (progress.startRequested) ConvertToolButtonClick();
}

void TQuillonForm::OpenOutputFolder1Click() {
    OpenFolder(QUrl::fromLocalFile(QString::fromStdString(engine_.FolderName())));
}

void TQuillonForm::EncoderOutput1Click() {
    const int selected = engine_.Videos().Selected();
    // A negative index means that no row is selected, and it must not reach Row().
    if (selected < 0) return;
    const VideoRow& row = engine_.Videos().Row(selected);
    // The dialog is built at the first use and kept. Close merely hides it, later clicks fill it
    // again, and as a child of the window it is destroyed with it.
    if (!encoderOutput_) {
        encoderOutput_ = new QDialog(this);
        encoderOutput_->setObjectName(QStringLiteral("EncoderOutputDialog"));
        encoderOutput_->resize(640, 360);
        auto* text = new QPlainTextEdit(encoderOutput_);
        text->setObjectName(QStringLiteral("EncoderOutputText"));
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, encoderOutput_);
        QPushButton* copy = buttons->addButton(tr("&Copy"), QDialogButtonBox::ActionRole);
        copy->setObjectName(QStringLiteral("EncoderOutputCopy"));
        connect(copy, &QPushButton::clicked, text,
                [text] { QGuiApplication::clipboard()->setText(text->toPlainText()); });
        connect(buttons, &QDialogButtonBox::rejected, encoderOutput_, &QDialog::hide);
        auto* layout = new QVBoxLayout(encoderOutput_);
        layout->addWidget(text);
        layout->addWidget(buttons);
    }
    const EncoderOutputView view = EncoderOutputOf(row, ReasonText(row.reason).toStdString());
    encoderOutput_->setWindowTitle(
        tr("Encoder Output - %1").arg(QString::fromStdString(view.name)));
    // Found by type, which works while the dialog holds a single QPlainTextEdit.
    encoderOutput_->findChild<QPlainTextEdit*>()->setPlainText(QString::fromStdString(view.text));
    encoderOutput_->show();
    // show() does nothing for a dialog already open, so it is also brought to the front.
    encoderOutput_->raise();
}

std::vector<int> TQuillonForm::SelectedRows() const {
    std::vector<int> rows;
    // selectedRows() gives one index for each fully selected row, in no promised order.
    for (const QModelIndex& index : ui_->ListView->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    return rows;
}

void TQuillonForm::DeleteToolButtonClick() {
    if (const std::optional<Message> answer = engine_.Remove(SelectedRows())) {
        ShowMessage(*answer);
    }
}

void TQuillonForm::RemoveAllFiles1Click() {
    engine_.RemoveAll();
}

void TQuillonForm::RemoveConverted1Click() {
    engine_.RemoveConverted();
}

void TQuillonForm::ConvertAgain1Click() {
    engine_.ConvertAgain(SelectedRows());
}

void TQuillonForm::PlayOutput1Click() {
    const int selected = engine_.Videos().Selected();
    // Asked before Row(), since selected may be negative here too.
    if (!engine_.AvailableFor(selected)(Command::PlayOutput)) return;
    OpenFile(QUrl::fromLocalFile(QString::fromStdString(engine_.Videos().Row(selected).output)));
}

void TQuillonForm::ShowInFolder1Click() {
    const int selected = engine_.Videos().Selected();
    if (!engine_.AvailableFor(selected)(Command::ShowInFolder)) return;
    // Opens the folder that holds the output: /videos/out/clip.wmv gives /videos/out.
    OpenFolder(QUrl::fromLocalFile(
        QFileInfo(QString::fromStdString(engine_.Videos().Row(selected).output)).absolutePath()));
}

void TQuillonForm::ListViewDoubleClick(const QModelIndex& index) {
    if (!index.isValid() || !engine_.AvailableFor(index.row())(Command::PlayOutput)) return;
    // PlayOutput1Click plays the engine's selected row, so the row clicked must become that one
    // first.
    engine_.Select(index.row());
    PlayOutput1Click();
}

// Carries a change of the view's selection to the engine; EngineSelectionChanged goes the other
// way. mirroringSelection_ is set while either is at work, so that neither answers the other's
// change.
void TQuillonForm::ViewSelectionChanged() {
    // While the view catches up with a change of the rows, the engine's
    // selection is already right.
    if (mirroringSelection_ || model_->Changing()) return;
    // The engine's selected row is the one a row's own commands act on:
    // the current row when it is selected, or else the first selected.
    const QItemSelectionModel* selection = ui_->ListView->selectionModel();
    const QModelIndexList selected = selection->selectedRows();
    // With rows 2 and 5 selected and 5 current, the engine gets 5. If the current row is an
    // unselected 7, it gets the first of the selected ones, and with nothing selected -1.
    int row = selected.isEmpty() ? -1 : selected.first().row();
    if (selection->isRowSelected(selection->currentIndex().row(), QModelIndex())) {
        row = selection->currentIndex().row();
    }
    // The view keeps its own selection of several rows meanwhile.
    const QScopedValueRollback<bool> guard(mirroringSelection_, true);
    // Without the guard, an engine reporting this change back would reach ClearAndSelect below and
    // shrink a selection of several rows to one.
    engine_.Select(row);
}

void TQuillonForm::EngineSelectionChanged(int index) {
    // The engine follows the view: the view already shows it.
    if (mirroringSelection_) return;
    const QScopedValueRollback<bool> guard(mirroringSelection_, true);
    QItemSelectionModel* selection = ui_->ListView->selectionModel();
    if (index < 0) {
        // This leaves the view's current index in place, which is why ViewSelectionChanged checks
        // that the current row is really selected.
        selection->clearSelection();
        return;
    }
    const QModelIndex row = model_->index(index, 0);
    // Column 0 stands for the row, and the Rows flag widens the selection to all its columns.
    selection->setCurrentIndex(row,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ui_->ListView->scrollTo(row);
}

}  // namespace quillon
