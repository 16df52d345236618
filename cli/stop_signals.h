#pragma once

// The requests to stop that reach quillon-cli from outside: SIGINT, SIGTERM,
// SIGHUP and SIGPIPE on POSIX; Ctrl+C, Ctrl+Break and the console's closing
// on Windows. A handler only notes the request; the wait loop sees it after
// its wait, stops the run the orderly way (encoders killed, temporary files
// removed, finished outputs kept) and exits with ExitStatus().
//
// On POSIX the handlers are installed without SA_RESTART, so a signal cuts
// the loop's wait short at once. On Windows the handler runs on a thread of
// its own and sets WakeHandle(), an event the loop waits on with the
// encoders. One object at a time; its end puts back what was there.

#include <cstdint>
#include <string>

namespace quillon::cli {

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // Whether a request has come.
    bool Requested() const;
    // The exit status it asks for: 128 + the signal's number (130 for
    // SIGINT, 143 for SIGTERM); on Windows 130 for Ctrl+C and Ctrl+Break,
    // 129 when the console is closed, 143 at log-off or shut-down. 0 when
    // none has come.
    int ExitStatus() const;
    // A handle to wait on with the encoders' exit handles, signalled when a
    // request comes; -1 where a signal interrupts the wait by itself.
    std::intptr_t WakeHandle() const;
    // What could not be set up (the system's words); empty when all is well.
    const std::string& Error() const { return error_; }

private:
    std::string error_;
};

}  // namespace quillon::cli
