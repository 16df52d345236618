#pragma once

// The core as its front ends see it: commands named for what they do, the
// user's choices with a guard on each, one table of what is available now,
// and what a front end shows of the list and the run. Every rule lives
// here; the Qt window, the Win32 window and quillon-cli only show what the
// core reports and pass the user's commands in.
//
// Nothing here waits for the user or dispatches a front end's events:
// commands answer with values (a Message when there is something to say),
// and the run reports through Window. A front end asks for the output
// folder itself (ReadyToStart, then Start with the folder chosen), shows a
// failure the run holds on and answers with Acknowledge, and drives the run
// with its poll tick (Tick). Everything runs on one thread; encoders are
// child processes.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "choices/choices.h"
#include "choices/direction.h"
#include "choices/settings.h"
#include "kept/list_keeper.h"
#include "list/add_session.h"
#include "list/video_folder.h"
#include "list/video_list.h"
#include "list/video_queue.h"
#include "run/conversion_run.h"
#include "watch/watched_folder.h"
#include "window.h"
#include "words/message.h"

namespace quillon {

// What a front end asks to watch.
struct WatchRequest {
    std::string folder;        // the folder watched (absolute)
    std::string outputFolder;  // where its videos' outputs go (made when missing)
    // Its subfolders too, those made while watching included; each output
    // goes to its source's place under outputFolder.
    bool recursive = false;
    // How long a file must stay unchanged (and, on Linux, closed) to be whole.
    std::chrono::milliseconds settle{std::chrono::seconds(5)};
    // Where the record of what was converted is kept; empty: in the user's
    // state folder, a file for each folder (watch/watch_plan.h).
    std::string recordFile;
};

// A watch under way, as a window may show it.
struct WatchView {
    std::string folder;
    std::string outputFolder;
    bool recursive = false;
    std::chrono::milliseconds settle{0};
    std::string recordFile;         // empty: not kept
    std::size_t folderWatches = 0;  // the system's watches it holds
};

// Every command and option a front end offers.
enum class Command {
    Add,
    Remove,
    RemoveAll,
    RemoveConverted,
    ConvertAgain,
    Start,
    Stop,
    Direction,
    Aspect,
    Quality,
    Simultaneous,
    KeepGoing,
    WhenDone,
    KeepSourceDates,
    OnExists,
    EncoderOutput,     // the selected row failed or came out short: why
    PlayOutput,        // the selected row has its output
    ShowInFolder,      // the same: the output's folder
    OpenOutputFolder,  // any row has its output
    WatchFolder,       // no watch is on: Watch a Folder
    StopWatching,      // a watch is on
};
inline constexpr std::size_t kCommandCount = static_cast<std::size_t>(Command::StopWatching) + 1;

// Which commands are available now.
class Availability {
public:
    bool operator()(Command command) const { return on_[static_cast<std::size_t>(command)]; }
    void Set(Command command, bool on) { on_[static_cast<std::size_t>(command)] = on; }

private:
    std::array<bool, kCommandCount> on_{};
};

// What came of a command that may or may not go ahead.
struct CommandResult {
    bool done = false;
    std::optional<Message> message;  // what to tell the user, if anything
};

class ConversionEngine {
public:
    static constexpr int kMaxSimultaneous = 64;
    static constexpr int kOnePerCore = quillon::kOnePerCore;
    static constexpr std::chrono::milliseconds kHangTimeout = ConversionRun::kHangTimeout;
    static constexpr std::chrono::seconds kAskBeforeStopAfter = ConversionRun::kAskBeforeStopAfter;

    explicit ConversionEngine(Window& window);
    ~ConversionEngine();
    ConversionEngine(const ConversionEngine&) = delete;
    ConversionEngine& operator=(const ConversionEngine&) = delete;

    // Start values. executablePath is the running program's file: the encoder
    // is looked for in its folder, then (where the platform does so) in the
    // folders of encoderSearchPath, which has the syntax of PATH.
    void Open(const std::string& executablePath, const std::string& encoderSearchPath);
    // The program ends: every still-running encoder dies and what it was
    // writing goes. Nothing more is reported.
    void Close();

    // ---- The list -----------------------------------------------------------
    const VideoList& Videos() const { return queue_.Videos(); }
    void SetVideoListObserver(VideoListObserver* observer);
    void Select(int row);
    // Adds files and folders, as the open dialog, a drop, the command line
    // or Add Folder give them, in order: a file is added (or found already
    // listed); a folder adds the videos of the direction directly inside
    // it, sorted by name. Anything else is refused with its reason. Paths
    // named when the program starts come AddedAs::Named, under stricter
    // rules (list/add_session.h). The add goes on in steps (AddStep), which
    // the front end runs until finished.
    // With FolderDepth::Tree a folder adds the videos of its whole tree, each
    // row with its place below the folder (VideoRow::place), so that a run
    // mirrors the tree under the output folder.
    void Add(std::vector<std::string> paths, AddedAs as = AddedAs::Chosen,
             FolderDepth depth = FolderDepth::Flat);
    AddProgress AddStep(std::chrono::steady_clock::duration budget);
    bool Adding() const { return queue_.Adding(); }
    // The paths the adds refused since the last call, as one message
    // (MessageKind::PathsNotAdded); nothing when none was.
    std::optional<Message> TakeRefusals();
    // A whole add at once, with what became of each path (the command line,
    // tests): the same steps, run to the end.
    std::vector<AddedPath> AddPaths(const std::vector<std::string>& paths,
                                    FolderDepth depth = FolderDepth::Flat);
    AddedPath AddVideo(const std::string& path);
    // Removes the selected row; with rows but none selected, says so.
    std::optional<Message> Remove();
    // Removes the rows chosen in the view (any order). One row goes as
    // Remove's does; after several, the row now in the first one's place is
    // selected. With rows but none given, says so.
    std::optional<Message> Remove(std::vector<int> rows);
    void RemoveAll();
    // Removes the rows whose video the last run converted (warned ones too)
    // or skipped because its output is there, so that the list holds only
    // what is left to do. How many went.
    int RemoveConverted();
    // Puts the rows given (done ones: converted, warned or skipped) back to
    // waiting, so that the next Convert converts them again; the others are
    // left as they are. How many went back.
    int ConvertAgain(const std::vector<int>& rows);

    // ---- The run ------------------------------------------------------------
    // Whether a run can start: done when the front end should ask for the
    // output folder now; otherwise the message says why not (none: nothing
    // to convert, or an add is under way and the run starts when it ends:
    // AddProgress::startRequested).
    CommandResult ReadyToStart();
    // Starts a run into folder. Not done: the message says why (none:
    // nothing to convert).
    CommandResult Start(const std::string& folder);
    void Stop();
    // The user has seen the failure the run holds on (Window::RunHeld).
    void Acknowledge();
    // One poll tick: the front end's timer, an encoder's exit, a tick asked for.
    void Tick();
    bool RunActive() const { return run_.Active(); }
    bool Held() const { return run_.Held(); }
    // A stop would throw away work of more than a few seconds: ask first
    // (MessageKind::StopQuestion).
    bool StopNeedsConfirmation() const { return run_.StopNeedsConfirmation(); }
    // What to ask before a Stop (MessageKind::StopQuestion), when it needs
    // asking; nothing when the run may stop at once.
    std::optional<Message> StopQuestion() const;
    // Closing the window during a run stops it: always asked first
    // (MessageKind::QuitQuestion). Nothing to ask when no run is active.
    std::optional<Message> QuitQuestion() const;

    // ---- Watched folders --------------------------------------------------------
    // Starts watching request.folder: what is in it and not converted
    // before (the record), then each new video of the direction once its
    // copy is whole, is added to the list (a row marked fromWatch, with its
    // place below the folder when recursive) and converted into the output
    // folder, each once; a video converted is recorded, so that no later
    // start converts it again, and one replaced by another file of its name
    // is converted again (to a numbered name). The watch's videos convert in
    // runs of their own (ConversionRun::Rows::FromWatch): one starts when
    // none is under way, and takes the videos that are ready while it runs;
    // a run the user started goes first. Several folders may be watched into
    // one output folder: a request with another output folder ends the
    // watches before. The watch is kept with the settings (ResumeWatch).
    // Not done: the message (MessageKind::WatchFailed) says why: the
    // folder, the system's limit of watches (ReasonKind::WatchLimit), a
    // record that cannot be read (ReasonKind::SeenRecordUnreadable, never
    // written over).
    CommandResult StartWatch(const WatchRequest& request);
    // Ends every watch; what is converting goes on to its end. Forgotten in
    // the settings too.
    void StopWatch();
    // Starts the watch kept with the settings (a window calls it once at its
    // start, after UseSettings and Restore). Not done and no message: none
    // was kept.
    CommandResult ResumeWatch();
    bool Watching() const { return !watches_.empty(); }
    std::vector<WatchView> Watches() const;
    // The status line while watching (MessageKind::Watching, the first
    // folder); nothing when no watch is on.
    std::optional<Message> WatchStatus() const;
    // What a front end with nothing else to do may wait on before its next
    // Tick (FolderWatch::WaitHandle), one a folder. A Tick is still due
    // within WatchPollPeriod, for the files that settle.
    std::vector<std::intptr_t> WatchWaitHandles() const;
    static constexpr std::chrono::milliseconds kWatchPollPeriod{100};

    // ---- The list kept between starts -----------------------------------------
    // What the start brought back: a window shows status in its status bar
    // (MessageKind::ListRestored) and problem in a box
    // (MessageKind::KeptListSetAside).
    struct Restored {
        int rows = 0;
        std::optional<Message> status;
        std::optional<Message> problem;
    };
    // Brings back the list kept in the user's state folder (see
    // ListKeeper), and keeps the list there from now on: a window calls it
    // once at its start, after UseSettings and before it adds the files of
    // its command line. With Remember the List off, the kept list is
    // deleted and nothing comes back. An engine that never calls it (the
    // command line, a test) keeps nothing.
    Restored Restore();
    // Remember the List: off deletes the kept list and writes nothing more;
    // on keeps the list again from now on.
    bool SetRememberList(bool remember);
    bool RememberList() const { return rememberList_; }

    // ---- Choices, each refused when it cannot change now ---------------------
    // Takes the stored choices and keeps every change in store from now on.
    void UseSettings(SettingsStore* store);
    // The folder the open dialog starts in: where files were last picked
    // in it, this start or an earlier one (kept with the settings); empty
    // when there is none yet or it is gone.
    std::string OpenDialogFolder() const;
    // Files were picked in the open dialog: its folder is remembered.
    void OpenDialogChose(const std::vector<std::string>& paths);
    // Takes choices that come from elsewhere than a store: quillon-cli's
    // command line.
    void UseChoices(const StoredChoices& stored);
    const Choices& Current() const { return choices_; }
    // The videos listed are of one direction: a change empties the list.
    bool SetDirection(ConvertDirection direction);
    // A switch to direction would empty a list that holds videos: ask first
    // (MessageKind::SwitchDirectionQuestion). Nothing to ask otherwise.
    std::optional<Message> DirectionQuestion(ConvertDirection direction) const;
    bool SetAspect(AspectChoice aspect);
    bool SetQuality(OutputQuality quality);
    bool SetOnExists(OnExists onExists);
    bool SetKeepGoing(bool keepGoing);
    // What to do when a run ends by itself: any time, also during a run.
    // Never stored: every start begins with Nothing. With an action chosen,
    // a run does not hold on failures, and its end brings a countdown
    // (MessageKind::WhenDoneCountdown) instead of the end box.
    bool SetWhenDone(WhenDone whenDone);
    bool SetKeepSourceDates(bool keep);
    // How many jobs may run at once (1 to kMaxSimultaneous).
    bool SetSimultaneous(int count);
    // The user's choice: 1, 2, 4, or kOnePerCore; anything else is taken as 1.
    bool SetSimultaneousChoice(int choice);
    int SimultaneousChoice() const { return simultaneousChoice_; }

    // What is available now (the selected row's commands for that row).
    Availability Available() const;
    Availability AvailableFor(int row) const;
    // The open dialog's filters for the direction in force.
    const std::vector<FileFilter>& OpenFilters() const {
        return ProfileOf(choices_.direction).openFilters;
    }
    // The type the open dialog gives a name typed without one: the first
    // filter's first.
    std::string OpenDefaultExtension() const {
        const std::vector<FileFilter>& filters = OpenFilters();
        return filters.empty() || filters.front().extensions.empty()
                   ? std::string()
                   : filters.front().extensions.front();
    }

    // ---- What a front end shows ---------------------------------------------
    // What a front end shows of the whole batch during a run: the label
    // ("3 of 12 · about 2 min left"; empty between two jobs, when the last
    // one shown stays), the fraction of the bytes done (0 to 1), and whether
    // a bar should show busy (one job at a time, and it shows no progress).
    struct BatchView {
        std::string label;
        double fraction = 0;
        bool busy = false;
    };
    BatchView View() const;
    ConversionRun::BatchStatus Batch() const { return run_.Batch(); }
    RunSummary Summary() const { return run_.Summary(); }
    // The last run's summary while it still describes the list: nothing
    // during a run, before the first, and once the list or the direction
    // changed. SummaryLabel: its line in English.
    std::optional<RunSummary> ShownSummary() const;
    std::string SummaryLabel() const;
    bool ProducedOutput() const { return run_.ProducedOutput(); }
    int JobsInProgress() const { return run_.JobsInProgress(); }
    int JobsFinished() const { return run_.JobsFinished(); }

    // The jobs a run into folder would start, without starting anything:
    // each row's source, its output name (as free now) and the encoder
    // command (with the final name where the run would use a temporary one).
    struct PlannedJob {
        int row = -1;
        std::string source;
        std::string output;  // empty: skipped, or no free name
        std::string commandLine;
        std::vector<std::string> arguments;
    };
    std::vector<PlannedJob> Plan(const std::string& folder);

    // Where the folder choosers open: the folder of the last video added, or
    // the last output folder.
    const std::string& FolderName() const { return queue_.LastFolder(); }
    // The folder of the program, with its separator.
    const std::string& AppPath() const { return appPath_; }
    // The user guide (words/product.h): the first of its places that is
    // there, or the last, where an install puts it, when none is.
    std::string UserGuide() const;
    // Looks for the encoder, next to the program and then on the search
    // path, and keeps where it is (EncoderPath); false when there is none.
    bool LocateEncoder();
    const std::string& EncoderPath() const { return encoderPath_; }
    // The encoder a run would use now, looked for the way a run looks for
    // it (during a run: the one it uses); empty when there is none.
    std::string FindEncoder();
    // The job started last, while the run keeps it.
    const ConversionJob* LastJob() const { return run_.LastJob(); }
    // The name the running job of row is to get.
    std::string PlannedOutput(int row) const { return run_.PlannedOutput(row); }
    // The output path for source in the output folder, for the direction in force.
    std::string MakeOutputFileName(const std::string& source) const;

    static std::vector<int> StartOrder(const std::vector<std::uint64_t>& sourceBytes,
                                       int simultaneous) {
        return ConversionRun::StartOrder(sourceBytes, simultaneous);
    }

    // Test knobs: the clock that spaces the kept list's writes, how many
    // writes were made, and the file it is kept in (empty before Restore).
    void SetKeptListClock(ListKeeper::ClockFn clock) { keeper_.SetClock(std::move(clock)); }
    int KeptListWrites() const { return keeper_.Writes(); }
    const std::string& KeptListFile() const { return keeper_.File(); }

    // Test knobs: the hang watchdog's time, and when a stop asks first.
    void SetHangTimeout(std::chrono::milliseconds timeout) { run_.SetHangTimeout(timeout); }
    void SetAskBeforeStopAfter(std::chrono::milliseconds after) {
        run_.SetAskBeforeStopAfter(after);
    }

private:
    // After whatever may have changed the list: while it has changes to
    // write, the poll tick runs (it writes them, at most once a second);
    // once written, the tick stops unless the run still needs it.
    void KeepUp();
    // The watch's part of a tick: what each folder has ready goes to the list
    // and to a run (conversion_engine_watch.cpp).
    void TickWatches();
    void TakeReady(std::size_t watch, const std::string& path);
    // A watched folder that is gone ends its watch, and says so.
    void EndWatchesOfFoldersGone();
    // A watch that stopped working (WatchedFolder::Broken) ends, and says why.
    void EndWatchesBroken();
    void ConvertWatched();
    void WatchRowEnded(int row);
    // Before a run the user starts while watching: the watched videos not
    // done (stopped, failed) go back to the watch, which converts them into
    // its own folder. Whether any other video is left for the user's run.
    bool HandBackWatchedRows();
    void TellWatchProblem(const Message& problem);
    CommandResult WatchFailure(const std::string& folder, Reason reason);

    struct Watch {
        WatchRequest request;
        std::unique_ptr<WatchedFolder> folder;
        bool limitTold = false;
    };
    // What Watch's record could not be written: it ends, and says why.
    void WatchCannotRecord(std::vector<Watch>& list, std::vector<Watch>::iterator watch,
                           const std::string& error);

    Window& window_;
    Choices choices_;
    int simultaneousChoice_ = 1;
    SettingsStore* store_ = nullptr;
    std::string openFolder_;
    VideoQueue queue_;
    ConversionRun run_;
    std::string appPath_;
    std::string searchPath_;
    std::string encoderPath_;
    bool summaryValid_ = false;  // the last run's summary describes the list
    bool startAfterAdd_ = false;
    ListKeeper keeper_;
    bool rememberList_ = true;
    bool keeperTicks_ = false;  // the poll tick runs for the kept list or a watch
    std::vector<Watch> watches_;
    // Watches ended while videos they offered may still convert: each such
    // video is recorded by its watch when it ends, and a folder watched again
    // meanwhile takes its watch back, offers and all. Dropped once no run
    // is active.
    std::vector<Watch> retiredWatches_;
    // A Convert chosen while the watch's run started (the folder chooser was
    // open): the user's run starts into this folder once the watch's ends.
    std::optional<std::string> startAfterWatchRun_;
    // The sources the watch has made ready and that wait for a run, in the
    // order they became ready; and those to convert again once the run
    // converting them now is done with them (replaced meanwhile).
    std::vector<std::string> watchReady_;
    std::set<std::string> watchAgain_;
    std::vector<std::string> watchAgainDue_;  // their run is done with them
    std::chrono::steady_clock::time_point lastWatchPoll_{};
    std::optional<MessageKind> watchStartProblem_;  // told already, until a run starts
};

}  // namespace quillon
