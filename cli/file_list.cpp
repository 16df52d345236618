/*
 * Walks a view over the caller's text, cutting at one separator byte, and copies out only the
 * entries it keeps.
 */
#include "file_list.h"

namespace quillon::cli {

std::vector<std::string> SplitFileList(std::string_view text, ListSeparator separator) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const char end = separator == ListSeparator::Nul ? '\0' : '\n';
    if (separator == ListSeparator::Line &&
        text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<std::string> paths;
    while (!text.empty()) {
        const std::size_t stop = text.find(end);
        std::string_view entry = text.substr(0, stop);
        // After the last separator stop is npos, and stop + 1 would wrap to 0: nothing removed, an
        // endless loop.
        text.remove_prefix(stop == std::string_view::npos ? text.size() : stop + 1);
        // Comes before the empty check, so that a blank "\r\n" line is skipped too.
        if (separator == ListSeparator::Line && !entry.empty() && entry.back() == '\r') {
            entry.remove_suffix(1);
        }
        if (!entry.empty()) paths.emplace_back(entry);
    }
    return paths;
}

}  // namespace quillon::cli
