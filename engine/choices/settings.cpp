/*
 * Reads the stored settings into one set of choices, and turns aspect and on-exists values into
 * their stored words and back. One table per type serves both ways, so a word written from it
 * reads back as the same value. ReadChoices puts a default wherever a value is missing or unknown.
 */
#include "choices/settings.h"

#include <utility>

#include "choices/direction.h"

namespace quillon {

namespace {

template <typename T, std::size_t N>
const char* WordOf(const std::pair<T, const char*> (&words)[N], T value) {
    for (const auto& [known, word] : words) {
        if (known == value) return word;
    }
    // A value outside the table gets the first entry's word, so a table's order matters.
    return words[0].second;
}

// Matches the whole word, case included: "16:9" is found, "16:09" is not.
template <typename T, std::size_t N>
std::optional<T> FromWord(const std::pair<T, const char*> (&words)[N], std::string_view word) {
    for (const auto& [known, text] : words) {
        if (word == text) return known;
    }
    return std::nullopt;
}

constexpr std::pair<AspectChoice, const char*> kAspects[] = {
    {AspectChoice::NoChange, "none"},
    {AspectChoice::Ratio4x3, "4:3"},
    {AspectChoice::Ratio16x10, "16:10"},
    {AspectChoice::Ratio16x9, "16:9"},
};
constexpr std::pair<OnExists, const char*> kOnExists[] = {
    {OnExists::Rename, "rename"},
    {OnExists::Skip, "skip"},
};

}  // namespace

const char* AspectWord(AspectChoice aspect) {
    return WordOf(kAspects, aspect);
}
std::optional<AspectChoice> AspectFromWord(std::string_view word) {
    return FromWord(kAspects, word);
}
const char* OnExistsWord(OnExists onExists) {
    return WordOf(kOnExists, onExists);
}
std::optional<OnExists> OnExistsFromWord(std::string_view word) {
    return FromWord(kOnExists, word);
}

// Compared at 64 bits before the cast: 4294967298 gives 1, where narrowing first could make it 2.
int SimultaneousChoiceFrom(std::int64_t stored) {
    return stored == 1 || stored == 2 || stored == 4 || stored == kOnePerCore
               ? static_cast<int>(stored)
               : 1;
}

StoredChoices ReadChoices(const SettingsStore& store) {
    StoredChoices stored;
    Choices& choices = stored.choices;
    // A missing key becomes an empty word, which neither table here holds, so it ends in the same
    // default as an unknown one.
    const auto word = [&store](std::string_view key) {
        return store.ReadWord(key).value_or(std::string());
    };
    // This is the choice, not a job count: kOnePerCore stays 0, and choices.simultaneous keeps its
    // initial 1.
    stored.simultaneousChoice =
        SimultaneousChoiceFrom(store.ReadNumber(kSimultaneousKey).value_or(1));
    stored.rememberList = store.ReadFlag(kRememberListKey).value_or(true);
    stored.openFolder = word(kOpenFolderKey);
    choices.keepGoing = store.ReadFlag(kKeepGoingKey).value_or(false);
    choices.keepSourceDates = store.ReadFlag(kKeepSourceDatesKey).value_or(false);
    choices.quality = QualityFromName(word(kQualityKey)).value_or(OutputQuality::Highest);
    choices.direction =
        DirectionFromSettingsWord(word(kDirectionKey)).value_or(ConvertDirection::AviToWmv);
    choices.aspect = AspectFromWord(word(kAspectKey)).value_or(AspectChoice::NoChange);
    choices.onExists = OnExistsFromWord(word(kOnExistsKey)).value_or(OnExists::Rename);
    return stored;
}

}  // namespace quillon
