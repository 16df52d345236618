#pragma once

// The window's German for what the core reports (window_words.cpp picks it
// when the window speaks German). The words are the Qt window's German.

#include <string>

#include "message.h"
#include "run_outcome.h"

namespace quillon::win32 {

std::string GermanReason(const Reason& reason);
std::string GermanMessage(const Message& message);
std::string GermanState(RowState state);
// A fixed piece of the About box (kAboutHomepage ...) in German.
std::string GermanAboutPiece(const char* english);

}  // namespace quillon::win32
