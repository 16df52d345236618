// Stop requests on POSIX: signal handlers that only note the signal.

#include <signal.h>

#include <array>
#include <csignal>

#include "os_error.h"
#include "stop_signals.h"

namespace quillon::cli {

namespace {

// SIGPIPE is among them: the reader of our output has gone (a pipeline's
// `head`), and a run that goes on would only write into nothing.
constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

volatile std::sig_atomic_t received = 0;  // the first signal's number
std::array<struct sigaction, kSignals.size()> saved{};
std::array<bool, kSignals.size()> installed{};

extern "C" void NoteStopSignal(int number) {
    if (received == 0) received = number;
}

}  // namespace

StopSignals::StopSignals() {
    received = 0;
    struct sigaction handler {};
    handler.sa_handler = NoteStopSignal;
    ::sigemptyset(&handler.sa_mask);
    handler.sa_flags = 0;  // no SA_RESTART: the loop's wait must end at once
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        installed[i] = ::sigaction(kSignals[i], &handler, &saved[i]) == 0;
        if (!installed[i] && error_.empty()) {
            error_ = "signal " + std::to_string(kSignals[i]) + ": " + LastOsErrorText();
        }
    }
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (installed[i]) ::sigaction(kSignals[i], &saved[i], nullptr);
        installed[i] = false;
    }
}

bool StopSignals::Requested() const {
    return received != 0;
}

int StopSignals::ExitStatus() const {
    const int number = received;
    return number == 0 ? 0 : 128 + number;
}

std::intptr_t StopSignals::WakeHandle() const {
    return -1;
}

}  // namespace quillon::cli
