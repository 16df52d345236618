#include "process_test_support.h"

#include <sys/wait.h>

#include <cerrno>
#include <filesystem>

#include "fake_encoder.h"
#include "polling.h"

namespace quillon::test {

std::vector<std::string> FakeEncoderArguments(const std::string& input, const std::string& output) {
    return {FakeEncoderPath(), "-y", "-i", input, "-qscale", "0", output};
}

std::string DisplayLine(const std::vector<std::string>& arguments) {
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += ' ';
        line += '"' + argument + '"';
    }
    return line;
}

bool Launch(EncoderProcess& process, const std::vector<std::string>& arguments) {
    return process.Launch(arguments, DisplayLine(arguments));
}

bool WaitForEnd(EncoderProcess& process) {
    return PollUntil([&] { return process.HasEnded(); });
}

std::string ReadUntilEnd(EncoderProcess& process) {
    std::string text;
    const bool ended = PollUntil([&] {
        text += process.ReadPipeText();
        return process.HasEnded();
    });
    if (ended) text += process.ReadPipeText();
    return text;
}

int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

bool NoChildLeft() {
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

std::string FakeJobs::WriteScript(const std::string& script) {
    return dir_.Write("job-" + std::to_string(++jobs_) + ".avi", script);
}

bool FakeJobs::Start(EncoderProcess& process, const std::string& script) {
    return StartOn(process, WriteScript(script));
}

bool FakeJobs::StartOn(EncoderProcess& process, const std::string& input) {
    return Launch(process, FakeEncoderArguments(input, OutputPath()));
}

}  // namespace quillon::test
