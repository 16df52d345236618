/*
 * Turns a row's state and reason into its picture and the line shown or spoken for it. TipLine
 * settles the wording, and RowTip and SpokenRow both build on it, so the two differ only in what
 * they put before the line and in how they treat an empty one. Nothing is kept between calls.
 */
#include "row_look.h"

#include "paths.h"

namespace quillon {

RowIcon IconOf(const VideoRow& row) {
    switch (row.state) {
        case RowState::Waiting:
            return RowIcon::Waiting;
        case RowState::Converting:
            return RowIcon::Converting;
        case RowState::Done:
            return RowIcon::Done;
        case RowState::Skipped:
            return RowIcon::Skipped;
        case RowState::Warned:
            return RowIcon::Warning;
        case RowState::Failed:
            return RowIcon::Failed;
        case RowState::Stopped:
            // A row the run never reached lost nothing: it only waits longer.
            return row.reason.kind == ReasonKind::RunEndedFirst ? RowIcon::NotStarted
                                                                : RowIcon::Stopped;
    }
    // Reached only when state holds a value that none of the cases name.
    return RowIcon::Waiting;
}

std::string UpperFirst(std::string_view text) {
    std::string upper(text);
    if (upper.empty()) return upper;
    const auto first = static_cast<unsigned char>(upper[0]);
    if (first >= 'a' && first <= 'z') {
        upper[0] = static_cast<char>(first - ('a' - 'A'));
    } else if (first == 0xC3 && upper.size() > 1) {
        // U+00E0..U+00FE, but for U+00F7 (division sign): their capitals
        // lie 0x20 below, in the same two-byte form.
        const auto second = static_cast<unsigned char>(upper[1]);
        // "ü" is C3 BC, and BC - 20 = 9C gives C3 9C, "Ü". "ß" (C3 9F) and "ÿ" (C3 BF) lie outside
        // the range and stay as they are, since no capital lies 0x20 below them.
        if (second >= 0xA0 && second <= 0xBE && second != 0xB7) {
            upper[1] = static_cast<char>(second - 0x20);
        }
    }
    return upper;
}

std::string TipLine(const VideoRow& row, const RowWords& words) {
    if (row.state == RowState::Waiting) return {};
    if (words.reason.empty()) return UpperFirst(words.state);
    if (StateLeadsReason(row.state)) return UpperFirst(words.state) + ": " + words.reason;
    return UpperFirst(words.reason);
}

std::string RowTip(const VideoRow& row, const RowWords& words) {
    const std::string line = TipLine(row, words);
    return line.empty() ? row.source : row.source + "\n" + line;
}

std::string SpokenRow(const VideoRow& row, const RowWords& words) {
    const std::string line = TipLine(row, words);
    // A waiting row has no tip line, so its state is spoken instead: "one.avi, Waiting".
    return FileNamePart(row.source, kNativePathStyle) + ", " +
           (line.empty() ? UpperFirst(words.state) : line);
}

}  // namespace quillon
