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
#include <QProcess>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <initializer_list>

#include "accessibility.h"
#include "desktop_open.h"
#include "paths.h"
#include "power_action.h"
#include "run_end_notice.h"
#include "sleep_inhibitor.h"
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

// The About box's pieces, which the window translates in its own context.
[[maybe_unused]] constexpr const char* kAboutTexts[] = {
    QT_TRANSLATE_NOOP("quillon::TQuillonForm", "Homepage: "),
    QT_TRANSLATE_NOOP("quillon::TQuillonForm", "FFmpeg: not found"),
    QT_TRANSLATE_NOOP("quillon::TQuillonForm", "Version: "),
    QT_TRANSLATE_NOOP("quillon::TQuillonForm", "Version: not known"),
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
    : QMainWindow(parent), ui_(std::make_unique<Ui::TQuillonForm>()) {
    EnsureResources();
    InstallAccessibility();
    ui_->setupUi(this);
    setWindowTitle(QString::fromUtf8(kTitle));
    ui_->QuillonHomePage1->setText(tr("&HomePage - ") + QString::fromUtf8(kProductAddress));

    model_ = std::make_unique<VideoListModel>(engine_.Videos());
    ui_->ListView->setModel(model_.get());
    engine_.SetVideoListObserver(model_.get());
    QHeaderView* header = ui_->ListView->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The output column takes what the window gives beyond the others.
    header->setStretchLastSection(true);
    ui_->ListView->setColumnWidth(VideoListModel::FileNameColumn, 240);
    ui_->ListView->setColumnWidth(VideoListModel::FileSizeColumn, 80);
    ui_->ListView->setColumnWidth(VideoListModel::OutputFileColumn, 240);
    QHeaderView* rows = ui_->ListView->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);

    FitCaptions();
    ui_->ProgressBar->hide();
    // The toolbar holds the only Convert button; the form fixes it in place,
    // and no command may hide it.
    ui_->ToolBar->toggleViewAction()->setVisible(false);
    // Files and folders dropped on the list are added; the view itself takes no drags.
    ui_->ListView->viewport()->setAcceptDrops(true);
    ui_->ListView->viewport()->installEventFilter(this);
    // A row's own commands, on its context menu too.
    ui_->ListView->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    ui_->ListView->addActions(
        {ui_->PlayOutput1, ui_->ShowInFolder1, ui_->EncoderOutput1, separator, ui_->RemoveFile1});
    // Delete and Backspace remove the selected row, but only where rows are:
    // on the list (and its context menu).
    ui_->RemoveFile1->setShortcuts(
        {QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)});
    ui_->RemoveFile1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Ctrl+Return belongs to the Convert menu's item, which the button follows.
    SetToolTips();
    endNotice_ = new RunEndNotice(this);
    opener_ = new DesktopOpener(this);
    inhibitor_ = new SleepInhibitor(this);
    power_ = new PowerAction(this);
    batchAnnouncer_ =
        std::make_unique<StatusAnnouncer>([this] { TellScreenReader(ui_->BatchPanel); });

    ConnectHandlers();
    addSteps_.setSingleShot(true);
    addSteps_.setInterval(0);
    connect(&addSteps_, &QTimer::timeout, this, &TQuillonForm::RunAddStep);
    // The choices kept between starts, through the core's schema; every
    // change is kept from now on.
    engine_.UseSettings(&settings_);
    ShowChoices();
    RestoreWindowState();
    // Convert and Stop live on the toolbar: the window is never narrower
    // than the toolbar's buttons, which would otherwise go behind its
    // overflow button.
    setMinimumWidth(ui_->ToolBar->sizeHint().width());

    engine_.Open(
        // Native separators: the engine splits paths by the platform's own rules.
        QDir::toNativeSeparators(executablePath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                          : executablePath)
            .toStdString(),
        (searchPath.isEmpty() ? qEnvironmentVariable("PATH") : searchPath).toStdString());
}

TQuillonForm::~TQuillonForm() {
    ticker_.SetTimerEnabled(false);
    // Stops a still-running encoder; after this the engine no longer calls
    // back into this window.
    engine_.Close();
    engine_.SetVideoListObserver(nullptr);
    // The members go before the widgets do: nothing they send may reach this
    // window's handlers any more.
    ui_->ListView->selectionModel()->disconnect(this);
    model_->disconnect(this);
    if (overrideCursorSet_) QApplication::restoreOverrideCursor();
}

QIcon TQuillonForm::ProgramIcon() {
    EnsureResources();
    return QIcon(QStringLiteral(":/icons/quillon.svg"));
}

std::string TQuillonForm::AboutText(const EncoderFound& encoder) {
    return quillon::AboutText(encoder, [](const char* text) { return tr(text).toStdString(); });
}

void TQuillonForm::ConnectHandlers() {
    connect(ui_->AddToolButton, &QToolButton::clicked, this, &TQuillonForm::AddToolButtonClick);
    connect(ui_->AddFile1, &QAction::triggered, this, &TQuillonForm::AddToolButtonClick);
    connect(ui_->AddFolder1, &QAction::triggered, this, &TQuillonForm::AddFolder1Click);
    connect(ui_->OpenOutputFolder1, &QAction::triggered, this,
            &TQuillonForm::OpenOutputFolder1Click);
    connect(ui_->EncoderOutput1, &QAction::triggered, this, &TQuillonForm::EncoderOutput1Click);
    connect(ui_->DeleteToolButton, &QToolButton::clicked, this,
            &TQuillonForm::DeleteToolButtonClick);
    connect(ui_->RemoveFile1, &QAction::triggered, this, &TQuillonForm::DeleteToolButtonClick);
    connect(ui_->RemoveAllFiles1, &QAction::triggered, this, &TQuillonForm::RemoveAllFiles1Click);
    connect(ui_->RemoveConverted1, &QAction::triggered, this, &TQuillonForm::RemoveConverted1Click);
    connect(ui_->PlayOutput1, &QAction::triggered, this, &TQuillonForm::PlayOutput1Click);
    connect(ui_->ShowInFolder1, &QAction::triggered, this, &TQuillonForm::ShowInFolder1Click);
    connect(ui_->ListView, &QAbstractItemView::doubleClicked, this,
            &TQuillonForm::ListViewDoubleClick);
    connect(ui_->KeepGoing1, &QAction::triggered, this, &TQuillonForm::KeepGoing1Click);
    connect(ui_->KeepSourceDates1, &QAction::triggered, this, &TQuillonForm::KeepSourceDates1Click);
    connect(ui_->RememberList1, &QAction::triggered, this, &TQuillonForm::RememberList1Click);
    for (QAction* item : {ui_->WhenDoneNothing1, ui_->WhenDoneQuit1, ui_->WhenDoneSuspend1,
                          ui_->WhenDonePowerOff1}) {
        connect(item, &QAction::triggered, this, [this, item] { WhenDoneMenuItemClick(item); });
    }
    connect(power_, &PowerAction::failed, this, [this](WhenDone action, const QString& reason) {
        qCWarning(lcRun).noquote() << QStringLiteral("when done: %1").arg(reason);
        Message refused{MessageKind::WhenDoneRefused};
        refused.action = action;
        refused.reason = Reason(ReasonKind::System, {}, reason.toStdString());
        ShowMessage(refused);
    });
    for (QAction* item : {ui_->OnExistsRename1, ui_->OnExistsSkip1}) {
        connect(item, &QAction::triggered, this, [this, item] { OnExistsMenuItemClick(item); });
    }
    for (QAction* item : {ui_->QualityHighest1, ui_->QualityBalanced1, ui_->QualitySmallest1}) {
        connect(item, &QAction::triggered, this, [this, item] { QualityMenuItemClick(item); });
    }
    connect(opener_, &DesktopOpener::failed, this, &TQuillonForm::OpenFailed);
    connect(ui_->ConvertToolButton, &QToolButton::clicked, this,
            &TQuillonForm::ConvertToolButtonClick);
    connect(ui_->StartConversion1, &QAction::triggered, this,
            &TQuillonForm::ConvertToolButtonClick);
    connect(ui_->StopToolButton, &QToolButton::clicked, this, &TQuillonForm::StopConversion1Click);
    connect(ui_->StopConversion1, &QAction::triggered, this, &TQuillonForm::StopConversion1Click);
    for (QAction* item :
         {ui_->Simultaneous1, ui_->Simultaneous2, ui_->Simultaneous4, ui_->SimultaneousCores}) {
        connect(item, &QAction::triggered, this, [this, item] { SimultaneousMenuItemClick(item); });
    }
    connect(ui_->AVItoWMVRadioButton, &QRadioButton::toggled, this,
            &TQuillonForm::AVItoWMVRadioButtonClick);
    connect(ui_->WMVtoAVIRadioButton, &QRadioButton::toggled, this,
            &TQuillonForm::AVItoWMVRadioButtonClick);
    connect(ui_->ConvertAVItoWMV1, &QAction::triggered, this, &TQuillonForm::ConvertAVItoWMV1Click);
    connect(ui_->ConvertWMVtoAVI1, &QAction::triggered, this, &TQuillonForm::ConvertWMVtoAVI1Click);
    for (QAction* item :
         {ui_->NoChangeMenuItem, ui_->RatioMenuItem1, ui_->RatioMenuItem2, ui_->RatioMenuItem3}) {
        connect(item, &QAction::triggered, this, [this, item] { NoChangeMenuItemClick(item); });
    }
    connect(ui_->Exit1, &QAction::triggered, this, &TQuillonForm::Exit1Click);
    connect(ui_->About1, &QAction::triggered, this, &TQuillonForm::About1Click);
    connect(ui_->QuillonHomePage1, &QAction::triggered, this, &TQuillonForm::QuillonHomePage1Click);

    connect(ui_->ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TQuillonForm::ViewSelectionChanged);
    connect(model_.get(), &VideoListModel::engineSelectionChanged, this,
            &TQuillonForm::UpdateRowCommands);
    connect(model_.get(), &VideoListModel::engineSelectionChanged, this,
            &TQuillonForm::EngineSelectionChanged);
    connect(model_.get(), &QAbstractItemModel::dataChanged, this, &TQuillonForm::UpdateRowCommands);
    connect(model_.get(), &QAbstractItemModel::rowsRemoved, this, &TQuillonForm::UpdateRowCommands);
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this,
            &TQuillonForm::UpdateRowCommands);
    connect(model_.get(), &QAbstractItemModel::modelReset, this, &TQuillonForm::UpdateRowCommands);
    // A summary no longer describes a list that changed.
    connect(model_.get(), &QAbstractItemModel::rowsRemoved, this,
            &TQuillonForm::UpdateSummaryPanel);
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this,
            &TQuillonForm::UpdateSummaryPanel);
    connect(model_.get(), &QAbstractItemModel::modelReset, this, &TQuillonForm::UpdateSummaryPanel);

    // Logging off or shutting down stops a run without asking, as a signal
    // does: encoders killed, their files removed, before the session ends.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            if (!engine_.RunActive()) return;
            quitting_ = true;
            engine_.Stop();
        });
    }
}

// ---- Window operations ------------------------------------------------------

void TQuillonForm::RunActiveChanged(bool active) {
    SetControlsEnabled(!active);
}

void TQuillonForm::SetControlsEnabled(bool value) {
    // The list stays enabled during a run, so that it scrolls and follows
    // the run; the commands that would change it follow the core's table.
    UpdateRowCommands();
    if (!value) {
        ui_->BatchPanel->clear();
        ui_->BatchPanel->show();
        batchAnnouncer_->RunStarted();
        // A batch left alone must not stop because the machine went to sleep.
        inhibitor_->Acquire();
    } else {
        inhibitor_->Release();
    }
    SetBusy(false);
    if (value) {
        if (overrideCursorSet_) {
            QApplication::restoreOverrideCursor();
            overrideCursorSet_ = false;
        }
        ui_->ProgressBar->hide();
        ui_->StatusPanel1->clear();
    } else {
        if (!overrideCursorSet_) {
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            overrideCursorSet_ = true;
        }
        ui_->ProgressBar->show();
    }
}

void TQuillonForm::JobStarted(int row, const Message& status) {
    // The list follows the run: the job started last is in sight.
    ui_->ListView->scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
    UpdateBatchView();
    ui_->StatusPanel1->setText(MessageText(status));
}

void TQuillonForm::ProgressChanged(int percent) {
    SetProgressPosition(percent);
}

void TQuillonForm::RunHeld(const Message& failure) {
    // The box opens once the core's tick has returned; closing it lets the
    // run go on. The row's reason goes under the fixed words.
    QMetaObject::invokeMethod(
        this,
        [this, failure] {
            if (!quitting_) ShowBox(MessageText(failure).toStdString(), ReasonText(failure.reason));
            engine_.Acknowledge();
        },
        Qt::QueuedConnection);
}

void TQuillonForm::RunEnding(const RunSummary& summary) {
    // Before any end box: a user who is away hears of the end now.
    endNotice_->HideProgress();
    NotifyRunEnded(summary.converted + summary.warned, summary.failed);
}

void TQuillonForm::RunEnded(const RunSummary&, const Message* endMessage) {
    UpdateSummaryPanel();
    // The run's last words are told at once, however soon after the last.
    if (ui_->BatchPanel->isVisibleTo(this)) batchAnnouncer_->Changed(true);
    UpdateRowCommands();
    // A question about the run has no reason left: it closes, and the end
    // box opens alone.
    if (runQuestion_) runQuestion_->done(QMessageBox::No);
    if (!endMessage || quitting_) return;
    // After the core's call has returned, over the window in its final state.
    QMetaObject::invokeMethod(
        this,
        [this, message = *endMessage] {
            if (quitting_) return;
            if (message.kind == MessageKind::WhenDoneCountdown) {
                CountDown(message);
                return;
            }
            ShowBox(MessageText(message).toStdString(),
                    message.reason.Empty() ? QString() : ReasonText(message.reason));
        },
        Qt::QueuedConnection);
}

void TQuillonForm::UpdateSummaryPanel() {
    if (engine_.RunActive()) return;
    const std::optional<RunSummary> summary = engine_.ShownSummary();
    ui_->BatchPanel->setText(summary ? SummaryLabel(*summary) : QString());
    ui_->BatchPanel->setVisible(summary.has_value());
}

bool TQuillonForm::ConvertEnabled() const {
    // The button's own state, whatever its parents are.
    return !ui_->ConvertToolButton->testAttribute(Qt::WA_ForceDisabled);
}

void TQuillonForm::ShowMessage(const Message& message) {
    ShowBox(MessageText(message).toStdString(), QString());
}

void TQuillonForm::ShowBox(const std::string& text, const QString& detail) {
    CentredMessageBox box(this);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(QString::fromUtf8(kTitle));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (!detail.isEmpty()) box.setInformativeText(detail);
    box.setStandardButtons(QMessageBox::Ok);
    // A user at work in another program is not pulled away from it: the box
    // waits behind, and the taskbar and the notification say it is there.
    // Not activating on show is not enough: window managers (openbox) give a
    // new dialog the focus all the same. So the box takes no focus until the
    // user comes back to Quillon; then it takes the keys as any box does.
    // Within Quillon (another of its windows active) the box opens as usual.
    bool heldBack = false;
    if (!isActiveWindow() && QGuiApplication::applicationState() != Qt::ApplicationActive) {
        heldBack = true;
        box.setAttribute(Qt::WA_ShowWithoutActivating);
        box.setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
        connect(qApp, &QGuiApplication::focusWindowChanged, &box,
                [&box, &heldBack](QWindow* focus) {
                    // The user came back to one of Quillon's windows.
                    if (!heldBack || !focus || focus == box.windowHandle()) return;
                    heldBack = false;
                    // On the platform window: changing the dialog's own
                    // flags would hide it, which ends its exec().
                    if (QWindow* window = box.windowHandle()) {
                        window->setFlags(window->flags() & ~Qt::WindowDoesNotAcceptFocus);
                    }
                    box.activateWindow();
                });
    }
    box.exec();
}

bool TQuillonForm::AskYesNo(const QString& question) {
    CentredMessageBox box(this);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QString::fromUtf8(kTitle));
    box.setTextFormat(Qt::PlainText);
    box.setText(question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (askingAboutRun_) runQuestion_ = &box;
    return box.exec() == QMessageBox::Yes;
}

bool TQuillonForm::AskAboutRun(const Message& question) {
    const QScopedValueRollback<bool> asking(askingAboutRun_, true);
    const bool yes = AskYesNo(MessageText(question));
    // A run that ended while the question was open took its reason with it.
    return yes && engine_.RunActive();
}

int TQuillonForm::ProgressPosition() const {
    return progressValue_;
}

// The bar's range as the engine knows it; showing busy does not change it.
int TQuillonForm::ProgressMin() const {
    return 0;
}

int TQuillonForm::ProgressMax() const {
    return 100;
}

void TQuillonForm::SetProgressPosition(int position) {
    progressValue_ = position;
    if (busyShown_ || ui_->ProgressBar->value() == position) return;
    // The bar would repaint itself at once for each step it shows; held, it
    // is painted with the rest of the window, once for all that changed.
    ui_->ProgressBar->setUpdatesEnabled(false);
    ui_->ProgressBar->setValue(position);
    ui_->ProgressBar->setUpdatesEnabled(true);
}

void TQuillonForm::SetTimerEnabled(bool enabled) {
    ticker_.SetTimerEnabled(enabled);
}

bool TQuillonForm::TimerEnabled() const {
    return ticker_.TimerEnabled();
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
    return engine_.Current().direction;
}

AspectChoice TQuillonForm::Aspect() const {
    return engine_.Current().aspect;
}

std::string TQuillonForm::DecimalSeparator() const {
    return QLocale::system().decimalPoint().toStdString();
}

void TQuillonForm::WatchEncoderExit(std::intptr_t handle) {
    ticker_.Watch(handle);
}

void TQuillonForm::StopWatchingEncoderExit(std::intptr_t handle) {
    ticker_.StopWatching(handle);
}

void TQuillonForm::LogRun(const std::string& line) {
    qCInfo(lcRun).noquote() << QString::fromStdString(line);
}

void TQuillonForm::RequestTick() {
    ticker_.RequestTick();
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
    opener_->Open(url);
}

void TQuillonForm::OpenFolder(const QUrl& url) {
    opener_->Open(url);
}

void TQuillonForm::OpenFile(const QUrl& url) {
    opener_->Open(url);
}

void TQuillonForm::OpenFailed(const QUrl& url, const QString& reason) {
    const QString what =
        url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    qCWarning(lcRun).noquote() << QStringLiteral("cannot open %1: %2").arg(what, reason);
    ShowBox(tr("Can't open \"%1\": %2.").arg(what, reason).toStdString(), QString());
}

bool TQuillonForm::FormCloseQuery() const {
    return !engine_.RunActive();
}

QMenu* TQuillonForm::createPopupMenu() {
    return nullptr;
}

void TQuillonForm::closeEvent(QCloseEvent* event) {
    // During a run, whichever way the close comes, the user says whether
    // the run stops; Yes stops it the way Stop does.
    if (!quitting_) {
        if (const std::optional<Message> question = engine_.QuitQuestion()) {
            if (!AskAboutRun(*question)) {
                event->ignore();
                return;
            }
            quitting_ = true;
            engine_.Stop();
        }
    }
    SaveWindowState();
    QMainWindow::closeEvent(event);
}

void TQuillonForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A new font or style changes what fits under the toolbar images. The
    // form may report a change while it is still being built.
    const bool built = ui_ && ui_->ConvertToolButton;
    if (built && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        FitCaptions();
    }
}

bool TQuillonForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ui_->ListView->viewport()) return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Resize: {
            const auto* resize = static_cast<QResizeEvent*>(event);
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

namespace {
// Where the window keeps its own look between starts (QSettings, beside the
// core's choices).
constexpr const char* kGeometryKey = "WindowGeometry";
constexpr const char* kColumnsKey = "ListColumns";
}  // namespace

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

// ---- Handlers ---------------------------------------------------------------------

void TQuillonForm::AddToolButtonClick() {
    const std::vector<FileFilter> offered = engine_.OpenFilters();
    QStringList filters;
    for (const FileFilter& filter : offered) {
        QString name;
        switch (filter.kind) {
            case FilterKind::AviVideos:
                name = tr("AVI Videos (*.avi)");
                break;
            case FilterKind::Mpeg4Videos:
                name = tr("MPEG4 Videos (*.mp4)");
                break;
            case FilterKind::Mpeg12Videos:
                name = tr("MPEG1/2 Videos (*.mpeg)");
                break;
            case FilterKind::WmvVideos:
                name = tr("WMV Videos (*.wmv)");
                break;
            case FilterKind::AllFiles:
                // "*": on Linux "*.*" would hide names without a dot.
                name = tr("All Files (*)");
                break;
        }
        filters.append(name);
    }
    AddPaths(ChooseVideoFiles(filters, QString::fromStdString(offered.front().extensions.front()),
                              openFilterIndex_));
}

void TQuillonForm::AddFolder1Click() {
    const QString folder = ChooseVideoFolder(QString::fromStdString(engine_.FolderName()));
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
    engine_.Add(std::move(native));
    if (!addSteps_.isActive()) RunAddStep();
}

void TQuillonForm::RunAddStep() {
    const AddProgress progress = engine_.AddStep(addStepBudget_);
    if (!progress.finished) {
        Message adding{MessageKind::Adding};
        adding.done = progress.done;
        adding.total = progress.total;
        ui_->StatusPanel1->setText(MessageText(adding));
        addSteps_.start();
        return;
    }
    if (!engine_.RunActive()) ui_->StatusPanel1->clear();
    // What could not be added is said once, after the add.
    if (const std::optional<Message> refused = engine_.TakeRefusals()) ShowMessage(*refused);
    if (progress.startRequested) ConvertToolButtonClick();
}

bool TQuillonForm::NotifyRunEnded(int converted, int failed) {
    return endNotice_->RunEnded(converted, failed);
}

void TQuillonForm::OpenOutputFolder1Click() {
    OpenFolder(QUrl::fromLocalFile(QString::fromStdString(engine_.FolderName())));
}

void TQuillonForm::UpdateRowCommands() {
    const Availability on = engine_.Available();
    const auto follow = [&on](Command command, std::initializer_list<QWidget*> widgets,
                              std::initializer_list<QAction*> actions) {
        for (QWidget* widget : widgets) widget->setEnabled(on(command));
        for (QAction* action : actions) action->setEnabled(on(command));
    };
    follow(Command::Add, {ui_->AddToolButton}, {ui_->AddFile1, ui_->AddFolder1});
    follow(Command::Remove, {ui_->DeleteToolButton}, {ui_->RemoveFile1});
    follow(Command::RemoveAll, {}, {ui_->RemoveAllFiles1});
    follow(Command::RemoveConverted, {}, {ui_->RemoveConverted1});
    follow(Command::Start, {ui_->ConvertToolButton}, {ui_->StartConversion1});
    follow(Command::Stop, {ui_->StopToolButton}, {ui_->StopConversion1});
    follow(Command::Direction, {ui_->AVItoWMVRadioButton, ui_->WMVtoAVIRadioButton},
           {ui_->ConvertAVItoWMV1, ui_->ConvertWMVtoAVI1});
    follow(Command::OnExists, {}, {ui_->OnExistsRename1, ui_->OnExistsSkip1});
    follow(Command::Quality, {},
           {ui_->QualityHighest1, ui_->QualityBalanced1, ui_->QualitySmallest1});
    follow(Command::Simultaneous, {},
           {ui_->Simultaneous1, ui_->Simultaneous2, ui_->Simultaneous4, ui_->SimultaneousCores});
    follow(Command::OpenOutputFolder, {}, {ui_->OpenOutputFolder1});
    follow(Command::EncoderOutput, {}, {ui_->EncoderOutput1});
    follow(Command::PlayOutput, {}, {ui_->PlayOutput1});
    follow(Command::ShowInFolder, {}, {ui_->ShowInFolder1});
}

void TQuillonForm::EncoderOutput1Click() {
    const int selected = engine_.Videos().Selected();
    if (selected < 0) return;
    const VideoRow& row = engine_.Videos().Row(selected);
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
    encoderOutput_->setWindowTitle(
        tr("Encoder Output - %1")
            .arg(QString::fromStdString(FileNamePart(row.source, kNativePathStyle))));
    // The encoder ends its progress reports with a carriage return alone.
    QString tail = QString::fromStdString(row.encoderText);
    tail.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString reason =
        row.reason.Empty() ? QString() : ReasonText(row.reason) + QStringLiteral("\n\n");
    encoderOutput_->findChild<QPlainTextEdit*>()->setPlainText(
        reason + QString::fromStdString(row.encoderCommand) + QStringLiteral("\n\n") + tail);
    encoderOutput_->show();
    encoderOutput_->raise();
}

void TQuillonForm::SetBusy(bool busy) {
    if (busy == busyShown_) return;
    busyShown_ = busy;
    // A bar with an empty range shows the platform's busy animation.
    ui_->ProgressBar->setRange(0, busy ? 0 : 100);
    if (!busy) ui_->ProgressBar->setValue(progressValue_);
}

void TQuillonForm::UpdateBatchView() {
    if (!engine_.RunActive()) return;
    const ConversionEngine::BatchView view = engine_.View();
    SetBusy(view.busy);
    // Between two jobs (no label) what is shown stays.
    if (!view.label.empty()) {
        const QString text = BatchLabel(engine_.Batch());
        if (ui_->BatchPanel->text() != text) {
            ui_->BatchPanel->setText(text);
            batchAnnouncer_->Changed();
        }
        endNotice_->ShowProgress(view.fraction);
    }
    // A change held back is told once its time has come.
    batchAnnouncer_->Tick();
}

void TQuillonForm::SetAnnounceInterval(std::chrono::milliseconds interval) {
    batchAnnouncer_->SetInterval(interval);
}

void TQuillonForm::TellScreenReader(QWidget* panel) {
    TellNameChanged(panel);
}

void TQuillonForm::DeleteToolButtonClick() {
    std::vector<int> rows;
    for (const QModelIndex& index : ui_->ListView->selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (const std::optional<Message> answer = engine_.Remove(std::move(rows))) {
        ShowMessage(*answer);
    }
}

void TQuillonForm::RemoveAllFiles1Click() {
    engine_.RemoveAll();
}

void TQuillonForm::RemoveConverted1Click() {
    engine_.RemoveConverted();
}

void TQuillonForm::PlayOutput1Click() {
    const int selected = engine_.Videos().Selected();
    if (!engine_.AvailableFor(selected)(Command::PlayOutput)) return;
    OpenFile(QUrl::fromLocalFile(QString::fromStdString(engine_.Videos().Row(selected).output)));
}

void TQuillonForm::ShowChoices() {
    const Choices& choices = engine_.Current();
    (choices.direction == ConvertDirection::WmvToAvi ? ui_->WMVtoAVIRadioButton
                                                     : ui_->AVItoWMVRadioButton)
        ->setChecked(true);
    SyncDirectionMarks();
    QAction* const aspect = choices.aspect == AspectChoice::Ratio4x3     ? ui_->RatioMenuItem1
                            : choices.aspect == AspectChoice::Ratio16x10 ? ui_->RatioMenuItem2
                            : choices.aspect == AspectChoice::Ratio16x9  ? ui_->RatioMenuItem3
                                                                         : ui_->NoChangeMenuItem;
    for (QAction* item :
         {ui_->NoChangeMenuItem, ui_->RatioMenuItem1, ui_->RatioMenuItem2, ui_->RatioMenuItem3}) {
        item->setChecked(item == aspect);
    }
    ApplyQuality(choices.quality);
    ApplySimultaneous(engine_.SimultaneousChoice());
    ui_->KeepGoing1->setChecked(choices.keepGoing);
    ui_->KeepSourceDates1->setChecked(choices.keepSourceDates);
    ui_->OnExistsRename1->setChecked(choices.onExists == OnExists::Rename);
    ui_->OnExistsSkip1->setChecked(choices.onExists == OnExists::Skip);
    ui_->RememberList1->setChecked(engine_.RememberList());
}

void TQuillonForm::ShowInFolder1Click() {
    const int selected = engine_.Videos().Selected();
    if (!engine_.AvailableFor(selected)(Command::ShowInFolder)) return;
    OpenFolder(QUrl::fromLocalFile(
        QFileInfo(QString::fromStdString(engine_.Videos().Row(selected).output)).absolutePath()));
}

void TQuillonForm::ListViewDoubleClick(const QModelIndex& index) {
    if (!index.isValid() || !engine_.AvailableFor(index.row())(Command::PlayOutput)) return;
    engine_.Select(index.row());
    PlayOutput1Click();
}

void TQuillonForm::KeepGoing1Click(bool checked) {
    engine_.SetKeepGoing(checked);
}

void TQuillonForm::KeepSourceDates1Click(bool checked) {
    engine_.SetKeepSourceDates(checked);
}

void TQuillonForm::RememberList1Click(bool checked) {
    engine_.SetRememberList(checked);
    ui_->RememberList1->setChecked(engine_.RememberList());
}

void TQuillonForm::OnExistsMenuItemClick(QAction* chosen) {
    // Refused during a run: a run's rows share one rule. The marks show
    // the rule in force either way.
    engine_.SetOnExists(chosen == ui_->OnExistsSkip1 ? OnExists::Skip : OnExists::Rename);
    ShowChoices();
}

void TQuillonForm::WhenDoneMenuItemClick(QAction* chosen) {
    const WhenDone action = chosen == ui_->WhenDoneQuit1       ? WhenDone::Quit
                            : chosen == ui_->WhenDoneSuspend1  ? WhenDone::Suspend
                            : chosen == ui_->WhenDonePowerOff1 ? WhenDone::PowerOff
                                                               : WhenDone::Nothing;
    engine_.SetWhenDone(action);
    const std::pair<QAction*, WhenDone> marks[] = {{ui_->WhenDoneNothing1, WhenDone::Nothing},
                                                   {ui_->WhenDoneQuit1, WhenDone::Quit},
                                                   {ui_->WhenDoneSuspend1, WhenDone::Suspend},
                                                   {ui_->WhenDonePowerOff1, WhenDone::PowerOff}};
    for (const auto& [item, mark] : marks) item->setChecked(engine_.Current().whenDone == mark);
}

void TQuillonForm::CountDown(const Message& countdown) {
    CentredMessageBox box(this);
    box.setObjectName(QStringLiteral("WhenDoneBox"));
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(QString::fromUtf8(kTitle));
    box.setTextFormat(Qt::PlainText);
    box.setStandardButtons(QMessageBox::Cancel);
    Message shown = countdown;
    shown.total = static_cast<std::size_t>(countdownSeconds_);
    box.setText(MessageText(shown));
    QTimer tick;
    tick.setInterval(1000);
    bool ended = false;
    connect(&tick, &QTimer::timeout, &box, [&] {
        if (--shown.total == 0) {
            ended = true;
            box.done(QMessageBox::Ok);
            return;
        }
        box.setText(MessageText(shown));
    });
    tick.start();
    box.exec();
    if (ended) RunWhenDone(countdown.action);
}

void TQuillonForm::RunWhenDone(WhenDone action) {
    if (action == WhenDone::Quit) {
        close();
        return;
    }
    power_->Run(action);
}

void TQuillonForm::RestoreList() {
    const ConversionEngine::Restored restored = engine_.Restore();
    if (restored.status) ui_->StatusPanel1->setText(MessageText(*restored.status));
    if (restored.problem) {
        qCWarning(lcRun).noquote() << QString::fromStdString(EnglishText(*restored.problem));
        // After the start has finished, over the window.
        QMetaObject::invokeMethod(
            this, [this, problem = *restored.problem] { ShowMessage(problem); },
            Qt::QueuedConnection);
    }
}

void TQuillonForm::QualityMenuItemClick(QAction* chosen) {
    const OutputQuality quality = chosen == ui_->QualityBalanced1   ? OutputQuality::Balanced
                                  : chosen == ui_->QualitySmallest1 ? OutputQuality::Smallest
                                                                    : OutputQuality::Highest;
    ApplyQuality(quality);
}

bool TQuillonForm::ApplyQuality(OutputQuality quality) {
    // A run's outputs share one quality: the core refuses it during a run.
    const bool applied = engine_.SetQuality(quality);
    const OutputQuality marking = engine_.Current().quality;
    ui_->QualityHighest1->setChecked(marking == OutputQuality::Highest);
    ui_->QualityBalanced1->setChecked(marking == OutputQuality::Balanced);
    ui_->QualitySmallest1->setChecked(marking == OutputQuality::Smallest);
    return applied;
}

void TQuillonForm::ConvertToolButtonClick() {
    // During an add the core keeps the click, and the add's end brings it back.
    const CommandResult ready = engine_.ReadyToStart();
    if (ready.message) ShowMessage(*ready.message);
    if (!ready.done) return;
    std::string folder = engine_.FolderName();
    if (!SelectFolder(MessageText(Message{MessageKind::FolderTitle}).toStdString(), folder)) return;
    const CommandResult started = engine_.Start(folder);
    if (started.message) ShowMessage(*started.message);
}

void TQuillonForm::StopConversion1Click() {
    // Minutes of work on the video in progress are not thrown away on one
    // stray key press; the run goes on while the question is open.
    if (engine_.StopNeedsConfirmation() && !AskAboutRun(Message{MessageKind::StopQuestion})) {
        return;
    }
    engine_.Stop();
}

void TQuillonForm::SimultaneousMenuItemClick(QAction* chosen) {
    const int choice = chosen == ui_->Simultaneous2       ? 2
                       : chosen == ui_->Simultaneous4     ? 4
                       : chosen == ui_->SimultaneousCores ? 0
                                                          : 1;
    ApplySimultaneous(choice);
}

bool TQuillonForm::ApplySimultaneous(int choice) {
    // Refused during a run (the menu is disabled then); the marks stay as they were.
    const bool applied = engine_.SetSimultaneousChoice(choice);
    const int marking = engine_.SimultaneousChoice();
    QAction* const marked = marking == 2                               ? ui_->Simultaneous2
                            : marking == 4                             ? ui_->Simultaneous4
                            : marking == ConversionEngine::kOnePerCore ? ui_->SimultaneousCores
                                                                       : ui_->Simultaneous1;
    for (QAction* item :
         {ui_->Simultaneous1, ui_->Simultaneous2, ui_->Simultaneous4, ui_->SimultaneousCores}) {
        item->setChecked(item == marked);
    }
    return applied;
}

void TQuillonForm::EndProgram() {
    // Encoders killed and their files removed now, whatever is open.
    engine_.Stop();
    // Not quit(): that asks the windows to close, which a run (or a box
    // open inside one) refuses. exit() leaves every event loop.
    QCoreApplication::exit(0);
}

void TQuillonForm::AVItoWMVRadioButtonClick(bool checked) {
    // Both buttons report each change; the one that became checked acts.
    if (!checked) return;
    const ConvertDirection chosen = ui_->WMVtoAVIRadioButton->isChecked()
                                        ? ConvertDirection::WmvToAvi
                                        : ConvertDirection::AviToWmv;
    // A switch empties the list: a list with videos is not emptied unasked.
    if (const std::optional<Message> question = engine_.DirectionQuestion(chosen)) {
        if (!AskYesNo(MessageText(*question))) {
            ShowChoices();
            return;
        }
    }
    engine_.SetDirection(chosen);
    UpdateSummaryPanel();
    SyncDirectionMarks();
}

void TQuillonForm::ConvertAVItoWMV1Click() {
    ui_->AVItoWMVRadioButton->setChecked(true);
    // Triggering a checkable item flipped its own mark; the radio buttons decide.
    SyncDirectionMarks();
}

void TQuillonForm::ConvertWMVtoAVI1Click() {
    ui_->WMVtoAVIRadioButton->setChecked(true);
    SyncDirectionMarks();
}

void TQuillonForm::NoChangeMenuItemClick(QObject* sender) {
    auto* chosen = qobject_cast<QAction*>(sender);
    if (!chosen) return;
    chosen->setChecked(true);
    for (QAction* item :
         {ui_->NoChangeMenuItem, ui_->RatioMenuItem1, ui_->RatioMenuItem2, ui_->RatioMenuItem3}) {
        if (item != chosen && item->isChecked()) item->setChecked(false);
    }
    engine_.SetAspect(chosen == ui_->RatioMenuItem1   ? AspectChoice::Ratio4x3
                      : chosen == ui_->RatioMenuItem2 ? AspectChoice::Ratio16x10
                      : chosen == ui_->RatioMenuItem3 ? AspectChoice::Ratio16x9
                                                      : AspectChoice::NoChange);
}

void TQuillonForm::Exit1Click() {
    close();
}

void TQuillonForm::About1Click() {
    if (aboutProbe_) return;  // already asking
    const QString encoder = QString::fromStdString(engine_.FindEncoder());
    if (encoder.isEmpty()) {
        ShowAbout(encoder, {});
        return;
    }
    // The encoder says its version itself; the window answers meanwhile.
    auto* probe = new QProcess(this);
    aboutProbe_ = probe;
    probe->setProgram(encoder);
    probe->setArguments({QStringLiteral("-hide_banner"), QStringLiteral("-version")});
    probe->setStandardInputFile(QProcess::nullDevice());
    probe->setProcessChannelMode(QProcess::SeparateChannels);
    const auto done = [this, probe, encoder] {
        if (aboutProbe_ != probe) return;
        aboutProbe_ = nullptr;
        const QString text = probe->state() == QProcess::NotRunning
                                 ? QString::fromLocal8Bit(probe->readAllStandardOutput())
                                 : QString();
        probe->kill();
        probe->deleteLater();
        ShowAbout(encoder, text);
    };
    connect(probe, &QProcess::finished, this, done);
    connect(probe, &QProcess::errorOccurred, this, done);
    QTimer::singleShot(3000, probe, done);
    probe->start();
}

void TQuillonForm::ShowAbout(const QString& encoderPath, const QString& versionText) {
    const EncoderFound found{QDir::toNativeSeparators(encoderPath).toStdString(),
                             EncoderVersion(versionText.toStdString())};
    ShowBox(AboutText(found), QString());
}

void TQuillonForm::QuillonHomePage1Click() {
    OpenHomePage(QUrl(QStringLiteral("http://") + QString::fromUtf8(kProductAddress)));
}

void TQuillonForm::SyncDirectionMarks() {
    ui_->ConvertWMVtoAVI1->setChecked(ui_->WMVtoAVIRadioButton->isChecked());
    ui_->ConvertAVItoWMV1->setChecked(ui_->AVItoWMVRadioButton->isChecked());
}

// ---- Selection ------------------------------------------------------------------

void TQuillonForm::ViewSelectionChanged() {
    // While the view catches up with a change of the rows, the engine's
    // selection is already right.
    if (mirroringSelection_ || model_->Changing()) return;
    // The engine's selected row is the one a row's own commands act on:
    // the current row when it is selected, or else the first selected.
    const QItemSelectionModel* selection = ui_->ListView->selectionModel();
    const QModelIndexList selected = selection->selectedRows();
    int row = selected.isEmpty() ? -1 : selected.first().row();
    if (selection->isRowSelected(selection->currentIndex().row(), QModelIndex())) {
        row = selection->currentIndex().row();
    }
    // The view keeps its own selection of several rows meanwhile.
    const QScopedValueRollback<bool> guard(mirroringSelection_, true);
    engine_.Select(row);
}

void TQuillonForm::EngineSelectionChanged(int index) {
    // The engine follows the view: the view already shows it.
    if (mirroringSelection_) return;
    const QScopedValueRollback<bool> guard(mirroringSelection_, true);
    QItemSelectionModel* selection = ui_->ListView->selectionModel();
    if (index < 0) {
        selection->clearSelection();
        return;
    }
    const QModelIndex row = model_->index(index, 0);
    selection->setCurrentIndex(row,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ui_->ListView->scrollTo(row);
}

}  // namespace quillon
