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
        candidate = ChangeFileExt(base, "-" + std::to_string(n) + extension, style);
        if (!fileExists(candidate)) return candidate;
    }
    return std::string();
}

}  // namespace quillon
