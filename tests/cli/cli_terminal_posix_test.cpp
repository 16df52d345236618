// quillon-cli at a terminal: run in a pseudo-terminal, where its standard
// output and standard error are the same screen, as a user sees it.

#include <sys/stat.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "cli_fixture.h"
#include "polling.h"
#include "terminal_posix.h"

namespace quillon::test {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Replaces each {mark} of text by its value.
std::string Filled(std::string text,
                   const std::vector<std::pair<std::string, std::string>>& marks) {
    for (const auto& [mark, value] : marks) {
        for (std::size_t at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

// line as a terminal of that width shows it: in rows of columns characters.
std::vector<std::string> Wrapped(const std::string& line, int columns) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < line.size(); at += static_cast<std::size_t>(columns)) {
        rows.push_back(line.substr(at, static_cast<std::size_t>(columns)));
        rows.back().erase(rows.back().find_last_not_of(' ') + 1);  // blanks show as nothing
    }
    return rows;
}

// A video that reports its duration, then half of it once it may (the
// first go file exists), then ends well once it may again. The engine reads
// no progress in the piece of text where the duration turns up, and a tick
// may read several writes as one piece: the half is told again for a while.
std::string HalfwayScript(const std::string& firstGo, const std::string& secondGo) {
    std::string script =
        "print Duration: 00:00:10.00, start: 0.0\\r\\n\nwait-file " + firstGo + "\n";
    for (int i = 0; i < 10; ++i)
        script += "print frame=1 time=00:00:05.00 bitrate=1\\r\nsleep 100\n";
    return script + "wait-file " + secondGo +
           "\nprint frame=2 time=00:00:10.00 bitrate=1\\r\noutput 100\n";
}

class CliTerminalTest : public CliFixture {
protected:
    TerminalOptions Terminal(const std::vector<std::string>& arguments,
                             const std::string& term = "xterm", int columns = 80) const {
        TerminalOptions options;
        options.arguments = arguments;
        options.workingFolder = dir.Path();
        options.searchPath = emptyFolder;
        options.term = term;
        options.columns = columns;
        return options;
    }
};

// ---------------------------------------------------------------------------
// The progress line leaves nothing behind: whatever else reaches the screen
// (an output's path on standard output, a line on standard error) finds it
// cleared, however the terminal clears, and a line too long for the screen
// is cut rather than wrapped (a carriage return goes back one row only).

struct ScreenCase {
    std::string name;
    std::string term;
    int columns;
    std::vector<std::string> videos;  // converted at once (-j), finished in this order
};

void PrintTo(const ScreenCase& row, std::ostream* out) {
    *out << row.name;
}

const ScreenCase kScreenCases[] = {
    {"EraseLine", "xterm", 80, {"long.avi"}},
    {"DumbTerminal", "dumb", 80, {"long.avi"}},
    {"NoTermVariable", "", 80, {"long.avi"}},
    {"NarrowScreenTwoAtOnce",
     "xterm",
     40,
     {"a-video-with-a-long-name.avi", "another-video-with-a-long-name.avi"}},
};

class CliScreenTest : public CliTerminalTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CliScreenTest, OnlyTheOutputsAndLinesStayOnTheScreen) {
    const ScreenCase& row = GetParam();
    std::vector<std::string> arguments{"-j", std::to_string(row.videos.size()), "-o", outputs};
    for (std::size_t i = 0; i < row.videos.size(); ++i) {
        const std::string go = Marker("go" + std::to_string(i));
        arguments.push_back(Source(row.videos[i], HalfwayScript(Marker("half"), go)));
    }

    TerminalChild child;
    ASSERT_TRUE(child.Start(cli, Terminal(arguments, row.term, row.columns))) << child.StartError();
    // Every video is halfway, on the progress line; then each ends in turn.
    dir.Write("half", "");
    ASSERT_TRUE(child.WaitForText(row.videos.size() == 1 ? "long.avi 50%" : "2 of 2"))
        << child.TranscriptSoFar();
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < row.videos.size(); ++i) {
        const std::string output =
            Output(row.videos[i].substr(0, row.videos[i].size() - 4)) + ".wmv";
        const std::string told =
            "quillon-cli: converted: " + sources + "/" + row.videos[i] + " -> " + output;
        dir.Write("go" + std::to_string(i), "");
        ASSERT_TRUE(child.WaitForText(told)) << child.TranscriptSoFar();
        for (const std::string& line : {output, told}) {
            for (const std::string& shown : Wrapped(line, row.columns)) expected.push_back(shown);
        }
    }
    const TerminalResult run = child.Wait();

    EXPECT_EQ(run.code, 0) << run.transcript;
    // Each progress line starts with where the batch stands, "1 of 2", and
    // with no row number in front.
    const std::regex batchFirst("^[1-9][0-9]* of [1-9][0-9]*( |$)");
    std::size_t progressLines = 0;
    for (std::size_t at = run.transcript.find('\r'); at != std::string::npos;
         at = run.transcript.find('\r', at + 1)) {
        const std::size_t end = run.transcript.find_first_of("\r\n\x1b", at + 1);
        const std::string line = run.transcript.substr(at + 1, end - at - 1);
        if (line.find('%') == std::string::npos) continue;
        ++progressLines;
        EXPECT_TRUE(std::regex_search(line, batchFirst)) << line;
    }
    EXPECT_GT(progressLines, 0u) << run.transcript;
    const std::vector<std::string> screen = ScreenLines(run.transcript, row.columns);
    ASSERT_GE(screen.size(), expected.size()) << run.transcript;
    const auto shown = static_cast<std::ptrdiff_t>(expected.size());
    EXPECT_EQ(std::vector<std::string>(screen.begin(), screen.begin() + shown), expected)
        << run.transcript;
    // Then the summary, and nothing else (its time varies).
    std::string rest;
    for (auto line = screen.begin() + shown; line != screen.end(); ++line) rest += *line;
    EXPECT_EQ(rest.rfind("quillon-cli: " + std::to_string(row.videos.size()) +
                             " converted, 0 warned, 0 failed, 0 skipped, 0 stopped in ",
                         0),
              0u)
        << rest;
    EXPECT_TRUE(rest.ends_with(" s")) << rest;
    // A terminal that takes no escape sequence gets none.
    if (row.term != "xterm") {
        EXPECT_FALSE(Contains(run.transcript, "\x1b")) << run.transcript;
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, CliScreenTest, ::testing::ValuesIn(kScreenCases), CaseName());

// ---------------------------------------------------------------------------
// Each video, and each path given, is told of once, in one line with the
// program's name: the source, then what became of it.

enum class Given { Video, Missing, Fifo, Folder };

struct ToldCase {
    std::string name;
    Given given;
    std::string file;    // in the sources folder
    std::string script;  // of a video ({src}: its path)
    std::vector<std::string> options;
    std::string existingOutput;  // made in the output folder first
    std::string line;            // the one line naming {src}
};

void PrintTo(const ToldCase& row, std::ostream* out) {
    *out << row.name;
}

const ToldCase kToldCases[] = {
    // AVI to WMV tries a failed video once more.
    {"FailedTwice",
     Given::Video,
     "bad.avi",
     kBadScript,
     {},
     "",
     "quillon-cli: failed twice: {src}: Invalid data found when processing input"},
    {"FailedOnce",
     Given::Video,
     "bad.wmv",
     kBadScript,
     {"--to", "avi"},
     "",
     "quillon-cli: failed: {src}: Invalid data found when processing input"},
    // FFmpeg names its input in front of its error.
    {"EncoderNamesTheSource",
     Given::Video,
     "bad.avi",
     "print {src}: Invalid data found when processing input\\n\nexit 1\n",
     {},
     "",
     "quillon-cli: failed twice: {src}: Invalid data found when processing input"},
    {"Skipped",
     Given::Video,
     "a.avi",
     kGoodScript,
     {"--on-exists", "skip"},
     "a.wmv",
     "quillon-cli: skipped: {src}: \"{out}/a.wmv\" exists"},
    {"Missing",
     Given::Missing,
     "gone.avi",
     "",
     {},
     "",
     "quillon-cli: not added: {src}: No such file or directory (errno 2)"},
    {"NotARegularFile",
     Given::Fifo,
     "pipe.avi",
     "",
     {},
     "",
     "quillon-cli: not added: {src}: not a regular file"},
    {"FolderWithoutVideosOfTheDirection",
     Given::Folder,
     "a.avi",
     kGoodScript,
     {"--to", "avi"},
     "",
     "quillon-cli: no .wmv videos in {src}"},
};

class CliToldTest : public CliTerminalTest, public ::testing::WithParamInterface<ToldCase> {};

TEST_P(CliToldTest, InOneLine) {
    const ToldCase& row = GetParam();
    const std::string file = sources + "/" + row.file;
    const std::string given = row.given == Given::Folder ? sources : file;
    const auto filled = [&](const std::string& text) {
        return Filled(text, {{"{src}", given}, {"{out}", outputs}});
    };
    if (row.given == Given::Video || row.given == Given::Folder) {
        Source(row.file, filled(row.script));
    }
    if (row.given == Given::Fifo) {
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
    if (!row.existingOutput.empty()) dir.Write("out/" + row.existingOutput, "");
    std::vector<std::string> arguments = row.options;
    for (const std::string& argument : {std::string("-o"), outputs, given}) {
        arguments.push_back(argument);
    }

    TerminalChild child;
    ASSERT_TRUE(child.Start(cli, Terminal(arguments, "xterm", 400))) << child.StartError();
    const TerminalResult run = child.Wait();

    std::vector<std::string> naming;
    const std::vector<std::string> screen = ScreenLines(run.transcript, 400);
    for (const std::string& line : screen) {
        EXPECT_EQ(line.rfind("quillon-cli: ", 0), 0u) << line;
        if (Contains(line, given)) naming.push_back(line);
    }
    EXPECT_EQ(naming, std::vector<std::string>{filled(row.line)}) << run.transcript;
    ASSERT_FALSE(screen.empty());
    EXPECT_TRUE(Contains(screen.back(), " converted, ")) << screen.back();
}

INSTANTIATE_TEST_SUITE_P(Outcomes, CliToldTest, ::testing::ValuesIn(kToldCases), CaseName());

// ---------------------------------------------------------------------------

// The reader of standard output has gone (`| head -n 1`): the run stops, and
// the terminal says why in those words, never as a stop of the user's.
TEST_F(CliTerminalTest, AClosedOutputIsToldAsSuch) {
    const std::string go = Marker("go");
    const std::string headDone = Marker("head-done");
    const std::string a = Source("a.avi", kGoodScript);
    const std::string b = Source("b.avi", "wait-file " + go + "\n" + std::string(kGoodScript));
    const std::string c = Source("c.avi", "output 50\nhang\n");
    // $0 quillon-cli, $1 the output folder, $2..$4 the sources, $5 the marker.
    // Once head is through, nothing holds the pipe's reading end.
    const std::string shell =
        "\"$0\" -o \"$1\" \"$2\" \"$3\" \"$4\" | { head -n 1; exec 0<&-; : >\"$5\"; }; "
        "echo \"status ${PIPESTATUS[0]}\"";

    TerminalOptions options =
        Terminal({"-c", shell, cli, outputs, a, b, c, headDone}, "xterm", 400);
    options.searchPath = emptyFolder + ":/usr/bin:/bin";  // for head
    TerminalChild child;
    ASSERT_TRUE(child.Start("/bin/bash", options)) << child.StartError();
    ASSERT_TRUE(WaitForFile(headDone));
    dir.Write("go", "");
    const TerminalResult run = child.Wait();

    const std::vector<std::string> screen = ScreenLines(run.transcript, 400);
    ASSERT_GE(screen.size(), 2u) << run.transcript;
    EXPECT_EQ(screen.back(), "status 141");
    const std::string summary = screen[screen.size() - 2];
    EXPECT_TRUE(Contains(summary,
                         "quillon-cli: 2 converted, 0 warned, 0 failed, 0 skipped, 1 "
                         "stopped in "))
        << summary;
    EXPECT_TRUE(summary.ends_with(" (standard output was closed)")) << summary;
    EXPECT_FALSE(Contains(run.transcript, "stopped by the user")) << run.transcript;
}

// The time left is a rate of what was done: a video that failed at once is
// no measure of it. The first estimate waits for a video to get somewhere.
TEST_F(CliTerminalTest, TheTimeLeftWaitsForProgress) {
    const std::string bad = Source("bad.avi", kBadScript);
    const std::string longer = Source("long.avi", HalfwayScript(Marker("half"), Marker("end")));

    TerminalChild child;
    ASSERT_TRUE(child.Start(cli, Terminal({"-o", outputs, bad, longer}))) << child.StartError();
    ASSERT_TRUE(child.WaitForText("2 of 2  long.avi 0%")) << child.TranscriptSoFar();
    EXPECT_FALSE(Contains(child.TranscriptSoFar(), " left")) << child.TranscriptSoFar();
    dir.Write("half", "");
    ASSERT_TRUE(child.WaitForText("left  long.avi 50%")) << child.TranscriptSoFar();
    dir.Write("end", "");
    const TerminalResult run = child.Wait();

    EXPECT_EQ(run.code, 1) << run.transcript;
}

}  // namespace
}  // namespace quillon::test
