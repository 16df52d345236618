/*
 * Builds numbered candidate names from the source's file name and the output folder, and asks
 * nameTaken about each in turn until one is free. The answer holds only for the moment of asking,
 * so creating the file must still cope with a name taken since.
 */
#include "run/output_name.h"

#include <utility>

#include "choices/direction.h"

namespace quillon {

std::string OutputCandidate(const std::string& source, const std::string& folder,
                            ConvertDirection direction, PathStyle style, int n) {
    const std::string extension = "." + ProfileOf(direction).outputExtension;
    const std::string base = JoinPath(folder, FileNamePart(source, style), style);
    if (n == 0) return ChangeFileExt(base, extension, style);
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // "-" + std::to_string(n).
    std::string suffix = "-";
    // The number travels inside the replacement extension: for n = 2 and ".wmv", "clip.avi" has
    // ".avi" replaced by "-2.wmv", giving "clip-2.wmv".
    suffix += std::to_string(n);
    suffix += extension;
    return ChangeFileExt(base, suffix, style);
}

OutputChoice ChooseOutputName(const std::string& source, const std::string& folder,
                              ConvertDirection direction, PathStyle style,
                              const NameTakenFn& nameTaken) {
    for (int n = 0; n <= kMaxOutputNumber; ++n) {
        std::string candidate = OutputCandidate(source, folder, direction, style, n);
        if (!nameTaken(candidate)) return OutputChoice{std::move(candidate), n};
    }
    // The number is 0 here too, as for a free plain name, so only the empty name tells exhaustion.
    return OutputChoice{};
}

std::string MakeOutputFileName(const std::string& source, const std::string& folder,
                               ConvertDirection direction, PathStyle style,
                               const NameTakenFn& nameTaken) {
    return ChooseOutputName(source, folder, direction, style, nameTaken).name;
}

}  // namespace quillon
