/*
 * Parses JSON by recursive descent in one pass over a string view, and gives nothing at the first
 * error instead of trying to recover. ParseJson makes a Reader for each text; its methods share
 * one position, which moves forward as they accept characters. Value looks at the next character
 * and hands over to the method for that kind, and Object and Array call Value again one level
 * deeper. Strings come out decoded to UTF-8. ParseJsonLines runs the same parser on each line of a
 * log.
 */
#include "json_reader.h"

#include <cstdint>
#include <cstdlib>

namespace quillon::test {

namespace {

// Good for one text only: the position is not put back after a failure, so every caller must pass
// an empty result straight up. The Reader holds a view, so the text must outlive it.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Reaching the end of the text is part of being valid: "1 x" reads the 1, stops at the x and
    // gives nothing.
    std::optional<JsonValue> Document() {
        auto value = Value(0);
        SkipSpace();
        if (!value || at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    // Bounds the recursion, so deeply nested input fails instead of using up the stack. The
    // outermost value has depth 0, so 65 nested arrays are read and 66 are not.
    static constexpr int kMaxDepth = 64;

    // These four are the only whitespace characters JSON allows; isspace would also let form feeds
    // and vertical tabs through.
    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Moves only on a full match. Near the end substr gives a shorter piece, which then differs
    // from the word, so nothing is read past the text.
    bool TakeWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    std::optional<JsonValue> Value(int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        SkipSpace();
        JsonValue value;
        if (at_ >= text_.size()) return std::nullopt;
        const char c = text_[at_];
        if (c == '{') return Object(depth);
        if (c == '[') return Array(depth);
        if (c == '"') {
            auto text = String();
            if (!text) return std::nullopt;
            value.kind = JsonValue::Kind::String;
            value.text = std::move(*text);
            return value;
        }
        // A new JsonValue already has the kind Null, so there is nothing to set.
        if (TakeWord("null")) return value;
        if (TakeWord("true") || TakeWord("false")) {
            value.kind = JsonValue::Kind::Boolean;
            // The word is already taken, so its last two letters tell which one it was: "true"
            // ends in "ue", "false" in "se".
            value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
            return value;
        }
        // Whatever is left must be a number; a stray character such as "]" or "x" fails there for
        // want of a digit.
        return Number();
    }

    // Expects the position on the opening brace. A comma must be followed by another key, so
    // {"a":1,} fails when String finds no quote.
    std::optional<JsonValue> Object(int depth) {
        ++at_;
        JsonValue value;
        value.kind = JsonValue::Kind::Object;
        SkipSpace();
        if (Take('}')) return value;
        for (;;) {
            SkipSpace();
            auto key = String();
            if (!key) return std::nullopt;
            SkipSpace();
            if (!Take(':')) return std::nullopt;
            auto member = Value(depth + 1);
            // A repeated key fails the whole text, where emplace alone would silently keep the
            // first value.
            if (!member || value.members.count(*key) != 0) return std::nullopt;
            value.members.emplace(std::move(*key), std::move(*member));
            SkipSpace();
            if (Take('}')) return value;
            if (!Take(',')) return std::nullopt;
        }
    }

    std::optional<JsonValue> Array(int depth) {
        ++at_;
        JsonValue value;
        value.kind = JsonValue::Kind::Array;
        SkipSpace();
        if (Take(']')) return value;
        for (;;) {
            auto item = Value(depth + 1);
            if (!item) return std::nullopt;
            value.items.push_back(std::move(*item));
            SkipSpace();
            if (Take(']')) return value;
            if (!Take(',')) return std::nullopt;
        }
    }

    // Checks the grammar by hand before converting, because strtod also accepts forms JSON
    // forbids, such as "inf", "0x1F" and "1.".
    std::optional<JsonValue> Number() {
        const std::size_t start = at_;
        Take('-');
        // A leading zero must stand alone: "01" takes the 0 here and leaves the 1, on which the
        // caller then fails.
        if (Take('0')) {
        } else if (!Digits()) {
            return std::nullopt;
        }
        if (Take('.') && !Digits()) return std::nullopt;
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (!Digits()) return std::nullopt;
        }
        JsonValue value;
        value.kind = JsonValue::Kind::Number;
        // The copy gives strtod the terminating NUL that a view does not promise.
        value.number = std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr);
        return value;
    }
    bool Digits() {
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ > start;
    }

    // Reads exactly four hex digits of either case, shifting in four bits for each: "20ac" gives
    // 0x20AC.
    std::optional<unsigned> Hex4() {
        if (at_ + 4 > text_.size()) return std::nullopt;
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
        }
        return value;
    }

    // Puts six bits in each continuation byte and the rest in the lead byte: 0x20AC becomes E2 82
    // AC. String passes no surrogates and nothing above 0x10FFFF, so four bytes are enough.
    static void AppendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // One UTF-8 sequence, checked as strictly as the writer must produce it.
    bool Utf8Sequence(std::string& out) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
        const unsigned char lead = byte(at_);
        std::size_t length = 0;
        // The range for the second byte, narrowed after four lead bytes: E0 and F0 would otherwise
        // allow overlong forms, ED the surrogates, and F4 code points above U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (at_ + length > text_.size()) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const unsigned char c = byte(at_ + i);
            if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
        }
        out.append(text_.substr(at_, length));
        at_ += length;
        return true;
    }

    std::optional<std::string> String() {
        if (!Take('"')) return std::nullopt;
        std::string out;
        for (;;) {
            if (at_ >= text_.size()) return std::nullopt;
            // Where char is signed, a byte from 0x80 up would be negative without this cast and be
            // refused below as a control character.
            const unsigned char c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return out;
            }
            if (c < 0x20) return std::nullopt;
            if (c >= 0x80) {
                if (!Utf8Sequence(out)) return std::nullopt;
                continue;
            }
            ++at_;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at_ >= text_.size()) return std::nullopt;
            const char escape = text_[at_++];
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    out += escape;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    auto code = Hex4();
                    if (!code) return std::nullopt;
                    std::uint32_t point = *code;
                    if (point >= 0xD800 && point <= 0xDBFF) {
                        if (!TakeWord("\\u")) return std::nullopt;
                        auto low = Hex4();
                        if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200,
                        // which is 0x1F600.
                        point = 0x10000 + ((point - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (point >= 0xDC00 && point <= 0xDFFF) {
                        return std::nullopt;
                    }
                    AppendUtf8(out, point);
                    break;
                }
                default:
                    return std::nullopt;
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

// A missing key gives a shared Null value and inserts nothing, so lookups can be chained on any
// kind of value. Use Has to tell a missing member from one that is null.
const JsonValue& JsonValue::operator[](const std::string& key) const {
    static const JsonValue kMissing;
    const auto found = members.find(key);
    return found == members.end() ? kMissing : found->second;
}

std::optional<JsonValue> ParseJson(std::string_view text) {
    return Reader(text).Document();
}

// Empty text gives an empty list, but a blank line fails, since it holds no value.
std::optional<std::vector<JsonValue>> ParseJsonLines(std::string_view text) {
    std::vector<JsonValue> values;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt;  // every line ends
        auto value = ParseJson(text.substr(0, end));
        if (!value) return std::nullopt;
        values.push_back(std::move(*value));
        text.remove_prefix(end + 1);
    }
    return values;
}

}  // namespace quillon::test
