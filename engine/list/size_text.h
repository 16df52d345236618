#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// The size text of a source: "N Bytes" below 1,000 bytes, else the size in KB
// (divided by 1,000) below 1,000,000 bytes, else in MB (divided by 1,000,000),
// with exactly two decimals rounded as an exact decimal number (a third
// decimal of 5 rounds up) and the given regional decimal separator.
std::string FormatFileSize(std::uint64_t bytes, std::string_view decimalSeparator);

}  // namespace quillon
