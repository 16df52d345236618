// quillon-cli --watch run as a real program with the fake encoder beside
// it, on both systems (under Wine in the Windows build): what is in the
// folder, what is written into it and what is moved in convert once each,
// in a tree that is mirrored and holds the output folder; and batch mode's
// -r mirrors the tree.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "polling.h"
#include "process_test_support.h"
#include "state_home.h"
#include "temp_dir.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How many "done" lines each source has in a run's --json lines so far.
std::map<std::string, int> DoneCounts(const std::string& output) {
    std::map<std::string, int> done;
    const auto lines = ParseJsonLines(output.substr(0, output.rfind('\n') + 1));
    if (!lines) return done;
    for (const JsonValue& line : *lines) {
        if (line["event"].text == "done") ++done[line["source"].text];
    }
    return done;
}

class CliWatchTest : public CliFixture {
protected:
    CliWatchTest() : state_(dir.MakeDir("state")) {}

    // Starts quillon-cli --json --watch with a short settle time.
    void Watch(std::vector<std::string> more) {
        std::vector<std::string> arguments = {"--json", "--watch", "--settle", "0.3"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        ASSERT_TRUE(child_.Start(cli, Options(arguments))) << child_.StartError();
    }

    // Waits until each source has its "done" line.
    bool DoneFor(const std::vector<std::string>& paths) {
        return PollUntil([&] {
            const std::map<std::string, int> done = DoneCounts(child_.OutputSoFar());
            for (const std::string& path : paths) {
                if (done.count(path) == 0) return false;
            }
            return true;
        });
    }

    std::string Write(const std::string& below, const std::string& script = kGoodScript) {
        fs::create_directories(PathOf(dir.File("videos/" + below)).parent_path());
        return dir.Write("videos/" + below, script);
    }

    StateHome state_;
    Child child_;
};

TEST_F(CliWatchTest, ConvertsWhatIsThereThenWhatComesEachOnce) {
    const std::string there = Write("there.avi");
    Watch({"-o", outputs, sources});
    ASSERT_TRUE(DoneFor({there})) << child_.OutputSoFar();
    const std::string written = Write("written.avi");
    const std::string outside = dir.Write("moved.avi", kGoodScript);
    const std::string moved = dir.File("videos/moved.avi");
    fs::rename(PathOf(outside), PathOf(moved));
    ASSERT_TRUE(DoneFor({written, moved})) << child_.OutputSoFar();
    std::this_thread::sleep_for(1s);  // time enough for a second conversion, were there one

    const std::string output = child_.OutputSoFar();
    const auto lines = ParseJsonLines(output);
    ASSERT_TRUE(lines) << output;
    ASSERT_FALSE(lines->empty());
    EXPECT_EQ(lines->front()["event"].text, "watch-start");
    EXPECT_EQ(lines->front()["folder"].text, sources);
    EXPECT_EQ(lines->front()["output"].text, outputs);
    const std::map<std::string, int> done = DoneCounts(output);
    EXPECT_EQ(done, (std::map<std::string, int>{{there, 1}, {written, 1}, {moved, 1}}));
    EXPECT_EQ(NamesIn(outputs),
              (std::vector<std::string>{"moved.wmv", "there.wmv", "written.wmv"}));
}

TEST_F(CliWatchTest, ATreeIsMirroredAndItsOutputFolderInsideIsNoSource) {
    const std::string inside = sources + (kOnWindows ? "\\" : "/") + "converted";
    const std::string deep = Write(kOnWindows ? "a\\b\\deep.avi" : "a/b/deep.avi");
    // A video already in the output folder is no source either.
    dir.MakeDir("videos/converted");
    dir.Write("videos/converted/kept.avi", kGoodScript);
    Watch({"-r", "-o", inside, sources});
    ASSERT_TRUE(DoneFor({deep})) << child_.OutputSoFar();
    // A folder made while watching, a video in it.
    fs::create_directories(PathOf(dir.File("videos/new")));
    std::this_thread::sleep_for(100ms);
    const std::string fresh = Write(kOnWindows ? "new\\fresh.avi" : "new/fresh.avi");
    ASSERT_TRUE(DoneFor({fresh})) << child_.OutputSoFar();
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(DoneCounts(child_.OutputSoFar()).size(), 2u) << child_.OutputSoFar();
    EXPECT_TRUE(fs::is_regular_file(PathOf(inside + "/a/b/deep.wmv")));
    EXPECT_TRUE(fs::is_regular_file(PathOf(inside + "/new/fresh.wmv")));
    EXPECT_EQ(NamesIn(inside), (std::vector<std::string>{"a", "kept.avi", "new"}));
}

TEST_F(CliWatchTest, APathThatIsNoFolderIsAUsageError) {
    const std::string file = Write("a.avi");
    const ChildResult run = Cli({"--watch", "-o", outputs, file});
    EXPECT_EQ(run.code, 2) << run.errorText;
    EXPECT_NE(run.errorText.find("is not one"), std::string::npos) << run.errorText;
}

TEST_F(CliWatchTest, BatchModeRecursiveMirrorsTheTree) {
    Write("top.avi");
    Write(kOnWindows ? "a\\x.avi" : "a/x.avi");
    Write(kOnWindows ? "a\\b\\y.avi" : "a/b/y.avi");
    const ChildResult flat = Cli({"-o", dir.MakeDir("flat"), sources});
    EXPECT_EQ(flat.code, 0) << flat.errorText;
    EXPECT_EQ(NamesIn(dir.File("flat")), std::vector<std::string>{"top.wmv"});

    const ChildResult tree = Cli({"-r", "-o", outputs, sources});
    EXPECT_EQ(tree.code, 0) << tree.errorText;
    EXPECT_EQ(NamesIn(outputs), (std::vector<std::string>{"a", "top.wmv"}));
    EXPECT_EQ(NamesIn(Output("a")), (std::vector<std::string>{"b", "x.wmv"}));
    EXPECT_EQ(NamesIn(Output(kOnWindows ? "a\\b" : "a/b")), std::vector<std::string>{"y.wmv"});
}

}  // namespace
}  // namespace quillon::test
