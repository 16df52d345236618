#pragma once

// The language the window speaks: German for a user whose Windows speaks
// German, English for everyone else. Chosen once, at the first question,
// from the user's UI language; tests choose it themselves.
//
// Menus and dialogs come from the program's resources in that language
// (quillon.rc, quillon_de.rc); the window's other words from its table
// (window_words.h).

#include <windows.h>

namespace quillon::win32 {

enum class UiLanguage { English, German };

UiLanguage CurrentUiLanguage();
// The language from now on, whatever the user's is. For tests: the window
// reads its words whenever it shows them, so a window made before keeps
// its menus in the language it was made in.
void ForceUiLanguage(UiLanguage language);

// The resource language of a UI language (LANG_GERMAN, SUBLANG_GERMAN ...).
LANGID ResourceLanguage(UiLanguage language);

// A menu, or a modeless dialog, of the program's resources in the current
// language (in English where that language has none).
HMENU LoadMenuInLanguage(int id);
HWND CreateDialogInLanguage(int id, HWND owner, DLGPROC procedure, LPARAM parameter);

}  // namespace quillon::win32
