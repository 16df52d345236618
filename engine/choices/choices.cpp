/*
 * Translates between the quality values and their words through one table, read both ways so that
 * the two cannot drift apart.
 */
#include "choices/choices.h"

namespace quillon {

namespace {

struct QualityWord {
    OutputQuality quality;
    std::string_view name;
};

constexpr QualityWord kQualityWords[] = {
    {OutputQuality::Highest, "highest"},
    {OutputQuality::Balanced, "balanced"},
    {OutputQuality::Smallest, "smallest"},
};

}  // namespace

const char* QualityName(OutputQuality quality) {
    for (const QualityWord& word : kQualityWords) {
        // data() ends in a NUL only because each name views a whole string literal.
        if (word.quality == quality) return word.name.data();
    }
    return "highest";
}

std::optional<OutputQuality> QualityFromName(std::string_view name) {
    for (const QualityWord& word : kQualityWords) {
        if (word.name == name) return word.quality;
    }
    return std::nullopt;
}

}  // namespace quillon
