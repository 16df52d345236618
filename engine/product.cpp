/*
 * Builds the About text from fixed pieces: wording goes through translate, names and addresses
 * stay as they are.
 */
#include "product.h"

#include <initializer_list>

namespace quillon {

std::string AboutText(const std::function<std::string(const char*)>& translate) {
    const auto said = [&translate](const char* text) {
        return translate ? translate(text) : std::string(text);
    };
    const std::initializer_list<std::string> lines = {
        kProductName,
        "",
        said(kAboutHomepage) + kProductAddress,
        "",
        "FFmpeg",
        said(kAboutEncoderLicense),
        said(kAboutHomepage) + kEncoderProjectAddress,
    };
    std::string text;
    bool first = true;
    for (const std::string& line : lines) {
        // The break goes before a line, not after it, so the text does not end in one.
        if (!first) text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

}  // namespace quillon
