#pragma once

#include <string>
#include <vector>

#include "choices/choices.h"

namespace quillon {

// One encoder call, as the display string and as the argument vector that is
// actually run (without a shell). Both come from the same pieces:
//   "<encoder>" -y -nostdin -protocol_whitelist file -format_whitelist <formats>
//       [-threads T] -i "<input>"  [-aspect R] <quality> [<direction's>]
//       [-threads T] "<output>"
// where <quality> is "-qscale 0" for the highest quality (see QualityArguments),
// <direction's> are its profile's encoder arguments (choices/direction.h) and
// T is the threads each job gets when several run at once (ThreadsPerJob).
//
// The source is read as a video file and nothing else: a file that is really
// a playlist, a concat list, a manifest or an image-sequence pattern would
// make the encoder read other files of the user's (any video on the machine
// could end up in an output the user then shares). Only local container
// formats are accepted, through the file protocol alone, and the encoder
// never reads our standard input.
struct EncoderCommand {
    std::string commandLine;
    std::vector<std::string> arguments;
};

// The container formats (FFmpeg demuxer names) a source may be in: the AVI
// and ASF families and the common containers a user's own video may really
// be in behind a wrong extension, raw camera streams among them (the raw
// readers read the file itself and nothing else). Never a demuxer that opens
// other files (hls, dash, concat, image2, ...). FFmpeg 3.1 to 5.1 know every
// name here; a name an FFmpeg does not know is ignored by it.
inline constexpr const char* kSourceFormats =
    "avi,asf,mov,matroska,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,nut,dv,mxf,rm";

// "4:3", "16:10", "16:9", or "" for NoChange.
std::string AspectRatio(AspectChoice aspect);

// The encoder options of a quality, for either direction: a fixed
// quantizer, which keeps the quality even across scenes where a bit rate
// would not.
std::vector<std::string> QualityArguments(OutputQuality quality);

// The threads each of simultaneous jobs gives the encoder's decoding and
// encoding, on a machine with processors: 0 (the encoder picks, from every
// processor) for one job at a time; with several, an even share of the
// processors, at least 1. Each encoder left to itself would start a
// thread per processor and fight the others for them: on 2 processors,
// two at once finish the same batch in 0.84 to 0.94 of the time
// (docs/benchmarks.md).
int ThreadsPerJob(int simultaneous, int processors);

// threads: as ThreadsPerJob gives; 0 leaves the encoder to pick.
EncoderCommand BuildEncoderCommand(const std::string& encoderPath, const std::string& input,
                                   const std::string& output, ConvertDirection direction,
                                   AspectChoice aspect,
                                   OutputQuality quality = OutputQuality::Highest, int threads = 0);

// The encoder's file name, looked for next to the program.
#ifdef _WIN32
inline constexpr const char* kEncoderFileName = "ffmpeg.exe";
inline constexpr bool kSearchPathForEncoder = false;
#else
inline constexpr const char* kEncoderFileName = "ffmpeg";
// Linux installs the encoder system-wide; the program's folder still comes first.
inline constexpr bool kSearchPathForEncoder = true;
#endif

}  // namespace quillon
