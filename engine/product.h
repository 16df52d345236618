#pragma once

// What the program says of itself, the same in every front end: its name
// (the caption of every window and box), its web address and the About box.

#include <functional>
#include <string>

namespace quillon {

inline constexpr const char* kProductName = "Quillon";
// The product's web address: the home-page command, its menu caption and About.
inline constexpr const char* kProductAddress = "www.quillon.example.com";
inline constexpr const char* kEncoderProjectAddress = "https://ffmpeg.org";

// The About box: seven lines separated by CR LF, the second empty on purpose
// (the box has no second line of content). translate gives each fixed
// English piece in the user's language; none leaves them as they are.
std::string AboutText(const std::function<std::string(const char*)>& translate = {});

// The fixed pieces of AboutText, for the translation tools.
inline constexpr const char* kAboutHomepage = "Homepage: ";
inline constexpr const char* kAboutEncoderLicense = "License: LGPL v2.1 or later";

}  // namespace quillon
