#pragma once

// The About box names the encoder found and the version it gives itself
// ("ffmpeg -version"). Asking takes a child process; the window never waits
// for it: it polls, as it polls a run, and the box opens once the answer is
// in, or after a few seconds without one (an encoder that hangs gives no
// version, and the box still opens).

#include <chrono>
#include <memory>
#include <string>

#include "words/product.h"

namespace quillon {

class EncoderProcess;

class VersionProbe {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPatience{3000};
    // How often a window polls while it asks.
    static constexpr std::chrono::milliseconds kPollInterval{50};

    VersionProbe();
    ~VersionProbe();
    VersionProbe(const VersionProbe&) = delete;
    VersionProbe& operator=(const VersionProbe&) = delete;

    // Asks encoder (empty: none was found). True while an answer is awaited
    // (poll until Poll says it is in); false when the result is known at
    // once: no encoder, or it could not be started (launchError says why).
    bool Start(const std::string& encoder, Clock::time_point now = Clock::now());
    bool Asking() const { return process_ != nullptr; }
    // Reads what has come; true once the answer is complete, or the
    // patience has run out (the encoder is then ended and gives no version).
    bool Poll(Clock::time_point now = Clock::now());

    // What the About box says of the encoder.
    const EncoderFound& Result() const { return found_; }
    const std::string& LaunchError() const { return launchError_; }

    void SetPatience(std::chrono::milliseconds patience) { patience_ = patience; }

private:
    std::unique_ptr<EncoderProcess> process_;
    std::string answer_;
    EncoderFound found_;
    std::string launchError_;
    Clock::time_point deadline_{};
    std::chrono::milliseconds patience_ = kPatience;
};

}  // namespace quillon
