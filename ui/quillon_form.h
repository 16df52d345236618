#pragma once

// Quillon's main window.
//
// Pieces: the Designer form (quillon_form.ui: toolbar, list view, status
// panels, menus), the conversion engine that this window owns for the life
// of the program, the list model that shows the engine's rows, the 100 ms
// Timer, and the encoder exit watch (encoder_exit_watch.h) on the running
// encoder's exit handle.
//
// Data flow: the toolbar and menu handlers call the core's commands and show
// what they answer; the core reports what happens through the
// quillon::Window events implemented here, and each command's availability
// comes from the core's table. Row changes come back through the list
// model, selection in both directions. A run is driven by the Timer's ticks
// (engine.Tick), plus one extra tick as soon as an encoder's exit watch
// reports, so a finished job is noticed at once. The core never waits on
// this window: a box it asks for (a failure the run holds on, the end of a
// run) opens once the core's call has returned, and closing it answers.

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "box_queue.h"
#include "conversion_engine.h"
#include "poll_ticker.h"
#include "qsettings_store.h"
#include "status_bar.h"
#include "version_probe.h"
#include "window.h"
#include "words/product.h"

class QAction;
class QCloseEvent;
class QShowEvent;
class QMessageBox;
class QDialog;
class QEvent;
class QMenu;
class QMimeData;
class QModelIndex;
class QRadioButton;

namespace Ui {
class TQuillonForm;
}

namespace quillon {

class DesktopOpener;
class PowerAction;
class RunEndNotice;
class SleepInhibitor;
class StatusAnnouncer;
class VideoListModel;

class TQuillonForm : public QMainWindow, public Window {
    Q_OBJECT

public:
    // Caption of the window and of every message box.
    static constexpr const char* kTitle = kProductName;

    // executablePath: the program whose folder is searched for the encoder
    // (default: this program); searchPath: where else to look, with the
    // syntax of PATH (default: PATH).
    explicit TQuillonForm(QWidget* parent = nullptr, const QString& executablePath = {},
                          const QString& searchPath = {});
    ~TQuillonForm() override;
    TQuillonForm(const TQuillonForm&) = delete;
    TQuillonForm& operator=(const TQuillonForm&) = delete;

    // The clapperboard icon of the program.
    static QIcon ProgramIcon();

    // The About box text: seven lines separated by CR LF.
    static std::string AboutText(const EncoderFound& encoder, const std::string& guide);

    // Whether the window may close now without asking: not while a run is
    // active (closing then asks whether to stop it).
    bool FormCloseQuery() const;

    // No context menu: its only entry would hide the toolbar, and with it
    // the only Convert button.
    QMenu* createPopupMenu() override;

    // Ends the program the orderly way when the session or a signal asks:
    // a run is stopped first (its encoders killed, their files removed).
    void EndProgram();

    // Brings back the list kept from the last session (when Remember the
    // List is on): the status bar says how many videos came back, and a
    // kept list that could not be read is set aside and a box says so.
    // Called once at start, before the files named on the command line.
    void RestoreList();

    // Adds videos as if chosen in the open dialog, in order: each file goes
    // through the engine's add; a folder adds its videos (AddFolder). Used
    // for the files named on the command line and for drops.
    void AddVideos(const QStringList& paths, AddedAs as = AddedAs::Chosen);
    // Adds the videos directly inside folder whose extension is one of the
    // direction's video types, sorted by name (the engine's rule); with
    // FolderDepth::Tree those of its subfolders too, each output going to
    // its source's place under the output folder.
    void AddFolder(const QString& folder, FolderDepth depth = FolderDepth::Flat);
    // Watches again the folder watched when the program last ended, as the
    // settings keep it; a box says why when it cannot. Called once at
    // start, after the kept list and the files named on the command line.
    void ResumeWatch();

    // The action for a run's end, and how long its countdown lasts (tests
    // shorten it).
    PowerAction& Power() { return *power_; }
    void SetCountdownSeconds(int seconds) { countdownSeconds_ = seconds; }
    // How long a watched folder's new file must stay unchanged before it
    // converts (tests shorten it).
    void SetWatchSettle(std::chrono::milliseconds settle) { watchSettle_ = settle; }

    // How long one step of an add may take before the window answers
    // again (tests shorten it).
    void SetAddStepBudget(std::chrono::milliseconds budget) { addStepBudget_ = budget; }

    // How often at most the batch panel's changes are told to a screen
    // reader during a run (the run's end always is; tests lengthen it).
    void SetAnnounceInterval(std::chrono::milliseconds interval);

    ConversionEngine& Engine() { return engine_; }
    // Keeps the machine awake while a run is active.
    SleepInhibitor& Inhibitor() { return *inhibitor_; }
    const ConversionEngine& Engine() const { return engine_; }

    // A run is active exactly while the Convert button is disabled.
    bool ConvertEnabled() const;
    int ProgressPosition() const;
    bool TimerEnabled() const;
    ConvertDirection Direction() const;
    AspectChoice Aspect() const;
    // The words of a message of the core, as this window shows them.
    static QString MessageText(const Message& message);
    static QString ReasonText(const Reason& reason);
    // The batch label during a run ("3 of 12 · about 2 min left"; empty
    // between two jobs) and the last run's summary after it.
    static QString BatchLabel(const ConversionRun::BatchStatus& status);
    static QString SummaryLabel(const RunSummary& summary);

    // Window
    void SetTimerEnabled(bool enabled) override;
    std::string DecimalSeparator() const override;
    void WatchEncoderExit(std::intptr_t handle) override;
    void StopWatchingEncoderExit(std::intptr_t handle) override;
    void LogRun(const std::string& line) override;
    void RequestTick() override;
    void RunActiveChanged(bool active) override;
    void JobStarted(int row, const Message& status) override;
    void RowEnded(int row) override;
    void ProgressChanged(int percent) override;
    void RunHeld(const Message& failure) override;
    void RunEnding(const RunSummary& summary) override;
    void RunEnded(const RunSummary& summary, const Message* endMessage) override;
    void WatchChanged() override;
    void WatchProblem(const Message& problem) override;

    // Lets the user choose a folder, starting at folder. Returns true and
    // replaces folder with the chosen path, or returns false and leaves it.
    virtual bool SelectFolder(const std::string& title, std::string& folder);

protected:
    // Asks for video files to add, in the order the user chose them.
    // filterIndex (0-based) picks the filter shown first and receives the one
    // the user ended with. The dialog opens in startFolder (empty: where
    // it likes). Empty: cancelled.
    virtual QStringList ChooseVideoFiles(const QStringList& filters, const QString& defaultSuffix,
                                         int& filterIndex, const QString& startFolder);
    // Asks for a folder whose videos to add, starting at start, with the
    // chooser's title. Empty: cancelled.
    virtual QString ChooseVideoFolder(const QString& start, const QString& title);
    // Tells assistive technology that a status panel now reads otherwise.
    virtual void TellScreenReader(QWidget* panel);
    // A box with an OK button: text, and below it detail when there is one.
    virtual void ShowBox(const std::string& text, const QString& detail);
    // A message of the core in a box, at once when no other box is open,
    // else in its turn; text the same way.
    void ShowMessage(const Message& message);
    void ShowText(const QString& text);
    // Asks a question with Yes and No, No the default; true for Yes.
    virtual bool AskYesNo(const QString& question);
    // Asks a question of the core's before a command goes ahead: No when
    // another box is open. One that only a run gives a reason for (aboutRun)
    // closes itself when the run ends by itself first, and its answer is No.
    bool Ask(const Message& question, bool aboutRun);
    // Shows a web page in the user's browser.
    virtual void OpenHomePage(const QUrl& url);
    // Shows a local folder in the desktop's file manager.
    virtual void OpenFolder(const QUrl& url);
    // Opens a local file with the desktop's program for it (a player).
    virtual void OpenFile(const QUrl& url);
    // Something could not be opened: a box says what, and why.
    void OpenFailed(const QUrl& url, const QString& reason);

    void closeEvent(QCloseEvent* event) override;
    // The first show lets the boxes that waited for the window open.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Drops on the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectHandlers();
    void GroupExclusiveChoices();

    // Handlers.
    void AddToolButtonClick();
    void AddFolder1Click();
    void AddFolderTree1Click();
    void WatchFolder1Click();
    void StopWatching1Click();
    void OpenOutputFolder1Click();
    void DeleteToolButtonClick();
    void RemoveAllFiles1Click();
    void RemoveConverted1Click();
    void ConvertAgain1Click();
    // The rows selected in the list.
    std::vector<int> SelectedRows() const;
    void PlayOutput1Click();
    void ShowInFolder1Click();
    void ListViewDoubleClick(const QModelIndex& index);
    void KeepGoing1Click(bool checked);
    void KeepSourceDates1Click(bool checked);
    void RememberList1Click(bool checked);
    void WhenDoneMenuItemClick(QAction* chosen);
    // The countdown before the action chosen for a run's end: a box that
    // counts down each second, with Cancel. At its end, the action runs.
    void CountDown(const Message& countdown);
    void RunWhenDone(WhenDone action);
    void OnExistsMenuItemClick(QAction* chosen);
    void QualityMenuItemClick(QAction* chosen);
    void ConvertToolButtonClick();
    void StopConversion1Click();
    void SimultaneousMenuItemClick(QAction* chosen);
    void AVItoWMVRadioButtonClick(bool checked);
    void ConvertAVItoWMV1Click();
    void ConvertWMVtoAVI1Click();
    void NoChangeMenuItemClick(QObject* sender);
    void Exit1Click();
    void About1Click();
    void QuillonHomePage1Click();

    // A direction's button and menu item. A switch over the directions, so
    // that one added to the core without its controls here is flagged.
    struct DirectionControls {
        QRadioButton* button = nullptr;
        QAction* item = nullptr;
    };
    DirectionControls DirectionControlsOf(ConvertDirection direction) const;
    // The menu items of each choice, with the value each stands for.
    std::vector<std::pair<QAction*, AspectChoice>> AspectItems() const;
    std::vector<std::pair<QAction*, OutputQuality>> QualityItems() const;
    std::vector<std::pair<QAction*, int>> SimultaneousItems() const;
    std::vector<std::pair<QAction*, OnExists>> OnExistsItems() const;
    std::vector<std::pair<QAction*, WhenDone>> WhenDoneItems() const;
    // The menus and buttons show the choices in force.
    void ShowChoices();
    // The batch panel shows the last run's summary while it describes the list.
    void UpdateSummaryPanel();
    // Adds paths through the engine; what could not be added goes to the log.
    // A large add runs in steps (RunAddStep) between which the window
    // answers, with its progress in the status bar.
    void AddPaths(const QStringList& paths, AddedAs as = AddedAs::Chosen,
                  FolderDepth depth = FolderDepth::Flat);
    void RunAddStep();

    // Every command's widgets follow the core's table of what is available.
    void UpdateRowCommands();
    // The run's look: the busy cursor and the bar during a run.
    void SetControlsEnabled(bool value);
    // The status bar as the window model has it now.
    void ShowStatus();
    // A box of the window model's queue; answered (Yes: true) once closed.
    void Post(BoxKind kind, const Message& message, const QString& detail = {},
              std::function<void(bool)> answered = {});
    // Opens the boxes whose turn has come, one after the other.
    void OpenBoxes();
    void SetProgressPosition(int position);
    void EncoderOutput1Click();
    // The batch label, the busy bar and the taskbar's progress follow the run.
    void UpdateBatchView();
    void SetBusy(bool busy);
    // The local files and folders of a drag, when the list takes them now.
    QStringList DroppablePaths(const QMimeData* mime) const;

    // Selection between the view and the engine.
    void ViewSelectionChanged();
    void EngineSelectionChanged(int index);
    // Gives the toolbar captions the largest font up to the window's own in
    // which all of them fit their buttons.
    void FitCaptions();
    // The toolbar buttons' tooltips name their shortcuts.
    void SetToolTips();
    // The window's size and place and the list's column widths, kept
    // between starts.
    void RestoreWindowState();
    void SaveWindowState();
    // The width the list gains or loses goes to the file name and output
    // columns, in proportion to their widths.
    void ShareListWidth(int oldWidth, int newWidth);
    // The About box, once the encoder found has said its version (or has
    // failed to within a few seconds): polled, never waited for.
    void PollAbout();
    void ShowAbout();

    std::unique_ptr<Ui::TQuillonForm> ui_;
    // Declared before the engine, so that it outlives it: the engine stops
    // its watches up to its very end.
    PollTicker ticker_{[this](PollTicker::Source) {
                           engine_.Tick();
                           UpdateBatchView();
                       },
                       this};
    QSettingsStore settings_;
    ConversionEngine engine_{*this};
    // What the status bar shows, and the boxes and questions in their turn.
    StatusBarModel statusBar_{engine_};
    BoxQueue boxes_;
    struct BoxReply {
        QString detail;                      // under the box's words
        std::function<void(bool)> answered;  // after it closed
        QString text;                        // words of the window's own, when not a message's
    };
    std::map<int, BoxReply> boxReplies_;
    std::unique_ptr<VideoListModel> model_;
    RunEndNotice* endNotice_ = nullptr;    // owned by this window as its Qt parent
    DesktopOpener* opener_ = nullptr;      // the same
    SleepInhibitor* inhibitor_ = nullptr;  // the same
    PowerAction* power_ = nullptr;         // the same
    std::unique_ptr<StatusAnnouncer> batchAnnouncer_;
    int countdownSeconds_ = kWhenDoneSeconds;
    std::chrono::milliseconds watchSettle_ = WatchRequest{}.settle;
    QDialog* encoderOutput_ = nullptr;  // made on first use; a child of this window
    int progressValue_ = 0;             // the bar's position, kept while it shows busy
    bool busyShown_ = false;
    int openFilterIndex_ = 0;
    bool overrideCursorSet_ = false;
    bool mirroringSelection_ = false;
    // The window is closing because the user said so during a run, or the
    // session ends: the run's boxes are not shown any more.
    bool quitting_ = false;
    // The question about the run that is open now, closed when the run ends.
    QPointer<QMessageBox> runQuestion_;
    bool askingAboutRun_ = false;
    // The encoder asked for its version for the About box.
    VersionProbe aboutProbe_;
    QTimer aboutPoll_;
    // The next step of an add under way, as soon as the event loop is free.
    QTimer addSteps_;
    // Short enough a step that the window never seems to hang; what a step
    // added is shown before the next one starts.
    std::chrono::milliseconds addStepBudget_{100};
};

}  // namespace quillon
