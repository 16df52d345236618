#include "list/size_text.h"

namespace quillon {

namespace {

// bytes / divisor rounded half up to hundredths, as integer text with the
// separator before its last two digits. Exact for every 64-bit size.
std::string TwoDecimals(std::uint64_t bytes, std::uint64_t divisor, std::string_view separator) {
    const std::uint64_t step = divisor / 100;  // one hundredth of the unit
    std::uint64_t hundredths = bytes / step;
    if (bytes % step >= step / 2) ++hundredths;
    std::string text = std::to_string(hundredths / 100);
    text += separator;
    const std::uint64_t fraction = hundredths % 100;
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

}  // namespace

std::string FormatFileSize(std::uint64_t bytes, std::string_view decimalSeparator) {
    if (bytes >= 1000000) return TwoDecimals(bytes, 1000000, decimalSeparator) + " MB";
    if (bytes >= 1000) return TwoDecimals(bytes, 1000, decimalSeparator) + " KB";
    return std::to_string(bytes) + " Bytes";
}

}  // namespace quillon
