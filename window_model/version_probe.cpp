/*
 * Runs the encoder as a child process and gathers its output over repeated polls until it ends or
 * the deadline passes. Start drops any earlier process and result first.
 */
#include "version_probe.h"

#include "encoder_process.h"

namespace quillon {

// Defined here because unique_ptr needs the complete EncoderProcess to delete it.
VersionProbe::VersionProbe() = default;
VersionProbe::~VersionProbe() = default;

bool VersionProbe::Start(const std::string& encoder, Clock::time_point now) {
    process_.reset();
    answer_.clear();
    launchError_.clear();
    found_ = EncoderFound{encoder, {}};
    if (encoder.empty()) return false;
    auto process = std::make_unique<EncoderProcess>();
    if (!process->Launch({encoder, "-hide_banner", "-version"},
                         "\"" + encoder + "\" -hide_banner -version")) {
        launchError_ = process->LaunchError();
        return false;
    }
    process_ = std::move(process);
    deadline_ = now + patience_;
    return true;
}

bool VersionProbe::Poll(Clock::time_point now) {
    if (!process_) return true;
    // Asked before the pipe is read: the other way round, text written between the two calls would
    // be lost.
    const bool ended = process_->HasEnded();
    answer_ += process_->ReadPipeText();
    if (!ended && now < deadline_) return false;
    // What an encoder that never finished its answer said is no version.
    if (!ended) answer_.clear();
    process_.reset();
    found_.version = EncoderVersion(answer_);
    return true;
}

}  // namespace quillon
