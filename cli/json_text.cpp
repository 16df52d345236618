#include "json_text.h"

#include <charconv>
#include <cmath>

namespace quillon::cli {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at the start of bytes, or 0 when
// it is ill-formed; then *bad is the length of its maximal ill-formed piece
// (at least 1), which is replaced by one U+FFFD.
std::size_t SequenceLength(std::string_view bytes, std::size_t* bad) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range of the byte after the lead
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong forms
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        *bad = 1;  // a continuation byte alone, C0, C1, F5 to FF
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool fits = i < bytes.size() && byte(i) >= (i == 1 ? low : 0x80) &&
                          byte(i) <= (i == 1 ? high : 0xBF);
        if (!fits) {
            *bad = i;
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string JsonString(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text = "\"";
    text.reserve(bytes.size() + 2);
    while (!bytes.empty()) {
        const unsigned char c = static_cast<unsigned char>(bytes.front());
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
            bytes.remove_prefix(1);
        } else if (c < 0x20) {
            text += "\\u00";
            text += kHex[c >> 4];
            text += kHex[c & 0xF];
            bytes.remove_prefix(1);
        } else {
            std::size_t bad = 0;
            const std::size_t length = SequenceLength(bytes, &bad);
            if (length == 0) {
                text += kReplacement;
                bytes.remove_prefix(bad);
            } else {
                text.append(bytes.substr(0, length));
                bytes.remove_prefix(length);
            }
        }
    }
    text += '"';
    return text;
}

void JsonObject::Key(std::string_view key) {
    if (text_.size() > 1) text_ += ',';
    text_ += JsonString(key);
    text_ += ':';
}

JsonObject& JsonObject::String(std::string_view key, std::string_view value) {
    Key(key);
    text_ += JsonString(value);
    return *this;
}

JsonObject& JsonObject::Integer(std::string_view key, std::int64_t value) {
    Key(key);
    text_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Number(std::string_view key, double value, int decimals) {
    Key(key);
    // JSON has no NaN or infinity.
    if (!std::isfinite(value)) value = 0;
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    text_.append(buffer, written.ec == std::errc() ? written.ptr : buffer);
    if (written.ec != std::errc()) text_ += '0';
    return *this;
}

JsonObject& JsonObject::Null(std::string_view key) {
    Key(key);
    text_ += "null";
    return *this;
}

JsonObject& JsonObject::Boolean(std::string_view key, bool value) {
    Key(key);
    text_ += value ? "true" : "false";
    return *this;
}

}  // namespace quillon::cli
