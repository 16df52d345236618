#pragma once

// Quillon's main window on Windows: plain Win32 and the common controls.
//
// Pieces: the toolbar strip (Add Video, Remove Video, the two direction
// radio buttons, Convert, Stop), the list (a virtual ListView in report
// view whose rows are read from the engine when drawn), the status bar
// (status text, progress bar, batch label) and the menus of quillon.rc.
// The window owns the conversion engine for the life of the program.
//
// Data flow: commands (menu items, toolbar buttons, accelerators, drops,
// files on the command line) call the engine; the engine reports through
// the quillon::Window events implemented here, and row changes come back
// through the video list's observer. What each command offers now is the
// engine's table (Available); the window only shows it. A run is driven by
// a 100 ms SetTimer tick plus an immediate tick posted when an encoder's
// process handle is signalled (a thread-pool wait per running encoder) or
// when the engine asks for one. An add runs in steps on a timer of its own,
// so that the window answers during an add of many thousand files. What the
// status bar says, how a row looks and which box opens when are the window
// model's decisions (window_model/): the window puts them in its words and
// draws them. Boxes the engine's events call for wait in the model's queue
// and open once the engine's call has returned, one at a time and none
// before the window is shown. Closing the window during a run asks first;
// logging off stops a run without asking. A question about the run closes
// by itself when the run ends first.
//
// The code is split by concern: quillon_window.cpp (creation, messages,
// the run's clock), window_layout.cpp (controls, layout, DPI),
// window_list.cpp (the list and its rows), window_commands.cpp (commands,
// choices, adds), window_run.cpp (the run's events, the status bar, the
// questions about a run), window_dialogs.cpp (boxes, choosers, the shell,
// About), window_state.cpp (the placement, the columns and the list kept
// between starts), window_watch.cpp (the watched folder),
// window_when_done.cpp (the countdown and the action after
// a run) and window_words.cpp (its words: the window model's, from the
// translations' catalogue).

#include <windows.h>

#include <shobjidl.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "box_queue.h"
#include "conversion_engine.h"
#include "countdown.h"
#include "list/video_list.h"
#include "registry_store.h"
#include "run/announce_throttle.h"
#include "status_bar.h"
#include "version_probe.h"
#include "window.h"

namespace quillon::win32 {

class QuillonWindow : public Window, private VideoListObserver {
public:
    // Caption of the window and of every message box.
    static constexpr const wchar_t* kTitle = L"Quillon";
    // Where the choices are kept between starts, under HKEY_CURRENT_USER
    // (see RegistryStore).
    static constexpr const wchar_t* kSettingsKey = L"Software\\Quillon";

    struct Options {
        // The program whose folder holds the encoder (default: this program).
        std::wstring executablePath;
        // The settings key under HKEY_CURRENT_USER (tests use their own).
        std::wstring settingsKey = kSettingsKey;
        // Whether closing the window ends the message loop (the program's
        // window does; a test's does not).
        bool quitOnDestroy = false;
        // How long one step of an add may run before the window takes its
        // messages again.
        std::chrono::milliseconds addStepBudget{100};
        // How long a watched folder's new file must stay unchanged before it
        // converts.
        std::chrono::milliseconds watchSettle = WatchRequest{}.settle;
    };

    explicit QuillonWindow(Options options);
    ~QuillonWindow() override;
    QuillonWindow(const QuillonWindow&) = delete;
    QuillonWindow& operator=(const QuillonWindow&) = delete;

    // Makes the window and shows it as showCommand says (SW_HIDE: not shown).
    // Separate from the constructor, so that a subclass's hooks are in force.
    bool Create(int showCommand);
    HWND Handle() const { return hwnd_; }
    // A control of the window by its number (resource.h); the progress bar
    // lives inside the status bar, the toolbar's tips (IDC_TOOLTIPS) over it.
    HWND Control(int id) const;

    ConversionEngine& Engine() { return engine_; }
    const ConversionEngine& Engine() const { return engine_; }

    // Brings back the list kept from the last session (the program calls it
    // once, after Create and before the command line's files): its rows,
    // "Restored 12 videos from the last session" in the status bar, and a
    // box, once the window is up, when the kept list had to be set aside.
    void RestoreList();

    // Adds files and folders named on the command line or dropped, as whole
    // paths (relative ones against the current folder), through the engine.
    void AddVideos(const std::vector<std::wstring>& paths, AddedAs as = AddedAs::Chosen);

    // Watches again the folder watched when the program last ended, as the
    // registry keeps it; a box says why when it cannot. The program calls it
    // once, after RestoreList and the command line's files.
    void ResumeWatch();

    // What the message loop does with a message before dispatching it: the
    // accelerators (Esc, Ctrl+O, Ctrl+Enter) and the Encoder Output dialog's keys. True when
    // the message has been handled.
    bool PreTranslate(MSG& message);
    // The program's message loop; returns the exit code.
    int RunMessageLoop();
    // Dispatches every message waiting now, as the loop would.
    void ProcessMessages();

    // Whether the run's 100 ms tick is on.
    bool TimerEnabled() const { return timerEnabled_; }

    // The Encoder Output dialog, once shown (nullptr before).
    HWND EncoderOutputDialog() const { return encoderOutput_; }

    // The When Done countdown box while it counts (nullptr otherwise), and
    // how many seconds it counts from (tests shorten it).
    HWND WhenDoneBox() const { return whenDoneBox_; }
    void SetCountdownSeconds(int seconds) { countdownSeconds_ = seconds > 0 ? seconds : 1; }
    // How often the batch's changes are told to a screen reader, for tests.
    void SetAnnounceInterval(std::chrono::milliseconds interval) {
        batchAnnounce_ = AnnounceThrottle(interval);
    }

    // ---- Window ---------------------------------------------------------------
    void SetTimerEnabled(bool enabled) override;
    void WatchEncoderExit(std::intptr_t handle) override;
    void StopWatchingEncoderExit(std::intptr_t handle) override;
    void RequestTick() override;
    void LogRun(const std::string& line) override;
    std::string DecimalSeparator() const override;
    void RunActiveChanged(bool active) override;
    void JobStarted(int row, const Message& status) override;
    void ProgressChanged(int percent) override;
    void RowEnded(int row) override;
    void RunHeld(const Message& failure) override;
    void RunEnding(const RunSummary& summary) override;
    void RunEnded(const RunSummary& summary, const Message* endMessage) override;
    void WatchChanged() override;
    void WatchProblem(const Message& problem) override;

protected:
    // The boxes, the dialogs and the shell, which tests replace with answers.
    // A box with OK (text in UTF-8).
    virtual void ShowMessage(const std::string& text);
    // The open dialog, several files at once; filters in GetOpenFileNameW's
    // form, filterIndex (1-based) in and out; it opens in startFolder
    // (empty: where it likes). Empty: cancelled.
    virtual std::vector<std::wstring> ChooseVideoFiles(const std::wstring& filters,
                                                       const std::wstring& defaultExtension,
                                                       DWORD& filterIndex,
                                                       const std::wstring& startFolder);
    // A folder chooser opening at start. Empty: cancelled.
    virtual std::wstring ChooseFolder(const std::wstring& title, const std::wstring& start);
    // Opens a file, a folder or a web page with the shell; returns what
    // ShellExecuteW returned (32 or less: it failed, and why).
    virtual INT_PTR OpenInShell(const std::wstring& target);
    // Asks a question with Yes and No, No the default; true for Yes. A
    // question about the run (CloseRunQuestion) is the box owned by the
    // window with a No button.
    virtual bool AskYesNo(const std::wstring& question);
    // Asks for attention on the taskbar when the window is not in front;
    // returns whether it did.
    virtual bool FlashIfInBackground();
    // Tells screen readers that a part of the status bar says something new.
    virtual void TellScreenReader(int part);

private:
    // What the window does with a box of the queue: its words, when they
    // are not the message's alone, and what closing it means.
    struct BoxReply {
        std::string text;
        bool acknowledges = false;  // closing it lets a held run go on
    };

    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK EncoderOutputProcedure(HWND dialog, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void ShowContextMenu(LPARAM lParam);
    void RunTick();

    // Boxes (window_dialogs.cpp), through the queue. Post: one to open in
    // its turn, once the engine's call has returned. Tell: the answer to a
    // command, at once when no other box is open, else in its turn. Ask: a
    // question the user's command asks now, or not at all (false).
    void Post(BoxKind kind, const Message& message, std::string text = {},
              bool acknowledges = false);
    void OpenBoxes();
    void OpenBoxesLater();
    void Tell(const std::string& text);
    bool Ask(const Message& question, bool aboutRun);
    // Closing during a run: asks, and Yes stops the run. False: stay open.
    bool MayClose();

    // Layout and DPI (window_layout.cpp).
    void CreateControls();
    void ApplyDpi(UINT dpi);
    int Scale(int pixels) const;
    // The window's size around a client area of this size (with the menu bar).
    SIZE FrameSize(int clientWidth, int clientHeight) const;
    // The toolbar strip's width, from its left edge to the right of Stop.
    int ToolbarWidth() const;
    void Layout();
    void LayoutStatusBar();
    void StretchLastColumn();

    // The list (window_list.cpp).
    LRESULT HandleNotify(const NMHDR& header);
    void RowsInserted(int first, int last) override;
    void RowRemoved(int index) override;
    void RowChanged(int index) override;
    void RowsCleared() override;
    void SelectionChanged(int index) override;
    void ShowRowCount();

    // Commands (window_commands.cpp).
    void Command(int id);
    void AddVideoClick();
    void AddFolderClick(FolderDepth depth);
    void AddPaths(const std::vector<std::wstring>& paths, AddedAs as = AddedAs::Chosen,
                  FolderDepth depth = FolderDepth::Flat);
    // Watch a Folder: the folder to watch, then the output folder with
    // Convert's chooser, then the core watches (window_watch.cpp).
    void WatchFolderClick();
    // Every row selected in the list, in order.
    std::vector<int> SelectedRows() const;
    void RunAddStep();
    void ConvertClick();
    void StopClick();
    void ChooseDirection(ConvertDirection direction);
    // The choices in force, as the window model marks them, on the radio
    // buttons and menus.
    void ShowChoices();
    // Every command's menu item and button as the engine's table says.
    void UpdateCommands();
    void EnableCommand(int id, bool enabled);
    void ShowRunState(bool running);
    // The status bar as the window model has it now, in the window's words.
    void ShowStatus();
    // A tick of the run: the status bar, the taskbar's progress, and the
    // batch's change told once it is due.
    void UpdateBatchView();
    // The machine stays awake while a run is active.
    void KeepAwake(bool awake);
    void SetBusy(bool busy);
    void SetTaskbarProgress(TBPFLAG state, double fraction);
    void SetPartText(int part, const std::wstring& text);
    int TextWidth(const std::wstring& text) const;
    // The status text, or its short form when the whole does not fit, and
    // shortened in the middle when even that does not.
    void ShowStatusText();
    // Answers the question about the run that is open with No: the run has
    // ended and taken its reason.
    void CloseRunQuestion();

    // Dialogs and the shell (window_dialogs.cpp).
    // The selected row's output, or its folder, with the shell.
    void OpenSelectedOutput(bool folder);
    // Opens target with the shell; a box says so when it cannot.
    void Open(const std::wstring& target);
    void ShowEncoderOutput();
    // About names the encoder found and the version it tells, asked of it
    // without waiting: the box opens when it answers, or after a bound.
    void AboutClick();
    void AboutProbeTick();

    // When Done (window_when_done.cpp): the countdown after a run that ended
    // by itself with an action chosen, a modeless box with Cancel counting
    // down once a second, then the action. It opens in its turn in the
    // queue; once open it leaves the window and its boxes alone.
    static INT_PTR CALLBACK CountdownProcedure(HWND dialog, UINT message, WPARAM wParam,
                                               LPARAM lParam);
    void OpenCountdown(const Message& countdown);
    void CountdownTick();
    std::wstring CountdownText() const;
    // Closes the box without the action (Cancel, or the user started a run).
    void CloseCountdown();
    void RunWhenDone(WhenDone action);

    // The window's placement and the list's columns (window_state.cpp).
    void RestoreWindowState(int showCommand);
    void SaveWindowState();

    Options options_;
    HWND hwnd_ = nullptr;
    HMENU menu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HWND list_ = nullptr;
    HWND statusBar_ = nullptr;
    HWND progress_ = nullptr;
    HWND tooltips_ = nullptr;
    HWND encoderOutput_ = nullptr;
    HFONT font_ = nullptr;
    HFONT fixedFont_ = nullptr;
    HIMAGELIST stateImages_ = nullptr;
    std::map<int, HIMAGELIST> buttonImages_;  // by command
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    int buttonWidth_ = 75;

    DWORD openFilterIndex_ = 1;
    bool timerEnabled_ = false;
    bool tickPosted_ = false;
    bool addStepping_ = false;  // the add's timer is on
    bool running_ = false;      // a run is on show
    bool busyShown_ = false;
    int progressValue_ = 0;
    // The status bar's texts in the window's words, as the model last had them.
    std::wstring statusText_;   // whole, before it is shortened to fit
    std::wstring statusShort_;  // the count alone, when the whole does not fit
    std::wstring batchText_;
    bool progressShown_ = false;
    AnnounceThrottle batchAnnounce_;  // the batch's changes, told at most every few seconds
    bool keptAwake_ = false;
    bool mirroringSelection_ = false;
    bool selectingFromList_ = false;
    std::map<int, BoxReply> boxReplies_;  // by the queue's box id
    bool quitting_ = false;               // the run stops because the window closes
    // The encoder asked for its version for About.
    VersionProbe aboutProbe_;
    // Thread-pool waits on the running encoders' process handles, by handle.
    // Declared before the engine, so that it outlives it.
    std::map<std::intptr_t, HANDLE> exitWaits_;
    // The When Done countdown: its box, and what it counts and says.
    HWND whenDoneBox_ = nullptr;
    Countdown countdown_;
    int countdownSeconds_ = kWhenDoneSeconds;
    ITaskbarList3* taskbar_ = nullptr;
    UINT taskbarButtonCreated_ = 0;

    // The engine keeps every change of a choice here; declared before it.
    RegistryStore settings_;
    ConversionEngine engine_{*this};
    // What the window shows and asks, decided over the engine.
    StatusBarModel statusModel_{engine_};
    BoxQueue boxes_;
};

}  // namespace quillon::win32
