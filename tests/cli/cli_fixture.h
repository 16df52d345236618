#pragma once

// A test folder with quillon-cli in a program folder of its own, the fake
// encoder beside it as "ffmpeg" (where quillon-cli looks first), a folder
// of source videos (fake encoder scripts) and an output folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_process.h"
#include "json_reader.h"
#include "temp_dir.h"

namespace quillon::test {

// The script of a source that converts well: some text on both streams, a
// duration, then an output of 100 bytes.
inline constexpr char kGoodScript[] =
    "print Duration: 00:00:02.00, start: 0.0\\r\\n\nstdout encoder text\\n\noutput 100\n";
// A source the encoder fails on (both tries).
inline constexpr char kBadScript[] = "print Invalid data found when processing input\\n\nexit 1\n";

class CliFixture : public ::testing::Test {
protected:
    CliFixture();

    // Writes a source video (a fake encoder script) into the sources folder;
    // returns its path.
    std::string Source(const std::string& name, const std::string& script) const;
    // The path an output of this name has in the output folder.
    std::string Output(const std::string& name) const;
    // A marker file's path in the test folder.
    std::string Marker(const std::string& name) const { return dir.File(name); }

    // Runs quillon-cli in the test folder, with a PATH that has no encoder.
    ChildResult Cli(const std::vector<std::string>& arguments, const std::string& input = {});
    ChildOptions Options(const std::vector<std::string>& arguments,
                         const std::string& input = {}) const;

    // Takes the encoder away, or puts a file there that is no program.
    void RemoveEncoder();
    void BreakEncoder();

    TempDir dir;
    std::string program;  // quillon-cli's own folder
    std::string cli;      // its copy there
    std::string encoder;  // the "ffmpeg" beside it
    std::string sources;
    std::string outputs;
    std::string emptyFolder;  // the PATH of the runs
};

// The names in folder, hidden ones included, sorted.
std::vector<std::string> NamesIn(const std::string& folder);

// The lines of text (each ending in "\n"); a last piece without one counts too.
std::vector<std::string> Lines(const std::string& text);

// The JSON lines of a run's standard output; fails the test when one does not parse.
std::vector<JsonValue> JsonLines(const std::string& output);

}  // namespace quillon::test
