#include "conversion_engine.h"

#include <algorithm>

#include "encoder_command.h"
#include "file_system.h"
#include "output_name.h"
#include "paths.h"
#include "size_text.h"

namespace quillon {

namespace {

constexpr char kNoVideoSelected[] = "Please select one video.";
constexpr char kEncoderMissing[] = "Deocder files missed, software need re-install.";
constexpr char kFolderTitle[] = "Please select a output folder";
constexpr char kCannotStart[] = "Can't start convert process.";
constexpr char kRunSucceeded[] = "Success conversion, output videos save in output folder.";

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Holds TimeFlag for one scope, so that every way out (an exception too) clears it.
class TimeFlagHold {
public:
    explicit TimeFlagHold(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~TimeFlagHold() { flag_ = previous_; }
    TimeFlagHold(const TimeFlagHold&) = delete;
    TimeFlagHold& operator=(const TimeFlagHold&) = delete;

private:
    bool& flag_;
    bool previous_;
};

}  // namespace

ConversionEngine::ConversionEngine(Window& window) : window_(window) {}

// The encoder's own destructor stops a child that is still running. The window
// is not called here: it owns this engine and is already being torn down.
ConversionEngine::~ConversionEngine() = default;

void ConversionEngine::FormCreate(const std::string& executablePath,
                                  const std::string& encoderSearchPath) {
    FolderName_.clear();
    TimeFlag_ = false;
    OutputFileName_.clear();
    InputFileName_.clear();
    OutputItemIndex_ = -1;
    AppPath_ = DirectoryWithSeparator(executablePath, kNativePathStyle);
    SearchPath_ = encoderSearchPath;
    text_.Reset();
}

void ConversionEngine::FormDestroy() {
    StopWatchingEncoder();
    if (encoder_.Started() && !encoder_.HasEnded()) {
        encoder_.Terminate();
        // Half a video: the job chose this name while it was free, so the
        // file is its own, and it must not be taken for a finished one.
        RemoveFile(OutputFileName_);
    }
    encoder_.Release();
    text_.Reset();
}

void ConversionEngine::AddVideo(const std::string& path) {
    // The list must not change under a run, which addresses rows by position.
    if (RunActive()) return;
    const int existing = videos_.Find(path);
    if (existing >= 0) {
        videos_.Select(existing);
        return;
    }
    FolderName_ = FolderPart(path, kNativePathStyle);
    const auto size = EntrySize(path);
    if (!size) return;
    videos_.Append(path, FormatFileSize(*size, window_.DecimalSeparator()));
    videos_.Select(videos_.Count() - 1);
}

void ConversionEngine::DeleteToolButtonClick() {
    if (RunActive() || videos_.Empty()) return;
    const int selected = videos_.Selected();
    if (selected < 0) {
        window_.ShowMessage(kNoVideoSelected);
        return;
    }
    videos_.Remove(selected);
    if (!videos_.Empty()) videos_.Select(selected == 0 ? 0 : selected - 1);
}

void ConversionEngine::RemoveAllFiles1Click() {
    if (RunActive()) return;
    videos_.Clear();
}

bool ConversionEngine::CheckDecoderFiles() {
    // Without a known program folder "next to the program" would mean the
    // current folder, which is never searched for the encoder.
    if (IsAbsolutePath(AppPath_, kNativePathStyle)) {
        EncoderPath_ = AppPath_ + kEncoderFileName;
        if (FileExists(EncoderPath_)) return true;
    }
    EncoderPath_ = kSearchPathForEncoder ? FindOnSearchPath(kEncoderFileName, SearchPath_) : "";
    return !EncoderPath_.empty();
}

std::string ConversionEngine::MakeOutputFileName(const std::string& source) const {
    return quillon::MakeOutputFileName(source, FolderName_, window_.Direction(), kNativePathStyle,
                                       FileExists);
}

void ConversionEngine::ConvertToolButtonClick() {
    if (videos_.Empty() || RunActive()) return;
    if (!CheckDecoderFiles()) {
        window_.ShowMessage(kEncoderMissing);
        return;
    }
    std::string folder = FolderName_;
    if (!window_.SelectFolder(kFolderTitle, folder)) return;
    FolderName_ = folder;
    if (!DirectoryExists(FolderName_)) {
        window_.ShowMessage("Directory " + Quoted(FolderName_) + " don't exists.");
        return;
    }
    // A tick that a message box or ProcessMessages lets through while the run
    // starts belongs to no job yet.
    const TimeFlagHold hold(TimeFlag_);
    // The run is active from here on: the first job's status text, a message
    // about a job that cannot start and ProcessMessages all let the user act,
    // and neither the list nor the direction may change under the run.
    window_.SetControlsEnabled(false);
    videos_.ClearOutputFiles();
    OutputItemIndex_ = 0;
    TryCount_ = 0;
    InputFileName_ = videos_.Row(0).SourcePath();
    OutputFileName_ = MakeOutputFileName(InputFileName_);
    StartCurrentJob();
}

ConversionEngine::JobStart ConversionEngine::StartConvert() {
    text_.Reset();
    window_.SetStatusText(Quoted(FileNamePart(InputFileName_, kNativePathStyle)) + " converting");
    window_.ProcessMessages();
    if (InputFileName_.empty() || !FileExists(InputFileName_) || OutputFileName_.empty()) {
        return JobStart::NotStarted;
    }
    const EncoderCommand command =
        BuildEncoderCommand(EncoderPath_, InputFileName_, OutputFileName_, window_.Aspect());
    CommandLine_ = command.commandLine;
    window_.SetProgressPosition(0);
    if (encoder_.Started() && !encoder_.HasEnded()) encoder_.Terminate();
    StopWatchingEncoder();
    // The controls were disabled when the run started (ConvertToolButtonClick).
    if (encoder_.Launch(command.arguments, command.commandLine)) {
        window_.WatchEncoderExit(encoder_.ExitHandle());
        window_.SetTimerEnabled(true);
        return JobStart::Started;
    }
    window_.SetControlsEnabled(true);
    window_.ShowMessage(kCannotStart);
    return JobStart::LaunchFailed;
}

void ConversionEngine::StartCurrentJob() {
    // A job whose source is gone or that found no free output name fails like
    // one that left no output, and the run goes on, so that it always ends.
    while (StartConvert() == JobStart::NotStarted) {
        ReportFailedJob();
        if (!AdvanceRun()) return;
    }
}

void ConversionEngine::TimerTimer() {
    if (TimeFlag_) return;
    const TimeFlagHold hold(TimeFlag_);
    window_.ProcessMessages();
    const std::string text = encoder_.ReadPipeText();
    if (text.empty()) {
        if (encoder_.Started() && encoder_.HasEnded()) EndOfJob();
        return;
    }
    // Text comes only from a job's encoder, so the run is active here.
    TakeEncoderText(text);
    // The end of a job is acted on only after a read that found nothing; when
    // the encoder has already ended, that read need not wait for the next tick.
    if (encoder_.HasEnded()) window_.RequestTick();
}

void ConversionEngine::TakeEncoderText(const std::string& piece) {
    const auto percent = text_.Take(piece);
    if (!percent) return;
    const std::int64_t max = window_.ProgressMax();
    const std::int64_t position = std::min(*percent, max);
    if (position >= window_.ProgressMin() && position <= max) {
        window_.SetProgressPosition(static_cast<int>(position));
        window_.ProcessMessages();
    }
}

void ConversionEngine::EndOfJob() {
    window_.SetTimerEnabled(false);
    StopWatchingEncoder();
    // A late tick (the exit watch, a requested tick) after the run has ended.
    if (!RunActive()) return;
    const bool produced = JudgeOutput();
    encoder_.Release();
    if (produced) {
        videos_.SetOutputFile(OutputItemIndex_, OutputFileName_);
    } else if (TryCount_ == 0 && window_.Direction() == ConvertDirection::AviToWmv) {
        TryCount_ = 1;
        StartCurrentJob();
        return;
    } else {
        ReportFailedJob();
    }
    if (AdvanceRun()) StartCurrentJob();
}

bool ConversionEngine::JudgeOutput() {
    if (!FileExists(OutputFileName_)) return false;
    // An exit status that was lost (the process was reaped elsewhere) says
    // nothing against the file; a known failure does.
    const auto status = encoder_.Status();
    const bool encoderFailed = status && !status->Succeeded();
    // A size that cannot be read does not make a finished file a failure.
    const auto size = FileSize(OutputFileName_);
    if (!encoderFailed && (!size || *size > 0)) return true;
    // An empty file, or what a failed encoder left: this job created it under
    // a name that was free, and it must not pass for a finished conversion.
    RemoveFile(OutputFileName_);
    return false;
}

void ConversionEngine::ReportFailedJob() {
    window_.ShowMessage("Can't convert " + Quoted(InputFileName_) + ".");
}

bool ConversionEngine::AdvanceRun() {
    window_.SetProgressPosition(window_.ProgressMax());
    window_.ProcessMessages();
    if (OutputItemIndex_ < videos_.Count() - 1) {
        ++OutputItemIndex_;
        InputFileName_ = videos_.Row(OutputItemIndex_).SourcePath();
        OutputFileName_ = MakeOutputFileName(InputFileName_);
        TryCount_ = 0;
        return true;
    }
    if (FileExists(OutputFileName_)) window_.ShowMessage(kRunSucceeded);
    window_.SetProgressPosition(0);
    window_.ProcessMessages();
    OutputFileName_.clear();
    OutputItemIndex_ = -1;
    window_.SetControlsEnabled(true);
    return false;
}

void ConversionEngine::StopWatchingEncoder() {
    window_.WatchEncoderExit(-1);
}

}  // namespace quillon
