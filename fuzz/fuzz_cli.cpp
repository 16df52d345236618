// Fuzz target: what quillon-cli reads from outside: its arguments (from a
// script, a file list, another program), the --files-from list (whatever a
// find, an ls or an editor wrote), and the JSON string writer that every
// file name and reason passes through on the way out.
//
// Input: one control byte (bit 0: the list is NUL-separated), then the rest,
// used three ways: split at NUL bytes into an argument vector; as the text
// of a file list; as the bytes of a JSON string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli_options.h"
#include "file_list.h"
#include "fuzz_support.h"
#include "json_text.h"

namespace {

using quillon::cli::CliCommand;
using quillon::cli::ListSeparator;

std::vector<std::string> SplitAtNul(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\0', start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

void CheckArguments(std::string_view text) {
    const auto parsed = quillon::cli::ParseArguments(SplitAtNul(text));
    switch (parsed.command) {
        case CliCommand::Run:
            FUZZ_CHECK(!parsed.options.outputFolder.empty());
            FUZZ_CHECK(parsed.options.jobs >= 0 && parsed.options.jobs <= quillon::cli::kMaxJobs);
            break;
        case CliCommand::UsageError:
            // One line that names what is wrong.
            FUZZ_CHECK(!parsed.error.empty());
            FUZZ_CHECK(parsed.error.find('\n') == std::string::npos);
            break;
        case CliCommand::Summarize:
            FUZZ_CHECK(!parsed.options.paths.empty());
            break;
        case CliCommand::Help:
        case CliCommand::Version:
            break;
    }
}

void CheckList(std::string_view text, ListSeparator separator) {
    const std::vector<std::string> paths = quillon::cli::SplitFileList(text, separator);
    std::size_t at = 0;
    for (const std::string& path : paths) {
        FUZZ_CHECK(!path.empty());
        // A NUL in a line list stays in its name, for the engine to refuse.
        if (separator == ListSeparator::Nul) FUZZ_CHECK(path.find('\0') == std::string::npos);
        if (separator == ListSeparator::Line) {
            FUZZ_CHECK(path.find('\n') == std::string::npos);
        }
        // Each path is a piece of the text, in order.
        const std::size_t found = text.find(path, at);
        FUZZ_CHECK(found != std::string_view::npos);
        at = found + path.size();
    }
}

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates).
bool ValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t code = length == 1 ? c : c & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

void CheckJson(std::string_view bytes) {
    const std::string json = quillon::cli::JsonString(bytes);
    FUZZ_CHECK(json.size() >= 2 && json.front() == '"' && json.back() == '"');
    FUZZ_CHECK(ValidUtf8(json));
    bool escaped = false;
    for (std::size_t i = 1; i + 1 < json.size(); ++i) {
        const auto c = static_cast<unsigned char>(json[i]);
        FUZZ_CHECK(c >= 0x20);  // control characters only as escapes
        if (escaped) {
            FUZZ_CHECK(std::string_view("\"\\/bfnrtu").find(static_cast<char>(c)) !=
                       std::string_view::npos);
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else {
            FUZZ_CHECK(c != '"');  // a quote inside ends the string early
        }
    }
    FUZZ_CHECK(!escaped);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillon::fuzz::InputReader input(data, size);
    const bool nul = (input.Byte() & 1) != 0;
    const std::string_view text = input.Rest();
    CheckArguments(text);
    CheckList(text, nul ? ListSeparator::Nul : ListSeparator::Line);
    CheckJson(text);
    return 0;
}
