#pragma once

// What the program says of itself, the same in every front end: its name
// (the caption of every window and box), its web address and the About box.

#include <functional>
#include <string>
#include <string_view>

namespace quillon {

inline constexpr const char* kProductName = "Quillon";
// The product's web address: the home-page command, its menu caption and About.
inline constexpr const char* kProductAddress = "www.quillon.example.com";
inline constexpr const char* kEncoderProjectAddress = "https://ffmpeg.org";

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
// its home page, the encoder found with its version, the encoder's home
// page. Which licence the encoder comes under depends on how it was built,
// so About names the one found rather than claiming one. translate gives
// each fixed English piece in the user's language; none leaves them as
// they are.
std::string AboutText(const EncoderFound& encoder,
                      const std::function<std::string(const char*)>& translate = {});

// The fixed pieces of AboutText, for the translation tools.
inline constexpr const char* kAboutHomepage = "Homepage: ";
inline constexpr const char* kAboutEncoderNotFound = "FFmpeg: not found";
inline constexpr const char* kAboutVersion = "Version: ";
inline constexpr const char* kAboutVersionUnknown = "Version: not known";

}  // namespace quillon
