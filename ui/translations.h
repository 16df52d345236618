#pragma once

// The window's words in the user's language. The program's own
// translations are compiled into it; Qt's own (the standard dialogs'
// buttons and the file dialog) come from Qt's translation folder.
//
// English is the language of the sources, except for the texts that count
// something: those are written once, with %n, and their English forms
// (1 video, 2 videos) come from an English translation that is always
// loaded, beneath the user's language.

#include <QLocale>

namespace quillon {

// Installs the translators for locale's user interface languages (on
// Linux LANGUAGE, else LC_ALL, LC_MESSAGES or LANG) on the application.
// Call once, after the application object is made and before the window.
// Returns whether a translation of the window into one of those languages
// was found (English always counts as found).
bool InstallTranslations(const QLocale& locale = QLocale());

}  // namespace quillon
