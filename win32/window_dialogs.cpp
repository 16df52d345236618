// The window's boxes, its dialogs (the open dialog, the folder chooser,
// Encoder Output) and what it asks of the shell. Which box opens when is the
// window model's queue's decision (box_queue.h): one at a time, in the order
// they came, none before the window is shown, a question about the run
// answered No by the run's end. Here they are drawn.

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "os_error.h"
#include "paths.h"
#include "quillon_window.h"
#include "ui_language.h"
#include "utf16.h"
#include "window_internal.h"
#include "window_views.h"
#include "window_words.h"
#include "words/product.h"

namespace quillon::win32 {

using namespace detail;

namespace {

// Why ShellExecuteW could not open something. Its own numbers below 32 are
// partly the system's error codes and partly its own.
std::string ShellFailureText(INT_PTR code) {
    switch (code) {
        case SE_ERR_NOASSOC:
        case SE_ERR_ASSOCINCOMPLETE:
            return Words(Word::NoProgramToOpen);
        case SE_ERR_SHARE:
            return OsErrorText(ERROR_SHARING_VIOLATION);
        case SE_ERR_DLLNOTFOUND:
            return OsErrorText(ERROR_DLL_NOT_FOUND);
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDEBUSY:
            return OsErrorText(ERROR_DDE_FAIL);
        case 0:
            return OsErrorText(ERROR_NOT_ENOUGH_MEMORY);
        default:
            return OsErrorText(static_cast<int>(code));
    }
}

void CopyToClipboard(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
}

std::wstring WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}
}  // namespace

void QuillonWindow::ShowMessage(const std::string& text) {
    MessageBoxW(hwnd_, WideFromUtf8(text).c_str(), kTitle, MB_OK);
}

// The engine's events never wait for the user: a box they call for waits in
// the queue and opens once the event (and the command or tick behind it)
// has returned.
void QuillonWindow::Post(BoxKind kind, const Message& message, std::string text,
                         bool acknowledges) {
    // A run stopped because the window closes ends without a box.
    if (quitting_) {
        if (acknowledges) engine_.Acknowledge();
        return;
    }
    const int id = boxes_.Post(kind, message);
    boxReplies_[id] = BoxReply{std::move(text), acknowledges};
    if (!hwnd_ || !PostMessageW(hwnd_, kOpenBoxesMessage, 0, 0)) {
        // No window to show it over: a held run must not wait for a box
        // that never opens.
        boxes_.Closed(id);
        boxReplies_.erase(id);
        if (acknowledges) engine_.Acknowledge();
    }
}

void QuillonWindow::OpenBoxesLater() {
    if (hwnd_) PostMessageW(hwnd_, kOpenBoxesMessage, 0, 0);
}

void QuillonWindow::OpenBoxes() {
    // While a box is open the queue hands out nothing; its close comes back
    // here for the next.
    while (const std::optional<Box> box = boxes_.Next()) {
        const auto found = boxReplies_.find(box->id);
        BoxReply reply;
        if (found != boxReplies_.end()) {
            reply = std::move(found->second);
            boxReplies_.erase(found);
        }
        if (box->kind == BoxKind::Countdown) {
            // Modeless: once open it leaves the window and its boxes alone.
            boxes_.Closed(box->id);
            OpenCountdown(box->message);
            continue;
        }
        ShowMessage(reply.text.empty() ? MessageWords(box->message) : reply.text);
        boxes_.Closed(box->id);
        if (reply.acknowledges) engine_.Acknowledge();
    }
}

void QuillonWindow::Tell(const std::string& text) {
    if (const std::optional<Box> box = boxes_.Ask(BoxKind::Notice, Message{})) {
        ShowMessage(text);
        boxes_.Closed(box->id);
        // What came meanwhile opens after it.
        OpenBoxesLater();
        return;
    }
    Post(BoxKind::Notice, Message{}, text);
}

bool QuillonWindow::Ask(const Message& question, bool aboutRun) {
    // Asked now or not at all: a command does not wait for another box.
    const std::optional<Box> box = boxes_.Ask(BoxKind::Question, question, aboutRun);
    if (!box) return false;
    const bool yes = AskYesNo(WideFromUtf8(MessageWords(question)));
    boxes_.Closed(box->id);
    OpenBoxesLater();
    // A run that ended while the question was open took its reason with it.
    return yes && (!aboutRun || engine_.RunActive());
}

std::vector<std::wstring> QuillonWindow::ChooseVideoFiles(const std::wstring& filters,
                                                          const std::wstring& defaultExtension,
                                                          DWORD& filterIndex,
                                                          const std::wstring& startFolder) {
    std::wstring buffer(65536, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = filterIndex;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrDefExt = defaultExtension.c_str();
    if (!startFolder.empty()) dialog.lpstrInitialDir = startFolder.c_str();
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                   OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&dialog)) return {};
    filterIndex = dialog.nFilterIndex;
    // One file: its whole path. Several: the folder, then each name, NUL
    // after each and two at the end.
    std::vector<std::wstring> parts;
    for (const wchar_t* part = buffer.c_str(); *part; part += wcslen(part) + 1) {
        parts.emplace_back(part);
    }
    if (parts.size() < 2) return parts;
    std::vector<std::wstring> files;
    const std::string folder = Utf8FromWide(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) {
        files.push_back(WideFromUtf8(JoinPath(folder, Utf8FromWide(parts[i]), PathStyle::Windows)));
    }
    return files;
}

std::wstring QuillonWindow::ChooseFolder(const std::wstring& title, const std::wstring& start) {
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog)))) {
        return {};
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(title.c_str());
    IShellItem* folder = nullptr;
    if (!start.empty() &&
        SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(&folder)))) {
        dialog->SetFolder(folder);
        folder->Release();
    }
    std::wstring chosen;
    IShellItem* result = nullptr;
    if (SUCCEEDED(dialog->Show(hwnd_)) && SUCCEEDED(dialog->GetResult(&result))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            chosen = path;
            CoTaskMemFree(path);
        }
        result->Release();
    }
    dialog->Release();
    return chosen;
}

INT_PTR QuillonWindow::OpenInShell(const std::wstring& target) {
    return reinterpret_cast<INT_PTR>(
        ShellExecuteW(hwnd_, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

bool QuillonWindow::AskYesNo(const std::wstring& question) {
    return MessageBoxW(hwnd_, question.c_str(), kTitle,
                       MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

bool QuillonWindow::FlashIfInBackground() {
    if (!hwnd_ || GetForegroundWindow() == hwnd_) return false;
    // Until the user comes back to the window.
    FLASHWINFO flash{sizeof flash, hwnd_, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&flash);
    return true;
}

void QuillonWindow::OpenSelectedOutput(bool folder) {
    const int selected = engine_.Videos().Selected();
    const Availability on = engine_.AvailableFor(selected);
    if (!on(folder ? quillon::Command::ShowInFolder : quillon::Command::PlayOutput)) return;
    const std::string& output = engine_.Videos().Row(selected).output;
    Open(WideFromUtf8(folder ? FolderPart(output, kNativePathStyle) : output));
}

void QuillonWindow::Open(const std::wstring& target) {
    const INT_PTR result = OpenInShell(target);
    if (result > 32) return;
    const std::string reason = ShellFailureText(result);
    LogRun("cannot open " + Utf8FromWide(target) + ": " + reason);
    Tell(Arg(Words(Word::CannotOpen), {Utf8FromWide(target), reason}));
}

void QuillonWindow::AboutClick() {
    // Asked already: the box is on its way. No window: none to show it over.
    if (aboutProbe_.Asking() || !hwnd_) return;
    // The encoder tells its version meanwhile; the window goes on answering.
    if (aboutProbe_.Start(engine_.FindEncoder())) {
        SetTimer(hwnd_, kAboutTimer, static_cast<UINT>(VersionProbe::kPollInterval.count()),
                 nullptr);
        return;
    }
    if (!aboutProbe_.LaunchError().empty()) {
        LogRun("cannot ask " + aboutProbe_.Result().path +
               " its version: " + aboutProbe_.LaunchError());
    }
    Tell(AboutWords(aboutProbe_.Result(), engine_.UserGuide()));
}

void QuillonWindow::AboutProbeTick() {
    if (aboutProbe_.Asking() && !aboutProbe_.Poll()) return;
    KillTimer(hwnd_, kAboutTimer);
    Tell(AboutWords(aboutProbe_.Result(), engine_.UserGuide()));
}

// A dialog of its own (modeless, so the window goes on) with the row's
// reason, its last encoder command line and the end of the encoder's text.
void QuillonWindow::ShowEncoderOutput() {
    const int selected = engine_.Videos().Selected();
    if (!engine_.AvailableFor(selected)(quillon::Command::EncoderOutput)) return;
    const VideoRow& row = engine_.Videos().Row(selected);
    if (!encoderOutput_) {
        encoderOutput_ = CreateDialogInLanguage(IDD_ENCODER_OUTPUT, hwnd_, EncoderOutputProcedure,
                                                reinterpret_cast<LPARAM>(this));
        if (!encoderOutput_) return;
        SendDlgItemMessageW(encoderOutput_, IDC_OUTPUT_TEXT, WM_SETFONT,
                            reinterpret_cast<WPARAM>(fixedFont_), TRUE);
    }
    const EncoderOutputView view = EncoderOutputOf(row, ReasonWords(row.reason));
    SetWindowTextW(encoderOutput_,
                   WideFromUtf8(Arg(Words(Word::EncoderOutputTitle), {view.name})).c_str());
    SetDlgItemTextW(encoderOutput_, IDC_OUTPUT_TEXT,
                    WideFromUtf8(WindowsLineEnds(view.text)).c_str());
    ShowWindow(encoderOutput_, SW_SHOW);
    SetForegroundWindow(encoderOutput_);
}

INT_PTR CALLBACK QuillonWindow::EncoderOutputProcedure(HWND dialog, UINT message, WPARAM wParam,
                                                       LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_SIZE: {
            // The text takes the room the buttons leave, at the dialog's margins.
            RECT units{7, 7, 50, 14};
            MapDialogRect(dialog, &units);
            RECT client{};
            GetClientRect(dialog, &client);
            const int margin = units.left;
            const int width = units.right;
            const int height = units.bottom;
            const int buttonsTop = client.bottom - margin - height;
            SetWindowPos(GetDlgItem(dialog, IDC_OUTPUT_TEXT), nullptr, margin, margin,
                         client.right - 2 * margin, buttonsTop - 2 * margin, SWP_NOZORDER);
            SetWindowPos(GetDlgItem(dialog, IDCANCEL), nullptr, client.right - margin - width,
                         buttonsTop, width, height, SWP_NOZORDER);
            SetWindowPos(GetDlgItem(dialog, IDC_OUTPUT_COPY), nullptr,
                         client.right - margin - 2 * width - margin / 2, buttonsTop, width, height,
                         SWP_NOZORDER);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                ShowWindow(dialog, SW_HIDE);
            } else if (LOWORD(wParam) == IDC_OUTPUT_COPY) {
                CopyToClipboard(dialog, WindowText(GetDlgItem(dialog, IDC_OUTPUT_TEXT)));
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quillon::win32
