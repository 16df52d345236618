#pragma once

// The window's German for what the core reports (window_words.cpp picks it
// when the window speaks German). The words are the Qt window's German.

#include <optional>
#include <string>
#include <vector>

#include "message.h"
#include "run_outcome.h"

namespace quillon::win32 {

std::string GermanReason(const Reason& reason);
std::string GermanMessage(const Message& message);
std::string GermanState(RowState state);
// "3, 4 von 12 · noch etwa 2 min": positions from 1.
std::string GermanBatchLabel(const std::vector<int>& positions, int count,
                             std::optional<double> secondsLeft);
std::string GermanSummary(const RunSummary& summary);
// A fixed piece of the About box (kAboutHomepage ...) in German.
std::string GermanAboutPiece(const char* english);

}  // namespace quillon::win32
