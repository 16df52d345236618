#pragma once

// How a row looks in either window: its picture, and the words of its tip
// and of a screen reader, from the row's state and reason. The words for a
// state and a reason are the front end's; how they go together is decided
// here, once.

#include <string>
#include <string_view>

#include "list/video_list.h"
#include "run/run_outcome.h"

namespace quillon {

// The pictures, in the order both windows keep them.
enum class RowIcon {
    Waiting,
    Converting,
    Done,
    Warning,
    Failed,
    Stopped,     // stopped by the user (or a signal) while converting
    Skipped,     // its output was there already: not converted, nothing to do
    NotStarted,  // the run ended before it reached the row
};
inline constexpr int kRowIconCount = static_cast<int>(RowIcon::NotStarted) + 1;

RowIcon IconOf(const VideoRow& row);

// Whether a row's state goes before its reason where both are shown
// ("Failed: the encoder failed (exit code 1)"). A stopped or skipped row's
// reasons already say what became of it ("stopped by the user", "not
// started: the run ended first", "skipped: the output exists"): the state's
// word before them would only say it twice.
constexpr bool StateLeadsReason(RowState state) {
    return state != RowState::Stopped && state != RowState::Skipped;
}

// A row's words in the front end's language: its state and its reason.
struct RowWords {
    std::string state;
    std::string reason;  // empty when the row has none
};

// The tip's line under the source: how the row fared and why, starting
// with a capital like every tip ("Failed: the encoder failed (exit code 1)",
// "Skipped: the output exists"). Empty for a waiting row, which has no
// story yet.
std::string TipLine(const VideoRow& row, const RowWords& words);
// The whole tip: the source's path, and that line under it.
std::string RowTip(const VideoRow& row, const RowWords& words);
// What a screen reader says of the row: its file name, then the same
// ("one.avi, Skipped: the output exists").
std::string SpokenRow(const VideoRow& row, const RowWords& words);

// The text with its first letter a capital: ASCII and the Latin-1 letters
// of German and French ("übersprungen" becomes "Übersprungen"). UTF-8.
std::string UpperFirst(std::string_view text);

}  // namespace quillon
