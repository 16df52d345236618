#pragma once

// Runs a program (quillon-cli, FFmpeg, a shell) as a real child process for
// the command-line tests: its arguments, standard input, working folder and
// PATH given, its standard output and standard error taken apart.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillon::test {

struct ChildOptions {
    std::vector<std::string> arguments;     // without the program
    std::string input;                      // written to standard input
    bool closeInput = true;                 // then the end; otherwise it stays open until Wait
    std::string workingFolder;              // empty: this process's
    std::optional<std::string> searchPath;  // PATH for the child; unset: as this process's
};

struct ChildResult {
    bool started = false;
    std::string error;  // why it did not start
    bool exitedNormally = false;
    int code = -1;          // exit status, or the signal's number
    std::string output;     // standard output
    std::string errorText;  // standard error
};

class Child {
public:
    Child();
    ~Child();  // a child still running is killed and waited for
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Start(const std::string& program, const ChildOptions& options);
    const std::string& StartError() const;
    // The text each stream has given so far (they are read all along).
    std::string OutputSoFar() const;
    // The child's process id (-1 before a start).
    long Pid() const;
    // Sends a signal (POSIX only: false elsewhere).
    bool Signal(int number);
    // Closes standard input if it was left open, then waits for the end and
    // both streams' ends.
    ChildResult Wait();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Start and Wait in one.
ChildResult RunChild(const std::string& program, const ChildOptions& options);

}  // namespace quillon::test
