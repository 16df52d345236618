#pragma once

// The conversion engine: the state of a run and everything the window's
// commands and its poll tick do with it.
//
// A run converts the rows of the video list one job at a time. Each job runs
// the encoder once (a job of AVI to WMV that leaves no output gets one retry);
// the window's 100 ms timer calls TimerTimer, which drains the encoder's text,
// follows its progress, and when the encoder has ended judges the job by its
// exit status and its output file, then starts the next job or ends the run.
// A run is active exactly while the window's Convert button is disabled.
//
// Everything runs on the window's thread. Message dispatching inside a tick
// (ProcessMessages, a message box) may call TimerTimer again; TimeFlag makes
// such a nested tick return at once.

#include <cstdint>
#include <string>
#include <vector>

#include "encoder_process.h"
#include "encoder_text.h"
#include "video_list.h"
#include "window.h"

namespace quillon {

class ConversionEngine {
public:
    explicit ConversionEngine(Window& window);
    ~ConversionEngine();
    ConversionEngine(const ConversionEngine&) = delete;
    ConversionEngine& operator=(const ConversionEngine&) = delete;

    // Start values. executablePath is the running program's file: the encoder
    // is looked for in its folder, then (where the platform does so) in the
    // folders of encoderSearchPath, which has the syntax of PATH.
    void FormCreate(const std::string& executablePath, const std::string& encoderSearchPath);
    // Stops a still-running encoder and drops the job's text.
    void FormDestroy();

    // The video list.
    const VideoList& Videos() const { return videos_; }
    void SetVideoListObserver(VideoListObserver* observer) { videos_.SetObserver(observer); }
    void SelectVideo(int index) { videos_.Select(index); }
    // Adds a chosen file (or selects it when it is already listed).
    void AddVideo(const std::string& path);
    void DeleteToolButtonClick();
    void RemoveAllFiles1Click();

    // A run.
    bool CheckDecoderFiles();
    void ConvertToolButtonClick();
    void TimerTimer();

    // The output path for source in the output folder, for the direction in force.
    std::string MakeOutputFileName(const std::string& source) const;

    bool RunActive() const { return !window_.ConvertEnabled(); }

    // The conversion state, read-only.
    const std::string& AppPath() const { return AppPath_; }
    const std::string& FolderName() const { return FolderName_; }
    const std::string& InputFileName() const { return InputFileName_; }
    const std::string& OutputFileName() const { return OutputFileName_; }
    const std::string& EncoderPath() const { return EncoderPath_; }
    const std::string& CommandLine() const { return CommandLine_; }
    bool TimeFlag() const { return TimeFlag_; }
    int OutputItemIndex() const { return OutputItemIndex_; }
    int TryCount() const { return TryCount_; }
    std::uint32_t DurationSecond() const { return text_.DurationSecond(); }
    const std::vector<std::string>& VideoInfo() const { return text_.VideoInfo(); }
    static constexpr std::uint32_t ReadBuffer = EncoderProcess::ReadBuffer;
    const EncoderProcess& Encoder() const { return encoder_; }

private:
    enum class JobStart { Started, NotStarted, LaunchFailed };

    JobStart StartConvert();
    // Starts the current job, going on with the next rows while jobs cannot start.
    void StartCurrentJob();
    void TakeEncoderText(const std::string& piece);
    void EndOfJob();
    // Whether the ended job produced its output; deletes what it left otherwise.
    bool JudgeOutput();
    void ReportFailedJob();
    // After a job: the next row becomes the current job (true), or the run ends (false).
    bool AdvanceRun();
    void StopWatchingEncoder();

    Window& window_;
    VideoList videos_;
    EncoderProcess encoder_;
    EncoderTextReader text_;

    std::string AppPath_;
    std::string SearchPath_;
    std::string FolderName_;
    std::string InputFileName_;
    std::string OutputFileName_;
    std::string EncoderPath_;  // the encoder that CheckDecoderFiles found
    std::string CommandLine_;  // the last job's command line, as shown
    bool TimeFlag_ = false;
    int OutputItemIndex_ = -1;
    int TryCount_ = 0;
};

}  // namespace quillon
