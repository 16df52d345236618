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
// files on the command line) call the engine; the engine reads the user's
// choices and drives what the user sees only through the quillon::Window
// operations implemented here; row changes come back through the video
// list's observer. A run is driven by a 100 ms SetTimer tick plus an
// immediate tick posted when an encoder's process handle is signalled (a
// thread-pool wait per running encoder) or when the engine asks for one.
// The window cannot be closed, nor the session ended, while a run is active.
//
// Every decision is the engine's; this class only shows and forwards.

#include <windows.h>

#include <shobjidl.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "conversion_engine.h"
#include "video_list.h"
#include "window.h"

namespace quillon::win32 {

class QuillonWindow : public Window, private VideoListObserver {
public:
    // Caption of the window and of every message box.
    static constexpr const wchar_t* kTitle = L"Quillon";
    // Where the remembered options live, under HKEY_CURRENT_USER: the
    // number of simultaneous conversions (1, 2, 4, or 0 for one per core),
    // keep going and keep source dates (0 or 1), and the output quality
    // ("highest", "balanced" or "smallest").
    static constexpr const wchar_t* kSettingsKey = L"Software\\Quillon";
    static constexpr const wchar_t* kSimultaneousValue = L"SimultaneousConversions";
    static constexpr const wchar_t* kKeepGoingValue = L"KeepGoingAfterFailures";
    static constexpr const wchar_t* kKeepSourceDatesValue = L"KeepSourceDates";
    static constexpr const wchar_t* kQualityValue = L"OutputQuality";

    struct Options {
        // The program whose folder holds the encoder (default: this program).
        std::wstring executablePath;
        // The settings key under HKEY_CURRENT_USER (tests use their own).
        std::wstring settingsKey = kSettingsKey;
        // Whether closing the window ends the message loop (the program's
        // window does; a test's does not).
        bool quitOnDestroy = false;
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
    // lives inside the status bar.
    HWND Control(int id) const;

    ConversionEngine& Engine() { return engine_; }
    const ConversionEngine& Engine() const { return engine_; }

    // Adds files and folders named on the command line or dropped, as whole
    // paths (relative ones against the current folder), through the engine.
    void AddVideos(const std::vector<std::wstring>& paths);

    // What the message loop does with a message before dispatching it: the
    // accelerators (Esc, Ctrl+O, Ctrl+Enter) and the Encoder Output dialog's keys. True when
    // the message has been handled.
    bool PreTranslate(MSG& message);
    // The program's message loop; returns the exit code.
    int RunMessageLoop();

    // Whether the window may close now: not while a run is active.
    bool CanClose() const { return !engine_.RunActive(); }

    // The Encoder Output dialog, once shown (nullptr before).
    HWND EncoderOutputDialog() const { return encoderOutput_; }

    // ---- Window ---------------------------------------------------------------
    ConvertDirection Direction() const override { return direction_; }
    AspectChoice Aspect() const override { return aspect_; }
    bool SelectFolder(const std::string& title, std::string& folder) override;
    void ShowMessage(const std::string& text) override;
    void ShowJobFailure(int row, const std::string& text) override;
    void SetTimerEnabled(bool enabled) override;
    bool TimerEnabled() const override { return timerEnabled_; }
    void WatchEncoderExit(std::intptr_t handle) override;
    void StopWatchingEncoderExit(std::intptr_t handle) override;
    void RequestTick() override;
    void LogRun(const std::string& line) override;
    void SetControlsEnabled(bool value) override;
    void ProcessMessages() override;
    void SetProgressPosition(int position) override;
    void SetStatusText(const std::string& text) override;
    std::string DecimalSeparator() const override;
    void JobStarted(int row) override;
    void RunEnding(const RunSummary& summary) override;
    void RunEnded(const RunSummary& summary) override;

protected:
    // The dialogs and the shell, which tests replace with answers.
    // The open dialog, several files at once; filters in GetOpenFileNameW's
    // form, filterIndex (1-based) in and out. Empty: cancelled.
    virtual std::vector<std::wstring> ChooseVideoFiles(const std::wstring& filters,
                                                       const std::wstring& defaultExtension,
                                                       DWORD& filterIndex);
    // A folder chooser opening at start. Empty: cancelled.
    virtual std::wstring ChooseFolder(const std::wstring& title, const std::wstring& start);
    // Opens a file, a folder or a web page with the shell; returns what
    // ShellExecuteW returned (32 or less: it failed, and why).
    virtual INT_PTR OpenInShell(const std::wstring& target);
    // Asks a question with Yes and No, No the default; true for Yes.
    virtual bool AskYesNo(const std::wstring& question);
    // Asks for attention on the taskbar when the window is not in front;
    // returns whether it did.
    virtual bool FlashIfInBackground();

private:
    static LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK EncoderOutputProcedure(HWND dialog, UINT message, WPARAM wParam,
                                                   LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void ApplyDpi(UINT dpi);
    int Scale(int pixels) const;
    // The window's size around a client area of this size (with the menu bar).
    SIZE FrameSize(int clientWidth, int clientHeight) const;
    // The toolbar strip's width, from its left edge to the right of Stop.
    int ToolbarWidth() const;
    void Layout();
    void LayoutStatusBar();
    LRESULT HandleNotify(const NMHDR& header);
    void Command(int id);
    void RunTick();

    // Commands.
    void AddVideoClick();
    void AddFolderClick();
    void SetDirection(ConvertDirection direction);
    void SetAspect(int commandId);
    void ApplySimultaneous(int choice, bool remember);
    void ApplyQuality(OutputQuality quality, bool remember);
    void ApplyKeepGoing(bool keepGoing, bool remember);
    void ApplyKeepSourceDates(bool keep, bool remember);
    void StopClick();
    // The selected row's output, or its folder, with the shell.
    void OpenSelectedOutput(bool folder);
    // Opens target with the shell; a box says so when it cannot.
    void Open(const std::wstring& target);
    void ShowEncoderOutput();
    void About();

    // What follows the rows and the run.
    void UpdateRowCommands();
    void UpdateBatchView();
    // The batch part shows the last run's summary while it describes the list.
    void UpdateSummary();
    void StretchLastColumn();
    // The machine stays awake while a run is active.
    void KeepAwake(bool awake);
    void SetBusy(bool busy);
    void SetTaskbarProgress(TBPFLAG state, double fraction);
    void SetStatusPart(int part, const std::wstring& text);
    // The remembered options, under options_.settingsKey.
    DWORD RememberedNumber(const wchar_t* name, DWORD fallback) const;
    std::wstring RememberedText(const wchar_t* name) const;
    void Remember(const wchar_t* name, DWORD value) const;
    void Remember(const wchar_t* name, const std::wstring& value) const;
    void EnableCommand(int id, bool enabled);
    void AddPaths(const std::vector<std::wstring>& paths);

    // VideoListObserver
    void RowsInserted(int first, int last) override;
    void RowRemoved(int index) override;
    void RowChanged(int index) override;
    void RowsCleared() override;
    void SelectionChanged(int index) override;
    void ShowRowCount();

    Options options_;
    HWND hwnd_ = nullptr;
    HMENU menu_ = nullptr;
    HACCEL accelerators_ = nullptr;
    HWND list_ = nullptr;
    HWND statusBar_ = nullptr;
    HWND progress_ = nullptr;
    HWND encoderOutput_ = nullptr;
    HFONT font_ = nullptr;
    HFONT fixedFont_ = nullptr;
    HIMAGELIST stateImages_ = nullptr;
    std::map<int, HIMAGELIST> buttonImages_;  // by command
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    int buttonWidth_ = 75;

    ConvertDirection direction_ = ConvertDirection::AviToWmv;
    AspectChoice aspect_ = AspectChoice::NoChange;
    DWORD openFilterIndex_ = 1;
    bool timerEnabled_ = false;
    bool tickPosted_ = false;
    bool running_ = false;  // controls disabled: a run is on show
    bool busyShown_ = false;
    int progressValue_ = 0;
    std::wstring batchLabel_;
    std::wstring summaryLabel_;  // the last run's summary, between runs
    bool keptAwake_ = false;
    bool mirroringSelection_ = false;
    // Thread-pool waits on the running encoders' process handles, by handle.
    // Declared before the engine, so that it outlives it.
    std::map<std::intptr_t, HANDLE> exitWaits_;
    ITaskbarList3* taskbar_ = nullptr;
    UINT taskbarButtonCreated_ = 0;

    ConversionEngine engine_{*this};
};

}  // namespace quillon::win32
