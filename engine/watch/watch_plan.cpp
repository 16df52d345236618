/*
 * Works out, from the text of the paths alone and without touching the disk, which subtree a watch
 * leaves out and what its record file is called.
 */
#include "watch/watch_plan.h"

#include <cstdint>

namespace quillon {

std::string WithoutTrailingSeparator(std::string folder, PathStyle style) {
    // A root keeps its separator: "/" through the size test, "C:\" through the drive test. "/in//"
    // becomes "/in".
    while (folder.size() > 1 && IsPathDelimiter(folder.back(), style) && folder.back() != ':' &&
           !(style == PathStyle::Windows && folder.size() == 3 && folder[1] == ':')) {
        folder.pop_back();
    }
    return folder;
}

std::string ExcludedOutputFolder(const std::string& watched, const std::string& output,
                                 PathStyle style) {
    const std::string folder = WithoutTrailingSeparator(watched, style);
    const std::string out = WithoutTrailingSeparator(output, style);
    if (out.size() <= folder.size() || out.compare(0, folder.size(), folder) != 0) return {};
    // A shared prefix is not enough: "/inbox" starts with "/in", but its next character is no
    // delimiter. A root such as "/" already ends in one, so the next character is not asked.
    if (!IsPathDelimiter(folder.back(), style) && !IsPathDelimiter(out[folder.size()], style)) {
        return {};
    }
    return out;
}

std::string SeenRecordName(const std::string& folder) {
    // FNV-1a: the same name for the same path on every start and every system.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : folder) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = "watched-";
    for (int shift = 60; shift >= 0; shift -= 4) name += kHex[(hash >> shift) & 0xF];
    return name + ".seen";
}

}  // namespace quillon
