/*
 * Turns outcomes, paths and progress into the text shown to people, keeping no state and writing
 * nothing itself. RowLine joins a row's state, paths and reason, using ReasonText and
 * WithoutSourceEcho. For a live line, ProgressLine makes the text, FitColumns cuts it, and
 * RewriteText or ClearText give the bytes to replace or remove it; these two need the column count
 * of the line on show, which the caller has to keep.
 */
#include "terminal_text.h"

#include "run/batch_progress.h"
#include "words/message.h"

namespace quillon::cli {

namespace {

// Bytes of the form 10xxxxxx continue a UTF-8 character: in 0xC3 0xA9 only the second does.
bool ContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string ReasonText(const Reason& reason, StopCause cause) {
    if (reason.kind == ReasonKind::StoppedByUser && cause == StopCause::OutputClosed) {
        return "standard output was closed";
    }
    return EnglishText(reason);
}

std::string WithoutSourceEcho(const std::string& text, const std::string& source) {
    const std::string echo = source + ": ";
    // A text that is nothing but the echo stays whole, so cutting never leaves an empty reason.
    if (source.empty() || text.size() <= echo.size() || text.compare(0, echo.size(), echo) != 0) {
        return text;
    }
    return text.substr(echo.size());
}

std::string NotAddedText(int notAdded) {
    return notAdded > 0 ? ", " + std::to_string(notAdded) + " not added" : std::string();
}

std::string RowLine(const RowReport& row, StopCause cause) {
    std::string state = StateName(row.state);
    if (row.state == RowState::Failed && row.attempts >= 2) state += " twice";
    std::string line = state + ": " + row.source;
    const bool made = row.state == RowState::Done || row.state == RowState::Warned;
    if (made && !row.output.empty()) line += " -> " + row.output;
    const std::string reason = WithoutSourceEcho(ReasonText(row.reason, cause), row.source);
    if (!reason.empty()) line += ": " + reason;
    return line;
}

std::vector<std::string> QuotedPathsInFront(const std::string& line) {
    std::vector<std::string> paths;
    if (line.empty() || line[0] != '"') return paths;
    // For "a": b": x the first match gives a, the next a": b.
    for (std::size_t end = line.find("\": ", 1); end != std::string::npos;
         end = line.find("\": ", end + 1)) {
        paths.push_back(line.substr(1, end - 1));
    }
    return paths;
}

std::string NoVideosText(const std::string& folder, const std::vector<std::string>& extensions) {
    std::string names;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        if (i > 0) names += i + 1 == extensions.size() ? " or " : ", ";
        names += "." + extensions[i];
    }
    return "no " + names + " videos in " + folder;
}

std::string ProgressLine(const ProgressView& view) {
    std::string line = BatchLabelText(view.reached, view.count,
                                      view.progressSeen ? view.secondsLeft : std::nullopt);
    for (const ProgressView::Running& job : view.running) {
        line += "  " + job.name + " " + std::to_string(job.percent) + "%";
    }
    return line;
}

std::size_t Columns(const std::string& text) {
    std::size_t columns = 0;
    for (const char c : text) {
        if (!ContinuationByte(c)) ++columns;
    }
    return columns;
}

std::string FitColumns(const std::string& text, int columns) {
    if (columns <= 0) return text;
    const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns - 1) : 0;
    std::size_t taken = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (ContinuationByte(text[at])) continue;
        // Cuts where the next character starts, never inside one. With 4 columns there is room for
        // 3, and "añbc" becomes "añb", four bytes.
        if (taken == room) return text.substr(0, at);
        ++taken;
    }
    return text;
}

std::string RewriteText(const std::string& line, std::size_t shownColumns, bool eraseLines) {
    if (eraseLines) return "\r" + line + "\x1b[K";
    const std::size_t columns = Columns(line);
    // Going from 20 columns to 15 adds 5 spaces. The comparison keeps the unsigned subtraction
    // from wrapping when the new line is longer.
    return "\r" + line + std::string(shownColumns > columns ? shownColumns - columns : 0, ' ');
}

std::string ClearText(std::size_t shownColumns, bool eraseLines) {
    if (shownColumns == 0) return {};
    if (eraseLines) return "\r\x1b[K";
    // The second carriage return brings the cursor back from behind the spaces.
    return "\r" + std::string(shownColumns, ' ') + "\r";
}

}  // namespace quillon::cli
