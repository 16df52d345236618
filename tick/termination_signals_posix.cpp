// SIGTERM, SIGHUP and SIGINT through a self-pipe: the handler only writes a
// byte, and the event loop reads it and reports.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <cstring>

#include "os_error.h"
#include "termination_signals.h"

namespace quillon {

namespace {

Q_LOGGING_CATEGORY(lcSignals, "quillon.signals")

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

int writeEnd = -1;  // the handler's only state

extern "C" void OnTerminationSignal(int) {
    // write() may change errno, and the interrupted code may be just about to read its own.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request: nothing is lost by failing here.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

}  // namespace

struct TerminationSignals::Platform {
    int readEnd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::array<struct sigaction, kSignals.size()> previous{};
};

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent), platform_(std::make_unique<Platform>()) {
    int ends[2];
    // Non-blocking matters at both ends: the handler cannot stall on a full pipe, and the draining
    // loop ends instead of waiting for more. On failure readEnd stays -1, the signals keep their
    // earlier handling and the destructor has nothing to undo.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcSignals).noquote()
            << "no pipe for the termination signals:" << QString::fromStdString(LastOsErrorText());
        return;
    }
    platform_->readEnd = ends[0];
    writeEnd = ends[1];
    platform_->notifier = std::make_unique<QSocketNotifier>(ends[0], QSocketNotifier::Read);
    connect(platform_->notifier.get(), &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Emptying the pipe quiets the notifier and merges what has piled up: 20 waiting bytes are
        // read as 16 and then 4, and give one Requested().
        while (::read(platform_->readEnd, bytes, sizeof bytes) > 0) {
        }
        emit Requested();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Installed last, because a signal may arrive right after the first sigaction() and the
    // handler needs writeEnd by then.
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (::sigaction(kSignals[i], &action, &platform_->previous[i]) != 0) {
            qCWarning(lcSignals).noquote()
                << "signal" << kSignals[i]
                << "is not caught:" << QString::fromStdString(LastOsErrorText());
        }
    }
}

TerminationSignals::~TerminationSignals() {
    if (platform_->readEnd < 0) return;
    // The earlier handlers come back before the pipe closes; otherwise a late signal would write
    // to a closed or reused descriptor.
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        ::sigaction(kSignals[i], &platform_->previous[i], nullptr);
    }
    // The notifier goes before the descriptor it watches is closed.
    platform_->notifier.reset();
    ::close(platform_->readEnd);
    ::close(writeEnd);
    writeEnd = -1;
}

}  // namespace quillon
