// quillon-cli --watch and its ends on POSIX: a stop request stops the
// video converting, removes its temporary file and exits with the signal's
// status; a restart converts nothing twice, and a replaced source converts
// again to a numbered name; a watched folder that goes away ends the watch
// with status 1.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "polling.h"
#include "state_home.h"
#include "temp_dir.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Each test starts the program as a child process, waits for a sign in its output or on disk that
// it has got far enough, then signals it or changes the source folder, and reads the exit status
// and JSON lines after Wait.
class CliWatchPosixTest : public CliFixture {
protected:
    CliWatchPosixTest() : state_(dir.MakeDir("state")) {}

    // Passes a settle time of 0.3 seconds, which the sleep in the restart test is measured
    // against. Anything in more goes after the source folder.
    bool Start(Child& child, std::vector<std::string> more = {}) {
        std::vector<std::string> arguments = {"--json", "--watch", "--settle", "0.3",
                                              "-o",     outputs,   sources};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return child.Start(cli, Options(arguments));
    }

    // Searches the raw text of everything written so far, so a match stays true once seen, while a
    // false result only speaks for this moment.
    static bool Has(const Child& child, const std::string& part) {
        return child.OutputSoFar().find(part) != std::string::npos;
    }

    StateHome state_;
};

// The expected statuses are 128 plus the signal's number: SIGTERM is 15, giving 143, and SIGINT is
// 2, giving 130.
TEST_F(CliWatchPosixTest, AStopRemovesTheTemporaryFileAndExitsWithTheSignalsStatus) {
    const struct {
        int signal;
        int status;
        bool converting;
    } cases[] = {{SIGTERM, 143, true}, {SIGINT, 130, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        fs::remove_all(PathOf(outputs));
        fs::create_directories(PathOf(outputs));
        fs::remove_all(PathOf(sources));
        fs::create_directories(PathOf(sources));
        // Both cases share one fixture, so the state folder goes too, or the second case would
        // start with what the first left there.
        fs::remove_all(PathOf(dir.File("state")));
        const std::string pid = Marker("encoder.pid");
        fs::remove(PathOf(pid));
        if (c.converting) Source("long.avi", "output 50\npid " + pid + "\nhang\n");
        Child child;
        ASSERT_TRUE(Start(child)) << child.StartError();
        if (c.converting) {
            // The pid file shows that the encoder is running, and its script hangs, so the signal
            // lands in the middle of a conversion.
            ASSERT_TRUE(WaitForFile(pid));
        } else {
            ASSERT_TRUE(PollUntil([&] { return Has(child, "watch-start"); }));
        }
        ASSERT_TRUE(child.Signal(c.signal));
        const ChildResult run = child.Wait();
        EXPECT_TRUE(run.exitedNormally);
        EXPECT_EQ(run.code, c.status) << run.errorText;
        EXPECT_TRUE(NamesIn(outputs).empty()) << "no temporary file left";
        const std::vector<JsonValue> lines = JsonLines(run.output);
        // The checks below index the last but one line, so a shorter output has to end the test
        // here.
        ASSERT_GE(lines.size(), 3u) << run.output;
        EXPECT_EQ(lines.front()["event"].text, "watch-start");
        EXPECT_EQ(lines[lines.size() - 2]["event"].text, "watch-stop");
        EXPECT_EQ(lines.back()["event"].text, "summary");
        EXPECT_EQ(lines.back()["end"].text, "stopped");
        EXPECT_EQ(lines.back()["stopped"].number, c.converting ? 1 : 0);
    }
}

TEST_F(CliWatchPosixTest, ARestartConvertsNothingTwiceAndAReplacedSourceAgain) {
    const std::string a = Source("a.avi", kGoodScript);
    {
        Child first;
        ASSERT_TRUE(Start(first)) << first.StartError();
        ASSERT_TRUE(PollUntil([&] { return Has(first, "\"status\":\"converted\""); }));
        ASSERT_TRUE(first.Signal(SIGTERM));
        EXPECT_EQ(first.Wait().code, 143);
    }
    Child second;
    ASSERT_TRUE(Start(second)) << second.StartError();
    ASSERT_TRUE(PollUntil([&] { return Has(second, "watch-start"); }));
    std::this_thread::sleep_for(1200ms);  // four settle times
    // The quotes matter: the "watch-start" event, which is already in the output, does not match
    // this text.
    EXPECT_FALSE(Has(second, "\"event\":\"start\"")) << second.OutputSoFar();
    // Replaced by another file of its name: converted again, to a new name.
    Source("a.avi", "output 200\n");
    ASSERT_TRUE(PollUntil([&] { return Has(second, "\"status\":\"converted\""); }))
        << second.OutputSoFar();
    ASSERT_TRUE(second.Signal(SIGTERM));
    const ChildResult run = second.Wait();
    EXPECT_EQ(run.code, 143) << run.errorText;
    // "a-1.wmv" comes first because '-' sorts before '.'.
    EXPECT_EQ(NamesIn(outputs), (std::vector<std::string>{"a-1.wmv", "a.wmv"}));
    // The size matches the replacement's "output 200" script, which ties the numbered file to the
    // new source.
    EXPECT_EQ(fs::file_size(PathOf(Output("a-1.wmv"))), 200u);
}

TEST_F(CliWatchPosixTest, AWatchedFolderThatGoesAwayEndsTheWatchWithStatusOne) {
    Child child;
    ASSERT_TRUE(Start(child)) << child.StartError();
    ASSERT_TRUE(PollUntil([&] { return Has(child, "watch-start"); }));
    fs::remove_all(PathOf(sources));
    // No signal is sent here, so Wait depends on the program ending by itself.
    const ChildResult run = child.Wait();
    EXPECT_EQ(run.code, 1) << run.errorText;
    EXPECT_NE(run.errorText.find("is not watched"), std::string::npos) << run.errorText;
    const std::vector<JsonValue> lines = JsonLines(run.output);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2]["event"].text, "watch-stop");
}

}  // namespace
}  // namespace quillon::test
