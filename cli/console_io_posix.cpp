// quillon-cli's process and console on POSIX.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "console_io.h"
#include "os_error.h"

namespace quillon::cli {

namespace {

// Reads fd until its end. A signal that cuts a read short is no end: the
// caller looks at its stop flag once the list is read.
ReadText ReadAll(int fd) {
    ReadText read;
    char buffer[65536];
    for (;;) {
        // A read may bring fewer bytes than the buffer holds, as from a pipe, so only a 0 means
        // the end.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            read.text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            read.ok = true;
            return read;
        } else if (errno != EINTR) {
            // What was read before the failure stays in text, so ok has to be looked at first.
            read.error = LastOsErrorText();
            return read;
        }
    }
}

// Offers the rest again after a partial write. A closed pipe gives false only where SIGPIPE does
// not end the process first.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::string ExecutablePath(std::string& error) {
    std::error_code failure;
    // The overload with an error code reports a failure through it instead of throwing, as on a
    // system without /proc.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        error = OsErrorText(failure);
        return {};
    }
    return path.string();
}

std::string SearchPathVariable() {
    const char* value = std::getenv("PATH");
    // getenv gives null for an unset variable, and a string must not be built from null.
    return value != nullptr ? value : "";
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

bool StandardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

bool TerminalErasesLines() {
    // Without TERM (a bare pseudo-terminal) nothing says it knows escapes.
    const char* term = std::getenv("TERM");
    return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

int TerminalColumns() {
    struct winsize size {};
    // The call fails when standard error is a file or a pipe. A terminal that does not know its
    // size may report 0 columns, which means unknown as well.
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

ReadText ReadStandardInput() {
    return ReadAll(STDIN_FILENO);
}

ReadText ReadWholeFile(const std::string& path) {
    int fd = -1;
    do {
        // O_CLOEXEC keeps the descriptor out of any program executed while the file is open.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return ReadText{false, {}, LastOsErrorText()};
    // ReadAll has turned a failure into words before it returns, so close may change errno without
    // losing the reason.
    ReadText read = ReadAll(fd);
    ::close(fd);
    return read;
}

bool WriteStandardOutput(std::string_view bytes) {
    return WriteAll(STDOUT_FILENO, bytes);
}

bool WriteStandardError(std::string_view bytes) {
    return WriteAll(STDERR_FILENO, bytes);
}

}  // namespace quillon::cli
