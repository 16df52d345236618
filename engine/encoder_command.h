#pragma once

#include <string>
#include <vector>

#include "choices.h"

namespace quillon {

// One encoder call, as the display string and as the argument vector that is
// actually run (without a shell). Both come from the same pieces:
//   "<encoder>" -y -i "<input>"  [-aspect R] -qscale 0 "<output>"
struct EncoderCommand {
    std::string commandLine;
    std::vector<std::string> arguments;
};

// "4:3", "16:10", "16:9", or "" for NoChange.
std::string AspectRatio(AspectChoice aspect);

EncoderCommand BuildEncoderCommand(const std::string& encoderPath, const std::string& input,
                                   const std::string& output, AspectChoice aspect);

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
