/*
 * Starts fake-encoder children and collects what they write. FakeJobs stores a script in a
 * numbered file, builds the arguments around that path and sends them through Launch, which hands
 * the process both the vector and one quoted line. The waiting helpers then poll that same process
 * until it has ended.
 */
#include "process_test_support.h"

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
        // Quoted as the C runtime splits a command line: backslashes count
        // only before a quote, where each of them is doubled and the quote
        // escaped; before the closing quote they are doubled.
        line += '"';
        // Backslashes are held back until the next character shows whether they need doubling:
        // a\"b comes out as "a\\\"b".
        std::size_t backslashes = 0;
        for (const char c : argument) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            if (c == '"') {
                line.append(backslashes * 2 + 1, '\\');
            } else {
                line.append(backslashes, '\\');
            }
            backslashes = 0;
            line += c;
        }
        line.append(backslashes * 2, '\\');
        line += '"';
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
    // The child may write between the last read and its end, so one more read picks up the rest.
    // After a timeout the text so far is returned.
    if (ended) text += process.ReadPipeText();
    return text;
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
