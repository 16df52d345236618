#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "case_name.h"
#include "conversion_engine.h"
#include "fake_encoder.h"
#include "polling.h"
#include "recording_window.h"
#include "temp_dir.h"

namespace quillon::test {

// An engine on a recording window, with the fake encoder installed as "ffmpeg"
// next to a pretend executable, a source folder and an output folder.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() : engine(window) {
        const std::string programDir = dir.MakeDir("program");
        std::filesystem::create_symlink(FakeEncoderPath(), programDir + "/ffmpeg");
        engine.Open(programDir + "/quillon", std::string());
        sources = dir.MakeDir("videos");
        outputs = dir.MakeDir("out");
        window.folderChoice = outputs;
    }

    ~EngineFixture() override { engine.Close(); }

    // Writes a fake encoder script as a source video and adds it to the list.
    std::string AddVideo(const std::string& name, const std::string& script) {
        const std::string path = dir.Write("videos/" + name, script);
        engine.AddVideo(path);
        return path;
    }

    // Drives the poll tick, as the window's timer would, until the run is over.
    void RunToEnd() {
        ASSERT_TRUE(TickUntil([&] { return !Running(); })) << "the run did not end";
    }

    // Drives the poll tick until condition holds (false when it never does).
    template <typename Condition>
    bool TickUntil(Condition condition) {
        return PollUntil([&] {
            if (condition()) return true;
            window.Tick(engine);
            return false;
        });
    }

    bool Running() const { return engine.RunActive() || window.timerEnabled; }

    // Convert, then run to the end.
    void Convert() {
        window.ClickConvert(engine);
        RunToEnd();
    }

    std::string Output(const std::string& name) const { return outputs + "/" + name; }

    TempDir dir;
    RecordingWindow window;
    ConversionEngine engine;
    std::string sources;
    std::string outputs;
};

// The end box of a run in which videos failed.
inline std::string Counts(int converted, int failed) {
    return std::to_string(converted) + (converted == 1 ? " video" : " videos") + " converted, " +
           std::to_string(failed) +
           " failed.\r\nEncoder Output on a failed row says why it failed.";
}

// The names of the entries of folder, hidden ones included, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace quillon::test
