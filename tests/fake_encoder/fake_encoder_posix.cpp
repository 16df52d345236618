/*
 * Carries out the scripted encoder's output, waiting and ending with direct POSIX calls, so no
 * stdio buffer holds back what goes to the standard streams. The functions share no state and need
 * no order of calls. Reads and writes resume after an interrupting signal; other errors end them
 * without a report to the caller.
 */
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "fake_encoder_platform.h"

namespace fake {

std::vector<std::string> Arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void WriteAll(Stream stream, const std::string& bytes) {
    const int fd = stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A call may take only part: of 10 bytes with 4 taken, done becomes 4 and the next call
        // offers the other 6.
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

void ReadInputToEnd() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
    }
}

void Hang() {
    for (;;) ::pause();
}

void EndBySignal(int number) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigemptyset(&byDefault.sa_mask);
    ::sigaction(number, &byDefault, nullptr);
    // A blocked signal would only stay pending, so raise would return and the exit below would
    // replace the death by signal.
    sigset_t only;
    ::sigemptyset(&only);
    ::sigaddset(&only, number);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(number);
    // A signal whose default is not to end the process: end the shell's way.
    ::_exit(128 + number);
}

bool ListDescriptors(const std::string& file) {
    std::vector<int> open;
    if (DIR* folder = ::opendir("/proc/self/fd")) {
        // The listing includes the descriptor that opendir itself opened, which must not be
        // reported.
        const int own = ::dirfd(folder);
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
                continue;
            }
            const int fd = std::atoi(name.c_str());
            if (fd != own) open.push_back(fd);
        }
        ::closedir(folder);
    }
    std::sort(open.begin(), open.end());  // readdir's order is not promised
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const int fd : open) out << fd << '\n';
    return true;
}

long long ProcessId() {
    return ::getpid();
}

}  // namespace fake
