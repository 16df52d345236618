#pragma once

// Windows takes paths and texts as UTF-16; everything of ours is UTF-8.

#include <string>

namespace quillon {

std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

}  // namespace quillon
