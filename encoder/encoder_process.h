#pragma once

// The encoder child process and its pipes.
//
// One object per running encoder; a run may have several at once. Each is
// started hidden, from an argument vector (no shell), with its standard
// output and standard error going into one pipe that the front end's thread
// drains by polling, and with a standard input pipe that is never written.
// Nothing here ever blocks the caller: reads only take what is already
// waiting, and the end of the process is learned by asking.
//
// The child is tied to this program: it is killed when the program ends in
// any way, a SIGKILL included (a parent-death signal on Linux, a job object
// that kills on close on Windows).
//
// One body (encoder_process.cpp) for every platform; the child process calls
// under it come from encoder_process_posix.cpp or encoder_process_win32.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// How an ended encoder finished.
struct ExitStatus {
    bool exitedNormally = false;  // false: killed by a signal (or its status was lost)
    int code = 0;                 // exit code when exitedNormally, else the signal number

    bool Succeeded() const { return exitedNormally && code == 0; }
};

class EncoderProcess {
public:
    // Size in bytes of one read from the output pipe.
    static constexpr std::uint32_t ReadBuffer = 4096;
    // Most bytes one ReadPipeText() takes, so that the window's thread gets
    // back to its events however fast the encoder writes.
    static constexpr std::size_t MaxReadPerCall = 1024 * 1024;

    EncoderProcess();
    ~EncoderProcess();  // terminates a still-running child and releases everything
    EncoderProcess(const EncoderProcess&) = delete;
    EncoderProcess& operator=(const EncoderProcess&) = delete;

    // Starts arguments[0] with the rest as its arguments. commandLine is the
    // same call as one display string (used as is where the platform takes a
    // single command line). An earlier job's process and pipes are released
    // first. Returns false when the program could not be started.
    bool Launch(const std::vector<std::string>& arguments, const std::string& commandLine);

    // Why the last launch failed, for the log: the system's text with its
    // number ("No such file or directory (errno 2)", or the Windows message
    // and error number). Empty after a successful launch.
    const std::string& LaunchError() const;

    // All text waiting in the output pipe (up to MaxReadPerCall bytes), in
    // order, read in pieces of at most ReadBuffer bytes; each piece keeps its
    // bytes up to its first NUL. Empty when nothing is waiting. Never blocks.
    std::string ReadPipeText();

    // True once a started process has ended (a failed status query counts as
    // ended). A process that was never started has not ended.
    bool HasEnded();

    // Ends a running process and reaps it; failures are ignored.
    void Terminate();

    // Whether a process was ever started (and not yet released by a new launch).
    bool Started() const;

    // The exit status, once HasEnded() has reported the end.
    std::optional<ExitStatus> Status() const;

    // A handle that an event loop can watch to learn at once that the process
    // ended (a pidfd on Linux, the process handle on Windows); -1 when there
    // is none. Valid until Release() or the next Launch().
    std::intptr_t ExitHandle() const;

    // Closes the pipes and the exit handle of a finished job. Started() and
    // Status() keep answering for it until the next launch.
    void Release();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quillon
