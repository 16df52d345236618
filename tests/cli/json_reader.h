#pragma once

// A strict JSON reader for the tests: what quillon-cli writes must parse as
// RFC 8259 JSON (UTF-8, no raw control characters, no trailing text), and
// the tests read the values back.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::test {

struct JsonValue {
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;  // a string's value, in UTF-8
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    bool Has(const std::string& key) const { return members.count(key) != 0; }
    const JsonValue& operator[](const std::string& key) const;
    bool IsNull() const { return kind == Kind::Null; }
};

// The value of text, or nothing when text is not exactly one JSON value
// (whitespace around it allowed).
std::optional<JsonValue> ParseJson(std::string_view text);

// Each line of text (ending in "\n") as a JSON value; nothing when one is not.
std::optional<std::vector<JsonValue>> ParseJsonLines(std::string_view text);

}  // namespace quillon::test
