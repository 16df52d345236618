// End to end in the Windows main window with the FFmpeg the downloads ship
// (built from Debian's source by scripts/ci/windows-ffmpeg.sh): both
// directions, every kind of source a user may bring, the aspect option, and
// "videos" that are really lists naming other files. The sources are made by
// Debian's FFmpeg before the tests start (make_clips.sh); the FFmpeg under
// test reads back what it wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "run/encoder_command.h"
#include "run/encoder_text.h"
#include "window_fixture.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

const std::string kFfmpeg = QUILLON_WIN32_TEST_FFMPEG;
const std::string kClips = QUILLON_WIN32_TEST_CLIPS;
constexpr int kClipSeconds = 2;
const std::string kAsfHeader("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8);

// A program's exit code and what it wrote to its standard output and error.
struct Ran {
    bool ended = false;
    DWORD code = 1;
    DWORD error = 0;  // why it could not start
    std::string text;
};

// Runs a program hidden, its output into a file (a new one each time: Wine
// may close an ended child's copy of the handle a moment after its end), and
// waits for its end.
Ran RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& outputFile) {
    std::wstring commandLine = L"\"" + W(program) + L"\"";
    for (const std::string& argument : arguments) commandLine += L" \"" + W(argument) + L"\"";
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE output =
        CreateFileW(W(outputFile).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    Ran ran;
    if (output == INVALID_HANDLE_VALUE) {
        ran.error = GetLastError();
        return ran;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(W(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    if (!started) ran.error = GetLastError();
    CloseHandle(output);
    if (!started) return ran;
    CloseHandle(process.hThread);
    ran.ended = WaitForSingleObject(process.hProcess, 120'000) == WAIT_OBJECT_0;
    if (ran.ended) {
        GetExitCodeProcess(process.hProcess, &ran.code);
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hProcess);
    ran.text = ReadFile(outputFile);
    return ran;
}

// What FFmpeg reports of a file it opens: its input report, which names the
// container, the streams' codecs and the display aspect.
struct Report {
    std::string text;
    bool Has(const std::string& pattern) const {
        return std::regex_search(text, std::regex(pattern));
    }
};

class WindowFfmpegTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (kFfmpeg.empty()) {
            GTEST_SKIP() << "no Windows FFmpeg named: QUILLON_WIN32_TEST_FFMPEG is empty "
                            "(scripts/ci/windows-stage.sh names the one it builds)";
        }
        ffmpeg = Utf8Of(PathOf(kFfmpeg).make_preferred());
        // A named FFmpeg that is not there is a broken build, not a reason to skip.
        ASSERT_TRUE(fs::is_regular_file(PathOf(ffmpeg))) << "no Windows FFmpeg at " << ffmpeg;
        clips = Utf8Of(PathOf(kClips).make_preferred());
        ASSERT_TRUE(fs::is_directory(PathOf(clips))) << "no test sources in " << clips;
        fs::copy_file(PathOf(ffmpeg), PathOf(bin + "\\ffmpeg.exe"));
        sources = dir.MakeDir("sources");
    }

    // A source made by make_clips.sh, copied into the sources folder under name.
    std::string Source(const std::string& clip, const std::string& name) {
        const std::string path = sources + "\\" + name;
        fs::copy_file(PathOf(clips + "\\" + clip), PathOf(path));
        return path;
    }

    // Adds the files, converts them into folder, waits for the run's end.
    bool Convert(const std::vector<std::string>& files, const std::string& folder) {
        window->filesToChoose.clear();
        for (const std::string& file : files) window->filesToChoose.push_back(W(file));
        Click(ID_ADD_VIDEO);
        window->folderToChoose = W(folder);
        Click(ID_CONVERT);
        return PumpUntil([this] { return Enabled(ID_CONVERT); }, std::chrono::seconds(600));
    }

    Report Probe(const std::string& path) {
        const Ran ran = RunProgram(ffmpeg, {"-hide_banner", "-i", path},
                                   dir.File("probe-" + std::to_string(++runs) + ".txt"));
        return Report{ran.text};
    }

    std::vector<std::string> FilesIn(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(PathOf(folder))) {
            names.push_back(Utf8Of(entry.path().filename()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string ffmpeg;
    std::string clips;
    std::string sources;
    int runs = 0;
};

// Both directions with the engine's own command, and the progress a job
// shows read from this FFmpeg's text: its duration report and its position
// reports. The text is fed to the reader line by line, as a slow encoder's
// pipe would give it, so that the position reports come after the duration.
TEST_F(WindowFfmpegTest, ConvertsAviToWmvAndBackWithProgressFromItsText) {
    const std::string avi = Source("avi-mpeg4-mp3.avi", "clip été.avi");

    const std::string wmvFolder = dir.MakeDir("wmv");
    ASSERT_TRUE(Convert({avi}, wmvFolder));
    const std::string wmv = wmvFolder + "\\clip été.wmv";
    EXPECT_EQ(window->messages, std::vector<std::string>({kSuccess}));
    EXPECT_EQ(Cell(0, 2), wmv);
    EXPECT_EQ(window->Engine().Videos().Row(0).state, RowState::Done);
    EXPECT_EQ(window->Engine().LastJob()->Text().DurationSecond(),
              static_cast<std::uint32_t>(kClipSeconds));
    EXPECT_EQ(ReadFile(wmv).substr(0, 8), kAsfHeader);
    const Report wmvReport = Probe(wmv);
    EXPECT_TRUE(wmvReport.Has("Input #0, asf")) << wmvReport.text;
    EXPECT_TRUE(wmvReport.Has("Video: msmpeg4v3")) << wmvReport.text;
    EXPECT_TRUE(wmvReport.Has("Audio: wmav2")) << wmvReport.text;
    EXPECT_TRUE(wmvReport.Has("Duration: 00:00:0[12]\\.[0-9]+")) << wmvReport.text;

    // The switch empties a list that holds the converted video: Yes.
    window->answerYes = true;
    Click(IDC_WMV_TO_AVI);
    EXPECT_EQ(window->questions.size(), 1u);
    ASSERT_EQ(RowCount(), 0);
    window->messages.clear();
    const std::string aviFolder = dir.MakeDir("avi");
    ASSERT_TRUE(Convert({wmv}, aviFolder));
    const std::string back = aviFolder + "\\clip été.avi";
    EXPECT_EQ(window->messages, std::vector<std::string>({kSuccess}));
    EXPECT_EQ(Cell(0, 2), back);
    EXPECT_EQ(window->Engine().LastJob()->Text().DurationSecond(),
              static_cast<std::uint32_t>(kClipSeconds));
    EXPECT_EQ(ReadFile(back).substr(0, 4), "RIFF");
    EXPECT_EQ(ReadFile(back).substr(8, 4), "AVI ");
    // MP3 through LAME, as Debian's FFmpeg writes it, not the AC-3 the avi
    // muxer falls back to without LAME.
    const Report aviReport = Probe(back);
    EXPECT_TRUE(aviReport.Has("Video: mpeg4")) << aviReport.text;
    EXPECT_TRUE(aviReport.Has("Audio: mp3")) << aviReport.text;
    // Only the outputs: no temporary file is left behind.
    EXPECT_EQ(FilesIn(aviFolder), std::vector<std::string>({"clip été.avi"}));

    // About names this FFmpeg with the version it tells.
    window->messages.clear();
    Menu(ID_ABOUT);
    ASSERT_TRUE(PumpUntil([this] { return !window->messages.empty(); }));
    EXPECT_NE(window->messages[0].find("\r\nVersion: "), std::string::npos) << window->messages[0];
    EXPECT_EQ(window->messages[0].find("Version: not known"), std::string::npos)
        << window->messages[0];

    struct Direction {
        ConvertDirection direction;
        std::string source;
        std::string output;
    };
    for (const Direction& direction :
         {Direction{ConvertDirection::AviToWmv, avi, dir.File("again.wmv")},
          Direction{ConvertDirection::WmvToAvi, wmv, dir.File("again.avi")}}) {
        const EncoderCommand command =
            BuildEncoderCommand(ffmpeg, direction.source, direction.output, direction.direction,
                                AspectChoice::NoChange);
        const std::vector<std::string> arguments(command.arguments.begin() + 1,
                                                 command.arguments.end());
        const Ran ran =
            RunProgram(ffmpeg, arguments, dir.File("text-" + std::to_string(++runs) + ".txt"));
        ASSERT_TRUE(ran.ended && ran.code == 0)
            << "exit code " << ran.code << ", start error " << ran.error << ": " << ran.text;
        EncoderTextReader reader;
        reader.ExpectSourceEcho(direction.source);
        std::vector<std::int64_t> percents;
        std::size_t start = 0;
        while (start < ran.text.size()) {
            const std::size_t end =
                std::min(ran.text.find_first_of("\r\n", start), ran.text.size());
            if (const auto percent = reader.Take(ran.text.substr(start, end + 1 - start))) {
                percents.push_back(*percent);
            }
            start = end + 1;
        }
        SCOPED_TRACE(direction.output);
        EXPECT_EQ(reader.DurationSecond(), static_cast<std::uint32_t>(kClipSeconds)) << ran.text;
        ASSERT_FALSE(percents.empty()) << ran.text;
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        EXPECT_GE(percents.back(), 95) << ran.text;
        EXPECT_LE(percents.back(), 100) << ran.text;
    }
}

// Every kind of source converts to WMV behind an .avi name: this FFmpeg has
// the demuxer and decoders for each, and the filters that bring its picture
// and sound to what the encoders take.
// Watch a Folder: a clip moved into the watched folder is converted once
// its settle time has passed, with no box, and the status bar says the watch.
TEST_F(WindowFfmpegTest, WatchAFolderConvertsAClipMovedIntoIt) {
    window.reset();
    watchSettle = std::chrono::milliseconds(500);
    window = MakeWindow();
    const std::string watched = dir.MakeDir("incoming");
    const std::string out = dir.MakeDir("out");
    window->foldersToChoose = {W(watched), W(out)};
    Menu(ID_WATCH_FOLDER);
    ASSERT_TRUE(window->Engine().Watching());
    EXPECT_EQ(StatusText(0), "Watching " + watched);

    const std::string moved = watched + "\\clip.avi";
    fs::rename(PathOf(Source("avi-mpeg4-mp3.avi", "clip.avi")), PathOf(moved));
    const std::string wmv = out + "\\clip.wmv";
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(PathOf(wmv)) && Enabled(ID_CONVERT); },
                          std::chrono::seconds(600)));
    EXPECT_EQ(ReadFile(wmv).substr(0, 8), kAsfHeader);
    ASSERT_EQ(RowCount(), 1);
    EXPECT_EQ(Cell(0, 2), wmv);
    EXPECT_EQ(window->Engine().Videos().Row(0).state, RowState::Done);
    const Report report = Probe(wmv);
    EXPECT_TRUE(report.Has("Input #0, asf")) << report.text;
    Pump();
    EXPECT_TRUE(window->messages.empty()) << "a watch's run ends without a box";
    EXPECT_EQ(StatusText(0), "Watching " + watched);
    Menu(ID_STOP_WATCHING);
    EXPECT_EQ(StatusText(0), "");
    EXPECT_EQ(FilesIn(out), std::vector<std::string>({"clip.wmv"})) << "no temporary file left";
}

TEST_F(WindowFfmpegTest, EveryKindOfSourceConvertsToWmv) {
    std::vector<std::string> files;
    std::vector<std::string> expected;
    for (const auto& entry : fs::directory_iterator(PathOf(clips))) {
        const std::string name = Utf8Of(entry.path().filename());
        if (name == "stamp") continue;
        const std::string stem = Utf8Of(entry.path().stem());
        files.push_back(Source(name, stem + ".avi"));
        expected.push_back(stem + ".wmv");
    }
    ASSERT_GE(files.size(), 20u) << "make_clips.sh made too few kinds of source";
    std::sort(expected.begin(), expected.end());
    const std::string folder = dir.MakeDir("out");

    ASSERT_TRUE(Convert(files, folder));

    EXPECT_EQ(window->messages, std::vector<std::string>({kSuccess}));
    for (int row = 0; row < RowCount(); ++row) {
        const VideoRow& video = window->Engine().Videos().Row(row);
        EXPECT_EQ(video.state, RowState::Done) << video.source << ": " << EnglishText(video.reason);
    }
    ASSERT_EQ(FilesIn(folder), expected);
    for (const std::string& name : expected) {
        EXPECT_EQ(ReadFile(folder + "\\" + name).substr(0, 8), kAsfHeader) << name;
    }
}

struct AspectCase {
    const char* label;
    int directionButton;
    const char* clip;
    const char* sourceName;
    int aspectMenu;
    const char* outputName;
    const char* displayAspect;  // as FFmpeg reports it; the clips are 4:3
};

void PrintTo(const AspectCase& c, std::ostream* out) {
    *out << c.label;
}

class WindowFfmpegAspect : public WindowFfmpegTest,
                           public ::testing::WithParamInterface<AspectCase> {};

TEST_P(WindowFfmpegAspect, TheOutputHasTheChosenDisplayAspect) {
    const AspectCase& c = GetParam();
    Click(c.directionButton);
    Menu(c.aspectMenu);
    const std::string source = Source(c.clip, c.sourceName);
    const std::string folder = dir.MakeDir("out");

    ASSERT_TRUE(Convert({source}, folder));

    EXPECT_EQ(window->messages, std::vector<std::string>({kSuccess}));
    const Report report = Probe(folder + "\\" + c.outputName);
    // "[SAR 1:1 DAR 4:3]" for an AVI, "SAR 4:3 DAR 16:9," for an ASF.
    EXPECT_TRUE(report.Has(std::string("DAR ") + c.displayAspect + "(\\]|,)")) << report.text;
}

INSTANTIATE_TEST_SUITE_P(
    Choices, WindowFfmpegAspect,
    ::testing::Values(AspectCase{"Wmv16x9", IDC_AVI_TO_WMV, "avi-mpeg4-mp3.avi", "a.avi",
                                 ID_ASPECT_16_9, "a.wmv", "16:9"},
                      AspectCase{"Avi16x10", IDC_WMV_TO_AVI, "wmv-wmv2-wmav1.wmv", "w.wmv",
                                 ID_ASPECT_16_10, "w.avi", "8:5"},
                      AspectCase{"AviNoChange", IDC_WMV_TO_AVI, "wmv-wmv2-wmav1.wmv", "w.wmv",
                                 ID_ASPECT_NO_CHANGE, "w.avi", "4:3"}),
    [](const ::testing::TestParamInfo<AspectCase>& row) { return row.param.label; });

// A "video" that is really a list naming another file of the user's: this
// FFmpeg must refuse it rather than convert the file it names, in both
// directions, however the name is written.
struct HostileCase {
    const char* label;
    int directionButton;
    const char* trapName;
    const char* victimClip;
    const char* victimName;  // in the sources folder, or private\ when absolute
    bool absolute;
    const char* format;  // "hls" or "ffconcat"
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.label;
}

class WindowFfmpegHostile : public WindowFfmpegTest,
                            public ::testing::WithParamInterface<HostileCase> {};

TEST_P(WindowFfmpegHostile, IsRefusedAndNothingItNamesIsConverted) {
    const HostileCase& c = GetParam();
    Click(c.directionButton);
    std::string victim = Source(c.victimClip, c.victimName);
    if (c.absolute) {
        const std::string hidden = dir.MakeDir("private") + "\\" + c.victimName;
        fs::rename(PathOf(victim), PathOf(hidden));
        victim = hidden;
    }
    const std::string named = c.absolute ? victim : std::string(c.victimName);
    const std::string list =
        std::string(c.format) == "hls"
            ? "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\n" + named + "\n#EXT-X-ENDLIST\n"
            : "ffconcat version 1.0\nfile '" + named + "'\n";
    const std::string trap = dir.Write(std::string("sources/") + c.trapName, list);
    const std::string folder = dir.MakeDir("out");

    ASSERT_TRUE(Convert({trap}, folder));

    // The failure's box, which tells why below: FFmpeg's own words about the
    // list; then the end box with the counts.
    ASSERT_EQ(window->messages.size(), 2u);
    EXPECT_EQ(window->messages[1].rfind("0 videos converted, 1 failed.", 0), 0u)
        << window->messages[1];
    const std::string failure = "Can't convert \"" + trap + "\".";
    EXPECT_EQ(window->messages[0].substr(0, failure.size()), failure) << window->messages[0];
    EXPECT_NE(window->messages[0].find(c.trapName, failure.size()), std::string::npos)
        << window->messages[0];
    EXPECT_TRUE(FilesIn(folder).empty()) << "nothing may come of the named video";
    const std::string& text = window->Engine().Videos().Row(0).encoderText;
    EXPECT_NE(text.find(c.trapName), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, WindowFfmpegHostile,
    ::testing::Values(HostileCase{"HlsAbsolutePath", IDC_AVI_TO_WMV, "trap.avi",
                                  "avi-mpeg4-mp3.avi", "secret.avi", true, "hls"},
                      HostileCase{"HlsRelativePath", IDC_AVI_TO_WMV, "trap.avi",
                                  "avi-mpeg4-mp3.avi", "secret.avi", false, "hls"},
                      HostileCase{"Ffconcat", IDC_AVI_TO_WMV, "trap.avi", "avi-mpeg4-mp3.avi",
                                  "secret.avi", false, "ffconcat"},
                      HostileCase{"HlsAbsolutePathWmv", IDC_WMV_TO_AVI, "trap.wmv",
                                  "wmv-wmv2-wmav1.wmv", "secret.wmv", true, "hls"},
                      HostileCase{"FfconcatWmv", IDC_WMV_TO_AVI, "trap.wmv", "wmv-wmv2-wmav1.wmv",
                                  "secret.wmv", false, "ffconcat"}),
    [](const ::testing::TestParamInfo<HostileCase>& row) { return row.param.label; });

}  // namespace
}  // namespace quillon::test
