// quillon-cli on POSIX only: stop signals, the encoder's own standard input,
// and the encoder found on PATH.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "cli_fixture.h"
#include "fake_encoder.h"
#include "polling.h"
#include "temp_dir.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

long ReadPid(const std::string& file) {
    return std::stol(ReadFile(file));
}

bool ProcessGone(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

struct StopCase {
    std::string name;
    int signal;
    int status;
};

void PrintTo(const StopCase& row, std::ostream* out) {
    *out << row.name;
}

const StopCase kStopCases[] = {
    {"Sigterm", SIGTERM, 143},
    {"Sigint", SIGINT, 130},
    {"Sighup", SIGHUP, 129},
};

class CliStopTest : public CliFixture, public ::testing::WithParamInterface<StopCase> {};

// Mid-run: the first video is done, the second one's encoder is writing.
// The run stops the orderly way: that encoder is killed, its temporary file
// goes, the finished output stays, and the summary still comes.
TEST_P(CliStopTest, StopsTheRunAndKeepsWhatIsFinished) {
    const std::string pid = Marker("encoder.pid");
    const std::string a = Source("a.avi", kGoodScript);
    const std::string b = Source("b.avi", "output 50\npid " + pid + "\nhang\n");
    const std::string c = Source("c.avi", kGoodScript);

    Child child;
    ASSERT_TRUE(child.Start(cli, Options({"--json", "-o", outputs, a, b, c})))
        << child.StartError();
    ASSERT_TRUE(WaitForFile(pid));
    ASSERT_TRUE(child.Signal(GetParam().signal));
    const ChildResult run = child.Wait();

    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.code, GetParam().status) << run.errorText;
    EXPECT_EQ(NamesIn(outputs), std::vector<std::string>{"a.wmv"});
    EXPECT_TRUE(ProcessGone(ReadPid(pid)));

    const std::vector<JsonValue> lines = JsonLines(run.output);
    ASSERT_GE(lines.size(), 2u);
    const JsonValue& summary = lines.back();
    EXPECT_EQ(summary["event"].text, "summary");
    EXPECT_EQ(summary["end"].text, "stopped");
    EXPECT_EQ(summary["converted"].number, 1);
    EXPECT_EQ(summary["stopped"].number, 2);  // b, and c that never started
    int stoppedDone = 0;
    for (const JsonValue& line : lines) {
        if (line["event"].text == "done" && line["status"].text == "stopped") ++stoppedDone;
    }
    EXPECT_EQ(stoppedDone, 2) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Signals, CliStopTest, ::testing::ValuesIn(kStopCases), CaseName());

// The reader of the output has gone (SIGPIPE, as behind `| head -n 1`): the
// run stops the same way at the next output line, and what is finished stays.
TEST_F(CliFixture, AReaderThatHasGoneStopsTheRun) {
    const std::string go = Marker("go");
    const std::string a = Source("a.avi", kGoodScript);
    const std::string b = Source("b.avi", "wait-file " + go + "\n" + std::string(kGoodScript));
    const std::string c = Source("c.avi", "output 50\nhang\n");
    const std::string first = Marker("first-line");
    const std::string headDone = Marker("head-done");
    const std::string status = Marker("status");
    const std::string errors = Marker("errors");
    // $0 quillon-cli, $1 the output folder, $2..$4 the sources, $5.. the markers.
    // Once head is through, nothing holds the pipe's reading end (the group
    // lets go of its own before it says so).
    const std::string shell =
        "\"$0\" -o \"$1\" \"$2\" \"$3\" \"$4\" 2>\"$8\" | { head -n 1 >\"$5\"; exec 0<&-; : "
        ">\"$6\"; }; "
        "echo ${PIPESTATUS[0]} >\"$7\"";

    ChildOptions options =
        Options({"-c", shell, cli, outputs, a, b, c, first, headDone, status, errors});
    options.searchPath = emptyFolder + ":/usr/bin:/bin";  // for head
    Child child;
    ASSERT_TRUE(child.Start("/bin/bash", options)) << child.StartError();
    ASSERT_TRUE(WaitForFile(headDone));  // a's line was read, and its reader is gone
    dir.Write("go", "");
    const ChildResult shellRun = child.Wait();

    EXPECT_EQ(shellRun.code, 0) << shellRun.errorText;
    EXPECT_EQ(ReadFile(first), Output("a.wmv") + "\n");
    EXPECT_EQ(ReadFile(status), "141\n") << shellRun.errorText;
    EXPECT_EQ(NamesIn(outputs), (std::vector<std::string>{"a.wmv", "b.wmv"}));
    // Not killed by the signal: the run was stopped and summed up (c was
    // not converted, and counts as stopped).
    EXPECT_NE(ReadFile(errors).find("2 converted, 0 warned, 0 failed, 0 skipped, 1 stopped"),
              std::string::npos)
        << ReadFile(errors);
}

// The encoder reads nothing of ours: its standard input is a pipe of its
// own, not the one quillon-cli was given.
TEST_F(CliFixture, TheEncoderDoesNotGetOurStandardInput) {
    const std::string pid = Marker("encoder.pid");
    const std::string go = Marker("go");
    const std::string a =
        Source("a.avi", "pid " + pid + "\nwait-file " + go + "\n" + std::string(kGoodScript));

    ChildOptions options = Options({"-o", outputs, a}, "some input\n");
    options.closeInput = false;  // the standard input stays open
    Child child;
    ASSERT_TRUE(child.Start(cli, options)) << child.StartError();
    ASSERT_TRUE(WaitForFile(pid));

    const auto input = [](long process) {
        return fs::read_symlink("/proc/" + std::to_string(process) + "/fd/0").string();
    };
    const std::string ours = input(child.Pid());
    const std::string encoders = input(ReadPid(pid));
    EXPECT_EQ(ours.rfind("pipe:", 0), 0u) << ours;
    EXPECT_NE(encoders, ours);
    dir.Write("go", "");

    const ChildResult run = child.Wait();
    EXPECT_EQ(run.code, 0) << run.errorText;
    EXPECT_EQ(run.output, Output("a.wmv") + "\n");
}

// Without an encoder beside the program, the first one on PATH is used.
TEST_F(CliFixture, TheEncoderIsFoundOnPath) {
    const std::string a = Source("a.avi", kGoodScript);
    RemoveEncoder();
    const std::string tools = dir.MakeDir("tools");
    fs::create_symlink(FakeEncoderPath(), tools + "/ffmpeg");

    ChildOptions options = Options({"-o", outputs, a});
    options.searchPath = emptyFolder + ":" + tools;
    const ChildResult run = RunChild(cli, options);

    EXPECT_EQ(run.code, 0) << run.errorText;
    EXPECT_EQ(run.output, Output("a.wmv") + "\n");
}

}  // namespace
}  // namespace quillon::test
