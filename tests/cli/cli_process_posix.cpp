// Child processes for the command-line tests on POSIX: posix_spawn with
// pipes for the three standard streams, read by threads.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "cli_process.h"

// Starts a program with its three standard streams on pipes and gathers what it prints. Start
// spawns it and sets two reader threads and one writer thread going, so that a full pipe does not
// leave both sides waiting for each other. Wait joins the writer, reaps the process, joins the
// readers and stores the result, and the destructor ends on the same path. The threads and the
// caller share one Impl, whose mutex guards the collected texts while the readers run.
extern char** environ;

namespace quillon::test {

struct Child::Impl {
    pid_t pid = -1;
    // Our writing end of the child's standard input. It belongs to the writer thread until Wait
    // has joined that thread.
    int input = -1;
    std::thread writer;
    std::thread readers[2];
    mutable std::mutex mutex;
    std::string texts[2];  // standard output, standard error
    std::string error;
    // Set once waitpid has collected the child. The system may then give the pid to another
    // process, so no signal may go to it any more.
    bool reaped = false;
    ChildResult result;
};

namespace {

// The -1 left behind makes a second call harmless: Wait calls this even when the writer thread has
// already closed the descriptor.
void CloseIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

void Drain(Child::Impl& impl, int fd, int which) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Zero comes only when every copy of the writing end is closed, so a grandchild that keeps
        // the stream open keeps this loop running after the child has exited.
        if (got <= 0) break;
        const std::lock_guard<std::mutex> lock(impl.mutex);
        impl.texts[which].append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
}

}  // namespace

Child::Child() : impl_(std::make_unique<Impl>()) {}

Child::~Child() {
    // The kill has to come first, or Wait would block for as long as the child cares to run.
    if (impl_->pid > 0 && !impl_->reaped) ::kill(impl_->pid, SIGKILL);
    Wait();
}

bool Child::Start(const std::string& program, const ChildOptions& options) {
    int in[2], out[2], err[2];
    // Close-on-exec keeps our ends out of the child. If it inherited in[1], it would hold its own
    // input open and never see the end. The copies that dup2 makes below do not carry the flag, so
    // they survive the exec.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 ||
        ::pipe2(err, O_CLOEXEC) != 0) {
        impl_->error = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    if (!options.workingFolder.empty()) {
        ::posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    }
    // The child starts with default signal handling and none blocked,
    // whatever this test program has set.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t all, none;
    ::sigfillset(&all);
    ::sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> strings = {program};
    strings.insert(strings.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    // argv points into these strings, so the vector must not change between here and the spawn;
    // envp depends on environment in the same way.
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The old PATH is dropped, not merely followed by the new one, because with two entries it
        // is up to the reader which one counts.
        if (options.searchPath && std::strncmp(*entry, "PATH=", 5) == 0) continue;
        environment.emplace_back(*entry);
    }
    if (options.searchPath) environment.push_back("PATH=" + *options.searchPath);
    std::vector<char*> envp;
    for (std::string& s : environment) envp.push_back(s.data());
    envp.push_back(nullptr);

    const int spawned = ::posix_spawn(&impl_->pid, program.c_str(), &actions, &attributes,
                                      argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // posix_spawn returns the error number itself, and the pid is unspecified after a failure. The
    // -1 makes Wait, Signal and the destructor treat the child as never started.
    if (spawned != 0) {
        impl_->error = std::strerror(spawned);
        impl_->pid = -1;
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        return false;
    }
    impl_->input = in[1];
    impl_->readers[0] = std::thread(Drain, std::ref(*impl_), out[0], 0);
    impl_->readers[1] = std::thread(Drain, std::ref(*impl_), err[0], 1);
    // The text is copied into the thread, since the caller's options may be gone before it is all
    // written. The bare Impl pointer holds because the destructor joins this thread through Wait.
    impl_->writer =
        std::thread([impl = impl_.get(), text = options.input, close = options.closeInput] {
            // SIGPIPE would end the test program: a child that stops reading
            // early shows as a short write instead.
            sigset_t pipe;
            ::sigemptyset(&pipe);
            ::sigaddset(&pipe, SIGPIPE);
            ::pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            std::size_t done = 0;
            while (done < text.size()) {
                const ssize_t written =
                    ::write(impl->input, text.data() + done, text.size() - done);
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) break;
                done += static_cast<std::size_t>(written);
            }
            if (close) CloseIfOpen(impl->input);
        });
    return true;
}

const std::string& Child::StartError() const {
    return impl_->error;
}

std::string Child::OutputSoFar() const {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->texts[0];
}

long Child::Pid() const {
    return impl_->pid;
}

bool Child::Signal(int number) {
    // The test for a positive pid matters: kill with -1 would signal every process this user may
    // reach.
    return impl_->pid > 0 && !impl_->reaped && ::kill(impl_->pid, number) == 0;
}

ChildResult Child::Wait() {
    if (impl_->pid <= 0) {
        impl_->result.error = impl_->error;
        return impl_->result;
    }
    if (impl_->reaped) return impl_->result;
    // The writer is joined before the descriptor is closed, so the close cannot happen under a
    // running write. With closeInput false, this close is what gives the child its end of input.
    if (impl_->writer.joinable()) impl_->writer.join();
    CloseIfOpen(impl_->input);
    int status = 0;
    while (::waitpid(impl_->pid, &status, 0) < 0 && errno == EINTR) {
    }
    impl_->reaped = true;
    // Once the readers are joined the texts are complete, and they can be read below without the
    // lock.
    for (std::thread& reader : impl_->readers) {
        if (reader.joinable()) reader.join();
    }
    ChildResult& result = impl_->result;
    result.started = true;
    result.exitedNormally = WIFEXITED(status);
    // A child that exits with 9 and one killed by SIGKILL both give 9 here; exitedNormally tells
    // them apart.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
    result.output = impl_->texts[0];
    result.errorText = impl_->texts[1];
    return result;
}

ChildResult RunChild(const std::string& program, const ChildOptions& options) {
    Child child;
    if (!child.Start(program, options)) {
        ChildResult failed;
        failed.error = child.StartError();
        return failed;
    }
    return child.Wait();
}

}  // namespace quillon::test
