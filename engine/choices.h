#pragma once

// The user's choices for a run, as the window shows them.

namespace quillon {

enum class ConvertDirection { AviToWmv, WmvToAvi };

enum class AspectChoice { NoChange, Ratio4x3, Ratio16x10, Ratio16x9 };

// How much of the source's picture an output keeps, against its size.
// Highest is the encoder's finest quantizer (outputs often larger than
// their sources); the others trade what the eye can hardly see, or can
// see but tolerates, for a much smaller file.
enum class OutputQuality { Highest, Balanced, Smallest };

}  // namespace quillon
