#pragma once

// A field of Quillon's line-a-record text files (the kept list, the record
// of videos a watched folder converted): any bytes a name may hold, written
// so that a tab ends the field and a line feed the line. "\\", "\t", "\n",
// "\r" and "\0" stand for a backslash, a tab, a line feed, a carriage
// return and a NUL.

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// Appends field to text, escaped.
void AppendEscaped(std::string& text, std::string_view field);

// The field's bytes, or nothing when an escape is not one of ours.
std::optional<std::string> Unescaped(std::string_view field);

}  // namespace quillon
