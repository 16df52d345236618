#pragma once

// Runs a program in a pseudo-terminal, as a user at a terminal does: its
// standard output and standard error are the same terminal, of a width the
// test chooses. The test reads what reached the terminal as it comes, and
// what the terminal shows at the end (ScreenLines).

#include <string>
#include <vector>

namespace quillon::test {

struct TerminalOptions {
    std::vector<std::string> arguments;  // without the program
    std::string workingFolder;
    std::string searchPath;  // PATH
    std::string term;        // TERM; empty: unset
    int columns = 80;
};

struct TerminalResult {
    bool exitedNormally = false;
    int code = -1;           // exit status, or the signal's number
    std::string transcript;  // every byte that reached the terminal
};

class TerminalChild {
public:
    TerminalChild() = default;
    ~TerminalChild();  // a child still running is killed and waited for
    TerminalChild(const TerminalChild&) = delete;
    TerminalChild& operator=(const TerminalChild&) = delete;

    bool Start(const std::string& program, const TerminalOptions& options);
    const std::string& StartError() const { return error_; }
    // Reads until the terminal has got text (true), or the child has ended
    // or the patience ran out without it (false).
    bool WaitForText(const std::string& text);
    const std::string& TranscriptSoFar() const { return transcript_; }
    // Reads until the child has ended and let go of the terminal.
    TerminalResult Wait();

private:
    // Reads what is there within timeoutMs; false once the terminal has no
    // writer any more.
    bool ReadSome(int timeoutMs);

    long pid_ = -1;
    int master_ = -1;
    std::string transcript_;
    std::string error_;
};

// What a terminal of that width shows once it has got transcript: the lines
// of its screen (scrolled back ones included), trailing blanks dropped.
// Carriage return, line feed, backspace and ESC [K (erase to the end of the
// line) act as on a terminal; a line that is full wraps. Any other escape
// sequence shows as "<ESC>" followed by its bytes, so that a test sees it.
std::vector<std::string> ScreenLines(const std::string& transcript, int columns);

}  // namespace quillon::test
