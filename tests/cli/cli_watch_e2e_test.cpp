// quillon-cli --watch with Debian's FFmpeg on clips the tests make, as the
// files of a real copy arrive: a copy written slowly in chunks is not
// started until it is whole, then converted whole; a burst and a move-in
// convert once each; a file deleted before it settles is forgotten; a
// restart converts nothing twice and a replaced source again; the output
// folder inside the watched tree is left alone while a new subfolder is
// mirrored; SIGTERM leaves no temporary file; batch mode's -r mirrors a tree.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "cli_process.h"
#include "json_reader.h"
#include "media_clips.h"
#include "polling.h"
#include "state_home.h"
#include "temp_dir.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class CliWatchEndToEndTest : public ::testing::Test {
protected:
    CliWatchEndToEndTest() : state_(dir_.MakeDir("state")) {}

    void SetUp() override {
        ffmpeg_ = FindProgram("ffmpeg");
        ffprobe_ = FindProgram("ffprobe");
        ASSERT_FALSE(ffmpeg_.empty()) << "Debian's ffmpeg is needed (scripts/install-deps.sh)";
        ASSERT_FALSE(ffprobe_.empty()) << "ffprobe comes with ffmpeg";
        sources_ = dir_.MakeDir("videos");
        outputs_ = dir_.MakeDir("out");
        dir_.MakeDir("clips");
    }

    // A clip made outside the watched folder, to be copied or moved in.
    std::string Clip(const std::string& name, double seconds) {
        const std::string path = dir_.File("clips/" + name);
        const ChildResult made = MakeClipAt(ffmpeg_, path, seconds);
        EXPECT_EQ(made.code, 0) << made.errorText;
        return path;
    }

    double Duration(const std::string& path) { return DurationOf(ffprobe_, path); }

    bool Watch(std::vector<std::string> more) {
        std::vector<std::string> arguments = {"--json", "--watch", "--settle", "0.3"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return Start(child_, arguments);
    }

    bool Start(Child& child, const std::vector<std::string>& arguments) {
        ChildOptions options;
        options.arguments = arguments;
        options.workingFolder = dir_.Path();
        options.searchPath = fs::path(ffmpeg_).parent_path().string() + ":/usr/bin:/bin";
        return child.Start(QUILLON_CLI, options);
    }

    // The events of the run's whole --json lines so far, by source: "start",
    // "done:converted", ...
    static std::map<std::string, std::vector<std::string>> Events(const Child& child) {
        const std::string output = child.OutputSoFar();
        std::map<std::string, std::vector<std::string>> events;
        const auto lines = ParseJsonLines(output.substr(0, output.rfind('\n') + 1));
        if (!lines) return events;
        for (const JsonValue& line : *lines) {
            const std::string& event = line["event"].text;
            if (event == "start") events[line["source"].text].push_back("start");
            if (event == "done") {
                events[line["source"].text].push_back("done:" + line["status"].text);
            }
        }
        return events;
    }

    // Waits until each of paths is done.
    bool DoneFor(const Child& child, const std::vector<std::string>& paths) {
        return PollUntil([&] {
            const auto events = Events(child);
            for (const std::string& path : paths) {
                const auto found = events.find(path);
                if (found == events.end() || found->second.empty() ||
                    found->second.back().rfind("done:", 0) != 0) {
                    return false;
                }
            }
            return true;
        });
    }

    bool Started(const Child& child) {
        return PollUntil(
            [&] { return child.OutputSoFar().find("watch-start") != std::string::npos; });
    }

    // The temporary files of Quillon's naming anywhere under folder.
    static std::vector<std::string> TemporaryFilesUnder(const std::string& folder) {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(PathOf(folder))) {
            const std::string name = Utf8Of(entry.path().filename());
            if (name.rfind(".quillon-", 0) == 0) found.push_back(Utf8Of(entry.path()));
        }
        return found;
    }

    TempDir dir_;
    StateHome state_;
    std::string ffmpeg_;
    std::string ffprobe_;
    std::string sources_;
    std::string outputs_;
    Child child_;
};

TEST_F(CliWatchEndToEndTest, ASlowCopyIsNotStartedUntilWholeThenConvertedWhole) {
    const std::string clip = Clip("slow.avi", 2);
    const std::string bytes = ReadFile(clip);
    ASSERT_TRUE(Watch({"-o", outputs_, sources_}));
    ASSERT_TRUE(Started(child_));
    const std::string copy = sources_ + "/slow.avi";
    {
        // A copy over a slow share: chunks apart by half the settle time,
        // longer in all than the settle time, the writer open throughout.
        std::ofstream out(PathOf(copy), std::ios::binary);
        const std::size_t chunks = 8;
        const std::size_t size = bytes.size() / chunks + 1;
        for (std::size_t at = 0; at < bytes.size(); at += size) {
            out.write(bytes.data() + at,
                      static_cast<std::streamsize>(std::min(size, bytes.size() - at)));
            out.flush();
            std::this_thread::sleep_for(150ms);
            ASSERT_EQ(Events(child_).count(copy), 0u) << "started half-copied";
        }
        std::this_thread::sleep_for(400ms);  // quiet, but not closed yet
        ASSERT_EQ(Events(child_).count(copy), 0u) << "started before its writer closed it";
    }
    ASSERT_TRUE(DoneFor(child_, {copy})) << child_.OutputSoFar();
    EXPECT_EQ(Events(child_)[copy], (std::vector<std::string>{"start", "done:converted"}));
    EXPECT_NEAR(Duration(outputs_ + "/slow.wmv"), Duration(clip), 0.5);
}

TEST_F(CliWatchEndToEndTest, ABurstAndAMoveInConvertOnceEach) {
    const std::string clip = Clip("clip.avi", 1);
    std::vector<std::string> expected;
    ASSERT_TRUE(Watch({"-j", "4", "-r", "-o", outputs_, sources_}));
    ASSERT_TRUE(Started(child_));
    for (int i = 0; i < 50; ++i) {
        const std::string copy = sources_ + "/burst-" + std::to_string(i) + ".avi";
        fs::copy_file(PathOf(clip), PathOf(copy));
        expected.push_back(copy);
    }
    // A file and a whole folder moved in from elsewhere.
    const std::string moved = Clip("moved.avi", 1);
    fs::rename(PathOf(moved), PathOf(sources_ + "/moved.avi"));
    expected.push_back(sources_ + "/moved.avi");
    const std::string folder = dir_.MakeDir("clips/folder");
    fs::copy_file(PathOf(clip), PathOf(folder + "/inside.avi"));
    fs::rename(PathOf(folder), PathOf(sources_ + "/folder"));
    expected.push_back(sources_ + "/folder/inside.avi");

    ASSERT_TRUE(DoneFor(child_, expected)) << child_.OutputSoFar();
    std::this_thread::sleep_for(1s);
    const auto events = Events(child_);
    EXPECT_EQ(events.size(), expected.size());
    for (const std::string& path : expected) {
        EXPECT_EQ(events.at(path), (std::vector<std::string>{"start", "done:converted"})) << path;
    }
    EXPECT_EQ(NamesIn(outputs_).size(), 52u);  // 50, moved.wmv and the folder
    EXPECT_NEAR(Duration(outputs_ + "/folder/inside.wmv"), Duration(clip), 0.5);
}

TEST_F(CliWatchEndToEndTest, AFileDeletedBeforeItSettlesIsForgotten) {
    const std::string clip = Clip("clip.avi", 1);
    // Deleted at once, and a settle time far longer than the way from the
    // copy to the deletion, however loaded the machine: it can never settle.
    ASSERT_TRUE(Start(child_, {"--json", "--watch", "--settle", "2", "-o", outputs_, sources_}));
    ASSERT_TRUE(Started(child_));
    const std::string gone = sources_ + "/gone.avi";
    fs::copy_file(PathOf(clip), PathOf(gone));
    fs::remove(PathOf(gone));
    const std::string kept = sources_ + "/kept.avi";
    fs::copy_file(PathOf(clip), PathOf(kept));
    ASSERT_TRUE(DoneFor(child_, {kept}));
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(Events(child_).count(gone), 0u) << child_.OutputSoFar();
    ASSERT_TRUE(child_.Signal(SIGTERM));
    const ChildResult run = child_.Wait();
    EXPECT_EQ(run.code, 143);
    EXPECT_EQ(run.errorText.find("gone.avi"), std::string::npos) << run.errorText;
    EXPECT_EQ(NamesIn(outputs_), std::vector<std::string>{"kept.wmv"});
}

TEST_F(CliWatchEndToEndTest, ARestartConvertsNothingTwiceAndAReplacedSourceAgain) {
    const std::string first = Clip("first.avi", 1);
    const std::string second = Clip("second.avi", 3);
    const std::string video = sources_ + "/video.avi";
    fs::copy_file(PathOf(first), PathOf(video));
    {
        Child run;
        ASSERT_TRUE(Start(run, {"--json", "--watch", "--settle", "0.3", "-o", outputs_, sources_}));
        ASSERT_TRUE(DoneFor(run, {video}));
        ASSERT_TRUE(run.Signal(SIGTERM));
        EXPECT_EQ(run.Wait().code, 143);
    }
    ASSERT_TRUE(Watch({"-o", outputs_, sources_}));
    ASSERT_TRUE(Started(child_));
    std::this_thread::sleep_for(1200ms);
    EXPECT_TRUE(Events(child_).empty()) << child_.OutputSoFar();
    // Another video under the same name.
    fs::copy_file(PathOf(second), PathOf(video), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(DoneFor(child_, {video})) << child_.OutputSoFar();
    EXPECT_EQ(NamesIn(outputs_), (std::vector<std::string>{"video-1.wmv", "video.wmv"}));
    EXPECT_NEAR(Duration(outputs_ + "/video.wmv"), 1, 0.5);
    EXPECT_NEAR(Duration(outputs_ + "/video-1.wmv"), 3, 0.5);
}

TEST_F(CliWatchEndToEndTest, TheOutputFolderInsideIsLeftAloneAndANewSubfolderMirrored) {
    const std::string clip = Clip("clip.avi", 1);
    const std::string inside = dir_.MakeDir("videos/converted");
    fs::create_directories(PathOf(sources_ + "/a"));
    fs::copy_file(PathOf(clip), PathOf(sources_ + "/a/one.avi"));
    ASSERT_TRUE(Watch({"-r", "--to", "wmv", "-o", inside, sources_}));
    ASSERT_TRUE(DoneFor(child_, {sources_ + "/a/one.avi"}));
    fs::create_directories(PathOf(sources_ + "/made/later"));
    std::this_thread::sleep_for(100ms);
    fs::copy_file(PathOf(clip), PathOf(sources_ + "/made/later/two.avi"));
    ASSERT_TRUE(DoneFor(child_, {sources_ + "/made/later/two.avi"}));
    // The outputs landed in the watched tree: none is taken for a source.
    fs::copy_file(PathOf(clip), PathOf(inside + "/a/dropped-in-output.avi"));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Events(child_).size(), 2u) << child_.OutputSoFar();
    EXPECT_NEAR(Duration(inside + "/a/one.wmv"), Duration(clip), 0.5);
    EXPECT_NEAR(Duration(inside + "/made/later/two.wmv"), Duration(clip), 0.5);
}

TEST_F(CliWatchEndToEndTest, SigtermStopsTheConversionAndLeavesNoTemporaryFile) {
    // Long enough that FFmpeg is still at it when the signal comes.
    const std::string clip = Clip("long.avi", 120);
    ASSERT_TRUE(Watch({"-o", outputs_, sources_}));
    fs::copy_file(PathOf(clip), PathOf(sources_ + "/long.avi"));
    ASSERT_TRUE(PollUntil([&] { return Events(child_).count(sources_ + "/long.avi") != 0; }));
    ASSERT_TRUE(PollUntil([&] { return !TemporaryFilesUnder(outputs_).empty(); }))
        << "the encoder writes its temporary file";
    ASSERT_TRUE(child_.Signal(SIGTERM));
    const ChildResult run = child_.Wait();
    EXPECT_TRUE(run.exitedNormally);
    EXPECT_EQ(run.code, 143) << run.errorText;
    EXPECT_TRUE(TemporaryFilesUnder(outputs_).empty());
    EXPECT_TRUE(NamesIn(outputs_).empty());
    const std::vector<JsonValue> lines = JsonLines(run.output);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2]["event"].text, "watch-stop");
    EXPECT_EQ(lines.back()["stopped"].number, 1);
}

TEST_F(CliWatchEndToEndTest, BatchModeRecursiveMirrorsTheTree) {
    const std::string clip = Clip("clip.avi", 1);
    for (const char* below : {"top.avi", "a/x.avi", "a/b/y.avi"}) {
        fs::create_directories(PathOf(sources_ + "/" + below).parent_path());
        fs::copy_file(PathOf(clip), PathOf(sources_ + "/" + below));
    }
    Child batch;
    ASSERT_TRUE(Start(batch, {"-r", "-o", outputs_, sources_}));
    const ChildResult run = batch.Wait();
    ASSERT_EQ(run.code, 0) << run.errorText;
    for (const char* below : {"top.wmv", "a/x.wmv", "a/b/y.wmv"}) {
        EXPECT_NEAR(Duration(outputs_ + "/" + below), Duration(clip), 0.5) << below;
    }
}

}  // namespace
}  // namespace quillon::test
