// quillon-cli with Debian's FFmpeg on clips the tests make: one conversion,
// and a batch spread by GNU parallel over several quillon-cli at once, one
// of whose sources is no video at all.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "cli_process.h"
#include "json_reader.h"
#include "media_clips.h"
#include "temp_dir.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

class CliEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ffmpeg_ = FindProgram("ffmpeg");
        ffprobe_ = FindProgram("ffprobe");
        ASSERT_FALSE(ffmpeg_.empty()) << "Debian's ffmpeg is needed (scripts/install-deps.sh)";
        ASSERT_FALSE(ffprobe_.empty()) << "ffprobe comes with ffmpeg";
        sources_ = dir_.MakeDir("videos");
        outputs_ = dir_.MakeDir("out");
    }

    // A clip of test pattern and tone, made by FFmpeg.
    std::string MakeClip(const std::string& name, double seconds) {
        const std::string path = dir_.File("videos/" + name);
        const ChildResult made = MakeClipAt(ffmpeg_, path, seconds);
        EXPECT_EQ(made.code, 0) << made.errorText;
        return path;
    }

    // The duration ffprobe reads in a file; negative when it cannot.
    double Duration(const std::string& path) { return DurationOf(ffprobe_, path); }

    // quillon-cli as built, finding the encoder on PATH (the build folder
    // has none beside it).
    ChildOptions CliOptions(std::vector<std::string> arguments) const {
        ChildOptions options;
        options.arguments = std::move(arguments);
        options.workingFolder = dir_.Path();
        options.searchPath = fs::path(ffmpeg_).parent_path().string() + ":/usr/bin:/bin";
        return options;
    }

    TempDir dir_;
    std::string ffmpeg_;
    std::string ffprobe_;
    std::string sources_;
    std::string outputs_;
};

TEST_F(CliEndToEndTest, ConvertsAClipWithDebiansFfmpeg) {
    const std::string clip = MakeClip("clip.avi", 2);
    const double source = Duration(clip);
    ASSERT_GT(source, 0);

    const ChildResult run = RunChild(QUILLON_CLI, CliOptions({"-o", outputs_, clip}));

    ASSERT_EQ(run.code, 0) << run.errorText;
    const std::string output = outputs_ + "/clip.wmv";
    EXPECT_EQ(run.output, output + "\n");
    EXPECT_NEAR(Duration(output), source, 0.5);
    EXPECT_EQ(NamesIn(outputs_), std::vector<std::string>{"clip.wmv"});
}

// Each quality is a real FFmpeg command that converts, and each step down
// makes a smaller file of the same length, in both directions.
TEST_F(CliEndToEndTest, EachQualityStepMakesASmallerWholeVideo) {
    const std::string clip = MakeClip("clip.avi", 2);
    const double source = Duration(clip);
    ASSERT_GT(source, 0);
    for (const char* to : {"wmv", "avi"}) {
        SCOPED_TRACE(to);
        std::string input = clip;
        if (std::string(to) == "avi") {
            // A WMV source first, at the highest quality.
            const std::string wmv = dir_.MakeDir("wmv");
            ASSERT_EQ(RunChild(QUILLON_CLI, CliOptions({"-o", wmv, clip})).code, 0);
            input = wmv + "/clip.wmv";
        }
        std::vector<std::uintmax_t> sizes;
        for (const char* quality : {"highest", "balanced", "smallest"}) {
            const std::string folder = dir_.MakeDir(std::string(to) + "-" + quality);
            const ChildResult run = RunChild(
                QUILLON_CLI, CliOptions({"--to", to, "--quality", quality, "-o", folder, input}));
            ASSERT_EQ(run.code, 0) << quality << ": " << run.errorText;
            const std::string output = folder + "/clip." + to;
            EXPECT_NEAR(Duration(output), source, 0.5) << quality;
            sizes.push_back(fs::file_size(output));
        }
        EXPECT_GT(sizes[0], sizes[1]);
        EXPECT_GT(sizes[1], sizes[2]);
    }
}

TEST_F(CliEndToEndTest, GnuParallelSpreadsTheBatchAndCountsTheFailure) {
    const std::string parallel = FindProgram("parallel");
    ASSERT_FALSE(parallel.empty()) << "GNU parallel is needed (scripts/install-deps.sh)";
    std::vector<std::string> clips;
    for (const char* name : {"one.avi", "two.avi", "three.avi"}) clips.push_back(MakeClip(name, 1));
    // Random bytes with a video's name: FFmpeg cannot read it.
    std::mt19937 random(20240601);
    std::string noise(64 * 1024, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    dir_.Write("videos/corrupt.avi", noise);

    const std::string shell =
        "find \"$1\" -name '*.avi' -print0 | "
        "\"$2\" --will-cite -0 -j2 \"$0\" -o \"$3\" {}";
    const ChildResult run =
        RunChild("/bin/bash", CliOptions({"-c", shell, QUILLON_CLI, sources_, parallel, outputs_}));

    // GNU parallel's status: the number of jobs that failed.
    EXPECT_EQ(run.code, 1) << run.errorText;
    EXPECT_NE(run.errorText.find("failed twice: " + sources_ + "/corrupt.avi"), std::string::npos)
        << run.errorText;
    std::set<std::string> expected;
    for (const char* name : {"one.wmv", "two.wmv", "three.wmv"}) {
        expected.insert(outputs_ + "/" + name);
    }
    const std::vector<std::string> printed = Lines(run.output);
    EXPECT_EQ(std::set<std::string>(printed.begin(), printed.end()), expected) << run.output;
    EXPECT_EQ(NamesIn(outputs_),
              (std::vector<std::string>{"one.wmv", "three.wmv", "two.wmv"}));  // nothing else
    for (const std::string& clip : clips) {
        const std::string output = outputs_ + "/" + fs::path(clip).stem().string() + ".wmv";
        EXPECT_NEAR(Duration(output), Duration(clip), 0.5) << output;
    }
}

}  // namespace
}  // namespace quillon::test
