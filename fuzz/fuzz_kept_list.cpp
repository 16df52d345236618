// Fuzz target: the reader of the kept list, which reads a file that a
// crash, a full disk, another version or a person's editor may have left
// in any state; and the writer, whose every row must read back unchanged.
//
// Input: one control byte (bit 0: the direction; bits 1-3: the state of the
// row made of the input), then the text under test. The text is read as a
// kept list whole; it is also cut at its first four 0xFF bytes into a
// source, an output, a reason's path and detail (any bytes) for one row
// that is written among others and read back. The text is read as the
// rows' places beside the list too, whose every place must stay below the
// output folder, and the pieces make a place that is written and read back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "choices/direction.h"
#include "fuzz_support.h"
#include "kept/kept_list.h"
#include "kept/kept_places.h"

namespace {

using quillon::KeptList;
using quillon::KeptListRead;
using quillon::KeptRow;
using quillon::Reason;
using quillon::ReasonKind;
using quillon::RowState;

constexpr RowState kStates[] = {RowState::Waiting, RowState::Converting, RowState::Done,
                                RowState::Warned,  RowState::Failed,     RowState::Stopped,
                                RowState::Skipped, RowState::Done};

// Whatever reads, the reader says why not, on one line, or gives rows a
// next start can list.
void CheckRead(std::string_view text) {
    const KeptListRead read = quillon::ReadKeptList(text);
    if (!read.ok) {
        FUZZ_CHECK(!read.error.empty());
        FUZZ_CHECK(read.error.find('\n') == std::string::npos);
        return;
    }
    FUZZ_CHECK(read.error.empty());
    for (const KeptRow& row : read.list.rows) {
        FUZZ_CHECK(!row.source.empty());
        FUZZ_CHECK(row.source.find('\0') == std::string::npos);
        FUZZ_CHECK(row.output.find('\0') == std::string::npos);
        // What the next start makes of it is never a row in a run.
        for (const bool exists : {false, true}) {
            for (const Reason& problem : {Reason{}, quillon::SystemReason("gone")}) {
                const quillon::RestoredRow restored = quillon::RestoreKeptRow(row, problem, exists);
                FUZZ_CHECK(restored.state != RowState::Converting &&
                           restored.state != RowState::Stopped);
                const bool converted =
                    restored.state == RowState::Done || restored.state == RowState::Warned;
                FUZZ_CHECK(converted == !restored.output.empty());
                FUZZ_CHECK(!converted || exists);
                FUZZ_CHECK(restored.state != RowState::Waiting || problem.Empty());
            }
        }
    }
    // What was read writes the same rows again.
    const KeptListRead again = quillon::ReadKeptList(quillon::KeptListText(read.list));
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.list.direction == read.list.direction);
    FUZZ_CHECK(again.list.rows == read.list.rows);
}

// The places beside the list: whatever reads is a place a run may use.
void CheckPlaces(std::string_view text) {
    const quillon::KeptPlacesRead read = quillon::ReadKeptPlaces(text);
    if (!read.ok) {
        FUZZ_CHECK(!read.error.empty());
        FUZZ_CHECK(read.places.empty());
        return;
    }
    std::string again = quillon::KeptPlacesHeader();
    for (const auto& [source, place] : read.places) {
        FUZZ_CHECK(!source.empty());
        FUZZ_CHECK(source.find('\0') == std::string::npos);
        FUZZ_CHECK(quillon::SafePlace(place.place));
        quillon::AppendKeptPlace(again, source, place);
    }
    const quillon::KeptPlacesRead reread = quillon::ReadKeptPlaces(again);
    FUZZ_CHECK(reread.ok);
    FUZZ_CHECK(reread.skippedLines == 0);
    FUZZ_CHECK(reread.places == read.places);
}

void CheckPlaceRoundTrip(const std::vector<std::string>& pieces, bool fromWatch) {
    std::string source = "/" + pieces[0];
    for (char& c : source) c = c == '\0' ? '0' : c;
    const quillon::KeptPlace place{pieces[1], fromWatch};
    std::string text = quillon::KeptPlacesHeader();
    quillon::AppendKeptPlace(text, source, place);
    const quillon::KeptPlacesRead read = quillon::ReadKeptPlaces(text);
    FUZZ_CHECK(read.ok);
    const bool readable =
        quillon::SafePlace(place.place) && place.place.find('\0') == std::string::npos;
    FUZZ_CHECK(read.places.size() == (readable ? 1u : 0u));
    if (readable) FUZZ_CHECK(read.places.at(source) == place);
}

std::vector<std::string> Pieces(std::string_view text, std::size_t count) {
    std::vector<std::string> pieces;
    while (pieces.size() + 1 < count) {
        const std::size_t cut = text.find('\xFF');
        if (cut == std::string_view::npos) break;
        pieces.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut + 1);
    }
    pieces.emplace_back(text);
    pieces.resize(count);
    return pieces;
}

void CheckRoundTrip(std::uint8_t control, std::string_view text) {
    std::vector<std::string> pieces = Pieces(text, 4);
    KeptRow row;
    // A source is a path: never empty, never with a NUL (adds refuse those).
    row.source = "/" + pieces[0];
    for (char& c : row.source) c = c == '\0' ? '0' : c;
    row.output = pieces[1];
    for (char& c : row.output) c = c == '\0' ? '0' : c;
    row.state = kStates[(control >> 1) & 7];
    row.reason = Reason{ReasonKind::CannotName, pieces[2], pieces[3],
                        static_cast<std::int64_t>(text.size()) - 1000};
    row.bytes = text.size();
    KeptList list;
    list.direction = quillon::DirectionProfiles()[control & 1].direction;
    KeptRow before;
    before.source = "/v/before.avi";
    list.rows = {before, row, before};
    list.rows.back().source = "/v/after.avi";
    const std::string written = quillon::KeptListText(list);
    const KeptListRead read = quillon::ReadKeptList(written);
    FUZZ_CHECK(read.ok);
    FUZZ_CHECK(read.list.direction == list.direction);
    FUZZ_CHECK(read.list.rows == list.rows);
    // Cut anywhere before its end, the file is never taken for a whole one.
    const std::size_t cut = text.size() % written.size();
    FUZZ_CHECK(!quillon::ReadKeptList(std::string_view(written).substr(0, cut)).ok);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillon::fuzz::InputReader input(data, size);
    const std::uint8_t control = input.Byte();
    const std::string_view text = input.Rest();
    CheckRead(text);
    CheckRoundTrip(control, text);
    CheckPlaces(text);
    CheckPlaceRoundTrip(Pieces(text, 2), (control & 0x10) != 0);
    return 0;
}
