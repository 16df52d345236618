#pragma once

// What each direction of conversion means, in one table: the files it
// takes, the file it makes, what the open dialog offers, how the words
// tables name it, the words the settings and quillon-cli know it by, what
// the encoder is told besides, and whether a job that leaves no output is
// tried again. Everything that differs between the directions reads it
// here, so that a direction added to the table is added everywhere; only
// the words (translations/*.ts, the words tables) and the menus that offer
// it need it besides.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "choices/choices.h"

namespace quillon {

// How the words tables name a direction (english_text.cpp, message_words.cpp
// and the translations): "AVI to WMV". Each table switches over it, so that
// a name without its words does not compile cleanly.
enum class DirectionName { AviToWmv, WmvToAvi };

// A filter of the open dialog: what its name says (the front end has the
// words) and the extensions it shows (none: every file).
enum class FilterKind { AviVideos, Mpeg4Videos, Mpeg12Videos, WmvVideos, AllFiles };
struct FileFilter {
    FilterKind kind = FilterKind::AllFiles;
    std::vector<std::string> extensions;
};

struct DirectionProfile {
    ConvertDirection direction = ConvertDirection::AviToWmv;
    DirectionName name = DirectionName::AviToWmv;
    // Its word in the settings file, the registry and the kept list.
    std::string settingsWord;
    // Its word after quillon-cli's --to: the kind of file it makes.
    std::string cliWord;
    // The videos it takes, as their extensions (without the dot, lower case):
    // the files of a folder added, and what the open dialog shows as videos.
    std::vector<std::string> inputExtensions;
    // The extension of its outputs, without the dot: the encoder picks the
    // container and the codecs by it.
    std::string outputExtension;
    // The open dialog's filters, the one shown first first.
    std::vector<FileFilter> openFilters;
    // What the encoder is told besides the common options, just before the
    // output's name.
    std::vector<std::string> encoderArguments;
    // How often a job that ended without an output is started again before
    // it counts as failed (each attempt reads the aspect anew).
    int retriesWithoutOutput = 0;
};

// Every direction, in the order the windows offer them.
std::span<const DirectionProfile> DirectionProfiles();
// The profile of a direction (the first's for a value outside the table).
const DirectionProfile& ProfileOf(ConvertDirection direction);

// The direction a word names; nothing for any other word.
std::optional<ConvertDirection> DirectionFromSettingsWord(std::string_view word);
std::optional<ConvertDirection> DirectionFromCliWord(std::string_view word);

}  // namespace quillon
