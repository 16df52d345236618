#pragma once

// One row's conversion: its source, the name its output is to get, the
// temporary file its encoder writes, its encoder and that encoder's text,
// its hang watchdog, and the judgement of how it ended. The run (the
// engine) decides when jobs start and what their end means for the batch;
// everything about one job is here.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "choices/choices.h"
#include "encoder_process.h"
#include "run/encoder_text.h"
#include "run/outcome_reason.h"
#include "run/temporary_output.h"

namespace quillon {

class ConversionJob {
public:
    // Where the job says what went wrong, for the run's log.
    ConversionJob(int row, std::string input, std::string output, int outputNumber, LogFn log);
    ~ConversionJob();
    ConversionJob(const ConversionJob&) = delete;
    ConversionJob& operator=(const ConversionJob&) = delete;

    enum class Start {
        Started,       // the encoder runs
        NotStarted,    // the source or the output folder would not do; FailureReason() says why
        LaunchFailed,  // the encoder program could not be started; FailureReason() says why
    };
    // Makes the temporary file the encoder is to write, ahead of the start
    // (while another job's encoder still runs); false when it cannot be
    // made (FailureReason() says why). StartAttempt makes it when this was not done.
    bool Prepare();
    // Starts an attempt (the first, or the retry): checks the source, makes
    // the temporary file unless it is prepared, and launches the encoder on it
    // with threads of its own (0: as many as it picks; see ThreadsPerJob).
    Start StartAttempt(const std::string& encoderPath, ConvertDirection direction,
                       AspectChoice aspect, OutputQuality quality, int threads = 0);
    // A finished output gets its source's modification time.
    void SetKeepSourceDate(bool keep) { keepSourceDate_ = keep; }
    // When the attempt in progress started its encoder.
    std::chrono::steady_clock::time_point AttemptStarted() const { return attemptStarted_; }

    // The text the encoder wrote since the last call (empty when none).
    std::string ReadText();
    // Takes a piece of the encoder's text; the new percent, when it reports one.
    std::optional<std::int64_t> TakeText(const std::string& piece);
    bool EncoderEnded() { return encoder_.HasEnded(); }
    // Whether the encoder has written nothing and the output has not grown
    // for timeout; if so, the encoder is killed and the job counts as failed.
    bool Hung(std::chrono::milliseconds timeout);

    // How an ended attempt came out: a finished video waiting for its name,
    // or not (the temporary file is gone then, and reason says why).
    struct Verdict {
        bool produced = false;
        Reason reason;
    };
    // Judges the ended attempt by the exit status and the file.
    Verdict Judge();
    // How a finished video's naming came out.
    struct Committed {
        bool named = false;  // the output has its final name (Output())
        bool shortOutput = false;
        Reason reason;  // when not named: why
    };
    // Gives a finished video (Judge said produced) its final name, the
    // first free of name(0), name(1), ..., once its data is on the disk.
    Committed Commit(const std::function<std::string(int)>& name);

    // Ends the job now: the encoder is killed and the temporary file removed.
    void Kill();
    // Lets go of the encoder's pipes and handles once it has ended.
    void Release();
    // Nothing more is told to the log (its owner is going away).
    void Silence() { log_ = nullptr; }

    int Row() const { return row_; }
    const std::string& Input() const { return input_; }
    const std::string& Output() const { return output_; }
    int OutputNumber() const { return outputNumber_; }
    int Tries() const { return tries_; }
    void CountRetry() { ++tries_; }
    int Percent() const { return percent_; }
    void SetPercent(int percent) { percent_ = percent; }
    const std::string& CommandLine() const { return commandLine_; }
    const quillon::Reason& FailureReason() const { return reason_; }
    const EncoderTextReader& Text() const { return text_; }
    const EncoderProcess& Encoder() const { return encoder_; }
    std::intptr_t ExitHandle() const { return encoder_.ExitHandle(); }

private:
    void Log(const std::string& line) const;

    int row_;
    std::string input_;
    std::string output_;  // the final name chosen when the job started, then the one given
    int outputNumber_;    // its number among the output's candidate names
    LogFn log_;
    int tries_ = 0;
    TemporaryOutput temporary_;
    EncoderProcess encoder_;
    EncoderTextReader text_;
    std::string commandLine_;
    quillon::Reason reason_;
    int percent_ = 0;
    bool keepSourceDate_ = false;
    std::chrono::steady_clock::time_point attemptStarted_;
    // The hang watchdog: when the encoder last wrote text or grew its output.
    std::chrono::steady_clock::time_point lastActivity_;
    std::uint64_t lastOutputSize_ = 0;
    std::chrono::milliseconds hungAfter_{0};  // set once the watchdog struck
};

}  // namespace quillon
