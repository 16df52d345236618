// Whole runs through the real engine, the real encoder process and Debian's
// FFmpeg, driven by a Qt event loop with the real 100 ms timer. The clips are
// made here by FFmpeg itself, with a space and accented letters in their
// names, so nothing outside the repository is needed.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "conversion_engine.h"
#include "event_loop_window.h"
#include "media_tools.h"
#include "temp_dir.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRunTimeoutMs = 120000;
constexpr double kClipSeconds = 2.0;
constexpr double kDurationTolerance = 0.2;
constexpr char kRunSucceeded[] = "Success conversion, output videos save in output folder.";
// A run whose only video failed ends with the counts, never with success.
constexpr char kOneFailed[] =
    "0 videos converted, 1 failed.\r\nEncoder Output on a failed row says why it failed.";

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Each test gets its own folders: bin/ stands for the program's folder and
// holds an "ffmpeg" link to Debian's, so that the engine finds the encoder
// next to the program (no PATH search); sources/ and output/ hold the clips.
class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ffmpeg_ = FindProgram("ffmpeg");
        ffprobe_ = FindProgram("ffprobe");
        ASSERT_FALSE(ffmpeg_.empty())
            << "ffmpeg was not found in /usr/bin or on PATH; install Debian's ffmpeg package";
        ASSERT_FALSE(ffprobe_.empty())
            << "ffprobe was not found in /usr/bin or on PATH; install Debian's ffmpeg package";

        const std::string bin = dir_.MakeDir("bin");
        fs::create_symlink(ffmpeg_, bin + "/ffmpeg");
        sources_ = dir_.MakeDir("sources");
        output_ = dir_.MakeDir("output");

        window_.SetEngine(&engine_);
        window_.folderChoice = output_;
        engine_.Open(bin + "/quillon", "");
    }

    void TearDown() override { engine_.Close(); }

    // Makes a test clip in the sources folder; returns its path.
    std::string MakeClip(const std::string& name) {
        const std::string path = sources_ + "/" + name;
        const std::string error = MakeTestClip(ffmpeg_, path, kClipSeconds, "320x240");
        EXPECT_EQ(error, "");
        return path;
    }

    // Starts a run over the listed videos and waits for its end.
    void Run() {
        window_.ClickConvert(engine_);
        ASSERT_TRUE(window_.RunUntilIdle(kRunTimeoutMs)) << "the run did not end in time";
    }

    MediaInfo Probe(const std::string& path) {
        MediaInfo info = ProbeMedia(ffprobe_, path);
        EXPECT_EQ(info.error, "") << path;
        return info;
    }

    std::string ffmpeg_;
    std::string ffprobe_;
    TempDir dir_;
    std::string sources_;
    std::string output_;
    EventLoopWindow window_;
    ConversionEngine engine_{window_};
};

struct ConversionCase {
    const char* label;
    const char* sourceName;
    ConvertDirection direction;
    AspectChoice aspect;
    const char* outputName;
    const char* formatName;
    const char* displayAspect;  // the clips are 320x240, so 4:3 unless changed
};

void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.label;
}

class ConvertsClip : public EndToEnd, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConvertsClip, WritesAPlayableOutputOfTheSameLength) {
    const ConversionCase& c = GetParam();
    const std::string source = MakeClip(c.sourceName);
    engine_.SetDirection(c.direction);
    engine_.SetAspect(c.aspect);
    engine_.AddVideo(source);
    ASSERT_EQ(engine_.Videos().Count(), 1);

    ASSERT_NO_FATAL_FAILURE(Run());

    const std::string expected = output_ + "/" + c.outputName;
    EXPECT_EQ(engine_.Videos().Row(0).output, expected);
    EXPECT_EQ(window_.Messages(), std::vector<std::string>{kRunSucceeded});
    // The end of every job fills the bar, so this alone says nothing about
    // FFmpeg's text; the duration below does. A position in between cannot be
    // counted on: so short a clip is encoded before FFmpeg's first periodic
    // report, and its whole text is often read in one go.
    EXPECT_EQ(window_.maxProgressSeen, 100);
    EXPECT_EQ(window_.ProgressPosition(), 0) << "the bar goes back to 0 when the run ends";
    // FFmpeg's own text was read: its "Duration:" report gave the whole seconds.
    EXPECT_EQ(engine_.LastJob()->Text().DurationSecond(), static_cast<std::uint32_t>(kClipSeconds));
    EXPECT_EQ(FilesIn(output_), std::vector<std::string>{c.outputName});

    const MediaInfo in = Probe(source);
    const MediaInfo out = Probe(expected);
    EXPECT_EQ(out.formatName, c.formatName);
    EXPECT_EQ(out.videoStreams, 1);
    EXPECT_EQ(out.audioStreams, 1);
    EXPECT_EQ(out.videoAspect, c.displayAspect);
    EXPECT_LE(std::abs(out.duration - in.duration), kDurationTolerance)
        << "source " << in.duration << " s, output " << out.duration << " s";
}

INSTANTIATE_TEST_SUITE_P(
    BothDirections, ConvertsClip,
    ::testing::Values(ConversionCase{"AviToWmvWideScreen", "clip été 1.avi",
                                     ConvertDirection::AviToWmv, AspectChoice::Ratio16x9,
                                     "clip été 1.wmv", "asf", "16:9"},
                      ConversionCase{"WmvToAvi", "clip été 2.wmv", ConvertDirection::WmvToAvi,
                                     AspectChoice::NoChange, "clip été 2.avi", "avi", "4:3"}),
    [](const ::testing::TestParamInfo<ConversionCase>& row) { return row.param.label; });

TEST_F(EndToEnd, CorruptSourceIsTriedTwiceThenReportedOnce) {
    // Bytes that no demuxer takes for a video (fixed seed: the same file every run).
    std::mt19937 random(20240611u);
    std::string noise(64 * 1024, '\0');
    for (char& byte : noise) byte = static_cast<char>(random() & 0xFFu);
    const std::string source = dir_.Write("sources/x.avi", noise);
    engine_.SetDirection(ConvertDirection::AviToWmv);
    engine_.AddVideo(source);

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(window_.Messages(),
              (std::vector<std::string>{"Can't convert \"" + source + "\".", kOneFailed}));
    EXPECT_EQ(engine_.LastJob()->Tries(), 1);
    const std::vector<std::string> attempts(2, "Status: \"x.avi\" converting");
    EXPECT_EQ(window_.LogOf("Status: "), attempts) << "one status text per encoder start";
    EXPECT_EQ(engine_.Videos().Row(0).output, "");
    EXPECT_TRUE(FilesIn(output_).empty()) << "a failed job leaves nothing in the output folder";
}

TEST_F(EndToEnd, TakenOutputNameGetsANumber) {
    const std::string source = MakeClip("clip été 1.avi");
    const std::string taken = dir_.Write("output/clip été 1.wmv", "not a video");
    engine_.SetDirection(ConvertDirection::AviToWmv);
    engine_.AddVideo(source);

    ASSERT_NO_FATAL_FAILURE(Run());

    const std::string expected = output_ + "/clip été 1-1.wmv";
    EXPECT_EQ(engine_.Videos().Row(0).output, expected);
    EXPECT_EQ(window_.Messages(), std::vector<std::string>{kRunSucceeded});
    EXPECT_EQ(ReadFile(taken), "not a video") << "an existing file is never written over";
    EXPECT_EQ(Probe(expected).formatName, "asf");
}

// A "video" that is really a list naming another file of the user's: the
// encoder must refuse it rather than convert the file it names, in both
// directions, however the name is written.
struct HostileCase {
    const char* label;
    ConvertDirection direction;
    const char* trapName;
    const char* victimName;  // made in the sources folder, or private/ when absolute
    bool absolute;
    const char* format;  // "hls" or "ffconcat"
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.label;
}

class HostileSource : public EndToEnd, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileSource, IsRefusedAndNothingItNamesIsConverted) {
    const HostileCase& c = GetParam();
    const std::string victimFolder = c.absolute ? dir_.MakeDir("private") : sources_;
    const std::string victim = victimFolder + "/" + c.victimName;
    ASSERT_EQ(MakeTestClip(ffmpeg_, victim, kClipSeconds, "320x240"), "");
    const std::string named = c.absolute ? victim : std::string(c.victimName);
    const std::string list =
        std::string(c.format) == "hls"
            ? "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n" + named + "\n#EXT-X-ENDLIST\n"
            : "ffconcat version 1.0\nfile '" + named + "'\n";
    const std::string trap = dir_.Write(std::string("sources/") + c.trapName, list);
    engine_.SetDirection(c.direction);
    engine_.AddVideo(trap);

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(window_.Messages(),
              (std::vector<std::string>{"Can't convert \"" + trap + "\".", kOneFailed}));
    EXPECT_TRUE(FilesIn(output_).empty()) << "nothing may come of the named video";
    // Why, in the row's Encoder Output and in the log: the encoder's own words.
    const std::string& text = engine_.Videos().Row(0).encoderText;
    EXPECT_NE(text.find(c.trapName), std::string::npos) << text;
    std::vector<std::string> failed;
    for (const std::string& line : window_.runLog) {
        if (line.rfind("\"" + trap + "\": failed: ", 0) == 0) failed.push_back(line);
    }
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].find(c.trapName, failed[0].find("failed: ")), std::string::npos)
        << failed[0];
}

INSTANTIATE_TEST_SUITE_P(
    Lists, HostileSource,
    ::testing::Values(HostileCase{"HlsAbsolutePath", ConvertDirection::AviToWmv, "trap.avi",
                                  "secret.avi", true, "hls"},
                      HostileCase{"HlsRelativePath", ConvertDirection::AviToWmv, "trap.avi",
                                  "secret.avi", false, "hls"},
                      HostileCase{"Ffconcat", ConvertDirection::AviToWmv, "trap.avi", "secret.avi",
                                  false, "ffconcat"},
                      HostileCase{"HlsAbsolutePathWmv", ConvertDirection::WmvToAvi, "trap.wmv",
                                  "secret.wmv", true, "hls"},
                      HostileCase{"FfconcatWmv", ConvertDirection::WmvToAvi, "trap.wmv",
                                  "secret.wmv", false, "ffconcat"}),
    [](const ::testing::TestParamInfo<HostileCase>& row) { return row.param.label; });

// FFmpeg echoes a source's name raw; a name that breaks a line and carries a
// duration of its own must not pass for FFmpeg's report (nor make the output
// look cut short).
TEST_F(EndToEnd, DurationInTheFileNameIsNotTaken) {
    const std::string source = MakeClip("spoof\n  Duration: 09:00:00.00, start: 0.0\n.avi");
    engine_.SetDirection(ConvertDirection::AviToWmv);
    engine_.AddVideo(source);

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(engine_.LastJob()->Text().DurationSecond(), static_cast<std::uint32_t>(kClipSeconds));
    EXPECT_EQ(engine_.Videos().Row(0).state, RowState::Done);
}

// A real video behind a wrong extension is still a video of the user's own.
TEST_F(EndToEnd, Mp4WithTheExtensionOfAnAviStillConverts) {
    const std::string mp4 = MakeClip("real.mp4");
    const std::string renamed = sources_ + "/renamed.avi";
    fs::rename(mp4, renamed);
    engine_.SetDirection(ConvertDirection::AviToWmv);
    engine_.AddVideo(renamed);

    ASSERT_NO_FATAL_FAILURE(Run());

    EXPECT_EQ(window_.Messages(), std::vector<std::string>{kRunSucceeded});
    EXPECT_EQ(Probe(output_ + "/renamed.wmv").formatName, "asf");
}

}  // namespace
}  // namespace quillon::test

int main(int argc, char** argv) {
    // The encoder's end and the poll ticks arrive through this event loop.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
