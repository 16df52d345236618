#pragma once

// Shared by the platform bodies of the encoder process.

#include <cstddef>
#include <cstring>
#include <string>

namespace quillon::detail {

// Appends the text of one read from the encoder's pipe: its bytes up to the
// first NUL (a NUL ends the text of that read; later reads count again).
inline void AppendPipeRead(std::string& text, const char* bytes, std::size_t size) {
    const void* nul = std::memchr(bytes, '\0', size);
    text.append(bytes, nul != nullptr
                           ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes)
                           : size);
}

}  // namespace quillon::detail
