// End to end in the Windows main window: a real Windows FFmpeg (from npm's
// @ffmpeg-installer package, which the Windows stage installs into its build
// folder) converts a short clip it made itself to WMV and back to AVI.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

const std::string kFfmpeg = QUILLON_WIN32_TEST_FFMPEG;

// Runs the encoder program itself, hidden, and waits for its end.
bool RunProgram(const std::string& program, const std::string& arguments) {
    std::wstring commandLine = L"\"" + W(program) + L"\" " + W(arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(W(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    const bool ended = WaitForSingleObject(process.hProcess, 120'000) == WAIT_OBJECT_0;
    DWORD code = 1;
    if (ended) GetExitCodeProcess(process.hProcess, &code);
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return ended && code == 0;
}

std::string Start(const std::string& path, std::size_t bytes) {
    return ReadFile(path).substr(0, bytes);
}

class WindowFfmpegTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ffmpeg = Utf8Of(PathOf(kFfmpeg).make_preferred());
        if (kFfmpeg.empty() || !fs::is_regular_file(PathOf(ffmpeg))) {
            GTEST_SKIP() << "no Windows FFmpeg at \"" << kFfmpeg
                         << "\": scripts/windows-stage.sh installs npm's "
                            "@ffmpeg-installer package there";
        }
        fs::copy_file(PathOf(ffmpeg), PathOf(bin + "\\ffmpeg.exe"));
    }

    bool Convert(const std::string& source, const std::string& folder) {
        window->filesToChoose = {W(source)};
        Click(ID_ADD_VIDEO);
        window->folderToChoose = W(folder);
        Click(ID_CONVERT);
        return PumpUntil([this] { return Enabled(ID_CONVERT); }, std::chrono::seconds(240));
    }

    std::string ffmpeg;
};

TEST_F(WindowFfmpegTest, ConvertsAviToWmvAndBack) {
    const std::string clip = dir.File("clip.avi");
    ASSERT_TRUE(RunProgram(ffmpeg,
                           "-v error -f lavfi -i testsrc=duration=2:size=160x120:rate=10 "
                           "-c:v mpeg4 -y \"" +
                               clip + "\""));
    ASSERT_EQ(Start(clip, 4), "RIFF");

    const std::string wmvFolder = dir.MakeDir("wmv");
    ASSERT_TRUE(Convert(clip, wmvFolder));
    const std::string wmv = wmvFolder + "\\clip.wmv";
    EXPECT_EQ(Cell(0, 2), wmv);
    EXPECT_EQ(window->Engine().Videos().Row(0).state, RowState::Done);
    // An ASF file: its header object's GUID.
    EXPECT_EQ(Start(wmv, 8), std::string("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8));
    EXPECT_EQ(window->messages, std::vector<std::string>({kSuccess}));

    Click(IDC_WMV_TO_AVI);
    ASSERT_EQ(RowCount(), 0);
    const std::string aviFolder = dir.MakeDir("avi");
    ASSERT_TRUE(Convert(wmv, aviFolder));
    const std::string avi = aviFolder + "\\clip.avi";
    EXPECT_EQ(Cell(0, 2), avi);
    EXPECT_EQ(Start(avi, 4), "RIFF");
    EXPECT_EQ(ReadFile(avi).substr(8, 4), "AVI ");
    // Only the outputs: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(PathOf(aviFolder)), fs::directory_iterator()),
              1);
}

}  // namespace
}  // namespace quillon::test
