#pragma once

// What the window's source files share: its private messages and timers,
// the toolbar's and the list's tables, and a few helpers of the system.

#include <windows.h>

#include <commctrl.h>

#include <iterator>
#include <string>

#include "resource.h"
#include "row_look.h"
#include "window_words.h"

namespace quillon::win32::detail {

inline constexpr wchar_t kClassName[] = L"QuillonWindow";
// The run's poll tick, and the add's steps.
inline constexpr UINT_PTR kTickTimer = 1;
inline constexpr UINT kTickInterval = 100;
inline constexpr UINT_PTR kAddTimer = 2;
// About polls the encoder asked for its version (version_probe.h).
inline constexpr UINT_PTR kAboutTimer = 3;
// A tick asked for by the engine, one for an encoder that has ended, and
// the boxes of the queue that may open now.
inline constexpr UINT kTickMessage = WM_APP + 1;
inline constexpr UINT kEncoderEndedMessage = WM_APP + 2;
inline constexpr UINT kOpenBoxesMessage = WM_APP + 3;
// The When Done action (wParam: a WhenDone) once the countdown has run out.
inline constexpr UINT kWhenDoneMessage = WM_APP + 4;
inline constexpr UINT kDefaultDpi = 96;
inline constexpr UINT kDpiChangedMessage = 0x02E0;  // WM_DPICHANGED, Windows 8.1 on

// Status bar parts: the status text, then the bar (during a run) and the
// batch's text (during a run and after it).
inline constexpr int kStatusPart = 0;
inline constexpr int kBarPart = 1;
inline constexpr int kBatchPart = 2;

// The toolbar buttons, each with its command, caption and pictures.
struct ToolButton {
    int command;
    Word caption;
    Word key;  // the command's key, which the tip names after the caption
    int icon;
    int disabledIcon;
};
inline constexpr ToolButton kToolButtons[] = {
    {ID_ADD_VIDEO, Word::AddVideo, Word::AddVideoKey, IDI_ADD, IDI_ADD_DISABLED},
    {ID_REMOVE_VIDEO, Word::RemoveVideo, Word::RemoveVideoKey, IDI_REMOVE, IDI_REMOVE_DISABLED},
    {ID_CONVERT, Word::Convert, Word::ConvertKey, IDI_CONVERT, IDI_CONVERT_DISABLED},
    {ID_STOP_CONVERSION, Word::Stop, Word::StopKey, IDI_STOP, IDI_STOP_DISABLED},
};

// The list's columns, in device-independent pixels.
struct Column {
    Word caption;
    int width;
};
inline constexpr Column kColumns[] = {
    {Word::FileNameColumn, 240}, {Word::FileSizeColumn, 80}, {Word::OutputFileColumn, 240}};
inline constexpr int kLastColumn = static_cast<int>(std::size(kColumns)) - 1;

// The row pictures, in the order of RowIcon (window_model/row_look.h): a
// row's picture is its icon's place here.
inline constexpr int kRowIcons[] = {IDI_STATUS_WAITING, IDI_STATUS_CONVERTING, IDI_STATUS_DONE,
                                    IDI_STATUS_WARNING, IDI_STATUS_FAILED,     IDI_STATUS_STOPPED,
                                    IDI_STATUS_SKIPPED, IDI_STATUS_NOT_STARTED};
static_assert(std::size(kRowIcons) == kRowIconCount, "a picture for every RowIcon");

inline HINSTANCE Instance() {
    return GetModuleHandleW(nullptr);
}

// A function of a system library that older Windows versions lack.
template <typename Function>
Function SystemFunction(const wchar_t* module, const char* name) {
    const HMODULE library = GetModuleHandleW(module);
    const FARPROC found = library ? GetProcAddress(library, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

UINT DpiOf(HWND hwnd);
HICON LoadIconSized(int id, int size);

}  // namespace quillon::win32::detail
