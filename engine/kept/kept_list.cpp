/*
 * Turns the kept list into tab-separated text and back, and decides what each row becomes at the
 * next start. Writing appends a header line, one line a row and an end line to a string. Reading
 * walks the lines once and gives up at the first that does not fit, so a caller gets the whole
 * list or an error, never a part. Both ways share the word tables and the order of the fields. The
 * restore functions touch no disk: their caller looks there and passes in what it found.
 */
#include "kept/kept_list.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "choices/direction.h"
#include "choices/settings.h"
#include "kept/field_escape.h"

namespace quillon {

namespace {

constexpr std::string_view kMagic = "quillon-list";
constexpr std::size_t kRowFields = 9;

// The words of the file for each state and reason: names, not numbers, so
// that a later version may add kinds without reading old files wrongly.
constexpr std::pair<RowState, std::string_view> kStates[] = {
    {RowState::Waiting, "waiting"}, {RowState::Converting, "converting"},
    {RowState::Done, "converted"},  {RowState::Warned, "warned"},
    {RowState::Failed, "failed"},   {RowState::Stopped, "stopped"},
    {RowState::Skipped, "skipped"},
};

// A word changed here makes ReadKeptList refuse a file that holds the old one, the whole list and
// not just the row. A new kind needs an entry too, or WordOf writes it as "none" and the reason is
// lost.
constexpr std::pair<ReasonKind, std::string_view> kReasons[] = {
    {ReasonKind::None, "none"},
    {ReasonKind::System, "system"},
    {ReasonKind::EncoderSaid, "encoder-said"},
    {ReasonKind::NotRegularFile, "not-regular-file"},
    {ReasonKind::NulInPath, "nul-in-path"},
    {ReasonKind::ListLocked, "list-locked"},
    {ReasonKind::CannotListFolder, "cannot-list-folder"},
    {ReasonKind::NotOfDirection, "not-of-direction"},
    {ReasonKind::NoVideosInFolder, "no-videos-in-folder"},
    {ReasonKind::NoFreeName, "no-free-name"},
    {ReasonKind::EncoderNotStarted, "encoder-not-started"},
    {ReasonKind::EncoderHung, "encoder-hung"},
    {ReasonKind::EncoderExitCode, "encoder-exit-code"},
    {ReasonKind::EncoderSignal, "encoder-signal"},
    {ReasonKind::NoOutput, "no-output"},
    {ReasonKind::ShortOutput, "short-output"},
    {ReasonKind::StoppedByUser, "stopped-by-user"},
    {ReasonKind::RunEndedFirst, "run-ended-first"},
    {ReasonKind::OutputExists, "output-exists"},
    {ReasonKind::NothingToName, "nothing-to-name"},
    {ReasonKind::CannotFlush, "cannot-flush"},
    {ReasonKind::CannotName, "cannot-name"},
    {ReasonKind::CannotCreate, "cannot-create"},
    {ReasonKind::NoTemporaryName, "no-temporary-name"},
    {ReasonKind::WatchLimit, "watch-limit"},
    {ReasonKind::SeenRecordUnreadable, "seen-record-unreadable"},
    {ReasonKind::SeenRecordUnwritable, "seen-record-unwritable"},
};

template <typename T, std::size_t N>
std::string_view WordOf(const std::pair<T, std::string_view> (&words)[N], T value) {
    for (const auto& [known, word] : words) {
        if (known == value) return word;
    }
    // A value without an entry gets the table's first word, so "waiting" and "none" have to stay
    // first in their tables.
    return words[0].second;
}

template <typename T, std::size_t N>
std::optional<T> FromWord(const std::pair<T, std::string_view> (&words)[N], std::string_view word) {
    for (const auto& [known, text] : words) {
        if (text == word) return known;
    }
    return std::nullopt;
}

// A line's fields: the first kMostFields, and how many there are in all.
constexpr std::size_t kMostFields = 10;
// The fields are views into the text being read and must not outlive it. The index is not checked:
// it must stay below kMostFields, and a field the line does not have reads as empty.
struct LineFields {
    std::array<std::string_view, kMostFields> at{};
    std::size_t count = 0;
    std::size_t size() const { return count; }
    std::string_view operator[](std::size_t i) const { return at[i]; }
};

// Fields past the tenth are counted but not stored, so a line of a million tabs costs no memory
// and still fails the reader's count. An empty line gives one empty field, and "a<TAB><TAB>b"
// gives three, the middle one empty.
LineFields Fields(std::string_view line) {
    LineFields fields;
    while (true) {
        const std::size_t tab = line.find('\t');
        if (fields.count < kMostFields) fields.at[fields.count] = line.substr(0, tab);
        ++fields.count;
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

// A whole decimal number and nothing else.
template <typename T>
std::optional<T> Number(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading space or plus sign, and a minus only for a signed type. It stops
    // without an error at the first byte that is no digit: "12x" gives 12 with stop at the x,
    // which the last test turns away. A number too large for T comes back as an error.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

void AppendNumber(std::string& text, auto value) {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;  // 24 digits hold any 64-bit number
    // to_chars writes no closing NUL, so only end tells how long the number is.
    text.append(digits, end);
}

// The result is a fresh one, so rows read before the error are dropped with the reader's own.
KeptListRead Unreadable(std::string error) {
    KeptListRead read;
    read.error = std::move(error);
    return read;
}

KeptListRead AtLine(std::size_t line, const std::string& what) {
    return Unreadable("line " + std::to_string(line) + ": " + what);
}

std::string Shown(std::string_view word) {
    // The first few bytes of a word that is not ours, with no line break of
    // its own: the reason goes into a log line and a box.
    std::string shown;
    // The cut comes before the escaping, so it cannot split an escape; 40 tabs come out as 80
    // bytes.
    AppendEscaped(shown, word.substr(0, 40));
    return "\"" + shown + (word.size() > 40 ? "...\"" : "\"");
}

}  // namespace

std::string KeptListHeader(ConvertDirection direction) {
    std::string text(kMagic);
    text += '\t';
    AppendNumber(text, kKeptListVersion);
    text += '\t';
    text += ProfileOf(direction).settingsWord;
    text += '\n';
    return text;
}

// rows must be the number of row lines written before this one: the reader compares the two and
// refuses the file when they differ.
std::string KeptListEnd(std::size_t rows) {
    std::string text = "end\t";
    AppendNumber(text, rows);
    text += '\n';
    return text;
}

// The order here is the one ReadKeptList takes apart by index, so change both together, with
// kRowFields. Only the four free texts are escaped, as the words and numbers hold no tab or line
// feed. Empty fields keep their tabs: a converted row without a reason ends in
// "none<TAB>0<TAB><TAB>" and still has nine fields.
void AppendKeptRow(std::string& text, RowState state, std::uint64_t bytes, std::string_view source,
                   std::string_view output, const Reason& reason) {
    text += "row\t";
    text += WordOf(kStates, state);
    text += '\t';
    AppendNumber(text, bytes);
    text += '\t';
    AppendEscaped(text, source);
    text += '\t';
    AppendEscaped(text, output);
    text += '\t';
    text += WordOf(kReasons, reason.kind);
    text += '\t';
    AppendNumber(text, reason.number);
    text += '\t';
    AppendEscaped(text, reason.path);
    text += '\t';
    AppendEscaped(text, reason.detail);
    text += '\n';
}

void AppendKeptRow(std::string& text, const KeptRow& row) {
    AppendKeptRow(text, row.state, row.bytes, row.source, row.output, row.reason);
}

std::string KeptListText(const KeptList& list) {
    std::string text = KeptListHeader(list.direction);
    for (const KeptRow& row : list.rows) AppendKeptRow(text, row);
    text += KeptListEnd(list.rows.size());
    return text;
}

KeptListRead ReadKeptList(std::string_view text) {
    if (text.empty()) return Unreadable("the file is empty");
    if (text.back() != '\n')
        return Unreadable("the file is cut short (its last line is not whole)");
    // Without its last line feed the text splits into exactly its lines; left on, it would give an
    // empty line after the end line, which is refused.
    text.remove_suffix(1);
    KeptListRead read;
    std::size_t lineNumber = 0;
    bool ended = false;
    while (true) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        ++lineNumber;
        const LineFields fields = Fields(line);
        if (lineNumber == 1) {
            // Extra fields are let through until the version is known, so a header that another
            // version made longer is reported as another version and not as a foreign file. The
            // exact count is checked with the direction below.
            if (fields.size() < 3 || fields[0] != kMagic) {
                return AtLine(1, "not a list of Quillon's");
            }
            const std::optional<int> version = Number<int>(fields[1]);
            if (!version || *version != kKeptListVersion) {
                return AtLine(1, "a list of version " + Shown(fields[1]) + ", not " +
                                     std::to_string(kKeptListVersion));
            }
            const std::optional<ConvertDirection> direction = DirectionFromSettingsWord(fields[2]);
            if (!direction || fields.size() != 3) {
                return AtLine(1, "no such direction " + Shown(fields[2]));
            }
            read.list.direction = *direction;
        } else if (ended) {
            return AtLine(lineNumber, "a line after the end");
        } else if (fields[0] == "end") {
            const std::optional<std::size_t> count =
                fields.size() == 2 ? Number<std::size_t>(fields[1]) : std::nullopt;
            if (!count) return AtLine(lineNumber, "not a count of rows");
            // With two rows read and "end<TAB>3" the file is refused: whole lines went missing
            // from its middle, which the end line alone would not show.
            if (*count != read.list.rows.size()) {
                return AtLine(lineNumber, std::to_string(read.list.rows.size()) +
                                              " rows, where the end counts " +
                                              std::to_string(*count));
            }
            ended = true;
        } else if (fields[0] == "row") {
            if (fields.size() != kRowFields) {
                return AtLine(lineNumber, std::to_string(fields.size()) + " fields, not " +
                                              std::to_string(kRowFields));
            }
            KeptRow row;
            const std::optional<RowState> state = FromWord(kStates, fields[1]);
            if (!state) return AtLine(lineNumber, "no such state " + Shown(fields[1]));
            row.state = *state;
            const std::optional<std::uint64_t> bytes = Number<std::uint64_t>(fields[2]);
            if (!bytes) return AtLine(lineNumber, "not a size " + Shown(fields[2]));
            row.bytes = *bytes;
            std::optional<std::string> source = Unescaped(fields[3]);
            std::optional<std::string> output = Unescaped(fields[4]);
            std::optional<std::string> reasonPath = Unescaped(fields[7]);
            std::optional<std::string> detail = Unescaped(fields[8]);
            // All four are checked before any is used, so the moves below never take from an empty
            // optional.
            if (!source || !output || !reasonPath || !detail) {
                return AtLine(lineNumber, "a backslash that stands for nothing");
            }
            // A name with a NUL is one the system would read as another file.
            if (source->empty() || source->find('\0') != std::string::npos ||
                output->find('\0') != std::string::npos) {
                // An empty output passes, since a row that made nothing has none; an empty source
                // does not, as it names no video.
                return AtLine(lineNumber, "not a valid path");
            }
            row.source = std::move(*source);
            row.output = std::move(*output);
            const std::optional<ReasonKind> kind = FromWord(kReasons, fields[5]);
            if (!kind) return AtLine(lineNumber, "no such reason " + Shown(fields[5]));
            const std::optional<std::int64_t> number = Number<std::int64_t>(fields[6]);
            if (!number) return AtLine(lineNumber, "not a number " + Shown(fields[6]));
            row.reason = Reason{*kind, std::move(*reasonPath), std::move(*detail), *number};
            read.list.rows.push_back(std::move(row));
        } else {
            return AtLine(lineNumber, "no such line " + Shown(fields[0]));
        }
        // The last line has no line feed after it, so this test must come after the line is
        // handled and before the prefix is removed.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    // A file cut exactly at a line's end passes the line feed test above and is caught only here.
    if (!ended) return Unreadable("the file is cut short (it has no end line)");
    read.ok = true;
    return read;
}

std::string KeptOutputOf(const KeptRow& row) {
    switch (row.state) {
        case RowState::Done:
        case RowState::Warned:
            return row.output;
        case RowState::Skipped:
            // A row skipped for another reason has no file to look for. The keeper then takes
            // outputExists as false, and RestoreKeptRow makes the row Waiting if its source can be
            // converted.
            return row.reason.kind == ReasonKind::OutputExists ? row.reason.path : std::string();
        case RowState::Waiting:
        case RowState::Converting:
        case RowState::Failed:
        case RowState::Stopped:
            break;
    }
    return {};
}

// The order of the tests decides the outcome. Converted rows come first, so that a removed source
// does not undo finished work. The source's problem comes next, so a skipped or failed row whose
// source is gone fails with today's reason and not the kept one.
RestoredRow RestoreKeptRow(const KeptRow& row, const Reason& sourceProblem, bool outputExists) {
    const bool converted = row.state == RowState::Done || row.state == RowState::Warned;
    if (converted && outputExists && !row.output.empty()) {
        return RestoredRow{row.state, row.output, row.reason};
    }
    if (!sourceProblem.Empty()) return RestoredRow{RowState::Failed, {}, sourceProblem};
    if (row.state == RowState::Skipped && outputExists) {
        // The output stays empty because the file that exists is not one this row made; its name
        // remains in the reason's path.
        return RestoredRow{RowState::Skipped, {}, row.reason};
    }
    if (row.state == RowState::Failed) return RestoredRow{RowState::Failed, {}, row.reason};
    // The defaults are a Waiting row with no output and no reason, so nothing of the last run
    // clings to it.
    return RestoredRow{};
}

}  // namespace quillon
