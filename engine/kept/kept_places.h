#pragma once

// Where the kept rows of a tree or a watch sit, beside the kept list: the
// list's own file is read by versions that know nothing of places, and
// refuses a line or a field it does not know, so the places are kept in a
// file of their own next to it ("kept-list.places"), which those versions
// leave alone. Each line names its row by its source, so that a list that
// an older version wrote since (without the places) takes only the places
// of the rows it still holds.
//
//   quillon-places <TAB> 1
//   place <TAB> from-watch <TAB> source <TAB> place
//   ...
//
// with the fields escaped as the kept list's are (kept/field_escape.h);
// from-watch is "1" for a row a watched folder brought, "0" otherwise. A
// line that is not one of ours is skipped, so that a later version may add
// lines.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillon {

inline constexpr int kKeptPlacesVersion = 1;

struct KeptPlace {
    std::string place;
    bool fromWatch = false;
    friend bool operator==(const KeptPlace&, const KeptPlace&) = default;
};

// Whether place can only name a folder below the output folder: relative,
// without "." or ".." or empty parts (a file mended by hand, or made to
// harm, must not send an output anywhere else).
bool SafePlace(std::string_view place);

// Appends one row's line (only rows with a place or from a watch need one).
void AppendKeptPlace(std::string& text, std::string_view source, const KeptPlace& place);
std::string KeptPlacesHeader();

// What a text holds, by source: nothing when it is not of this version.
// Never throws, whatever the text.
struct KeptPlacesRead {
    bool ok = false;
    std::unordered_map<std::string, KeptPlace> places;
    std::string error;
    int skippedLines = 0;
};
KeptPlacesRead ReadKeptPlaces(std::string_view text);

}  // namespace quillon
