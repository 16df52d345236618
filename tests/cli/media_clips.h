#pragma once

// Debian's FFmpeg for the end-to-end tests of quillon-cli: finding it on
// PATH, making a clip of test pattern and tone, and reading a file's
// duration back with ffprobe.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli_process.h"
#include "json_reader.h"

namespace quillon::test {

// The first program of this name on PATH; empty when there is none.
inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        const std::filesystem::path candidate =
            std::filesystem::path(folder.empty() ? "." : folder) / name;
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate.string();
        start = end + 1;
    }
    return {};
}

// Makes a clip of seconds at path with ffmpeg; its exit status.
inline ChildResult MakeClipAt(const std::string& ffmpeg, const std::string& path, double seconds) {
    ChildOptions options;
    options.arguments = {"-v",       "error",
                         "-nostdin", "-y",
                         "-f",       "lavfi",
                         "-i",       "testsrc=size=160x120:rate=25",
                         "-f",       "lavfi",
                         "-i",       "sine=frequency=440",
                         "-t",       std::to_string(seconds),
                         path};
    return RunChild(ffmpeg, options);
}

// The duration ffprobe reads in a file; negative when it cannot.
inline double DurationOf(const std::string& ffprobe, const std::string& path) {
    ChildOptions options;
    options.arguments = {"-v",   "error", "-show_entries", "format=duration,format_name", "-of",
                         "json", path};
    const ChildResult probed = RunChild(ffprobe, options);
    if (probed.code != 0) return -1;
    const auto json = ParseJson(probed.output);
    if (!json) return -1;
    const JsonValue& format = (*json)["format"];
    return format["duration"].kind == JsonValue::Kind::String
               ? std::atof(format["duration"].text.c_str())
               : -1;
}

}  // namespace quillon::test
