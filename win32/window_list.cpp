// The list: a virtual ListView whose rows are the engine's, read when
// drawn. Several rows may be selected (Remove Video takes them all); the
// engine's selected row is the one the user picked last, and a selection
// the engine makes (after a removal, during a run) replaces the list's.

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "quillon_window.h"
#include "row_look.h"
#include "utf16.h"
#include "window_internal.h"
#include "window_words.h"

namespace quillon::win32 {

using namespace detail;

LRESULT QuillonWindow::HandleNotify(const NMHDR& header) {
    if (header.hwndFrom != list_) return 0;
    const VideoList& videos = engine_.Videos();
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            // The rows are the engine's: the list asks for what it draws.
            LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item;
            if (item.iItem < 0 || item.iItem >= videos.Count()) return 0;
            const VideoRow& row = videos.Row(item.iItem);
            if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
                const std::string& text = item.iSubItem == 0   ? row.source
                                          : item.iSubItem == 1 ? row.sizeText
                                                               : row.output;
                lstrcpynW(item.pszText, WideFromUtf8(text).c_str(), item.cchTextMax);
            }
            if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) {
                item.iImage = static_cast<int>(IconOf(row));
            }
            return 0;
        }
        case LVN_GETINFOTIPW: {
            auto& tip = *reinterpret_cast<NMLVGETINFOTIPW*>(const_cast<NMHDR*>(&header));
            if (tip.iItem < 0 || tip.iItem >= videos.Count() || tip.cchTextMax <= 0) return 0;
            const VideoRow& row = videos.Row(tip.iItem);
            // The source, and how the row fared and why, as the window model puts it.
            lstrcpynW(tip.pszText, WideFromUtf8(RowTip(row, RowWordsOf(row))).c_str(),
                      tip.cchTextMax);
            return 0;
        }
        case LVN_ITEMCHANGED:
        case LVN_ODSTATECHANGED: {
            // A range selected with Shift comes as one change of its own.
            bool selection = true;
            if (header.code == LVN_ITEMCHANGED) {
                const auto& change = *reinterpret_cast<const NMLISTVIEW*>(&header);
                selection = (change.uChanged & LVIF_STATE) &&
                            ((change.uNewState ^ change.uOldState) & LVIS_SELECTED);
            } else {
                const auto& change = *reinterpret_cast<const NMLVODSTATECHANGE*>(&header);
                selection = ((change.uNewState ^ change.uOldState) & LVIS_SELECTED) != 0;
            }
            if (selection && !mirroringSelection_) {
                // The focused row when it is selected (the one clicked last), else the first.
                int picked = ListView_GetNextItem(list_, -1, LVNI_FOCUSED | LVNI_SELECTED);
                if (picked < 0) picked = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
                selectingFromList_ = true;
                engine_.Select(picked);
                selectingFromList_ = false;
                UpdateCommands();
            }
            return 0;
        }
        case LVN_KEYDOWN: {
            // The keys remove the selected rows; with none, they ask nothing.
            const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(&header)->wVKey;
            if ((key == VK_DELETE || key == VK_BACK) && ListView_GetSelectedCount(list_) > 0 &&
                engine_.Available()(quillon::Command::Remove)) {
                Command(ID_REMOVE_VIDEO);
            }
            return 0;
        }
        case NM_DBLCLK: {
            // A double click on a converted row plays its output.
            const int row = reinterpret_cast<const NMITEMACTIVATE*>(&header)->iItem;
            if (!engine_.AvailableFor(row)(quillon::Command::PlayOutput)) return 0;
            engine_.Select(row);
            OpenSelectedOutput(false);
            return 0;
        }
        default:
            return 0;
    }
}

void QuillonWindow::ShowRowCount() {
    if (!list_) return;
    ListView_SetItemCountEx(list_, engine_.Videos().Count(), LVSICF_NOSCROLL);
    InvalidateRect(list_, nullptr, FALSE);
    // A scroll bar that came or went changes what the last column has.
    StretchLastColumn();
    SelectionChanged(engine_.Videos().Selected());
    // A summary no longer describes a list that changed.
    ShowStatus();
}

void QuillonWindow::RowsInserted(int, int) {
    ShowRowCount();
}

void QuillonWindow::RowRemoved(int) {
    ShowRowCount();
}

void QuillonWindow::RowChanged(int index) {
    if (list_) ListView_RedrawItems(list_, index, index);
    UpdateCommands();
}

void QuillonWindow::RowsCleared() {
    ShowRowCount();
}

void QuillonWindow::SelectionChanged(int index) {
    // The list's own selection stays as the user made it.
    if (list_ && !selectingFromList_) {
        mirroringSelection_ = true;
        ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (index >= 0) {
            ListView_SetItemState(list_, index, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
            ListView_EnsureVisible(list_, index, FALSE);
        }
        mirroringSelection_ = false;
    }
    UpdateCommands();
}

}  // namespace quillon::win32
