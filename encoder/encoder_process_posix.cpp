// The encoder's child process on POSIX (Linux): vfork and exec, pipes,
// waitpid, pidfd, a parent-death signal.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <system_error>

#include "os_error.h"
#include "process_platform.h"

namespace quillon::detail {

namespace {

// A descriptor that closes itself when it goes.
class Fd {
public:
    Fd() = default;
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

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

// A program started with SIGCHLD ignored (SIG_IGN, or SA_NOCLDWAIT; both are
// inherited from whatever started it) has its children reaped by the kernel
// the moment they end: waitpid then finds no child, no exit status is ever
// kept and every job would look failed. The children are put back in our
// hands; the default action ignores the signal just the same.
void KeepEndedChildrenForWaiting() {
    struct sigaction current {};
    if (::sigaction(SIGCHLD, nullptr, &current) != 0) return;
    const bool ignored = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
    if (!ignored && (current.sa_flags & SA_NOCLDWAIT) == 0) return;
    if (ignored) current.sa_handler = SIG_DFL;
    current.sa_flags &= ~SA_NOCLDWAIT;  // a handler someone installed stays
    ::sigaction(SIGCHLD, &current, nullptr);
}

// Every signal the child can have a disposition for; SIGKILL and SIGSTOP
// cannot be changed and are skipped.
constexpr int kLastSignal = 64;

// How far descriptors are closed one by one where close_range is missing.
constexpr int kOldKernelDescriptorBound = 65536;

// Tells the parent through the report pipe why the child could not become
// the encoder, and ends the child.
[[noreturn]] void FailInChild(int report, int error) {
    while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// Runs in the vforked child, before exec, on the parent's memory: only
// async-signal-safe calls (the parent has other threads, whose locks may be
// held), no allocation, no return. Whatever fails is written to report as an errno.
[[noreturn]] void BecomeEncoder(pid_t parent, int input, int output, int report,
                                char* const* argv) {
    // Die with Quillon, even when it is killed without a chance to stop us.
    // The signal is tied to the thread that forked: the window's thread,
    // which lives as long as the program does.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) FailInChild(report, errno);
    // The parent may have gone before the request was made; then no signal
    // will ever come, and the encoder would run on as an orphan.
    if (::getppid() != parent) ::_exit(127);

    // Ignored signals (SIGPIPE in many hosts) would stay ignored in the
    // encoder, and caught ones would point at code that exec replaces: every
    // signal goes back to its default.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigemptyset(&byDefault.sa_mask);
    for (int number = 1; number <= kLastSignal; ++number) {
        if (number != SIGKILL && number != SIGSTOP) ::sigaction(number, &byDefault, nullptr);
    }

    // The child gets input as 0, output as 1 and 2, and nothing else: the
    // program may hold descriptors without close-on-exec (Qt's, a test
    // runner's). The ends were lifted above 2, so each dup2 makes a fresh
    // descriptor without close-on-exec.
    if (::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
        ::dup2(output, STDERR_FILENO) < 0) {
        FailInChild(report, errno);
    }
    // Everything from 3 up is closed, but the report pipe, which is
    // close-on-exec and so tells the parent by its end that exec succeeded.
    const auto kept = static_cast<unsigned>(report);
    if ((kept > STDERR_FILENO + 1 && ::close_range(STDERR_FILENO + 1, kept - 1, 0) != 0) ||
        ::close_range(kept + 1, ~0U, 0) != 0) {
        if (errno != ENOSYS) FailInChild(report, errno);
        // A kernel older than close_range (5.9): one by one, up to a bound
        // far above what the program opens.
        for (int fd = STDERR_FILENO + 1; fd < kOldKernelDescriptorBound; ++fd) {
            if (fd != report) ::close(fd);
        }
    }

    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(argv[0], argv, environ);  // no search, no shell
    FailInChild(report, errno);
}

// Blocks every signal of this thread while it lives: the forked child must
// not run one of the program's handlers before it has reset them.
class AllSignalsBlocked {
public:
    AllSignalsBlocked() {
        sigset_t all;
        ::sigfillset(&all);
        blocked_ = ::pthread_sigmask(SIG_SETMASK, &all, &saved_) == 0;
    }
    ~AllSignalsBlocked() {
        if (blocked_) ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

private:
    sigset_t saved_;
    bool blocked_ = false;
};

// Reads the child's report: its errno when it could not become the encoder,
// 0 when exec succeeded (the pipe closed without a word).
int ReadReport(int report) {
    int error = 0;
    std::size_t got = 0;
    while (got < sizeof error) {
        const ssize_t part =
            ::read(report, reinterpret_cast<char*>(&error) + got, sizeof error - got);
        if (part < 0 && errno == EINTR) continue;
        if (part <= 0) break;
        got += static_cast<std::size_t>(part);
    }
    if (got == 0) return 0;
    return got == sizeof error && error != 0 ? error : EIO;
}

std::optional<ExitStatus> DecodeWaitStatus(int status) {
    if (WIFEXITED(status)) return ExitStatus{true, WEXITSTATUS(status)};
    if (WIFSIGNALED(status)) return ExitStatus{false, WTERMSIG(status)};
    return std::nullopt;
}

// Waits for the child (blocking or not); nothing while it still runs.
std::optional<ChildEnd> Reap(pid_t pid, int options) {
    int waitStatus = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(pid, &waitStatus, options);
    } while (result < 0 && errno == EINTR);
    if (result == 0) return std::nullopt;
    if (result != pid) return ChildEnd{};  // a failed query: ended, status lost
    return ChildEnd{DecodeWaitStatus(waitStatus)};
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

void SendKill(pid_t pid, int pidFd) {
#ifdef SYS_pidfd_send_signal
    // Through the pidfd the signal cannot reach another process that was
    // given a recycled number.
    if (pidFd >= 0) {
        ::syscall(SYS_pidfd_send_signal, pidFd, SIGKILL, nullptr, 0U);
        return;
    }
#else
    (void)pidFd;
#endif
    ::kill(pid, SIGKILL);
}

}  // namespace

struct ChildProcess {
    pid_t pid = -1;
    Fd outputRead;  // the child's stdout and stderr come out here
    Fd inputWrite;  // kept open and never written, so the child never sees end of input
    Fd pidFd;       // -1 when the system gives none
};

void ChildCloser::operator()(ChildProcess* child) const noexcept {
    std::default_delete<ChildProcess>()(child);
}

ChildPtr SpawnChild(const std::vector<std::string>& arguments, const std::string& commandLine,
                    std::string& error) {
    (void)commandLine;  // the argument vector is what runs here; no shell, no parsing
    KeepEndedChildrenForWaiting();

    // Everything the child needs is made here: it may not allocate.
    std::vector<std::string> argumentCopies = arguments;  // exec takes char*
    std::vector<char*> argv;
    argv.reserve(argumentCopies.size() + 1);
    for (std::string& argument : argumentCopies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    auto child = std::make_unique<ChildProcess>();
    Fd outputWrite, inputRead;  // the child's ends: closed here once it has its copies
    Fd reportRead, reportWrite;
    if (!MakePipe(child->outputRead, outputWrite) || !MakePipe(inputRead, child->inputWrite) ||
        !MakePipe(reportRead, reportWrite)) {
        error = OsErrorText(errno);
        return nullptr;
    }

    const pid_t parent = ::getpid();
    int forkError = 0;
    {
        const AllSignalsBlocked quiet;
        // vfork: the child borrows this process's memory until exec instead of
        // copying its page tables, which for a GUI program costs several
        // milliseconds a job. It only calls what BecomeEncoder calls, and
        // this thread waits until it has exec'd or ended.
        child->pid = ::vfork();
        if (child->pid == 0) {
            BecomeEncoder(parent, inputRead.Get(), outputWrite.Get(), reportWrite.Get(),
                          argv.data());
        }
        forkError = errno;
    }
    if (child->pid < 0) {
        error = OsErrorText(forkError);
        return nullptr;
    }
    reportWrite.Reset();
    outputWrite.Reset();
    inputRead.Reset();

    if (const int failed = ReadReport(reportRead.Get()); failed != 0) {
        Reap(child->pid, 0);  // it has exited already, or is about to
        error = OsErrorText(failed);
        return nullptr;
    }

    // Reads only ever take what FIONREAD reports; non-blocking on top of that
    // makes sure a miscount can never stall the window's thread.
    const int flags = ::fcntl(child->outputRead.Get(), F_GETFL);
    if (flags >= 0) ::fcntl(child->outputRead.Get(), F_SETFL, flags | O_NONBLOCK);
    child->pidFd.Reset(OpenPidFd(child->pid));
    return ChildPtr(child.release());
}

std::optional<ChildEnd> PollEnd(ChildProcess& child) {
    return Reap(child.pid, WNOHANG);
}

std::optional<ChildEnd> KillAndWait(ChildProcess& child) {
    SendKill(child.pid, child.pidFd.Get());  // a failure is ignored: the wait still settles it
    return Reap(child.pid, 0);
}

std::size_t BytesWaiting(ChildProcess& child) {
    int waiting = 0;
    if (::ioctl(child.outputRead.Get(), FIONREAD, &waiting) != 0 || waiting <= 0) return 0;
    return static_cast<std::size_t>(waiting);
}

std::size_t ReadOutput(ChildProcess& child, char* buffer, std::size_t size) {
    ssize_t got = 0;
    do {
        got = ::read(child.outputRead.Get(), buffer, size);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

std::intptr_t ExitHandle(const ChildProcess& child) {
    return child.pidFd.Get();
}

}  // namespace quillon::detail
