#pragma once

// The choices Quillon keeps between starts: one schema (each setting's key,
// kind and default, and how a stored value is read) for every front end,
// behind a small store interface that QSettings, the Windows registry and
// quillon-cli's flags implement. A stored value the schema does not know
// (a word of a later version, a number out of range) reads as the default.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "choices/choices.h"

namespace quillon {

enum class SettingKind {
    Flag,    // true or false
    Number,  // a whole number
    Word,    // one of a few words
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // Nothing when the key is not stored, or not of that kind.
    virtual std::optional<bool> ReadFlag(std::string_view key) const = 0;
    virtual std::optional<std::int64_t> ReadNumber(std::string_view key) const = 0;
    virtual std::optional<std::string> ReadWord(std::string_view key) const = 0;
    virtual void WriteFlag(std::string_view key, bool value) = 0;
    virtual void WriteNumber(std::string_view key, std::int64_t value) = 0;
    virtual void WriteWord(std::string_view key, const std::string& value) = 0;
};

// The keys, as the settings file and the registry have them.
inline constexpr std::string_view kSimultaneousKey = "SimultaneousConversions";
inline constexpr std::string_view kKeepGoingKey = "KeepGoingAfterFailures";
inline constexpr std::string_view kKeepSourceDatesKey = "KeepSourceDates";
inline constexpr std::string_view kQualityKey = "OutputQuality";
inline constexpr std::string_view kDirectionKey = "Direction";
inline constexpr std::string_view kAspectKey = "AspectRatio";
inline constexpr std::string_view kOnExistsKey = "IfOutputExists";
// Whether the list is kept between starts (a flag, on by default).
inline constexpr std::string_view kRememberListKey = "RememberList";
// The folder the open dialog was last used in (a path, kept as a word).
inline constexpr std::string_view kOpenFolderKey = "OpenDialogFolder";

// The Simultaneous choice that means one job per processor core.
inline constexpr int kOnePerCore = 0;

// What the store holds, read by the schema: every choice a front end keeps,
// with the defaults of a first start for whatever is missing or unknown.
struct StoredChoices {
    Choices choices;
    int simultaneousChoice = 1;  // 1, 2, 4 or kOnePerCore
    bool rememberList = true;
    std::string openFolder;  // empty: none yet
};
StoredChoices ReadChoices(const SettingsStore& store);

// The words of the settings file (and of quillon-cli's options). A
// direction's word is its profile's (choices/direction.h).
const char* AspectWord(AspectChoice aspect);
std::optional<AspectChoice> AspectFromWord(std::string_view word);
const char* OnExistsWord(OnExists onExists);
std::optional<OnExists> OnExistsFromWord(std::string_view word);
// 1, 2, 4 and kOnePerCore are choices; any other number is taken as 1.
int SimultaneousChoiceFrom(std::int64_t stored);

}  // namespace quillon
