#pragma once

// Helpers shared by the tests that run real child processes.

#include <cstdint>
#include <string>
#include <vector>

#include "encoder_process.h"
#include "polling.h"
#include "temp_dir.h"

namespace quillon::test {

// The platform the tests run on, for tables with a column per platform.
#ifdef _WIN32
inline constexpr bool kOnWindows = true;
#else
inline constexpr bool kOnWindows = false;
#endif

template <typename T>
T PerPlatform(T posix, T windows) {
    return kOnWindows ? windows : posix;
}

// The status of a child ended by Terminate(): killed by SIGKILL on POSIX;
// on Windows, TerminateProcess with the body's failure code 1.
inline ExitStatus TerminatedStatus() {
    return PerPlatform(ExitStatus{false, 9}, ExitStatus{false, 1});
}

// The encoder's argument vector for the fake encoder on INPUT, writing OUTPUT.
std::vector<std::string> FakeEncoderArguments(const std::string& input, const std::string& output);

// The arguments as one command line, quoted so that Windows splits it back
// into the same arguments (what runs there; unused on POSIX).
std::string DisplayLine(const std::vector<std::string>& arguments);

bool Launch(EncoderProcess& process, const std::vector<std::string>& arguments);

// Polls HasEnded() until it answers true; false if that takes unreasonably
// long (a broken end detection then fails instead of hanging).
bool WaitForEnd(EncoderProcess& process);

// Drains the pipe by polling until the child has ended, then reads the rest.
std::string ReadUntilEnd(EncoderProcess& process);

// Number of descriptors (handles on Windows) this process has open.
int OpenDescriptorCount();

// True when this process has no child at all, running or unreaped (on
// Windows: no live process started by this one).
bool NoChildLeft();

// A pipe whose write end this process holds as inheritable, as a host program
// may hold one: a child that inherited it keeps the pipe open after this
// process has closed its own end.
class InheritablePipe {
public:
    InheritablePipe();
    ~InheritablePipe();
    InheritablePipe(const InheritablePipe&) = delete;
    InheritablePipe& operator=(const InheritablePipe&) = delete;

    bool Valid() const;
    // Closes this process's write end.
    void CloseWriteEnd();
    // Whether any write end is still open anywhere (asked without waiting).
    bool WriterLeft() const;

private:
    std::intptr_t read_ = -1;
    std::intptr_t write_ = -1;
};

// A test folder with a fake encoder job in it: each Start writes the script
// as a new input file and launches the fake encoder on it.
class FakeJobs {
public:
    // Writes the script as a fresh input; returns its path.
    std::string WriteScript(const std::string& script);
    bool Start(EncoderProcess& process, const std::string& script);
    bool StartOn(EncoderProcess& process, const std::string& input);

    const TempDir& Dir() const { return dir_; }
    std::string OutputPath() const { return dir_.File("out.wmv"); }

private:
    TempDir dir_;
    int jobs_ = 0;
};

}  // namespace quillon::test
