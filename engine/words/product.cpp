/*
 * Builds the program's own texts and the list of places its guide may be. No state is kept between
 * calls: AboutText prints the encoder path, version and guide it is handed and looks nothing up
 * itself.
 */
#include "words/product.h"

#include <initializer_list>

#ifndef QUILLON_VERSION
#error "QUILLON_VERSION names the release"
#endif

namespace quillon {

const char* ProductVersion() {
    return QUILLON_VERSION;
}

std::string EncoderVersion(std::string_view text) {
    const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    constexpr std::string_view kLead = "ffmpeg version ";
    // substr stops at the end of the text, so a line shorter than the lead compares unequal
    // instead of throwing.
    if (firstLine.substr(0, kLead.size()) != kLead) return {};
    std::string_view rest = firstLine.substr(kLead.size());
    rest = rest.substr(0, rest.find_first_of(" \t"));
    // Printable ASCII only: the box shows what the program wrote, nothing else.
    for (const char c : rest) {
        // Bytes above 127 fail whichever sign char has: negative ones fall under the first test,
        // positive ones under the second.
        if (c <= ' ' || c > '~') return {};
    }
    return std::string(rest);
}

std::vector<std::string> UserGuidePlaces(const std::string& programFolder, PathStyle style) {
    std::vector<std::string> places{JoinPath(programFolder, kUserGuideFileName, style)};
    if (style == PathStyle::Posix) {
        // "/usr/bin/" is the folder "/usr/bin", under the prefix "/usr".
        const std::string prefix = FolderPart(FolderPart(programFolder, style), style);
        // No second place when going up two folders leaves nothing or ends where it began.
        if (!prefix.empty() && prefix != programFolder) {
            places.push_back(
                JoinPath(prefix, std::string("share/quillon/") + kUserGuideFileName, style));
        }
    }
    return places;
}

std::string AboutText(const EncoderFound& encoder, const std::string& guide,
                      const std::function<std::string(const char*)>& translate) {
    const auto said = [&translate](const char* text) {
        // Calling an empty std::function throws, so the default argument must take the English
        // branch.
        return translate ? translate(text) : std::string(text);
    };
    const std::initializer_list<std::string> lines = {
        std::string(kProductName) + " " + ProductVersion(),
        "",
        said(kAboutHomepage) + guide,
        "",
        encoder.path.empty() ? said(kAboutEncoderNotFound) : "FFmpeg: " + encoder.path,
        encoder.version.empty() ? said(kAboutVersionUnknown)
                                : said(kAboutVersion) + encoder.version,
        said(kAboutHomepage) + kEncoderProjectAddress,
    };
    std::string text;
    bool first = true;
    for (const std::string& line : lines) {
        // The break goes before each line but the first, so empty lines keep theirs and the text
        // ends without one.
        if (!first) text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

}  // namespace quillon
