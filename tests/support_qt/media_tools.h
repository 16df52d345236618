#pragma once

// Running Debian's FFmpeg tools from tests and benchmarks: finding them,
// making short test clips, and reading what ffprobe says about a file.

#include <string>
#include <vector>

namespace quillon::test {

// Absolute path of the program: /usr/bin/<name> when it is there, otherwise
// the first <name> in PATH's absolute folders; empty when there is none.
std::string FindProgram(const std::string& name);

struct ProgramResult {
    bool finished = false;  // started and ended by itself within the time allowed
    int exitCode = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Runs program with arguments (no shell), standard input closed, and waits
// for it to end.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         int timeoutMs = 120000);

// Writes a clip of a moving test pattern with a 440 Hz tone (size like
// "320x240", 25 frames a second); the container follows path's extension.
// Returns ffmpeg's error text, empty on success.
std::string MakeTestClip(const std::string& ffmpeg, const std::string& path, double seconds,
                         const std::string& size);

struct MediaInfo {
    std::string error;       // non-empty when ffprobe failed or its answer was not understood
    std::string formatName;  // "asf", "avi", ...
    double duration = 0;     // seconds
    int videoStreams = 0;
    int audioStreams = 0;
    std::string videoAspect;  // display aspect ratio of the first video stream, e.g. "16:9"
};

MediaInfo ProbeMedia(const std::string& ffprobe, const std::string& path);

}  // namespace quillon::test
