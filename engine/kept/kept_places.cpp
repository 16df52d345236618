/*
 * Writes and reads the lines that tie a source to its place below the output folder. The header
 * must match in full, but after it a bad line costs only itself: it is counted and skipped, and
 * the rest is still read. Places are checked on reading, not on writing, so each one in the result
 * has passed SafePlace.
 */
#include "kept/kept_places.h"

#include <optional>
#include <utility>

#include "kept/field_escape.h"

namespace quillon {

namespace {

constexpr std::string_view kMagic = "quillon-places";
constexpr std::string_view kPlace = "place";

// Moves text past the line it returns, so repeated calls walk the whole text. A last line without
// a line feed is returned too, and leaves text empty.
std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

// The line's fields, when it has exactly count.
std::optional<std::vector<std::string_view>> Fields(std::string_view line, std::size_t count) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        // Stops at the first field too many, so a line of endless tabs does not grow the vector.
        if (fields.size() > count) return std::nullopt;
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    if (fields.size() != count) return std::nullopt;
    return fields;
}

}  // namespace

bool SafePlace(std::string_view place) {
    if (place.empty()) return true;
    if (place.find(':') != std::string_view::npos) return false;  // a drive, a stream
    while (true) {
        const std::size_t cut = place.find_first_of("/\\");
        const std::string_view part = place.substr(0, cut);
        // Parts are compared whole, so "a..b" passes while "a/../b" does not. A separator at the
        // start or end leaves an empty part: "/a" and "a/" are both refused. Both slashes count as
        // separators on every system.
        if (part.empty() || part == "." || part == "..") return false;
        if (cut == std::string_view::npos) return true;
        place.remove_prefix(cut + 1);
    }
}

std::string KeptPlacesHeader() {
    return std::string(kMagic) + '\t' + std::to_string(kKeptPlacesVersion) + '\n';
}

void AppendKeptPlace(std::string& text, std::string_view source, const KeptPlace& place) {
    text += kPlace;
    text += place.fromWatch ? "\t1\t" : "\t0\t";
    AppendEscaped(text, source);
    text += '\t';
    AppendEscaped(text, place.place);
    text += '\n';
}

KeptPlacesRead ReadKeptPlaces(std::string_view text) {
    KeptPlacesRead read;
    const auto header = Fields(NextLine(text), 2);
    if (!header || (*header)[0] != kMagic) {
        read.error = "not a file of kept places";
        return read;
    }
    if ((*header)[1] != std::to_string(kKeptPlacesVersion)) {
        read.error = "kept places of another version";
        return read;
    }
    while (!text.empty()) {
        const std::string_view line = NextLine(text);
        if (line.empty()) continue;
        const auto fields = Fields(line, 4);
        std::optional<std::string> source;
        std::optional<std::string> place;
        // When this test fails, source and place stay unset, and the check below skips the line.
        if (fields && (*fields)[0] == kPlace && ((*fields)[1] == "0" || (*fields)[1] == "1")) {
            source = Unescaped((*fields)[2]);
            place = Unescaped((*fields)[3]);
        }
        // A source is never empty nor holds a NUL; a place is relative.
        if (!source || !place || source->empty() || source->find('\0') != std::string::npos ||
            !SafePlace(*place) || place->find('\0') != std::string::npos) {
            ++read.skippedLines;
            continue;
        }
        // A later line for the same source replaces the earlier one.
        read.places[std::move(*source)] = KeptPlace{std::move(*place), (*fields)[1] == "1"};
    }
    read.ok = true;
    return read;
}

}  // namespace quillon
