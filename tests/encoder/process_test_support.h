#pragma once

// Helpers shared by the tests that run real child processes.

#include <string>
#include <vector>

#include "encoder_process.h"
#include "polling.h"
#include "temp_dir.h"

namespace quillon::test {

// The encoder's argument vector for the fake encoder on INPUT, writing OUTPUT.
std::vector<std::string> FakeEncoderArguments(const std::string& input, const std::string& output);

// The arguments as one display line (what the window shows; unused on POSIX).
std::string DisplayLine(const std::vector<std::string>& arguments);

bool Launch(EncoderProcess& process, const std::vector<std::string>& arguments);

// Polls HasEnded() until it answers true; false if that takes unreasonably
// long (a broken end detection then fails instead of hanging).
bool WaitForEnd(EncoderProcess& process);

// Drains the pipe by polling until the child has ended, then reads the rest.
std::string ReadUntilEnd(EncoderProcess& process);

// Number of descriptors this process has open.
int OpenDescriptorCount();

// True when this process has no child at all, running or unreaped.
bool NoChildLeft();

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
