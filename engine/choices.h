#pragma once

// The user's choices for a run, as the window shows them.

#include <optional>
#include <string_view>

namespace quillon {

enum class ConvertDirection { AviToWmv, WmvToAvi };

enum class AspectChoice { NoChange, Ratio4x3, Ratio16x10, Ratio16x9 };

// How much of the source's picture an output keeps, against its size.
// Highest is the encoder's finest quantizer (outputs often larger than
// their sources); the others trade what the eye can hardly see, or can
// see but tolerates, for a much smaller file.
enum class OutputQuality { Highest, Balanced, Smallest };

// A quality's word, as the settings and the command line write it:
// "highest", "balanced", "smallest".
const char* QualityName(OutputQuality quality);
// The quality a word names; nothing for any other word.
std::optional<OutputQuality> QualityFromName(std::string_view name);

}  // namespace quillon
