#include "quillon_form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSessionManager>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <initializer_list>

#include "ui_quillon_form.h"
#include "video_list_model.h"

// The images live in this static library; a program linking it must register
// them explicitly. The macro cannot be used inside a namespace.
static void InitQuillonResources() {
    Q_INIT_RESOURCE(quillon);
}

namespace quillon {

namespace {

void EnsureResources() {
    static const bool registered = (InitQuillonResources(), true);
    (void)registered;
}

// A message box centred on the screen rather than on its parent. Its final
// size is only known once it is about to show, so it is placed then.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QScreen* target = screen();
        if (!target) return;
        QRect frame = frameGeometry();
        frame.moveCenter(target->availableGeometry().center());
        move(frame.topLeft());
    }
};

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

}  // namespace

TQuillonForm::TQuillonForm(QWidget* parent, const QString& executablePath,
                           const QString& searchPath)
    : QMainWindow(parent), ui(std::make_unique<Ui::TQuillonForm>()), Timer(this) {
    EnsureResources();
    ui->setupUi(this);
    setWindowTitle(QString::fromUtf8(kTitle));
    ui->QuillonHomePage1->setText(QStringLiteral("HomePage - ") +
                                  QString::fromUtf8(kProductAddress));

    model = std::make_unique<VideoListModel>(engine.Videos());
    ui->ListView->setModel(model.get());
    engine.SetVideoListObserver(model.get());
    QHeaderView* header = ui->ListView->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(false);
    ui->ListView->setColumnWidth(VideoListModel::FileNameColumn, 240);
    ui->ListView->setColumnWidth(VideoListModel::FileSizeColumn, 80);
    ui->ListView->setColumnWidth(VideoListModel::OutputFileColumn, 240);
    QHeaderView* rows = ui->ListView->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);

    FitCaptions();
    ui->ProgressBar->hide();
    // The toolbar holds the only Convert button; the form fixes it in place,
    // and no command may hide it.
    ui->ToolBar->toggleViewAction()->setVisible(false);

    Timer.setObjectName(QStringLiteral("Timer"));
    Timer.setInterval(100);

    ConnectHandlers();

    engine.FormCreate(
        // Native separators: the engine splits paths by the platform's own rules.
        QDir::toNativeSeparators(executablePath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                          : executablePath)
            .toStdString(),
        (searchPath.isEmpty() ? qEnvironmentVariable("PATH") : searchPath).toStdString());
}

TQuillonForm::~TQuillonForm() {
    Timer.stop();
    // Stops a still-running encoder; after this the engine no longer calls
    // back into this window.
    engine.FormDestroy();
    engine.SetVideoListObserver(nullptr);
    // The members go before the widgets do: nothing they send may reach this
    // window's handlers any more.
    ui->ListView->selectionModel()->disconnect(this);
    model->disconnect(this);
    if (overrideCursorSet) QApplication::restoreOverrideCursor();
}

QIcon TQuillonForm::ProgramIcon() {
    EnsureResources();
    return QIcon(QStringLiteral(":/icons/quillon.svg"));
}

std::string TQuillonForm::AboutText() {
    const std::initializer_list<std::string> lines = {
        kTitle,
        "",  // empty on purpose: the box has no second line of content
        std::string("Homepage: ") + kProductAddress,
        "",
        "FFmpeg",
        "License: LGPL v2.1 or later",
        std::string("Homepage: ") + kEncoderProjectAddress,
    };
    std::string text;
    bool first = true;
    for (const std::string& line : lines) {
        if (!first) text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

void TQuillonForm::ConnectHandlers() {
    connect(ui->AddToolButton, &QToolButton::clicked, this, &TQuillonForm::AddToolButtonClick);
    connect(ui->AddFile1, &QAction::triggered, this, &TQuillonForm::AddToolButtonClick);
    connect(ui->DeleteToolButton, &QToolButton::clicked, this,
            &TQuillonForm::DeleteToolButtonClick);
    connect(ui->RemoveFile1, &QAction::triggered, this, &TQuillonForm::DeleteToolButtonClick);
    connect(ui->RemoveAllFiles1, &QAction::triggered, this, &TQuillonForm::RemoveAllFiles1Click);
    connect(ui->ConvertToolButton, &QToolButton::clicked, this,
            &TQuillonForm::ConvertToolButtonClick);
    connect(ui->AVItoWMVRadioButton, &QRadioButton::toggled, this,
            &TQuillonForm::AVItoWMVRadioButtonClick);
    connect(ui->WMVtoAVIRadioButton, &QRadioButton::toggled, this,
            &TQuillonForm::AVItoWMVRadioButtonClick);
    connect(ui->ConvertAVItoWMV1, &QAction::triggered, this, &TQuillonForm::ConvertAVItoWMV1Click);
    connect(ui->ConvertWMVtoAVI1, &QAction::triggered, this, &TQuillonForm::ConvertWMVtoAVI1Click);
    for (QAction* item :
         {ui->NoChangeMenuItem, ui->RatioMenuItem1, ui->RatioMenuItem2, ui->RatioMenuItem3}) {
        connect(item, &QAction::triggered, this, [this, item] { NoChangeMenuItemClick(item); });
    }
    connect(ui->Exit1, &QAction::triggered, this, &TQuillonForm::Exit1Click);
    connect(ui->About1, &QAction::triggered, this, &TQuillonForm::About1Click);
    connect(ui->QuillonHomePage1, &QAction::triggered, this, &TQuillonForm::QuillonHomePage1Click);

    connect(&Timer, &QTimer::timeout, this, [this] { engine.TimerTimer(); });
    // The watch is already off when it reports: the end of a job is acted on once.
    connect(&exitWatch, &EncoderExitWatch::Exited, this, [this] { engine.TimerTimer(); });

    connect(ui->ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TQuillonForm::ViewSelectionChanged);
    connect(model.get(), &VideoListModel::engineSelectionChanged, this,
            &TQuillonForm::EngineSelectionChanged);

    // Logging off or shutting down is refused during a run, as closing is.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager& manager) {
                    if (FormCloseQuery() || !manager.allowsInteraction()) return;
                    manager.cancel();
                    manager.release();
                });
    }
}

// ---- Window operations ------------------------------------------------------

void TQuillonForm::SetControlsEnabled(bool value) {
    ui->ListView->setEnabled(value);
    ui->AddToolButton->setEnabled(value);
    ui->DeleteToolButton->setEnabled(value);
    ui->ConvertToolButton->setEnabled(value);
    ui->AVItoWMVRadioButton->setEnabled(value);
    ui->WMVtoAVIRadioButton->setEnabled(value);
    // The menu twins of the list and direction commands follow them: a run
    // addresses rows by position, so the list must not change under it.
    for (QAction* command : {ui->AddFile1, ui->RemoveFile1, ui->RemoveAllFiles1,
                             ui->ConvertAVItoWMV1, ui->ConvertWMVtoAVI1}) {
        command->setEnabled(value);
    }
    if (value) {
        if (overrideCursorSet) {
            QApplication::restoreOverrideCursor();
            overrideCursorSet = false;
        }
        ui->ProgressBar->hide();
        ui->StatusPanel1->clear();
    } else {
        if (!overrideCursorSet) {
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            overrideCursorSet = true;
        }
        ui->ProgressBar->show();
    }
}

bool TQuillonForm::ConvertEnabled() const {
    // The button's own state, whatever its parents are.
    return !ui->ConvertToolButton->testAttribute(Qt::WA_ForceDisabled);
}

void TQuillonForm::ShowMessage(const std::string& text) {
    CentredMessageBox box(this);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(QString::fromUtf8(kTitle));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void TQuillonForm::ProcessMessages() {
    QCoreApplication::processEvents();
}

int TQuillonForm::ProgressPosition() const {
    return ui->ProgressBar->value();
}

int TQuillonForm::ProgressMin() const {
    return ui->ProgressBar->minimum();
}

int TQuillonForm::ProgressMax() const {
    return ui->ProgressBar->maximum();
}

void TQuillonForm::SetProgressPosition(int position) {
    ui->ProgressBar->setValue(position);
}

void TQuillonForm::SetStatusText(const std::string& text) {
    ui->StatusPanel1->setText(QString::fromStdString(text));
}

void TQuillonForm::SetTimerEnabled(bool enabled) {
    if (!enabled) {
        Timer.stop();
    } else if (!Timer.isActive()) {
        Timer.start();
    }
}

bool TQuillonForm::TimerEnabled() const {
    return Timer.isActive();
}

bool TQuillonForm::SelectFolder(const std::string& title, std::string& folder) {
    // Qt's chooser opens at the folder, takes a typed path and can make a new folder.
    const QString chosen = QFileDialog::getExistingDirectory(this, QString::fromStdString(title),
                                                             QString::fromStdString(folder));
    if (chosen.isEmpty()) return false;
    // cleanPath drops a trailing separator but keeps the root's.
    folder = QDir::toNativeSeparators(QDir::cleanPath(chosen)).toStdString();
    return true;
}

ConvertDirection TQuillonForm::Direction() const {
    return ui->WMVtoAVIRadioButton->isChecked() ? ConvertDirection::WmvToAvi
                                                : ConvertDirection::AviToWmv;
}

AspectChoice TQuillonForm::Aspect() const {
    if (ui->RatioMenuItem1->isChecked()) return AspectChoice::Ratio4x3;
    if (ui->RatioMenuItem2->isChecked()) return AspectChoice::Ratio16x10;
    if (ui->RatioMenuItem3->isChecked()) return AspectChoice::Ratio16x9;
    return AspectChoice::NoChange;
}

std::string TQuillonForm::DecimalSeparator() const {
    return QLocale::system().decimalPoint().toStdString();
}

void TQuillonForm::WatchEncoderExit(std::intptr_t handle) {
    // Stop() has let go of the handle when it returns: the engine closes it next.
    if (handle < 0) {
        exitWatch.Stop();
    } else {
        exitWatch.Watch(handle);
    }
}

void TQuillonForm::RequestTick() {
    // Queued, never run inside the engine call that asks for it.
    QTimer::singleShot(0, this, [this] { engine.TimerTimer(); });
}

// ---- Dialog hooks -------------------------------------------------------------

QString TQuillonForm::ChooseVideoFile(const QStringList& filters, const QString& defaultSuffix,
                                      int& filterIndex) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // One file; a typed name need not exist.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(defaultSuffix);
    if (filterIndex >= 0 && filterIndex < filters.size()) {
        dialog.selectNameFilter(filters.at(filterIndex));
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    if (filterIndex < 0) filterIndex = 0;
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void TQuillonForm::OpenHomePage(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

bool TQuillonForm::FormCloseQuery() const {
    return ConvertEnabled();
}

QMenu* TQuillonForm::createPopupMenu() {
    return nullptr;
}

void TQuillonForm::closeEvent(QCloseEvent* event) {
    // Refused silently while a run is active, whichever way the close comes.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TQuillonForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A new font or style changes what fits under the toolbar images. The
    // form may report a change while it is still being built.
    const bool built = ui && ui->ConvertToolButton;
    if (built && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        FitCaptions();
    }
}

// The captions sit under the images of fixed 75-pixel buttons, where the
// style elides what does not fit inside the button's frame. A wide font would
// cut "Remove Video" short, so the buttons then share a font made just small
// enough; when the normal font fits again, they go back to it.
void TQuillonForm::FitCaptions() {
    const std::initializer_list<QToolButton*> buttons = {ui->AddToolButton, ui->DeleteToolButton,
                                                         ui->ConvertToolButton};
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

// ---- Handlers ---------------------------------------------------------------------

void TQuillonForm::AddToolButtonClick() {
    const bool aviToWmv = Direction() == ConvertDirection::AviToWmv;
    // "All Files" matches "*": on Linux "*.*" would hide names without a dot.
    const QStringList filters = aviToWmv ? QStringList{QStringLiteral("AVI Videos (*.avi)"),
                                                       QStringLiteral("MPEG4 Videos (*.mp4)"),
                                                       QStringLiteral("MPEG1/2 Videos (*.mpeg)"),
                                                       QStringLiteral("All Files (*)")}
                                         : QStringList{QStringLiteral("WMV Videos (*.wmv)"),
                                                       QStringLiteral("All Files (*)")};
    const QString path = ChooseVideoFile(
        filters, aviToWmv ? QStringLiteral("avi") : QStringLiteral("wmv"), openFilterIndex);
    if (path.isEmpty()) return;
    engine.AddVideo(QDir::toNativeSeparators(path).toStdString());
}

void TQuillonForm::DeleteToolButtonClick() {
    engine.DeleteToolButtonClick();
}

void TQuillonForm::RemoveAllFiles1Click() {
    engine.RemoveAllFiles1Click();
}

void TQuillonForm::ConvertToolButtonClick() {
    engine.ConvertToolButtonClick();
}

void TQuillonForm::AVItoWMVRadioButtonClick(bool checked) {
    // Both buttons report each change; the one that became checked acts.
    if (!checked) return;
    if (!engine.Videos().Empty()) engine.RemoveAllFiles1Click();
    SyncDirectionMarks();
}

void TQuillonForm::ConvertAVItoWMV1Click() {
    ui->AVItoWMVRadioButton->setChecked(true);
    // Triggering a checkable item flipped its own mark; the radio buttons decide.
    SyncDirectionMarks();
}

void TQuillonForm::ConvertWMVtoAVI1Click() {
    ui->WMVtoAVIRadioButton->setChecked(true);
    SyncDirectionMarks();
}

void TQuillonForm::NoChangeMenuItemClick(QObject* sender) {
    auto* chosen = qobject_cast<QAction*>(sender);
    if (!chosen) return;
    chosen->setChecked(true);
    for (QAction* item :
         {ui->NoChangeMenuItem, ui->RatioMenuItem1, ui->RatioMenuItem2, ui->RatioMenuItem3}) {
        if (item != chosen && item->isChecked()) item->setChecked(false);
    }
}

void TQuillonForm::Exit1Click() {
    close();
}

void TQuillonForm::About1Click() {
    ShowMessage(AboutText());
}

void TQuillonForm::QuillonHomePage1Click() {
    OpenHomePage(QUrl(QStringLiteral("http://") + QString::fromUtf8(kProductAddress)));
}

void TQuillonForm::SyncDirectionMarks() {
    ui->ConvertWMVtoAVI1->setChecked(ui->WMVtoAVIRadioButton->isChecked());
    ui->ConvertAVItoWMV1->setChecked(ui->AVItoWMVRadioButton->isChecked());
}

// ---- Selection ------------------------------------------------------------------

void TQuillonForm::ViewSelectionChanged() {
    // While the view catches up with a change of the rows, the engine's
    // selection is already right.
    if (mirroringSelection || model->Changing()) return;
    const QModelIndexList selected = ui->ListView->selectionModel()->selectedRows();
    engine.SelectVideo(selected.isEmpty() ? -1 : selected.first().row());
}

void TQuillonForm::EngineSelectionChanged(int index) {
    const QScopedValueRollback<bool> guard(mirroringSelection, true);
    QItemSelectionModel* selection = ui->ListView->selectionModel();
    if (index < 0) {
        selection->clearSelection();
        return;
    }
    const QModelIndex row = model->index(index, 0);
    selection->setCurrentIndex(row,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ui->ListView->scrollTo(row);
}

}  // namespace quillon
