#pragma once

// JSON text for the --json lines: strings that are always valid JSON,
// whatever bytes a file name holds, and one object a line.

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon::cli {

// bytes as a JSON string, quotes included. Quotes and backslashes are
// escaped, control characters (below 0x20) become \u00XX, and bytes that are
// not UTF-8 each maximal ill-formed piece becomes U+FFFD, as Unicode
// recommends, so that a file name in another encoding still gives valid JSON.
// Everything else is kept as it came, in UTF-8.
std::string JsonString(std::string_view bytes);

// One JSON object, built member by member, written on one line.
class JsonObject {
public:
    JsonObject& String(std::string_view key, std::string_view value);
    JsonObject& Integer(std::string_view key, std::int64_t value);
    // value with decimals digits after the point (locale-independent).
    JsonObject& Number(std::string_view key, double value, int decimals);
    JsonObject& Null(std::string_view key);
    JsonObject& Boolean(std::string_view key, bool value);
    // "{...}" without a newline.
    std::string Text() const { return text_ + "}"; }

private:
    void Key(std::string_view key);
    std::string text_ = "{";
};

}  // namespace quillon::cli
