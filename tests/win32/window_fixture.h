#pragma once

// The real Windows main window, in the tests' own process, with its dialogs
// and the shell replaced by answers set in advance and what the program asked
// of them recorded. Everything else (controls, menus, accelerators, engine,
// timer, exit watches, encoder processes) is the real thing. The controls
// are driven and read with their own messages (BM_CLICK, WM_COMMAND,
// LVM_GETITEMTEXT, SB_GETTEXT, PBM_GETPOS), as a user's clicks and eyes would.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>
#include <shlobj.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fake_encoder.h"
#include "polling.h"
#include "quillon_window.h"
#include "resource.h"
#include "state_home.h"
#include "temp_dir.h"
#include "utf16.h"

namespace quillon::test {

inline const std::string kSuccess = "Success conversion, output videos save in output folder.";
inline const std::string kOutputFolderTitle = "Please select a output folder";
inline const std::string kEncoderMissing = "Deocder files missed, software need re-install.";

// The list's state pictures, as RowImage gives them.
inline constexpr int kWaiting = 0;
inline constexpr int kConverting = 1;
inline constexpr int kDone = 2;
inline constexpr int kWarning = 3;
inline constexpr int kFailed = 4;
inline constexpr int kStopped = 5;     // stopped by the user while converting
inline constexpr int kSkipped = 6;     // its output was there already
inline constexpr int kNotStarted = 7;  // the run ended before it reached the row
inline constexpr int kRowPictures = 8;

// A video whose encoder reports its length, then halfway, then succeeds:
// long enough for a run's status and batch label to be seen.
constexpr const char* kSlowSuccess =
    "print Duration: 00:00:02.00, start: 0.000000\\r\\n\n"
    "sleep 200\n"
    "print frame=   25 time=00:00:01.00 bitrate= 800.0kbits/s\\r\n"
    "sleep 300\n"
    "output 100\n"
    "exit 0\n";

inline std::wstring W(const std::string& text) {
    return WideFromUtf8(text);
}
inline std::string U(const std::wstring& text) {
    return Utf8FromWide(text);
}

// A drop of Explorer's kind: a DROPFILES block with wide paths.
inline HGLOBAL DropOf(const std::vector<std::wstring>& paths) {
    std::wstring names;
    for (const std::wstring& path : paths) names += path + L'\0';
    names += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return memory;
}

class TestWindow : public win32::QuillonWindow {
public:
    using QuillonWindow::QuillonWindow;

    // Message boxes: recorded, never shown, each with whether an add was
    // under way, whether the run held and what the status bar's status
    // part said when it opened.
    std::vector<std::string> messages;
    std::vector<bool> addingAtMessage;
    std::vector<bool> heldAtMessage;
    std::vector<std::wstring> statusAtMessage;
    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        addingAtMessage.push_back(Engine().Adding());
        heldAtMessage.push_back(Engine().Held());
        wchar_t status[512] = {};
        SendMessageW(Control(IDC_STATUS_BAR), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(status));
        statusAtMessage.push_back(status);
    }

    std::vector<std::string> runLog;
    void LogRun(const std::string& line) override { runLog.push_back(line); }

    // Without the 100 ms tick, only the encoders' exit watches and the
    // engine's own requests drive a run.
    bool withoutTimer = false;
    void SetTimerEnabled(bool enabled) override {
        QuillonWindow::SetTimerEnabled(enabled && !withoutTimer);
    }

    // The open dialog: the files picked (none: cancel) and the filter left
    // selected (0: the one shown).
    std::vector<std::wstring> filesToChoose;
    DWORD filterToChoose = 0;
    struct FileRequest {
        std::wstring filters;
        std::wstring defaultExtension;
        DWORD filterIndex = 0;
        std::wstring startFolder;
    };
    std::vector<FileRequest> fileRequests;

    // Folder choosers (the output folder, Add Folder, Watch a Folder): the
    // folders picked in turn, each once (foldersToChoose), then
    // folderToChoose each time (nullopt: cancel); and "title|start" of each
    // request.
    std::vector<std::wstring> foldersToChoose;
    std::optional<std::wstring> folderToChoose;
    std::vector<std::wstring> folderRequests;

    std::vector<std::wstring> opened;     // files, folders and pages given to the shell
    INT_PTR shellAnswer = 42;             // what the shell answers (32 or less: it failed)
    std::vector<std::wstring> questions;  // the Yes/No questions asked
    bool answerYes = false;
    // The questions open as the real box, which only the window (or the
    // test, through the box's own buttons) closes.
    bool realQuestions = false;
    std::vector<bool> flashes;   // what each end of a run did to the taskbar
    std::vector<int> toldParts;  // the status bar's parts told to screen readers

protected:
    std::vector<std::wstring> ChooseVideoFiles(const std::wstring& filters,
                                               const std::wstring& defaultExtension,
                                               DWORD& filterIndex,
                                               const std::wstring& startFolder) override {
        fileRequests.push_back({filters, defaultExtension, filterIndex, startFolder});
        if (!filesToChoose.empty() && filterToChoose != 0) filterIndex = filterToChoose;
        return filesToChoose;
    }
    std::wstring ChooseFolder(const std::wstring& title, const std::wstring& start) override {
        folderRequests.push_back(title + L"|" + start);
        if (!foldersToChoose.empty()) {
            const std::wstring chosen = foldersToChoose.front();
            foldersToChoose.erase(foldersToChoose.begin());
            return chosen;
        }
        return folderToChoose.value_or(std::wstring());
    }
    INT_PTR OpenInShell(const std::wstring& target) override {
        opened.push_back(target);
        return shellAnswer;
    }
    bool AskYesNo(const std::wstring& question) override {
        questions.push_back(question);
        if (realQuestions) return QuillonWindow::AskYesNo(question);
        return answerYes;
    }
    void TellScreenReader(int part) override {
        toldParts.push_back(part);
        QuillonWindow::TellScreenReader(part);
    }

    bool FlashIfInBackground() override {
        const bool flashed = QuillonWindow::FlashIfInBackground();
        flashes.push_back(flashed);
        return flashed;
    }
};

// A fresh window whose program folder (dir\bin) has no encoder, whose
// settings live under a key of the test's own, and whose kept list (once
// RestoreList is called) lives in dir\state\Quillon.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        bin = dir.MakeDir("bin");
        stateHome.emplace(dir.MakeDir("state"));
        std::random_device seed;
        settingsKey = L"Software\\Quillon-tests\\" + std::to_wstring(seed());
        window = MakeWindow();
    }

    void TearDown() override {
        window.reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, settingsKey.c_str());
    }

    // addStepBudget: how long each step of an add may run; showCommand:
    // how the window is shown (SW_HIDE: not yet).
    std::unique_ptr<TestWindow> MakeWindow(
        std::chrono::milliseconds addStepBudget = std::chrono::milliseconds(100),
        int showCommand = SW_SHOWNORMAL) {
        win32::QuillonWindow::Options options;
        options.executablePath = W(bin + "\\quillon.exe");
        options.settingsKey = settingsKey;
        options.addStepBudget = addStepBudget;
        options.watchSettle = watchSettle;
        auto made = std::make_unique<TestWindow>(options);
        EXPECT_TRUE(made->Create(showCommand));
        return made;
    }

    HWND Handle() const { return window->Handle(); }
    HWND Control(int id) const { return window->Control(id); }
    HWND List() const { return Control(IDC_LIST); }

    // A click on a button, as the mouse gives it (nothing happens when it is disabled).
    void Click(int id) { SendMessageW(Control(id), BM_CLICK, 0, 0); }
    // A menu command, as the menu sends it (the menu shows no grayed item's command).
    void Menu(int id) {
        if (MenuEnabled(id)) SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    }
    UINT MenuState(int id) const {
        return GetMenuState(GetMenu(Handle()), static_cast<UINT>(id), MF_BYCOMMAND);
    }
    bool MenuEnabled(int id) const { return (MenuState(id) & (MF_GRAYED | MF_DISABLED)) == 0; }
    bool MenuChecked(int id) const { return (MenuState(id) & MF_CHECKED) != 0; }
    std::wstring MenuCaption(int id) const {
        wchar_t caption[256] = {};
        GetMenuStringW(GetMenu(Handle()), static_cast<UINT>(id), caption, 256, MF_BYCOMMAND);
        return caption;
    }
    bool Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
    bool Checked(int id) const {
        return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    int RowCount() const { return static_cast<int>(ListView_GetItemCount(List())); }
    std::string Cell(int row, int column) const {
        wchar_t text[1024] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 1024;
        SendMessageW(List(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        return U(text);
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> cells;
        for (int row = 0; row < RowCount(); ++row) cells.push_back(Cell(row, column));
        return cells;
    }
    // The state picture the list shows for a row (its place in the image list).
    int RowImage(int row) const {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        SendMessageW(List(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return item.iImage;
    }
    // What a screen reader is told of a row: the name the list's accessible
    // object gives it (empty when there is none).
    std::string Spoken(int row) const {
        IAccessible* object = nullptr;
        if (FAILED(AccessibleObjectFromWindow(List(), static_cast<DWORD>(OBJID_CLIENT),
                                              __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&object))) ||
            !object) {
            return {};
        }
        VARIANT child{};
        child.vt = VT_I4;
        child.lVal = row + 1;
        BSTR name = nullptr;
        std::wstring text;
        if (object->get_accName(child, &name) == S_OK && name) text = name;
        SysFreeString(name);
        object->Release();
        return U(text);
    }
    int SelectedRow() const {
        return static_cast<int>(ListView_GetNextItem(List(), -1, LVNI_SELECTED));
    }
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (int row = ListView_GetNextItem(List(), -1, LVNI_SELECTED); row >= 0;
             row = ListView_GetNextItem(List(), row, LVNI_SELECTED)) {
            rows.push_back(row);
        }
        return rows;
    }
    // Selects a row as a click on it does.
    void SelectRow(int row) {
        ListView_SetItemState(List(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetItemState(List(), row, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
    }
    // Selects rows as Ctrl+clicks on each do, the last one focused.
    void SelectRows(const std::vector<int>& rows) {
        ListView_SetItemState(List(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        for (const int row : rows) {
            ListView_SetItemState(List(), -1, 0, LVIS_FOCUSED);
            ListView_SetItemState(List(), row, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
        }
    }
    // A column's header, empty when the list has no such column.
    std::wstring ColumnCaption(int index) const {
        wchar_t caption[64] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = caption;
        column.cchTextMax = 64;
        if (!ListView_GetColumn(List(), index, &column)) return {};
        return caption;
    }

    // The tip a toolbar button shows.
    std::wstring ToolTip(int command) const {
        wchar_t text[80] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(Control(command));
        tool.lpszText = text;
        SendMessageW(Control(IDC_TOOLTIPS), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
        return text;
    }

    // The tip the list asks its window for, over a row.
    std::string InfoTip(int row) const {
        wchar_t text[1024] = {};
        NMLVGETINFOTIPW tip{};
        tip.hdr.hwndFrom = List();
        tip.hdr.idFrom = IDC_LIST;
        tip.hdr.code = LVN_GETINFOTIPW;
        tip.pszText = text;
        tip.cchTextMax = 1024;
        tip.iItem = row;
        SendMessageW(Handle(), WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&tip));
        return U(text);
    }

    std::string StatusText(int part) const {
        const HWND status = Control(IDC_STATUS_BAR);
        const auto length =
            LOWORD(SendMessageW(status, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part), 0));
        std::wstring text(length + 1u, L'\0');
        SendMessageW(status, SB_GETTEXTW, static_cast<WPARAM>(part),
                     reinterpret_cast<LPARAM>(text.data()));
        text.resize(length);
        return U(text);
    }
    int StatusParts() const {
        return static_cast<int>(SendMessageW(Control(IDC_STATUS_BAR), SB_GETPARTS, 0, 0));
    }
    // A part of the status bar as the screen shows it: its text, the width
    // of its rectangle, and the width of its text in the status bar's font.
    struct SeenPart {
        std::string text;
        int width = 0;
        int textWidth = 0;
    };
    SeenPart SeePart(int part) const {
        const HWND status = Control(IDC_STATUS_BAR);
        SeenPart seen;
        seen.text = StatusText(part);
        RECT rect{};
        SendMessageW(status, SB_GETRECT, static_cast<WPARAM>(part),
                     reinterpret_cast<LPARAM>(&rect));
        seen.width = static_cast<int>(rect.right - rect.left);
        const std::wstring text = W(seen.text);
        const HDC dc = GetDC(status);
        const HGDIOBJ before =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(status, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(dc, before);
        ReleaseDC(status, dc);
        seen.textWidth = static_cast<int>(size.cx);
        return seen;
    }
    int ProgressPosition() const {
        return static_cast<int>(SendMessageW(Control(IDC_PROGRESS), PBM_GETPOS, 0, 0));
    }
    bool ProgressVisible() const { return IsWindowVisible(Control(IDC_PROGRESS)) != FALSE; }

    // Dispatches what is waiting, through the window's own message handling
    // (accelerators included), until condition holds; false after a bound
    // that only a broken window reaches.
    bool PumpUntil(const std::function<bool()>& condition,
                   std::chrono::seconds patience = kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        window->ProcessMessages();
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
            window->ProcessMessages();
        }
        return true;
    }
    void Pump() { window->ProcessMessages(); }

    // A key pressed on target (with Ctrl held, or not), through the
    // window's own message handling (accelerators included).
    void PressKey(HWND target, WPARAM key, bool control = false) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        const BYTE before = keys[VK_CONTROL];
        keys[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(keys);
        PostMessageW(target, WM_KEYDOWN, key, 1);
        Pump();
        keys[VK_CONTROL] = before;
        SetKeyboardState(keys);
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const VideoRow& row : window->Engine().Videos().Rows()) {
            captions.push_back(row.source);
        }
        return captions;
    }

    TempDir dir;
    std::string bin;
    std::wstring settingsKey;
    // How long a watched folder's new file must stay unchanged in the
    // windows MakeWindow makes.
    std::chrono::milliseconds watchSettle = WatchRequest{}.settle;
    // Outlives the window, whose end writes the kept list.
    std::optional<StateHome> stateHome;
    std::unique_ptr<TestWindow> window;
};

// The window with the fake encoder as ffmpeg.exe next to the program, and an
// output folder that the folder chooser answers with. Each "video" is the
// fake encoder's script.
class WindowRunTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::filesystem::copy_file(PathOf(FakeEncoderPath()), PathOf(bin + "\\ffmpeg.exe"));
        out = dir.MakeDir("out");
        window->folderToChoose = W(out);
    }

    void Add(const std::vector<std::string>& paths) {
        window->filesToChoose.clear();
        for (const std::string& path : paths) window->filesToChoose.push_back(W(path));
        Click(ID_ADD_VIDEO);
        window->filesToChoose.clear();
    }

    bool Running() const { return !Enabled(ID_CONVERT); }
    bool WaitForRunEnd(std::chrono::seconds patience = kPatience) {
        return PumpUntil([this] { return !Running(); }, patience);
    }

    std::string out;
};

}  // namespace quillon::test
