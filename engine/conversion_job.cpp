/*
 * Runs one video's conversion as a child process writing to a temporary file, which gets its final
 * name only once the result is judged good. StartAttempt checks the source, makes the temporary
 * file and launches the encoder. While it runs, ReadText and TakeText carry its output to the
 * parser, and Hung stops it when it goes quiet. Judge then reads what these steps left behind, so
 * it belongs after the encoder has ended. Failures leave their text in reason_.
 */
#include "conversion_job.h"

#include <utility>

#include "batch_progress.h"
#include "encoder_command.h"
#include "file_system.h"

namespace quillon {

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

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

// Clears what an earlier attempt left, so that its text, progress or hang mark cannot colour this
// one. NotStarted means the source, the output name or the temporary file was at fault, before any
// launch; LaunchFailed means the encoder itself did not start.
ConversionJob::Start ConversionJob::StartAttempt(const std::string& encoderPath,
                                                 AspectChoice aspect, OutputQuality quality) {
    text_.Reset();
    text_.ExpectSourceEcho(input_);
    percent_ = 0;
    hungAfter_ = std::chrono::milliseconds{0};
    reason_.clear();
    if (input_.empty() || !IsRegularFile(input_)) {
        reason_ = "not a regular file";
        Log("not started: the source is not a regular file");
        return Start::NotStarted;
    }
    if (output_.empty()) {
        reason_ = "no free output name";
        Log("not started: no free output name");
        return Start::NotStarted;
    }
    // The temporary file is made here, so that no other program (another
    // Quillon among them) can take its name; the encoder writes over it.
    const FileOutcome made =
        temporary_.Create(output_, [this](const std::string& line) { Log(line); });
    if (!made) {
        reason_ = "cannot write in the output folder: " + made.error;
        Log("not started: " + made.error);
        return Start::NotStarted;
    }
    const EncoderCommand command =
        BuildEncoderCommand(encoderPath, input_, temporary_.Path(), aspect, quality);
    commandLine_ = command.commandLine;
    if (encoder_.Launch(command.arguments, command.commandLine)) {
        // The hang clock starts at launch, so an encoder that never writes anything is also timed
        // out.
        lastActivity_ = std::chrono::steady_clock::now();
        attemptStarted_ = lastActivity_;
        lastOutputSize_ = 0;
        return Start::Started;
    }
    reason_ = "the encoder could not be started: " + encoder_.LaunchError();
    Log(reason_ + ": " + command.commandLine);
    // No encoder will fill the file made above, so it must not stay in the output folder.
    temporary_.Remove();
    return Start::LaunchFailed;
}

std::string ConversionJob::ReadText() {
    std::string text = encoder_.ReadPipeText();
    // Text counts as a sign of life, just as growth of the output file does in Hung.
    if (!text.empty()) lastActivity_ = std::chrono::steady_clock::now();
    return text;
}

std::optional<std::int64_t> ConversionJob::TakeText(const std::string& piece) {
    return text_.Take(piece);
}

// Either new text or a changed file size restarts the wait. The timeout must be above zero,
// because Judge takes a nonzero hungAfter_ as the mark of a hang.
bool ConversionJob::Hung(std::chrono::milliseconds timeout) {
    const auto now = std::chrono::steady_clock::now();
    // A size that cannot be read counts as 0: after a reading of 5000 it looks like a change and
    // restarts the wait.
    const std::uint64_t size = FileSize(temporary_.Path()).value_or(0);
    if (size != lastOutputSize_) {
        lastOutputSize_ = size;
        lastActivity_ = now;
        return false;
    }
    if (now - lastActivity_ < timeout) return false;
    hungAfter_ = timeout;
    Log("stopped: the encoder wrote nothing for " + std::to_string(timeout.count() / 1000) + " s");
    encoder_.Terminate();
    return true;
}

// Decides whether the temporary file becomes the output. A failed verdict carries a reason; a
// short output still counts as produced and is only flagged.
ConversionJob::Verdict ConversionJob::Judge(const std::function<std::string(int)>& name) {
    Verdict verdict;
    // An exit status that was lost (the process was reaped elsewhere) says
    // nothing against the file; a known failure does, as does being stopped.
    const auto status = encoder_.Status();
    const bool hung = hungAfter_.count() > 0;
    const bool encoderFailed = hung || (status && !status->Succeeded());
    const std::string& temporary = temporary_.Path();
    // A size that cannot be read does not make a finished file a failure.
    const auto size = FileSize(temporary);
    const bool produced = !encoderFailed && IsRegularFile(temporary) && (!size || *size > 0);
    if (!produced) {
        const std::string said = LastErrorLine(text_.Tail());
        // A hang is tested first, since the encoder was terminated for it and its exit status
        // would hide the real cause.
        if (hung) {
            verdict.reason =
                "the encoder wrote nothing for " + std::to_string(hungAfter_.count() / 1000) + " s";
        } else if (status && !status->Succeeded()) {
            const std::string how = std::string(status->exitedNormally ? "exit code " : "signal ") +
                                    std::to_string(status->code);
            Log("the encoder failed (" + how + ")");
            // The encoder's own last error line is preferred; without one, exit code 1 reads "the
            // encoder failed (exit code 1)".
            verdict.reason = said.empty() ? "the encoder failed (" + how + ")" : said;
        } else {
            verdict.reason = "the encoder wrote no output";
        }
        temporary_.Remove();
        reason_ = verdict.reason;
        return verdict;
    }
    if (keepSourceDate_) {
        // A date that cannot be kept costs the user nothing of the video.
        const FileOutcome dated = temporary_.TakeModificationTime(input_);
        if (!dated) Log("the output keeps the date it was made: " + dated.error);
    }
    const std::string named = temporary_.Commit(name, verdict.reason);
    if (named.empty()) {
        reason_ = verdict.reason;
        return verdict;
    }
    // The name is settled only at the commit, so it replaces the one given at construction.
    output_ = named;
    verdict.produced = true;
    // Without any position report there is nothing to compare.
    verdict.shortOutput = text_.LastPositionSecond() > 0 &&
                          OutputClearlyShort(text_.LastPositionSecond(), text_.DurationSecond());
    if (verdict.shortOutput) {
        Log("the output ends at " + std::to_string(text_.LastPositionSecond()) + " s of " +
            std::to_string(text_.DurationSecond()) + " s");
    }
    return verdict;
}

void ConversionJob::Kill() {
    encoder_.Terminate();
    temporary_.Remove();
}

void ConversionJob::Release() {
    encoder_.Release();
}

}  // namespace quillon
