/*
 * Turns bytes into text without raw tabs, line breaks or NULs, and back again. AppendEscaped
 * writes each such byte, and the backslash itself, as a two-character pair; Unescaped reverses
 * those five pairs and rejects any other. A byte added to NeedsEscape needs a case in both
 * switches.
 */
#include "kept/field_escape.h"

namespace quillon {

namespace {

// The bytes a field cannot hold as they are.
constexpr bool NeedsEscape(char c) {
    return c == '\\' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

}  // namespace

void AppendEscaped(std::string& text, std::string_view field) {
    // Whole runs of plain bytes at once: nearly every name is one run.
    while (true) {
        std::size_t plain = 0;
        while (plain < field.size() && !NeedsEscape(field[plain])) ++plain;
        text.append(field.data(), plain);
        if (plain == field.size()) return;
        const char c = field[plain];
        // Drops the run and the special byte: with a, tab, b, only b is left for the next round.
        field.remove_prefix(plain + 1);
        switch (c) {
            case '\\':
                text += "\\\\";
                break;
            case '\t':
                text += "\\t";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            // Only NUL gets here; NeedsEscape stops at no other byte without its own case.
            default:
                text += "\\0";
                break;
        }
    }
}

std::optional<std::string> Unescaped(std::string_view field) {
    if (field.find('\\') == std::string_view::npos) return std::string(field);
    std::string bytes;
    // A pair shrinks to one byte, so the result never outgrows the field.
    bytes.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            bytes += field[i];
            continue;
        }
        // A backslash at the very end has no partner, so the field is malformed.
        if (++i == field.size()) return std::nullopt;
        switch (field[i]) {
            case '\\':
                bytes += '\\';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case '0':
                bytes += '\0';
                break;
            default:
                return std::nullopt;
        }
    }
    return bytes;
}

}  // namespace quillon
