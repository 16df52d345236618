/*
 * Holds one fixed table of conversion profiles and answers lookups by direction or by word.
 * Lookups by direction go through an index from a switch, those by word through a linear search
 * that gives nothing when no entry matches. The table is built at the first call and lives until
 * the program ends, so the spans and references handed out stay valid.
 */
#include "choices/direction.h"

#include <algorithm>

namespace quillon {

namespace {

const std::vector<DirectionProfile>& Table() {
    // The order here must agree with PlaceOf, which gives positions in this list.
    static const std::vector<DirectionProfile> profiles = {
        {
            .direction = ConvertDirection::AviToWmv,
            .name = DirectionName::AviToWmv,
            .settingsWord = "avi-to-wmv",
            .cliWord = "wmv",
            .inputExtensions = {"avi", "mp4", "mpeg"},
            .outputExtension = "wmv",
            .openFilters = {{FilterKind::AviVideos, {"avi"}},
                            {FilterKind::Mpeg4Videos, {"mp4"}},
                            {FilterKind::Mpeg12Videos, {"mpeg"}},
                            {FilterKind::AllFiles, {}}},
            .encoderArguments = {},
            .retriesWithoutOutput = 1,
        },
        {
            .direction = ConvertDirection::WmvToAvi,
            .name = DirectionName::WmvToAvi,
            .settingsWord = "wmv-to-avi",
            .cliWord = "avi",
            .inputExtensions = {"wmv"},
            .outputExtension = "avi",
            .openFilters = {{FilterKind::WmvVideos, {"wmv"}}, {FilterKind::AllFiles, {}}},
            .encoderArguments = {},
            .retriesWithoutOutput = 0,
        },
    };
    return profiles;
}

// Each direction's place in the table. A switch, so that a direction added
// to the enum without a profile does not compile cleanly.
std::size_t PlaceOf(ConvertDirection direction) {
    switch (direction) {
        case ConvertDirection::AviToWmv:
            return 0;
        case ConvertDirection::WmvToAvi:
            return 1;
    }
    // Reached only by a value outside the enum, which then gets the first profile.
    return 0;
}

// Takes the first match, so a word shared by two profiles would name the earlier one.
template <typename Matches>
std::optional<ConvertDirection> Find(Matches matches) {
    const auto& profiles = Table();
    const auto found = std::find_if(profiles.begin(), profiles.end(), matches);
    if (found == profiles.end()) return std::nullopt;
    return found->direction;
}

}  // namespace

std::span<const DirectionProfile> DirectionProfiles() {
    return Table();
}

const DirectionProfile& ProfileOf(ConvertDirection direction) {
    const std::size_t place = PlaceOf(direction);
    // A place without a profile falls back to the first entry, so the table must never be empty.
    return place < Table().size() ? Table()[place] : Table().front();
}

std::optional<ConvertDirection> DirectionFromSettingsWord(std::string_view word) {
    return Find([word](const DirectionProfile& profile) { return profile.settingsWord == word; });
}

std::optional<ConvertDirection> DirectionFromCliWord(std::string_view word) {
    return Find([word](const DirectionProfile& profile) { return profile.cliWord == word; });
}

}  // namespace quillon
