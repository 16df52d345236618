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
#include "form_internal.h"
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

}  // namespace

TQuillonForm::TQuillonForm(QWidget* parent, const QString& executablePath,
                           const QString& searchPath)
    : QMainWindow(parent), ui_(std::make_unique<Ui::TQuillonForm>()) {
    EnsureResources();
    InstallAccessibility();
    ui_->setupUi(this);
    setWindowTitle(QString::fromUtf8(kTitle));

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
    // The status bar is as tall as its tallest piece, the bar, whether the
    // bar shows or not: it neither jumps between runs nor squeezes a line
    // of text.
    ui_->StatusPanel->setFixedHeight(
        std::max({18, fontMetrics().height() + 8, ui_->ProgressBar->sizeHint().height() + 4}));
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
    ui_->ListView->addActions({ui_->PlayOutput1, ui_->ShowInFolder1, ui_->EncoderOutput1,
                               ui_->ConvertAgain1, separator, ui_->RemoveFile1});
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

    GroupExclusiveChoices();
    ConnectHandlers();
    connect(&aboutPoll_, &QTimer::timeout, this, &TQuillonForm::PollAbout);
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
    // The home page is the user guide shipped with the program: the caption says where.
    ui_->QuillonHomePage1->setText(tr("&HomePage - ") +
                                   QString::fromStdString(engine_.UserGuide()));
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

std::string TQuillonForm::AboutText(const EncoderFound& encoder, const std::string& guide) {
    return quillon::AboutText(encoder, guide,
                              [](const char* text) { return tr(text).toStdString(); });
}

void TQuillonForm::ConnectHandlers() {
    connect(ui_->AddToolButton, &QToolButton::clicked, this, &TQuillonForm::AddToolButtonClick);
    connect(ui_->AddFile1, &QAction::triggered, this, &TQuillonForm::AddToolButtonClick);
    connect(ui_->AddFolder1, &QAction::triggered, this, &TQuillonForm::AddFolder1Click);
    connect(ui_->AddFolderTree1, &QAction::triggered, this, &TQuillonForm::AddFolderTree1Click);
    connect(ui_->WatchFolder1, &QAction::triggered, this, &TQuillonForm::WatchFolder1Click);
    connect(ui_->StopWatching1, &QAction::triggered, this, &TQuillonForm::StopWatching1Click);
    connect(ui_->OpenOutputFolder1, &QAction::triggered, this,
            &TQuillonForm::OpenOutputFolder1Click);
    connect(ui_->EncoderOutput1, &QAction::triggered, this, &TQuillonForm::EncoderOutput1Click);
    connect(ui_->DeleteToolButton, &QToolButton::clicked, this,
            &TQuillonForm::DeleteToolButtonClick);
    connect(ui_->RemoveFile1, &QAction::triggered, this, &TQuillonForm::DeleteToolButtonClick);
    connect(ui_->RemoveAllFiles1, &QAction::triggered, this, &TQuillonForm::RemoveAllFiles1Click);
    connect(ui_->RemoveConverted1, &QAction::triggered, this, &TQuillonForm::RemoveConverted1Click);
    connect(ui_->ConvertAgain1, &QAction::triggered, this, &TQuillonForm::ConvertAgain1Click);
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

bool TQuillonForm::ConvertEnabled() const {
    // The button's own state, whatever its parents are.
    return !ui_->ConvertToolButton->testAttribute(Qt::WA_ForceDisabled);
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
            if (!Ask(*question, true)) {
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

void TQuillonForm::UpdateRowCommands() {
    const Availability on = engine_.Available();
    const auto follow = [&on](Command command, std::initializer_list<QWidget*> widgets,
                              std::initializer_list<QAction*> actions) {
        for (QWidget* widget : widgets) widget->setEnabled(on(command));
        for (QAction* action : actions) action->setEnabled(on(command));
    };
    follow(Command::Add, {ui_->AddToolButton},
           {ui_->AddFile1, ui_->AddFolder1, ui_->AddFolderTree1});
    follow(Command::WatchFolder, {}, {ui_->WatchFolder1});
    follow(Command::StopWatching, {}, {ui_->StopWatching1});
    follow(Command::Remove, {ui_->DeleteToolButton}, {ui_->RemoveFile1});
    follow(Command::RemoveAll, {}, {ui_->RemoveAllFiles1});
    follow(Command::RemoveConverted, {}, {ui_->RemoveConverted1});
    follow(Command::ConvertAgain, {}, {ui_->ConvertAgain1});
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
    const std::optional<Message> question = engine_.StopQuestion();
    if (question && !Ask(*question, true)) return;
    engine_.Stop();
}

void TQuillonForm::EndProgram() {
    // Encoders killed and their files removed now, whatever is open.
    engine_.Stop();
    // Not quit(): that asks the windows to close, which a run (or a box
    // open inside one) refuses. exit() leaves every event loop.
    QCoreApplication::exit(0);
}

void TQuillonForm::Exit1Click() {
    close();
}

void TQuillonForm::QuillonHomePage1Click() {
    OpenHomePage(QUrl::fromLocalFile(
        QDir::fromNativeSeparators(QString::fromStdString(engine_.UserGuide()))));
}

}  // namespace quillon
