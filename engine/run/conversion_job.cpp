/*
 * Takes one source through an encoder run to a finished, named video. StartAttempt readies a
 * temporary file and launches the encoder on it; while that runs, ReadText, TakeText and Hung
 * follow it, then Judge is called once it has ended, and Commit only when Judge found a video. A
 * failed attempt leaves its cause in reason_ and its temporary file removed, so StartAttempt can
 * be called again for a retry.
 */
#include "run/conversion_job.h"

#include <utility>

#include "file_system.h"
#include "run/batch_progress.h"
#include "run/encoder_command.h"
#include "words/message.h"

namespace quillon {

ConversionJob::ConversionJob(int row, std::string input, std::string output, int outputNumber,
                             LogFn log)
    : row_(row),
      input_(std::move(input)),
      output_(std::move(output)),
      outputNumber_(outputNumber),
      log_(std::move(log)) {}

ConversionJob::~ConversionJob() {
    // Whoever drops a job that still runs: its encoder and its file go.
    encoder_.Release();
    temporary_.Remove();
}

void ConversionJob::Log(const std::string& line) const {
    if (log_) log_(Quoted(input_) + ": " + line);
}

bool ConversionJob::Prepare() {
    // A file made ahead of time is used as it is, so StartAttempt can call this again after an
    // early Prepare.
    if (temporary_.Exists()) return true;
    if (output_.empty()) {
        reason_ = quillon::Reason{ReasonKind::NoFreeName};
        Log("not started: no free output name");
        return false;
    }
    // The temporary file is made before the encoder starts, so that no other
    // program (another Quillon among them) can take its name; the encoder
    // writes over it.
    const quillon::Reason made =
        temporary_.Create(output_, [this](const std::string& line) { Log(line); });
    if (!made.Empty()) {
        reason_ = made;
        Log("not started: " + EnglishText(made));
        return false;
    }
    return true;
}

ConversionJob::Start ConversionJob::StartAttempt(const std::string& encoderPath,
                                                 ConvertDirection direction, AspectChoice aspect,
                                                 OutputQuality quality, int threads) {
    text_.Reset();
    text_.ExpectSourceEcho(input_);
    percent_ = 0;
    // Left over from an attempt that hung, this would make Judge fail the retry whatever its
    // encoder did.
    hungAfter_ = std::chrono::milliseconds{0};
    reason_ = {};
    if (input_.empty() || !IsRegularFile(input_)) {
        // Prepare may have made the file before the source went missing.
        temporary_.Remove();
        reason_ = quillon::Reason{ReasonKind::NotRegularFile};
        Log("not started: the source is not a regular file");
        return Start::NotStarted;
    }
    if (!Prepare()) return Start::NotStarted;
    const EncoderCommand command = BuildEncoderCommand(encoderPath, input_, temporary_.Path(),
                                                       direction, aspect, quality, threads);
    commandLine_ = command.commandLine;
    if (encoder_.Launch(command.arguments, command.commandLine)) {
        // The watchdog counts from the launch; with the last attempt's time still here, Hung could
        // strike on its first call.
        lastActivity_ = std::chrono::steady_clock::now();
        attemptStarted_ = lastActivity_;
        lastOutputSize_ = 0;
        return Start::Started;
    }
    reason_ = quillon::Reason{ReasonKind::EncoderNotStarted, {}, encoder_.LaunchError()};
    Log(EnglishText(reason_) + ": " + command.commandLine);
    temporary_.Remove();
    return Start::LaunchFailed;
}

std::string ConversionJob::ReadText() {
    std::string text = encoder_.ReadPipeText();
    if (!text.empty()) lastActivity_ = std::chrono::steady_clock::now();
    return text;
}

std::optional<std::int64_t> ConversionJob::TakeText(const std::string& piece) {
    return text_.Take(piece);
}

bool ConversionJob::Hung(std::chrono::milliseconds timeout) {
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t size = FileSize(temporary_.Path()).value_or(0);
    // Any change of size counts as activity, shrinking too, and a size that cannot be read counts
    // as 0.
    if (size != lastOutputSize_) {
        lastOutputSize_ = size;
        lastActivity_ = now;
        return false;
    }
    if (now - lastActivity_ < timeout) return false;
    // Tells Judge why the encoder ended, which the exit status of a killed process would not.
    hungAfter_ = timeout;
    Log("stopped: the encoder wrote nothing for " + std::to_string(timeout.count() / 1000) + " s");
    encoder_.Terminate();
    return true;
}

ConversionJob::Verdict ConversionJob::Judge() {
    Verdict verdict;
    // An exit status that was lost (the process was reaped elsewhere) says
    // nothing against the file; a known failure does, as does being stopped.
    const auto status = encoder_.Status();
    const bool hung = hungAfter_.count() > 0;
    const bool encoderFailed = hung || (status && !status->Succeeded());
    const std::string& temporary = temporary_.Path();
    // A size that cannot be read does not make a finished file a failure.
    const auto size = FileSize(temporary);
    // With no status known, a file of 1200 bytes is a video and one of 0 bytes is not; with a
    // failed exit status even a large file is thrown away.
    verdict.produced = !encoderFailed && IsRegularFile(temporary) && (!size || *size > 0);
    if (verdict.produced) return verdict;
    const std::string said = LastErrorLine(text_.Tail());
    // Hung goes first, since killing the encoder can also leave a failed status, and that would
    // hide the real cause.
    if (hung) {
        verdict.reason =
            quillon::Reason{ReasonKind::EncoderHung, {}, {}, hungAfter_.count() / 1000};
    } else if (status && !status->Succeeded()) {
        const quillon::Reason how{
            status->exitedNormally ? ReasonKind::EncoderExitCode : ReasonKind::EncoderSignal,
            {},
            {},
            status->code};
        Log(EnglishText(how));
        // The encoder's own last error line tells more than a code, so when there is one the code
        // goes only to the log.
        verdict.reason = said.empty() ? how : quillon::Reason{ReasonKind::EncoderSaid, {}, said};
    } else {
        verdict.reason = quillon::Reason{ReasonKind::NoOutput};
    }
    temporary_.Remove();
    reason_ = verdict.reason;
    return verdict;
}

ConversionJob::Committed ConversionJob::Commit(const std::function<std::string(int)>& name) {
    Committed committed;
    if (keepSourceDate_) {
        // A date that cannot be kept costs the user nothing of the video.
        const FileOutcome dated = temporary_.TakeModificationTime(input_);
        if (!dated) Log("the output keeps the date it was made: " + dated.error);
    }
    const std::string named = temporary_.Commit(name, committed.reason);
    if (named.empty()) {
        reason_ = committed.reason;
        return committed;
    }
    output_ = named;
    committed.named = true;
    // Without any position report there is nothing to compare.
    committed.shortOutput = text_.LastPositionSecond() > 0 &&
                            OutputClearlyShort(text_.LastPositionSecond(), text_.DurationSecond());
    // A short output keeps its name and is only flagged: 90 s of 100 s is short by more than 5 %
    // and 1 s, 97 s of 100 s is not.
    if (committed.shortOutput) {
        Log("the output ends at " + std::to_string(text_.LastPositionSecond()) + " s of " +
            std::to_string(text_.DurationSecond()) + " s");
    }
    return committed;
}

void ConversionJob::Kill() {
    // The encoder goes first, so that it is not still writing to the file being removed.
    encoder_.Terminate();
    temporary_.Remove();
}

// Unlike Kill, this leaves the temporary file, which Judge and Commit may still need.
void ConversionJob::Release() {
    encoder_.Release();
}

}  // namespace quillon
