#include "encoder_process.h"

#include "pipe_text.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__linux__) && __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#endif

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <utility>

namespace quillon {

namespace {

// A descriptor that closes itself when it goes.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.fd_, -1));
        return *this;
    }

    int Get() const { return fd_; }
    void Reset(int fd = -1) {
        // Never retried on EINTR: on Linux the descriptor is gone either way.
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// When the program runs with one of its own standard streams closed, a new
// pipe can land on 0, 1 or 2. Such an end is moved higher so that setting up
// the child's 0, 1 and 2 can never overwrite another end it still needs.
bool LiftAboveStandardStreams(Fd& fd) {
    if (fd.Get() > STDERR_FILENO) return true;
    const int moved = ::fcntl(fd.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return false;
    fd.Reset(moved);
    return true;
}

bool MakePipe(Fd& readEnd, Fd& writeEnd) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    readEnd.Reset(ends[0]);
    writeEnd.Reset(ends[1]);
    return LiftAboveStandardStreams(readEnd) && LiftAboveStandardStreams(writeEnd);
}

std::optional<ExitStatus> DecodeWaitStatus(int status) {
    if (WIFEXITED(status)) return ExitStatus{true, WEXITSTATUS(status)};
    if (WIFSIGNALED(status)) return ExitStatus{false, WTERMSIG(status)};
    return std::nullopt;
}

// Child side, between fork and exec. Only async-signal-safe calls: the parent
// may have other threads (Qt's, the test runner's) whose locks are frozen in
// the copy.

// The same as write(2) of the whole value, retried on EINTR.
void ReportErrno(int statusFd, int error) {
    const char* bytes = reinterpret_cast<const char*>(&error);
    std::size_t left = sizeof error;
    while (left > 0) {
        const ssize_t written = ::write(statusFd, bytes, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        left -= static_cast<std::size_t>(written);
    }
}

[[noreturn]] void FailInChild(int statusFd, int error) {
    ReportErrno(statusFd, error);
    ::_exit(127);
}

// Kernels before 5.11: walks /proc/self/fd with the raw getdents64 call
// (opendir would allocate). False when the folder cannot be read.
bool MarkListedCloseOnExec() {
#ifdef SYS_getdents64
    const int folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    alignas(8) char records[4096];
    bool complete = true;
    for (;;) {
        const long got = ::syscall(SYS_getdents64, folder, records, sizeof records);
        if (got == 0) break;
        if (got < 0) {
            complete = false;
            break;
        }
        // struct linux_dirent64: u64 ino, s64 off, u16 reclen, u8 type, char name[]
        constexpr std::size_t kLengthAt = 16;
        constexpr std::size_t kNameAt = 19;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            unsigned short length = 0;
            std::memcpy(&length, records + at + kLengthAt, sizeof length);
            if (length == 0) break;
            int fd = 0;
            bool number = records[at + kNameAt] != '\0';
            for (const char* c = records + at + kNameAt; *c != '\0'; ++c) {
                if (*c < '0' || *c > '9') {
                    number = false;
                    break;
                }
                fd = fd * 10 + (*c - '0');
            }
            if (number && fd > STDERR_FILENO && fd != folder) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            at += length;
        }
    }
    ::close(folder);
    return complete;
#else
    return false;
#endif
}

// Marks every descriptor from 3 up close-on-exec, so that the encoder gets
// its three standard streams and nothing else, whatever the parent holds
// without CLOEXEC. The status pipe is already close-on-exec and stays usable
// until exec.
void MarkCloseOnExecAboveStandardStreams(int highestFd) {
#if defined(SYS_close_range) && defined(CLOSE_RANGE_CLOEXEC)
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
    if (MarkListedCloseOnExec()) return;
    // No /proc either: every number up to the descriptor limit.
    for (int fd = STDERR_FILENO + 1; fd <= highestFd; ++fd) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}

struct ChildSetup {
    char* const* argv = nullptr;
    int stdinFd = -1;
    int outputFd = -1;
    int statusFd = -1;
    int highestFd = 0;
};

[[noreturn]] void RunChild(const ChildSetup& setup) {
    // The parent's handlers must not run here, and ignored signals (SIGPIPE
    // in many hosts) would stay ignored in the encoder: back to defaults,
    // then nothing blocked.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigemptyset(&byDefault.sa_mask);
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
        ::sigaction(signalNumber, &byDefault, nullptr);  // fails harmlessly for KILL, STOP
    }
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    // The ends were lifted above 2, so each dup2 makes a fresh descriptor
    // without close-on-exec.
    if (::dup2(setup.stdinFd, STDIN_FILENO) < 0) FailInChild(setup.statusFd, errno);
    if (::dup2(setup.outputFd, STDOUT_FILENO) < 0) FailInChild(setup.statusFd, errno);
    if (::dup2(setup.outputFd, STDERR_FILENO) < 0) FailInChild(setup.statusFd, errno);
    MarkCloseOnExecAboveStandardStreams(setup.highestFd);

    ::execv(setup.argv[0], setup.argv);
    FailInChild(setup.statusFd, errno);
}

int HighestPossibleFd() {
    const long limit = ::sysconf(_SC_OPEN_MAX);
    if (limit <= 0 || limit > INT_MAX) return 65535;
    return static_cast<int>(limit - 1);
}

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    // A pidfd is always close-on-exec.
    const long fd = ::syscall(SYS_pidfd_open, pid, 0U);
    if (fd >= 0) return static_cast<int>(fd);
#else
    (void)pid;
#endif
    return -1;
}

bool SendKill(pid_t pid, int pidFd) {
#ifdef SYS_pidfd_send_signal
    // Through the pidfd the signal cannot reach another process that was
    // given a recycled number.
    if (pidFd >= 0) return ::syscall(SYS_pidfd_send_signal, pidFd, SIGKILL, nullptr, 0U) == 0;
#else
    (void)pidFd;
#endif
    return ::kill(pid, SIGKILL) == 0;
}

}  // namespace

struct EncoderProcess::Impl {
    pid_t pid = -1;
    bool started = false;
    bool ended = false;
    std::optional<ExitStatus> status;
    Fd outputRead;  // the child's stdout and stderr come out here
    Fd inputWrite;  // kept open and never written, so the child never sees end of input
    Fd pidFd;

    // Waits for the child (blocking or not); true when it has ended.
    bool Reap(int options) {
        int waitStatus = 0;
        pid_t result = 0;
        do {
            result = ::waitpid(pid, &waitStatus, options);
        } while (result < 0 && errno == EINTR);
        if (result == 0) return false;
        ended = true;
        // A failed query (the child reaped elsewhere) counts as ended with no status.
        if (result == pid) status = DecodeWaitStatus(waitStatus);
        return true;
    }

    bool HasEnded() {
        if (!started) return false;
        if (ended) return true;
        return Reap(WNOHANG);
    }

    void Terminate() {
        if (!started || ended) return;
        SendKill(pid, pidFd.Get());  // a failure is ignored: the reap below still settles it
        Reap(0);
    }

    void Release() {
        Terminate();
        outputRead.Reset();
        inputWrite.Reset();
        pidFd.Reset();
    }
};

EncoderProcess::EncoderProcess() : impl_(std::make_unique<Impl>()) {}

EncoderProcess::~EncoderProcess() {
    impl_->Release();
}

bool EncoderProcess::Launch(const std::vector<std::string>& arguments,
                            const std::string& commandLine) {
    (void)commandLine;  // the argument vector is what runs here; no shell, no parsing
    impl_->Release();
    impl_->pid = -1;
    impl_->started = false;
    impl_->ended = false;
    impl_->status.reset();

    if (arguments.empty() || arguments.front().empty()) return false;

    // Everything the child needs is made before fork: it may not allocate.
    std::vector<std::string> argumentCopies = arguments;
    std::vector<char*> argv;
    argv.reserve(argumentCopies.size() + 1);
    for (std::string& argument : argumentCopies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    Fd outputRead, outputWrite, inputRead, inputWrite, statusRead, statusWrite;
    if (!MakePipe(outputRead, outputWrite) || !MakePipe(inputRead, inputWrite) ||
        !MakePipe(statusRead, statusWrite)) {
        return false;
    }

    ChildSetup setup;
    setup.argv = argv.data();
    setup.stdinFd = inputRead.Get();
    setup.outputFd = outputWrite.Get();
    setup.statusFd = statusWrite.Get();
    setup.highestFd = HighestPossibleFd();

    // All signals stay blocked across fork so that no handler of the parent
    // runs in the child before it has reset them.
    sigset_t all, previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = ::fork();
    if (pid == 0) RunChild(setup);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (pid < 0) return false;

    // The child's ends now live in the child only; the status pipe's write end
    // must go so that a successful exec reads as end of file.
    outputWrite.Reset();
    inputRead.Reset();
    statusWrite.Reset();

    int childError = 0;
    ssize_t got = 0;
    do {
        got = ::read(statusRead.Get(), &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    if (got != 0) {
        // exec failed: the child is ending by itself. Should the report itself
        // have failed, the child may have started after all; either way it is
        // killed (still ours, unreaped: the number cannot have been reused)
        // and reaped.
        ::kill(pid, SIGKILL);
        int waitStatus = 0;
        while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
        }
        return false;
    }

    // Reads only ever take what FIONREAD reports; non-blocking on top of that
    // makes sure a miscount can never stall the window's thread.
    const int flags = ::fcntl(outputRead.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(outputRead.Get(), F_SETFL, flags | O_NONBLOCK);

    impl_->pid = pid;
    impl_->started = true;
    impl_->outputRead = std::move(outputRead);
    impl_->inputWrite = std::move(inputWrite);
    impl_->pidFd.Reset(OpenPidFd(pid));
    return true;
}

std::string EncoderProcess::ReadPipeText() {
    std::string text;
    const int fd = impl_->outputRead.Get();
    if (fd < 0) return text;

    char buffer[ReadBuffer];
    for (;;) {
        int waiting = 0;
        if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0) break;

        ssize_t got = 0;
        do {
            got = ::read(fd, buffer, ReadBuffer);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) break;

        const std::size_t size = static_cast<std::size_t>(got);
        detail::AppendPipeRead(text, buffer, size);
        if (size != ReadBuffer) break;
    }
    return text;
}

bool EncoderProcess::HasEnded() {
    return impl_->HasEnded();
}

void EncoderProcess::Terminate() {
    impl_->Terminate();
}

bool EncoderProcess::Started() const {
    return impl_->started;
}

std::optional<ExitStatus> EncoderProcess::Status() const {
    return impl_->status;
}

std::intptr_t EncoderProcess::ExitHandle() const {
    return impl_->pidFd.Get();
}

void EncoderProcess::Release() {
    impl_->Release();
}

}  // namespace quillon
