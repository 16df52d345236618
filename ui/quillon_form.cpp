#include "quillon_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLocale>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "paths.h"
#include "run_end_notice.h"
#include "ui_quillon_form.h"
#include "video_list_model.h"

// The images live in this static library; a program linking it must register
// them explicitly. The macro cannot be used inside a namespace.
static void InitQuillonResources() {
    Q_INIT_RESOURCE(quillon);
}

namespace quillon {

Q_LOGGING_CATEGORY(lcRun, "quillon.run")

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

// The engine's fixed texts, marked for the translation tools. The engine
// keeps them in English; the window shows each through the translator, under
// this context, so a translation applies without touching the engine. Texts
// the engine builds around a file or folder name have no fixed key and show
// as they come.
constexpr const char* kEngineContext = "quillon::ConversionEngine";
[[maybe_unused]] constexpr const char* kEngineTexts[] = {
    QT_TRANSLATE_NOOP("quillon::ConversionEngine", "Please select one video."),
    QT_TRANSLATE_NOOP("quillon::ConversionEngine",
                      "Deocder files missed, software need re-install."),
    QT_TRANSLATE_NOOP("quillon::ConversionEngine", "Please select a output folder"),
    QT_TRANSLATE_NOOP("quillon::ConversionEngine", "Can't start convert process."),
    QT_TRANSLATE_NOOP("quillon::ConversionEngine",
                      "Success conversion, output videos save in output folder."),
};

QString EngineText(const std::string& text) {
    return QCoreApplication::translate(kEngineContext, text.c_str());
}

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
    : QMainWindow(parent), ui(std::make_unique<Ui::TQuillonForm>()) {
    EnsureResources();
    ui->setupUi(this);
    setWindowTitle(QString::fromUtf8(kTitle));
    ui->QuillonHomePage1->setText(tr("HomePage - ") + QString::fromUtf8(kProductAddress));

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
    // Files and folders dropped on the list are added; the view itself takes no drags.
    ui->ListView->viewport()->setAcceptDrops(true);
    ui->ListView->viewport()->installEventFilter(this);
    // A row's own commands, on its context menu too.
    ui->ListView->setContextMenuPolicy(Qt::ActionsContextMenu);
    ui->ListView->addAction(ui->EncoderOutput1);
    endNotice = new RunEndNotice(this);

    ConnectHandlers();
    ApplySimultaneous(QSettings().value(QString::fromUtf8(kSimultaneousKey), 1).toInt());

    engine.FormCreate(
        // Native separators: the engine splits paths by the platform's own rules.
        QDir::toNativeSeparators(executablePath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                          : executablePath)
            .toStdString(),
        (searchPath.isEmpty() ? qEnvironmentVariable("PATH") : searchPath).toStdString());
}

TQuillonForm::~TQuillonForm() {
    ticker.SetTimerEnabled(false);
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
        tr("Homepage: ").toStdString() + kProductAddress,
        "",
        "FFmpeg",
        tr("License: LGPL v2.1 or later").toStdString(),
        tr("Homepage: ").toStdString() + kEncoderProjectAddress,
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
    connect(ui->AddFolder1, &QAction::triggered, this, &TQuillonForm::AddFolder1Click);
    connect(ui->OpenOutputFolder1, &QAction::triggered, this,
            &TQuillonForm::OpenOutputFolder1Click);
    connect(ui->EncoderOutput1, &QAction::triggered, this, &TQuillonForm::EncoderOutput1Click);
    connect(ui->DeleteToolButton, &QToolButton::clicked, this,
            &TQuillonForm::DeleteToolButtonClick);
    connect(ui->RemoveFile1, &QAction::triggered, this, &TQuillonForm::DeleteToolButtonClick);
    connect(ui->RemoveAllFiles1, &QAction::triggered, this, &TQuillonForm::RemoveAllFiles1Click);
    connect(ui->ConvertToolButton, &QToolButton::clicked, this,
            &TQuillonForm::ConvertToolButtonClick);
    connect(ui->StopToolButton, &QToolButton::clicked, this, &TQuillonForm::StopConversion1Click);
    connect(ui->StopConversion1, &QAction::triggered, this, &TQuillonForm::StopConversion1Click);
    for (QAction* item :
         {ui->Simultaneous1, ui->Simultaneous2, ui->Simultaneous4, ui->SimultaneousCores}) {
        connect(item, &QAction::triggered, this, [this, item] { SimultaneousMenuItemClick(item); });
    }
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

    connect(ui->ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TQuillonForm::ViewSelectionChanged);
    connect(model.get(), &VideoListModel::engineSelectionChanged, this,
            &TQuillonForm::UpdateRowCommands);
    connect(model.get(), &VideoListModel::engineSelectionChanged, this,
            &TQuillonForm::EngineSelectionChanged);
    connect(model.get(), &QAbstractItemModel::dataChanged, this, &TQuillonForm::UpdateRowCommands);
    connect(model.get(), &QAbstractItemModel::rowsRemoved, this, &TQuillonForm::UpdateRowCommands);
    connect(model.get(), &QAbstractItemModel::rowsInserted, this, &TQuillonForm::UpdateRowCommands);
    connect(model.get(), &QAbstractItemModel::modelReset, this, &TQuillonForm::UpdateRowCommands);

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
    for (QAction* command : {ui->AddFile1, ui->AddFolder1, ui->RemoveFile1, ui->RemoveAllFiles1,
                             ui->ConvertAVItoWMV1, ui->ConvertWMVtoAVI1}) {
        command->setEnabled(value);
    }
    // Stop is there exactly while a run is; the number of jobs is the run's.
    ui->StopToolButton->setEnabled(!value);
    ui->StopConversion1->setEnabled(!value);
    for (QAction* item :
         {ui->Simultaneous1, ui->Simultaneous2, ui->Simultaneous4, ui->SimultaneousCores}) {
        item->setEnabled(value);
    }
    ui->BatchPanel->setVisible(!value);
    if (!value) ui->BatchPanel->clear();
    SetBusy(false);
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

void TQuillonForm::RunEnded(const RunSummary& summary) {
    endNotice->HideProgress();
    NotifyRunEnded(summary.converted + summary.warned, summary.failed);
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
    box.setText(EngineText(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void TQuillonForm::ProcessMessages() {
    QCoreApplication::processEvents();
}

int TQuillonForm::ProgressPosition() const {
    return progressValue;
}

// The bar's range as the engine knows it; showing busy does not change it.
int TQuillonForm::ProgressMin() const {
    return 0;
}

int TQuillonForm::ProgressMax() const {
    return 100;
}

void TQuillonForm::SetProgressPosition(int position) {
    progressValue = position;
    if (!busyShown) ui->ProgressBar->setValue(position);
}

void TQuillonForm::SetStatusText(const std::string& text) {
    UpdateBatchView();
    ui->StatusPanel1->setText(EngineText(text));
}

void TQuillonForm::SetTimerEnabled(bool enabled) {
    ticker.SetTimerEnabled(enabled);
}

bool TQuillonForm::TimerEnabled() const {
    return ticker.TimerEnabled();
}

bool TQuillonForm::SelectFolder(const std::string& title, std::string& folder) {
    // Qt's chooser opens at the folder, takes a typed path and can make a new folder.
    const QString chosen =
        QFileDialog::getExistingDirectory(this, EngineText(title), QString::fromStdString(folder));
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
    ticker.Watch(handle);
}

void TQuillonForm::StopWatchingEncoderExit(std::intptr_t handle) {
    ticker.StopWatching(handle);
}

void TQuillonForm::LogRun(const std::string& line) {
    qCInfo(lcRun).noquote() << QString::fromStdString(line);
}

void TQuillonForm::RequestTick() {
    ticker.RequestTick();
}

// ---- Dialog hooks -------------------------------------------------------------

QStringList TQuillonForm::ChooseVideoFiles(const QStringList& filters, const QString& defaultSuffix,
                                           int& filterIndex) {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Several files at once; the dialog only returns names that exist.
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(defaultSuffix);
    if (filterIndex >= 0 && filterIndex < filters.size()) {
        dialog.selectNameFilter(filters.at(filterIndex));
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    if (filterIndex < 0) filterIndex = 0;
    return dialog.selectedFiles();
}

QString TQuillonForm::ChooseVideoFolder(const QString& start) {
    return QFileDialog::getExistingDirectory(this, tr("Add Folder"), start);
}

void TQuillonForm::OpenHomePage(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

void TQuillonForm::OpenFolder(const QUrl& url) {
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

bool TQuillonForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ui->ListView->viewport()) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Ignoring the proposal shows the no-drop cursor: during a run,
            // or for anything but local files and folders.
            auto* drag = static_cast<QDropEvent*>(event);
            if (DroppablePaths(drag->mimeData()).isEmpty()) {
                drag->ignore();
            } else {
                drag->acceptProposedAction();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QStringList paths = DroppablePaths(drop->mimeData());
            if (paths.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            AddVideos(paths);
            return true;
        }
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}

QStringList TQuillonForm::DroppablePaths(const QMimeData* mime) const {
    // A run addresses rows by position: the list must not change under it.
    if (!ConvertEnabled() || !mime || !mime->hasUrls()) return {};
    QStringList paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    return paths;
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
    const QStringList filters =
        aviToWmv ? QStringList{tr("AVI Videos (*.avi)"), tr("MPEG4 Videos (*.mp4)"),
                               tr("MPEG1/2 Videos (*.mpeg)"), tr("All Files (*)")}
                 : QStringList{tr("WMV Videos (*.wmv)"), tr("All Files (*)")};
    AddPaths(ChooseVideoFiles(filters, aviToWmv ? QStringLiteral("avi") : QStringLiteral("wmv"),
                              openFilterIndex));
}

void TQuillonForm::AddFolder1Click() {
    const QString folder = ChooseVideoFolder(QString::fromStdString(engine.FolderName()));
    if (!folder.isEmpty()) AddFolder(folder);
}

void TQuillonForm::AddVideos(const QStringList& paths) {
    QStringList absolute;
    // Whole paths, as the dialog gives them, whatever the current folder.
    for (const QString& path : paths) {
        if (!path.isEmpty()) absolute.append(QFileInfo(path).absoluteFilePath());
    }
    AddPaths(absolute);
}

void TQuillonForm::AddFolder(const QString& folder) {
    AddPaths({QDir::cleanPath(folder)});
}

void TQuillonForm::AddPaths(const QStringList& paths) {
    std::vector<std::string> native;
    native.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths)
        native.push_back(QDir::toNativeSeparators(path).toStdString());
    // The engine logs what was skipped for a reason worth telling.
    engine.AddPaths(native);
}

bool TQuillonForm::NotifyRunEnded(int converted, int failed) {
    return endNotice->RunEnded(converted, failed);
}

void TQuillonForm::OpenOutputFolder1Click() {
    OpenFolder(QUrl::fromLocalFile(QString::fromStdString(engine.FolderName())));
}

void TQuillonForm::UpdateRowCommands() {
    const std::vector<VideoRow>& rows = engine.Videos().Rows();
    ui->OpenOutputFolder1->setEnabled(std::any_of(
        rows.begin(), rows.end(), [](const VideoRow& row) { return !row.OutputFile().empty(); }));
    const int selected = engine.Videos().Selected();
    const RowState state = selected >= 0 ? engine.Videos().Row(selected).State : RowState::Waiting;
    ui->EncoderOutput1->setEnabled(state == RowState::Failed || state == RowState::Warned);
}

void TQuillonForm::EncoderOutput1Click() {
    const int selected = engine.Videos().Selected();
    if (selected < 0) return;
    const VideoRow& row = engine.Videos().Row(selected);
    if (!encoderOutput) {
        encoderOutput = new QDialog(this);
        encoderOutput->setObjectName(QStringLiteral("EncoderOutputDialog"));
        encoderOutput->resize(640, 360);
        auto* text = new QPlainTextEdit(encoderOutput);
        text->setObjectName(QStringLiteral("EncoderOutputText"));
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, encoderOutput);
        QPushButton* copy = buttons->addButton(tr("&Copy"), QDialogButtonBox::ActionRole);
        copy->setObjectName(QStringLiteral("EncoderOutputCopy"));
        connect(copy, &QPushButton::clicked, text,
                [text] { QGuiApplication::clipboard()->setText(text->toPlainText()); });
        connect(buttons, &QDialogButtonBox::rejected, encoderOutput, &QDialog::hide);
        auto* layout = new QVBoxLayout(encoderOutput);
        layout->addWidget(text);
        layout->addWidget(buttons);
    }
    encoderOutput->setWindowTitle(
        tr("Encoder Output - %1")
            .arg(QString::fromStdString(FileNamePart(row.SourcePath(), kNativePathStyle))));
    // The encoder ends its progress reports with a carriage return alone.
    QString tail = QString::fromStdString(row.EncoderText);
    tail.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString reason = row.Reason.empty()
                               ? QString()
                               : QString::fromStdString(row.Reason) + QStringLiteral("\n\n");
    encoderOutput->findChild<QPlainTextEdit*>()->setPlainText(
        reason + QString::fromStdString(row.EncoderCommand) + QStringLiteral("\n\n") + tail);
    encoderOutput->show();
    encoderOutput->raise();
}

void TQuillonForm::SetBusy(bool busy) {
    if (busy == busyShown) return;
    busyShown = busy;
    // A bar with an empty range shows the platform's busy animation.
    ui->ProgressBar->setRange(0, busy ? 0 : 100);
    if (!busy) ui->ProgressBar->setValue(progressValue);
}

void TQuillonForm::UpdateBatchView() {
    if (!engine.RunActive()) return;
    const ConversionEngine::BatchView view = engine.View();
    SetBusy(view.busy);
    if (view.label.empty()) return;  // between two jobs: keep what is shown
    const QString text = QString::fromStdString(view.label);
    if (ui->BatchPanel->text() != text) ui->BatchPanel->setText(text);
    endNotice->ShowProgress(view.fraction);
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

void TQuillonForm::StopConversion1Click() {
    engine.StopConversion();
}

void TQuillonForm::SimultaneousMenuItemClick(QAction* chosen) {
    const int choice = chosen == ui->Simultaneous2       ? 2
                       : chosen == ui->Simultaneous4     ? 4
                       : chosen == ui->SimultaneousCores ? 0
                                                         : 1;
    if (ApplySimultaneous(choice)) {
        QSettings().setValue(QString::fromUtf8(kSimultaneousKey), engine.SimultaneousChoice());
    }
}

bool TQuillonForm::ApplySimultaneous(int choice) {
    // Refused during a run (the menu is disabled then); the marks stay as they were.
    const bool applied = engine.SetSimultaneousChoice(choice);
    const int marking = engine.SimultaneousChoice();
    QAction* const marked = marking == 2                               ? ui->Simultaneous2
                            : marking == 4                             ? ui->Simultaneous4
                            : marking == ConversionEngine::kOnePerCore ? ui->SimultaneousCores
                                                                       : ui->Simultaneous1;
    for (QAction* item :
         {ui->Simultaneous1, ui->Simultaneous2, ui->Simultaneous4, ui->SimultaneousCores}) {
        item->setChecked(item == marked);
    }
    return applied;
}

void TQuillonForm::EndProgram() {
    // Encoders killed and their files removed now, whatever is open; the rest
    // of the stop follows when the tick in progress unwinds.
    engine.StopConversion();
    // Not quit(): that asks the windows to close, which a run (or a box
    // open inside one) refuses. exit() leaves every event loop.
    QCoreApplication::exit(0);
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
