#pragma once

// What a screen reader calls a control that shows no caption of its own
// (the list, the progress bar).

#include <windows.h>

#include <string>

namespace quillon::win32 {

// Gives control its name, as its window text (which it does not draw) and
// as an annotation of its accessible object, kept until it is destroyed.
void NameForScreenReaders(HWND control, const std::wstring& name);

}  // namespace quillon::win32
