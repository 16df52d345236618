// The window's placement and the list's column widths, kept in the registry
// beside the choices: saved when the window goes, taken at the next start.
// A start without them (or with records of another size) keeps the form's.
// And the list itself, which the core keeps in the user's state folder.

#include <windows.h>

#include <commctrl.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include "quillon_window.h"
#include "utf16.h"
#include "window_internal.h"
#include "window_words.h"

namespace quillon::win32 {

using namespace detail;

namespace {

constexpr const char* kPlacementKey = "WindowPlacement";
// The widths of the columns before the last (which takes the rest), in
// device-independent pixels, so that they read the same on another monitor.
constexpr const char* kColumnsKey = "ColumnWidths";

}  // namespace

void QuillonWindow::RestoreWindowState(int showCommand) {
    if (const std::optional<std::vector<BYTE>> bytes = settings_.ReadBytes(kColumnsKey);
        bytes && bytes->size() == kLastColumn * sizeof(int) && list_) {
        for (int i = 0; i < kLastColumn; ++i) {
            int width = 0;
            std::memcpy(&width, bytes->data() + static_cast<std::size_t>(i) * sizeof(int),
                        sizeof width);
            if (width > 0) ListView_SetColumnWidth(list_, i, Scale(width));
        }
    }
    WINDOWPLACEMENT placement{};
    const std::optional<std::vector<BYTE>> bytes = settings_.ReadBytes(kPlacementKey);
    if (!bytes || bytes->size() != sizeof placement) {
        if (showCommand != SW_HIDE) ShowWindow(hwnd_, showCommand);
        StretchLastColumn();
        return;
    }
    std::memcpy(&placement, bytes->data(), sizeof placement);
    placement.length = sizeof placement;
    // Never back as an icon on the taskbar; maximized stays maximized
    // unless the program was asked to start otherwise.
    const bool wasMaximized =
        placement.showCmd == SW_SHOWMAXIMIZED ||
        (placement.showCmd == SW_SHOWMINIMIZED && (placement.flags & WPF_RESTORETOMAXIMIZED));
    placement.flags = 0;
    placement.showCmd = static_cast<UINT>(showCommand);
    if (showCommand == SW_SHOWNORMAL || showCommand == SW_SHOWDEFAULT) {
        placement.showCmd = wasMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    // A placement off every monitor (one since unplugged) is moved onto one
    // by SetWindowPlacement itself.
    SetWindowPlacement(hwnd_, &placement);
    StretchLastColumn();
}

void QuillonWindow::SaveWindowState() {
    if (!hwnd_) return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (GetWindowPlacement(hwnd_, &placement)) {
        std::vector<BYTE> bytes(sizeof placement);
        std::memcpy(bytes.data(), &placement, sizeof placement);
        settings_.WriteBytes(kPlacementKey, bytes);
    }
    if (!list_) return;
    std::vector<BYTE> bytes(kLastColumn * sizeof(int));
    for (int i = 0; i < kLastColumn; ++i) {
        const int width =
            MulDiv(ListView_GetColumnWidth(list_, i), kDefaultDpi, static_cast<int>(dpi_));
        std::memcpy(bytes.data() + static_cast<std::size_t>(i) * sizeof(int), &width, sizeof width);
    }
    settings_.WriteBytes(kColumnsKey, bytes);
}

void QuillonWindow::RestoreList() {
    const ConversionEngine::Restored restored = engine_.Restore();
    statusModel_.Restored(restored.status ? restored.rows : 0);
    ShowStatus();
    if (restored.problem) {
        LogRun(EnglishText(*restored.problem));
        // It opens over the window once the start is done.
        Post(BoxKind::Notice, *restored.problem);
    }
    UpdateCommands();
}

}  // namespace quillon::win32
