/*
 * Runs a child program on a pseudo-terminal, gathers the bytes it writes, and separately works out
 * what a screen of a given width shows for them. Start forks the child; WaitForText and Wait both
 * drain the terminal through ReadSome into one growing transcript. Wait also reaps the child, so
 * it comes last. ScreenLines keeps no state and works on a transcript alone.
 */
#include "terminal_posix.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "polling.h"

namespace quillon::test {

namespace {

// In UTF-8 a byte after a character's first has the top bits 10. Of the middle dot's bytes C2 B7,
// B7 & C0 gives 80, while C2 & C0 gives C0.
bool ContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

TerminalChild::~TerminalChild() {
    // Wait sets pid_ to -1 once the child is reaped, so a number the system may have handed to
    // another process is not signalled here.
    if (pid_ > 0) {
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
        int status = 0;
        ::waitpid(static_cast<pid_t>(pid_), &status, 0);
    }
    if (master_ >= 0) ::close(master_);
}

bool TerminalChild::Start(const std::string& program, const TerminalOptions& options) {
    // Everything the child needs is made before the fork: after it, the
    // child only changes folder and runs the program.
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), options.arguments.begin(), options.arguments.end());
    // These pointers reach into the buffers of strings, so strings must not grow or change between
    // here and execve. The same holds for envp and environment.
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment{"PATH=" + options.searchPath};
    if (!options.term.empty()) environment.push_back("TERM=" + options.term);
    std::vector<char*> envp;
    for (std::string& s : environment) envp.push_back(s.data());
    envp.push_back(nullptr);
    const std::string folder = options.workingFolder.empty() ? "." : options.workingFolder;

    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = 24;
    const pid_t pid = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid < 0) {
        error_ = std::string("forkpty: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // _exit skips the exit handlers and buffered output copied from the test process. Wait
        // reports both failures as normal exits: 126 if the folder could not be entered, 127 if
        // execve failed. execve does not search PATH, so program must be a path.
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    pid_ = pid;
    return true;
}

bool TerminalChild::ReadSome(int timeoutMs) {
    struct pollfd ready {
        master_, POLLIN, 0
    };
    const int polled = ::poll(&ready, 1, timeoutMs);
    if (polled < 0) return errno == EINTR;
    if (polled == 0) return true;
    char buffer[4096];
    // A hang-up wakes poll too, so revents is not checked: read hands over what is left and then
    // fails.
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got > 0) {
        transcript_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    // EIO: the last writer let go of the terminal.
    return got < 0 && errno == EINTR;
}

bool TerminalChild::WaitForText(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // The whole transcript is searched each time, so text split between two reads is found, and
    // text that came before the call counts at once.
    while (transcript_.find(text) == std::string::npos) {
        if (master_ < 0 || std::chrono::steady_clock::now() > deadline) return false;
        if (!ReadSome(50)) return transcript_.find(text) != std::string::npos;
    }
    return true;
}

TerminalResult TerminalChild::Wait() {
    TerminalResult result;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    // Reading goes on before waitpid because a child that fills the terminal's buffer would block
    // in its write and never end. The 50 ms slices let the deadline be checked while the child is
    // silent.
    while (master_ >= 0 && std::chrono::steady_clock::now() < deadline && ReadSome(50)) {
    }
    if (pid_ > 0) {
        // Without the kill, waitpid would block on a child still running at the deadline. Such a
        // child is reported with exitedNormally false and code 9.
        if (std::chrono::steady_clock::now() >= deadline) ::kill(static_cast<pid_t>(pid_), SIGKILL);
        int status = 0;
        if (::waitpid(static_cast<pid_t>(pid_), &status, 0) == static_cast<pid_t>(pid_)) {
            result.exitedNormally = WIFEXITED(status);
            result.code = WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status);
        }
        pid_ = -1;
    }
    result.transcript = transcript_;
    return result;
}

std::vector<std::string> ScreenLines(const std::string& transcript, int columns) {
    // Each cell holds one character's bytes.
    std::vector<std::vector<std::string>> screen(1);
    std::size_t row = 0;
    std::size_t column = 0;
    const auto put = [&](const std::string& character) {
        // A full line wraps only when the next character comes. With 3 columns "abc" stays on one
        // row and "abcd" puts d on the next, while a carriage return after "abc" still goes back
        // to the start of the same row.
        if (column == static_cast<std::size_t>(columns)) {
            column = 0;
            ++row;
        }
        if (row == screen.size()) screen.emplace_back();
        std::vector<std::string>& line = screen[row];
        // Cells the cursor passed without writing become blanks: "ab\nc" gives "ab" and "  c",
        // since a line feed alone keeps the column.
        if (line.size() <= column) line.resize(column + 1, " ");
        line[column++] = character;
    };
    for (std::size_t at = 0; at < transcript.size(); ++at) {
        const char c = transcript[at];
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            ++row;
            if (row == screen.size()) screen.emplace_back();
        } else if (c == '\b') {
            if (column > 0) --column;
        } else if (c == '\x1b') {
            if (transcript.compare(at, 3, "\x1b[K") == 0) {
                std::vector<std::string>& line = screen[row];
                if (line.size() > column) line.resize(column);
                // The loop's own step skips the third byte of the sequence.
                at += 2;
            } else {
                for (const char shown : std::string("<ESC>")) put(std::string(1, shown));
            }
        } else if (ContinuationByte(c) && column > 0) {
            // The first byte already took the cell, so the rest of the character joins it and uses
            // no column of its own.
            screen[row][column - 1] += c;
        } else {
            put(std::string(1, c));
        }
    }
    std::vector<std::string> lines;
    for (const std::vector<std::string>& cells : screen) {
        std::string line;
        for (const std::string& cell : cells) line += cell;
        // For a line of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole line
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

}  // namespace quillon::test
