#pragma once

// What a screen reader calls a control that shows no caption of its own
// (the list, the progress bar), and each row of the list.

#include <windows.h>

#include <functional>
#include <string>

namespace quillon::win32 {

// Gives control its name, as its window text (which it does not draw) and
// as an annotation of its accessible object, kept until it is destroyed.
void NameForScreenReaders(HWND control, const std::wstring& name);

// What a screen reader says of each row of a list view: spoken(row), the
// row counted from 0, instead of its first column alone. Empty: the list
// view's own name for the row. Called while the list lives.
void SpeakRowsAs(HWND list, std::function<std::wstring(int row)> spoken);

}  // namespace quillon::win32
