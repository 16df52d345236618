/*
 * Keeps a map from each source's path to the stamp it was converted with, and turns it into
 * tab-separated text and back. LoadSeenRecord passes a file's text to ReadSeenRecord, which checks
 * the header and fills the map through Add; StoreSeenRecord writes what Text returns. Text and
 * ReadSeenRecord must agree on the order of fields, the escaping and the version. Parsing works on
 * views into the text, so the text must outlive it.
 */
#include "watch/seen_record.h"

#include <array>
#include <charconv>
#include <optional>

#include "kept/field_escape.h"

namespace quillon {

namespace {

constexpr std::string_view kMagic = "quillon-seen";
constexpr std::string_view kSeen = "seen";

// The whole text must be one number that fits the type: "12" is read, while "", "12x", "+5" and a
// value out of range give nothing.
template <typename Number>
std::optional<Number> NumberOf(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || text.empty()) return std::nullopt;
    return value;
}

// The next line of text (without its line feed), taken off text.
std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a line feed the rest is the last line and text ends up empty, which ends the
    // reader's loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

// A line's fields when it has exactly count of them.
template <std::size_t count>
std::optional<std::array<std::string_view, count>> FieldsOf(std::string_view line) {
    std::array<std::string_view, count> fields{};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t tab = line.find('\t');
        // A tab must be missing at the last field and nowhere else. For four fields, a line with
        // one tab fails at i = 1, and a line with four tabs fails at i = 3.
        if ((tab == std::string_view::npos) != (i + 1 == count)) return std::nullopt;
        fields[i] = line.substr(0, tab);
        line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    }
    return fields;
}

}  // namespace

bool SeenRecord::Converted(const std::string& path, const FileStamp& stamp) const {
    const auto found = sources_.find(path);
    return found != sources_.end() && found->second == stamp;
}

void SeenRecord::Add(const std::string& path, const FileStamp& stamp) {
    sources_[path] = stamp;
}

bool SeenRecord::Forget(const std::string& path) {
    return sources_.erase(path) != 0;
}

std::size_t SeenRecord::ForgetUnder(const std::string& folder, PathStyle style) {
    std::string prefix = folder;
    while (!prefix.empty() && IsPathDelimiter(prefix.back(), style)) prefix.pop_back();
    // A folder of delimiters alone, such as "/", is trimmed to nothing and forgets nothing.
    if (prefix.empty()) return 0;
    std::size_t forgotten = 0;
    // The paths under it sort together after it: from the first one on,
    // until one is not under it.
    for (auto it = sources_.lower_bound(prefix); it != sources_.end();) {
        const std::string& path = it->first;
        if (path.compare(0, prefix.size(), prefix) != 0) break;
        // A path that only shares the prefix is stepped over, not taken as the end: for "/v", the
        // path "/v-old/b" sorts before "/v/a", because '-' comes before '/'.
        if (path.size() > prefix.size() && IsPathDelimiter(path[prefix.size()], style)) {
            it = sources_.erase(it);
            ++forgotten;
        } else {
            ++it;
        }
    }
    return forgotten;
}

std::string SeenRecord::Text() const {
    std::string text(kMagic);
    text += '\t' + std::to_string(kSeenRecordVersion) + '\n';
    for (const auto& [path, stamp] : sources_) {
        text += kSeen;
        text += '\t' + std::to_string(stamp.size) + '\t' + std::to_string(stamp.modified) + '\t';
        // A raw tab or line feed in a path would upset the split into fields and lines on reading.
        AppendEscaped(text, path);
        text += '\n';
    }
    return text;
}

SeenRecordRead ReadSeenRecord(std::string_view text) {
    SeenRecordRead read;
    const auto header = FieldsOf<2>(NextLine(text));
    if (!header || (*header)[0] != kMagic) {
        read.error = "not a record of converted videos";
        return read;
    }
    // A version that is not a number compares unequal too, and gets the same error.
    if (NumberOf<int>((*header)[1]) != kSeenRecordVersion) {
        read.error = "a record of another version";
        return read;
    }
    // Settled by the header alone: bad lines after it are counted but leave ok true.
    read.ok = true;
    while (!text.empty()) {
        const std::string_view line = NextLine(text);
        if (line.empty()) continue;
        const auto fields = FieldsOf<4>(line);
        std::optional<std::uint64_t> size;
        std::optional<std::int64_t> modified;
        std::optional<std::string> path;
        if (fields && (*fields)[0] == kSeen) {
            size = NumberOf<std::uint64_t>((*fields)[1]);
            modified = NumberOf<std::int64_t>((*fields)[2]);
            path = Unescaped((*fields)[3]);
        }
        if (!size || !modified || !path || path->empty()) {
            ++read.skippedLines;
            continue;
        }
        // When a path occurs twice, the later line wins.
        read.record.Add(*path, FileStamp{*size, *modified});
    }
    return read;
}

SeenRecordRead LoadSeenRecord(const std::string& file) {
    const FileText text = ReadWholeFile(file, kLargestSeenRecord);
    if (!text.ok) {
        SeenRecordRead none;
        // No record yet: nothing was converted.
        none.ok = text.notFound;
        if (!text.notFound) none.error = text.error;
        return none;
    }
    return ReadSeenRecord(text.text);
}

FileOutcome StoreSeenRecord(const std::string& file, const SeenRecord& record) {
    return ReplaceFileDurably(file, record.Text());
}

}  // namespace quillon
