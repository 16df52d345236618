/*
 * Builds a program folder inside a test folder and runs quillon-cli from it as a child process.
 * The constructor fixes the layout; Source then adds encoder scripts, and Cli starts the program
 * with the settings that Options puts together. RemoveEncoder and BreakEncoder affect only the
 * runs that follow them. The free functions turn a folder or printed output into values a test can
 * compare.
 */
#include "cli_fixture.h"

#include <algorithm>
#include <filesystem>

#include "fake_encoder.h"
#include "process_test_support.h"

namespace quillon::test {

namespace fs = std::filesystem;

namespace {

const std::string kExe = kOnWindows ? ".exe" : "";

}  // namespace

CliFixture::CliFixture() {
    program = dir.MakeDir("program");
    cli = dir.File("program/quillon-cli" + kExe);
    encoder = dir.File("program/ffmpeg" + kExe);
    // A copy, not a link: the program's own file is where a link leads
    // (/proc/self/exe), and Windows looks next to the program file only.
    fs::copy_file(PathOf(QUILLON_CLI), PathOf(cli));
    if (kOnWindows) {
        fs::copy_file(PathOf(FakeEncoderPath()), PathOf(encoder));
    } else {
        fs::create_symlink(PathOf(FakeEncoderPath()), PathOf(encoder));
    }
    sources = dir.MakeDir("videos");
    outputs = dir.MakeDir("out");
    emptyFolder = dir.MakeDir("empty");
}

std::string CliFixture::Source(const std::string& name, const std::string& script) const {
    return dir.Write("videos/" + name, script);
}

std::string CliFixture::Output(const std::string& name) const {
    return dir.File("out/" + name);
}

ChildOptions CliFixture::Options(const std::vector<std::string>& arguments,
                                 const std::string& input) const {
    ChildOptions options;
    options.arguments = arguments;
    options.input = input;
    options.workingFolder = dir.Path();
    // Without this, an ffmpeg installed on the machine could stand in for one a test has removed.
    options.searchPath = emptyFolder;
    return options;
}

ChildResult CliFixture::Cli(const std::vector<std::string>& arguments, const std::string& input) {
    ChildResult result = RunChild(cli, Options(arguments, input));
    // Only a failed start fails the test here; the exit code is left to the caller, since a run
    // may be meant to fail.
    EXPECT_TRUE(result.started) << result.error;
    return result;
}

void CliFixture::RemoveEncoder() {
    fs::remove(PathOf(encoder));
}

void CliFixture::BreakEncoder() {
    // On POSIX the encoder is a link, and writing to it could go through to the fake encoder
    // itself, so the link is removed first.
    RemoveEncoder();
    // Not a program on any platform (and not executable on POSIX).
    dir.Write("program/ffmpeg" + kExe, "not a program\n");
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PathOf(folder))) {
        names.push_back(Utf8Of(entry.path().filename()));
    }
    // directory_iterator promises no order, so the names are sorted to compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // "a\n\nb" gives a, an empty line and b. After a final newline start equals the size, so no
    // empty last line is added.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<JsonValue> JsonLines(const std::string& output) {
    const auto lines = ParseJsonLines(output);
    EXPECT_TRUE(lines.has_value()) << "not JSON Lines:\n" << output;
    // EXPECT_TRUE does not leave the function, so output that does not parse still returns, as an
    // empty list.
    return lines.value_or(std::vector<JsonValue>{});
}

}  // namespace quillon::test
