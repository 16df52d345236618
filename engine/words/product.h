#pragma once

// What the program says of itself, the same in every front end: its name
// (the caption of every window and box), where its user guide is and the
// About box.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "paths.h"

namespace quillon {

inline constexpr const char* kProductName = "Quillon";
inline constexpr const char* kEncoderProjectAddress = "https://ffmpeg.org";

// Quillon has no web address of its own: its home page is its user guide,
// the README made into one HTML file when Quillon is built, and shipped
// with it. Help > HomePage opens it; its caption and About say where it is.
inline constexpr const char* kUserGuideFileName = "quillon-guide.html";

// Where the guide may be for a program in programFolder (with its trailing
// separator), in the order looked at: beside the program (the Windows
// folder, a build tree), then, for a Unix program, the data folder of the
// prefix it is installed under (/usr/bin/ gives
// /usr/share/quillon/quillon-guide.html).
std::vector<std::string> UserGuidePlaces(const std::string& programFolder, PathStyle style);

// The release, "1.0.0": what --version, the package and About say.
const char* ProductVersion();

// The encoder the program found, as About tells it: its path (empty: none
// found) and its version as it says of itself (empty: not known).
struct EncoderFound {
    std::string path;
    std::string version;
};

// The version in the first line of what "ffmpeg -version" writes
// ("ffmpeg version 5.1.8-0+deb12u1 Copyright ..." gives "5.1.8-0+deb12u1");
// empty when the text is not that.
std::string EncoderVersion(std::string_view text);

// The About box: seven lines separated by CR LF, the second empty on purpose
// (the box has no second line of content): the program and its version,
// its home page (the user guide's path), the encoder found with its
// version, the encoder's home page. Which licence the encoder comes under depends on how it was
// built, so About names the one found rather than claiming one. translate gives each fixed English
// piece in the user's language; none leaves them as they are.
std::string AboutText(const EncoderFound& encoder, const std::string& guide,
                      const std::function<std::string(const char*)>& translate = {});

// The fixed pieces of AboutText, for the translation tools.
inline constexpr const char* kAboutHomepage = "Homepage: ";
inline constexpr const char* kAboutEncoderNotFound = "FFmpeg: not found";
inline constexpr const char* kAboutVersion = "Version: ";
inline constexpr const char* kAboutVersionUnknown = "Version: not known";

}  // namespace quillon
