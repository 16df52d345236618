#pragma once

#include <functional>
#include <string>

#include "choices/choices.h"
#include "paths.h"

namespace quillon {

// Whether a name is not free for a new output (see NameTaken in file_system.h).
using NameTakenFn = std::function<bool(const std::string&)>;

// Highest number tried after the plain name is taken.
inline constexpr int kMaxOutputNumber = 100000;

// The n-th name for source's output in folder: for n = 0 the source's file
// name with the direction's output extension (".wmv" for AVI to WMV) in
// place of its last extension, for n >= 1 the same with "-n" before that
// extension.
std::string OutputCandidate(const std::string& source, const std::string& folder,
                            ConvertDirection direction, PathStyle style, int n);

// A free output name and its number among the candidates; empty name when
// every candidate is taken.
struct OutputChoice {
    std::string name;
    int number = 0;
};

OutputChoice ChooseOutputName(const std::string& source, const std::string& folder,
                              ConvertDirection direction, PathStyle style,
                              const NameTakenFn& nameTaken);

// Whether a run leaves the video alone: with Skip the Video, a video whose
// plain output name is taken was converted before. The run and its plan
// (what --dry-run shows) decide it here, alike.
constexpr bool SkippedAsConverted(OnExists onExists, const OutputChoice& output) {
    return onExists == OnExists::Skip && output.number != 0;
}

// The first free candidate for source's output in folder, name, name-1, ...
// up to name-100000. Empty when all are taken.
// nameTaken decides what is free; the name is not reserved.
std::string MakeOutputFileName(const std::string& source, const std::string& folder,
                               ConvertDirection direction, PathStyle style,
                               const NameTakenFn& nameTaken);

}  // namespace quillon
