/*
 * Reads the JSON Lines logs of earlier runs back and prints one report of the batch, or just its
 * failed sources. RunSummarize hands each log's text to BatchSummary::AddLog, which splits it into
 * lines, has LineReader parse each into a flat list of members, and turns start, done and summary
 * events into outcomes and a running total of seconds. The order in which logs are added matters,
 * because a later outcome replaces an earlier one unless it would undo a made output. Report then
 * counts the state each source ended in, and ReportText or FailedListText puts that into words.
 */
#include "summarize.h"

#include "terminal_text.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

#include "console_io.h"
#include "exit_status.h"

namespace quillon::cli {

namespace {

// Nested arrays and objects deeper than this are not what quillon-cli
// writes; the bound keeps a hostile line from exhausting the stack.
constexpr int kMaxDepth = 32;

// A recursive-descent parser with one cursor, at_. A method that returns false may leave the
// cursor and its output half advanced, so a failure has to end the whole parse.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    // members is null for a nested object: its content is checked and dropped, so a "status"
    // inside a nested object cannot pass for the line's own.
    bool Object(std::vector<JsonMember>* members, int depth) {
        // The line's own object is depth 0, so 32 levels may nest inside it; a 33rd makes the
        // whole line fail.
        if (depth > kMaxDepth || !Take('{')) return false;
        Space();
        // Only an empty object may close here. After a comma the loop demands another key, so
        // {"a":1,} fails.
        if (Take('}')) return true;
        for (;;) {
            Space();
            std::string key;
            if (!String(key)) return false;
            Space();
            if (!Take(':')) return false;
            Space();
            JsonMember member;
            member.key = std::move(key);
            if (!Value(member, depth)) return false;
            if (members != nullptr) members->push_back(std::move(member));
            Space();
            if (Take('}')) return true;
            if (!Take(',')) return false;
        }
    }

    // Text after the closing brace fails the line: two objects on one line are not accepted as the
    // first of them.
    bool AtEnd() {
        Space();
        return at_ == text_.size();
    }

private:
    // depth is that of the container around the value. For true, false, objects and arrays the
    // kind stays Other and the value empty; they are read just to get past them.
    bool Value(JsonMember& member, int depth) {
        if (at_ >= text_.size()) return false;
        const char c = text_[at_];
        if (c == '"') {
            member.kind = JsonMember::Kind::String;
            return String(member.value);
        }
        if (c == '{') return Object(nullptr, depth + 1);
        if (c == '[') return Array(depth + 1);
        if (Word("null")) {
            member.kind = JsonMember::Kind::Null;
            return true;
        }
        if (Word("true") || Word("false")) return true;
        // Whatever matched nothing above must be a number; a stray word such as "nul" fails in
        // Digits.
        member.kind = JsonMember::Kind::Number;
        return Number(member.value);
    }

    // Shares the depth count with Object through Value, so arrays and objects nested in turn meet
    // the same bound.
    bool Array(int depth) {
        if (depth > kMaxDepth || !Take('[')) return false;
        Space();
        if (Take(']')) return true;
        for (;;) {
            Space();
            JsonMember ignored;
            if (!Value(ignored, depth)) return false;
            Space();
            if (Take(']')) return true;
            if (!Take(',')) return false;
        }
    }

    // Keeps the number as written and converts nothing: for -12.5e+3 the cursor passes the sign,
    // 12, .5 and e+3, and value becomes that whole text.
    bool Number(std::string& value) {
        const std::size_t start = at_;
        Take('-');
        if (!Digits()) return false;
        if (Take('.') && !Digits()) return false;
        if (Take('e') || Take('E')) {
            // At most one sign: '-' is tried only when there was no '+', so 1e+-5 fails at the
            // digits.
            if (!Take('+')) Take('-');
            if (!Digits()) return false;
        }
        value = std::string(text_.substr(start, at_ - start));
        return true;
    }

    bool Digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ > start;
    }

    // A string, its escapes undone; \uXXXX (and surrogate pairs) as UTF-8.
    bool String(std::string& value) {
        // The text is appended to value, so callers pass an empty string.
        if (!Take('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            // A raw control character is not allowed inside a JSON string. Without the cast, a
            // signed char would make UTF-8 bytes from 0x80 up negative and have them refused here.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                value += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char escaped = text_[at_++];
            switch (escaped) {
                case '"':
                case '\\':
                case '/':
                    value += escaped;
                    break;
                case 'b':
                    value += '\b';
                    break;
                case 'f':
                    value += '\f';
                    break;
                case 'n':
                    value += '\n';
                    break;
                case 'r':
                    value += '\r';
                    break;
                case 't':
                    value += '\t';
                    break;
                case 'u': {
                    unsigned code = 0;
                    if (!Hex4(code)) return false;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low = 0;
                        if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 ||
                            low > 0xDFFF) {
                            return false;
                        }
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        // A low surrogate with no high one before it stands for no character.
                        return false;
                    }
                    Utf8(code, value);
                    break;
                }
                default:
                    return false;
            }
        }
        // The text ran out before the closing quote, as in a line cut off in the middle of a
        // string.
        return false;
    }

    // Shifts four digits into code, which must come in as 0: "00e9" gives 0xE9. Both cases of
    // letters are taken.
    bool Hex4(unsigned& code) {
        if (text_.size() - at_ < 4) return false;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            code <<= 4;
            if (c >= '0' && c <= '9') {
                code |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    // Writes one to four bytes by the size of the code: 0xE9 becomes 0xC3 0xA9. String has already
    // refused lone surrogates, and a pair yields at most 0x10FFFF, which fits in four bytes.
    static void Utf8(unsigned code, std::string& out) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // Compares a prefix only: "nullx" matches here and fails afterwards, when the caller finds
    // neither a comma nor a closing bracket.
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    // '\r' counts as space so that lines ending in "\r\n" parse; '\n' never gets here from AddLog,
    // which splits on it.
    void Space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    // A view, not a copy: the line must outlive the reader.
    std::string_view text_;
    // Never goes past text_.size(), which the subtraction in Hex4 and the substr in Word rely on.
    std::size_t at_ = 0;
};

// The result points into members and is good only until they change; AddLog refills the same
// vector for each line.
const JsonMember* Find(const std::vector<JsonMember>& members, std::string_view key) {
    // The last of a repeated key wins, as most readers have it.
    const JsonMember* found = nullptr;
    for (const JsonMember& member : members) {
        if (member.key == key) found = &member;
    }
    return found;
}

// Null both for a missing key and for one of another kind, so callers treat "reason": null like no
// reason.
const std::string* StringMember(const std::vector<JsonMember>& members, std::string_view key) {
    const JsonMember* member = Find(members, key);
    if (member == nullptr || member->kind != JsonMember::Kind::String) return nullptr;
    return &member->value;
}

// Keeps unknown names out of the summary: Report counts any status it does not recognise as
// stopped.
bool IsOutcomeName(std::string_view status) {
    return status == "converted" || status == "warned" || status == "failed" ||
           status == "skipped" || status == "stopped" || status == kNotAddedStatus;
}

// A reason on one line of the report.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

std::string SecondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds < 0 ? 0.0 : seconds);
    return text;
}

}  // namespace

bool ParseJsonObjectLine(std::string_view line, std::vector<JsonMember>& members) {
    members.clear();
    // Object expects its brace at once, so leading blanks go first.
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    LineReader trimmed(line);
    if (!trimmed.Object(&members, 0) || !trimmed.AtEnd()) {
        // A line that breaks off late has already filled in some members; they must not reach the
        // caller.
        members.clear();
        return false;
    }
    return true;
}

void BatchSummary::Outcome(const std::string& source, const std::string& status,
                           const std::string& reason) {
    // The place is taken before the push, so a new source gets the index its two entries are about
    // to have. A known source keeps its old one, and with it its place in the report.
    const auto [found, added] = index_.try_emplace(source, order_.size());
    if (added) {
        order_.push_back(source);
        sources_.emplace_back();
    }
    Source& known = sources_[found->second];
    const bool made = status == "converted" || status == "warned";
    // An output once made stays made: only another made one replaces it.
    if (known.made && !made) return;
    // Status and reason change together, so a source that failed and was then converted does not
    // keep the old reason.
    known.status = status;
    known.reason = reason;
    known.made = made;
}

void BatchSummary::AddLog(std::string_view name, std::string_view text) {
    ++logs_;
    const std::string logName(name);
    // A set, so a source started twice is held once; those left over are handled in name order.
    std::set<std::string> unfinished;  // started, not yet done
    bool summary = false;
    int lineNumber = 0;
    std::vector<JsonMember> members;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool whole = end != std::string_view::npos;
        if (!whole) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // After a last line without '\n' this lies one past the end, which ends the loop. Such a
        // line still counts if it parses.
        start = end + 1;
        ++lineNumber;
        const std::string where = logName + ":" + std::to_string(lineNumber) + ": ";
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        if (!ParseJsonObjectLine(line, members)) {
            warnings_.push_back(where + (whole ? "not a JSON object, left out"
                                               : "cut short at the end of the log, left out"));
            continue;
        }
        const std::string* event = StringMember(members, "event");
        if (event == nullptr) {
            warnings_.push_back(where + "no event, left out");
            continue;
        }
        if (*event == "start") {
            if (const std::string* source = StringMember(members, "source")) {
                unfinished.insert(*source);
            }
        } else if (*event == "done") {
            const std::string* source = StringMember(members, "source");
            const std::string* status = StringMember(members, "status");
            if (source == nullptr || status == nullptr || !IsOutcomeName(*status)) {
                // The source stays in unfinished if its start was logged, so it ends up as
                // stopped.
                warnings_.push_back(where + "a done line without its source or status, left out");
                continue;
            }
            const std::string* reason = StringMember(members, "reason");
            // Logs of earlier versions called a path that was not added
            // "skipped", with no row: it had no output all the same.
            const JsonMember* row = Find(members, "row");
            const bool notAdded =
                *status == "skipped" && row != nullptr && row->kind == JsonMember::Kind::Null;
            Outcome(*source, notAdded ? kNotAddedStatus : *status,
                    reason == nullptr ? std::string() : *reason);
            // Done after its start clears it; a start logged again later puts it back.
            unfinished.erase(*source);
        } else if (*event == "summary") {
            summary = true;
            const JsonMember* seconds = Find(members, "seconds");
            if (seconds != nullptr && seconds->kind == JsonMember::Kind::Number) {
                // Only summary lines add time, so a run cut short contributes none.
                seconds_ += std::strtod(seconds->value.c_str(), nullptr);
            }
        }
        // Progress and plan lines say nothing of outcomes; newer events are
        // passed over for the same reason.
    }
    // Waits for the end of the log, as a done line may come at any point after the start. Outcome
    // still protects an output made by an earlier run.
    for (const std::string& source : unfinished) {
        Outcome(source, "stopped", "the log ends while it was converting");
    }
    // An empty log gets this warning too, with line number 0.
    if (!summary) {
        warnings_.push_back(logName + ":" + std::to_string(lineNumber) +
                            ": the log ends without its summary: the run was cut short");
    }
}

BatchReport BatchSummary::Report() const {
    BatchReport report;
    report.seconds = seconds_;
    report.logs = logs_;
    report.warnings = warnings_;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const Source& source = sources_[i];
        if (source.status == "converted") {
            ++report.converted;
        } else if (source.status == "warned") {
            ++report.warned;
        } else if (source.status == "failed") {
            ++report.failed;
            report.failures.push_back(FailedSource{order_[i], source.reason});
        } else if (source.status == "skipped") {
            ++report.skipped;
        } else if (source.status == kNotAddedStatus) {
            ++report.notAdded;
        } else {
            // IsOutcomeName and AddLog let in no other status, so what is left here is "stopped".
            ++report.stopped;
        }
    }
    return report;
}

std::string ReportText(const BatchReport& report) {
    std::string text = std::to_string(report.converted) + " converted, " +
                       std::to_string(report.warned) + " warned, " + std::to_string(report.failed) +
                       " failed, " + std::to_string(report.skipped) + " skipped, " +
                       std::to_string(report.stopped) + " stopped" + NotAddedText(report.notAdded) +
                       "; " + SecondsText(report.seconds) + " s of work in " +
                       std::to_string(report.logs) + (report.logs == 1 ? " log\n" : " logs\n");
    for (const FailedSource& failed : report.failures) {
        // The encoder's reason often begins with the source's name: said once.
        const std::string reason = WithoutSourceEcho(failed.reason, failed.source);
        text += "failed: " + failed.source;
        // A reason may hold line breaks, which would split the entry.
        if (!reason.empty()) text += ": " + OneLine(reason);
        text += "\n";
    }
    return text;
}

// Adds to warnings without clearing them, so the caller's earlier ones stay in front.
std::string FailedListText(const BatchReport& report, bool nul,
                           std::vector<std::string>& warnings) {
    std::string text;
    for (const FailedSource& failed : report.failures) {
        // A NUL byte (from a \u0000 in a log) is in no file's name.
        if (failed.source.find('\0') != std::string::npos) {
            warnings.push_back("a failed source's name holds a NUL byte, left out of the list");
        } else if (nul) {
            // A line break in the name does no harm here, since the NUL ends the entry.
            text += failed.source;
            text += '\0';
        } else if (failed.source.find_first_of("\r\n") != std::string::npos) {
            warnings.push_back(
                "a failed source's name holds a line break, left out of the list "
                "(use -0): " +
                OneLine(failed.source));
        } else {
            text += failed.source + "\n";
        }
    }
    return text;
}

int RunSummarize(const CliOptions& options) {
    BatchSummary summary;
    bool unreadable = false;
    for (const std::string& log : options.paths) {
        const ReadText read = ReadWholeFile(log);
        if (!read.ok) {
            WriteStandardError("quillon-cli: cannot read the log '" + log + "': " + read.error +
                               "\n");
            unreadable = true;
            continue;
        }
        summary.AddLog(log, read.text);
    }
    const BatchReport report = summary.Report();
    // A copy, because FailedListText may add to it; the text is therefore built before the
    // warnings are written.
    std::vector<std::string> warnings = report.warnings;
    const std::string text = options.failedOnly
                                 ? FailedListText(report, options.nulSeparated, warnings)
                                 : ReportText(report);
    for (const std::string& warning : warnings) {
        WriteStandardError("quillon-cli: warning: " + warning + "\n");
    }
    // Warnings go to standard error, so a failed list can be piped on with nothing else in it.
    WriteStandardOutput(text);
    // An unreadable log outranks failed sources: the report may lack some of the batch.
    if (unreadable) return kExitUsage;
    return report.failed > 0 || report.notAdded > 0 ? kExitFailed : kExitConverted;
}

}  // namespace quillon::cli
