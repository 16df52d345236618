#pragma once

// The engine's messages and reasons in the Windows window's words. The
// window's words are English; where a message carries words that are not
// the program's own (the system's error text, the encoder's last line),
// they are shown as they come. Texts are UTF-8, lines separated by CR LF
// as the boxes show them.

#include <string>

#include "message.h"
#include "video_folder.h"

namespace quillon::win32 {

std::string ReasonWords(const Reason& reason);
std::string MessageWords(const Message& message);
// An open-dialog filter's name, without its patterns: "AVI Videos".
std::wstring FilterWords(FilterKind kind);
// The button that stops the When Done countdown: "Cancel".
std::wstring CancelWords();

}  // namespace quillon::win32
