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

// What to do with a source whose plain output name is taken.
enum class OnExists {
    Rename,  // the next free number ("clip-1.wmv")
    Skip,    // not converted; the row counts as skipped
};

// What Quillon does for the user when a run ends by itself. Never kept
// between starts: no machine powers off by surprise on a later run.
enum class WhenDone { Nothing, Quit, Suspend, PowerOff };

// The user's choices that a run reads. The core holds them and guards each
// change (see ConversionEngine); a run reads the direction, the quality and
// the rest once at its start, and the aspect again at each attempt.
struct Choices {
    ConvertDirection direction = ConvertDirection::AviToWmv;
    AspectChoice aspect = AspectChoice::NoChange;
    OutputQuality quality = OutputQuality::Highest;
    OnExists onExists = OnExists::Rename;
    bool keepGoing = false;
    bool keepSourceDates = false;
    int simultaneous = 1;  // jobs at once
    // Read at each failure and at the end, so that it may be chosen while a
    // run goes on (a batch left for the night).
    WhenDone whenDone = WhenDone::Nothing;
};

// A quality's word, as the settings and the command line write it:
// "highest", "balanced", "smallest".
const char* QualityName(OutputQuality quality);
// The quality a word names; nothing for any other word.
std::optional<OutputQuality> QualityFromName(std::string_view name);

}  // namespace quillon
