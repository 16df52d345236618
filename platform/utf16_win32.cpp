/*
 * Converts between UTF-8 and UTF-16 with two Windows calls each way: the first only measures, the
 * second fills a string of exactly that size.
 */
#include <windows.h>

#include "utf16.h"

namespace quillon {

std::wstring WideFromUtf8(const std::string& utf8) {
    // The Windows call reports a length of 0 as an error, so empty text is answered before it.
    if (utf8.empty()) return std::wstring();
    const int size = static_cast<int>(utf8.size());
    const int wide = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    // A failed measurement returns an empty string, which callers cannot tell from empty input.
    if (wide <= 0) return std::wstring();
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), wide);
    return text;
}

std::string Utf8FromWide(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int size = static_cast<int>(wide.size());
    const int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string text(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), bytes, nullptr, nullptr);
    return text;
}

}  // namespace quillon
