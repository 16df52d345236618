/*
 * Finds a free output path by asking fileExists about one candidate at a time, the plain name
 * first and then the numbered ones.
 */
#include "output_name.h"

namespace quillon {

std::string MakeOutputFileName(const std::string& source, const std::string& folder,
                               ConvertDirection direction, PathStyle style,
                               const FileExistsFn& fileExists) {
    const std::string extension = direction == ConvertDirection::WmvToAvi ? ".avi" : ".wmv";
    const std::string base = JoinPath(folder, FileNamePart(source, style), style);

    std::string candidate = ChangeFileExt(base, extension, style);
    if (!fileExists(candidate)) return candidate;
    for (int n = 1; n <= kMaxOutputNumber; ++n) {
        // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about
        // "-" + std::to_string(n).
        std::string suffix = "-";
        suffix += std::to_string(n);
        suffix += extension;
        // The suffix is put on base, not on the last candidate, so numbers do not pile up:
        // clip.avi gives clip-1.wmv, then clip-2.wmv.
        candidate = ChangeFileExt(base, suffix, style);
        if (!fileExists(candidate)) return candidate;
    }
    return std::string();
}

}  // namespace quillon
