// The encoder's child process on POSIX (Linux): posix_spawn, pipes, waitpid,
// pidfd.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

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

// The attributes and file actions of one spawn, destroyed with it.
class SpawnPlan {
public:
    SpawnPlan()
        : hasAttributes_(::posix_spawnattr_init(&attributes_) == 0),
          hasActions_(::posix_spawn_file_actions_init(&actions_) == 0) {}
    ~SpawnPlan() {
        if (hasAttributes_) ::posix_spawnattr_destroy(&attributes_);
        if (hasActions_) ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnPlan(const SpawnPlan&) = delete;
    SpawnPlan& operator=(const SpawnPlan&) = delete;

    // The child gets input as 0, output as 1 and 2, and nothing else: the
    // program may hold descriptors without close-on-exec (Qt's, a test
    // runner's). Ignored signals (SIGPIPE in many hosts) would stay ignored in
    // the encoder, so every signal goes back to its default, none blocked.
    bool Prepare(int input, int output) {
        if (!hasAttributes_ || !hasActions_) return false;
        sigset_t all, none;
        ::sigfillset(&all);
        ::sigemptyset(&none);
        const auto flags = static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        // The ends were lifted above 2, so each dup2 makes a fresh descriptor
        // without close-on-exec; closing from 3 takes every other one.
        return ::posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
               ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               ::posix_spawnattr_setflags(&attributes_, flags) == 0 &&
               ::posix_spawn_file_actions_adddup2(&actions_, input, STDIN_FILENO) == 0 &&
               ::posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO) == 0 &&
               ::posix_spawn_file_actions_adddup2(&actions_, output, STDERR_FILENO) == 0 &&
               ::posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1) == 0;
    }

    // glibc's posix_spawn waits until the exec has happened, so a program
    // that cannot be run comes back as an error here (its child reaped).
    bool Spawn(pid_t& pid, char* const* argv) const {
        return ::posix_spawn(&pid, argv[0], &actions_, &attributes_, argv, environ) == 0;
    }

private:
    posix_spawnattr_t attributes_;
    posix_spawn_file_actions_t actions_;
    bool hasAttributes_;
    bool hasActions_;
};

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

ChildPtr SpawnChild(const std::vector<std::string>& arguments, const std::string& commandLine) {
    (void)commandLine;  // the argument vector is what runs here; no shell, no parsing
    KeepEndedChildrenForWaiting();

    std::vector<std::string> argumentCopies = arguments;  // posix_spawn takes char*
    std::vector<char*> argv;
    argv.reserve(argumentCopies.size() + 1);
    for (std::string& argument : argumentCopies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    auto child = std::make_unique<ChildProcess>();
    Fd outputWrite, inputRead;  // the child's ends: closed here once it has its copies
    SpawnPlan plan;
    if (!MakePipe(child->outputRead, outputWrite) || !MakePipe(inputRead, child->inputWrite) ||
        !plan.Prepare(inputRead.Get(), outputWrite.Get()) || !plan.Spawn(child->pid, argv.data())) {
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
