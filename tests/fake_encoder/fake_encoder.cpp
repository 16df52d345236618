// A scripted stand-in for FFmpeg, run by the tests as a real child process.
// The script language is described in tests/support/fake_encoder.h.
//
// Every write goes straight to the platform's unbuffered write, so that each
// scripted piece reaches the pipe at the moment the script says, not when a
// stdio buffer fills. Paths and arguments are UTF-8 on every platform.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fake_encoder_platform.h"

namespace {

using fake::Stream;
using fake::WriteAll;

// What it says of itself when asked for -version (kFakeEncoderVersion in
// tests/support/fake_encoder.h).
constexpr const char* kFakeVersion = "0.0-fake";

// A UTF-8 path as the platform's own (wide on Windows).
std::filesystem::path PathOf(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(PathOf(path), error)) {
        return std::nullopt;  // a folder opens too
    }
    std::ifstream in(PathOf(path), std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// \n \r \t \0 \\ \xHH; any other backslash stays as written.
std::string Unescape(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char next = text[i + 1];
        switch (next) {
            case 'n':
                bytes += '\n';
                ++i;
                break;
            case 'r':
                bytes += '\r';
                ++i;
                break;
            case 't':
                bytes += '\t';
                ++i;
                break;
            case '0':
                bytes += '\0';
                ++i;
                break;
            case '\\':
                bytes += '\\';
                ++i;
                break;
            case 'x': {
                const int high = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
                const int low = i + 3 < text.size() ? HexDigit(text[i + 3]) : -1;
                if (high >= 0 && low >= 0) {
                    bytes += static_cast<char>(high * 16 + low);
                    i += 3;
                } else {
                    bytes += '\\';
                }
                break;
            }
            default:
                bytes += '\\';
                break;
        }
    }
    return bytes;
}

long long Number(const std::string& text) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : value;
}

std::size_t Count(const std::string& text) {
    const long long value = Number(text);
    return value > 0 ? static_cast<std::size_t>(value) : 0;
}

// The run number on this input: INPUT.count holds how many runs came before.
int NextRunNumber(const std::string& input) {
    const std::string counter = input + ".count";
    long long before = 0;
    if (const auto text = ReadWholeFile(counter)) before = Number(*text);
    const int run = static_cast<int>(before) + 1;
    std::ofstream out(PathOf(counter), std::ios::binary | std::ios::trunc);
    out << run << '\n';
    return run;
}

void Sleep(long long milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void AppendArguments(const std::string& file, const std::vector<std::string>& arguments) {
    std::ofstream out(PathOf(file), std::ios::binary | std::ios::app);
    for (std::size_t i = 1; i < arguments.size(); ++i) out << arguments[i] << '\n';
}

void WriteProcessId(const std::string& file) {
    // Written whole under another name first, so a reader never sees half.
    const std::string partial = file + ".partial";
    {
        std::ofstream out(PathOf(partial), std::ios::binary | std::ios::trunc);
        out << fake::ProcessId() << '\n';
    }
    std::error_code error;
    std::filesystem::rename(PathOf(partial), PathOf(file), error);
}

// Polls for the file every few milliseconds; after 30 seconds it goes on
// anyway, so that a test that never makes the file fails instead of hanging.
void WaitForFile(const std::string& path) {
    constexpr long long kPollMs = 5;
    constexpr long long kGiveUpMs = 30000;
    for (long long waited = 0; waited < kGiveUpMs; waited += kPollMs) {
        std::error_code error;
        if (std::filesystem::exists(PathOf(path), error)) return;
        Sleep(kPollMs);
    }
}

void WriteOutputFile(const std::string& output, std::size_t size) {
    std::ofstream out(PathOf(output), std::ios::binary | std::ios::trunc);
    out << std::string(size, 'v');
}

// A line without its "@K " prefix, or nothing when it belongs to another run.
std::optional<std::string> ForThisRun(const std::string& line, int run) {
    if (line.empty() || line[0] != '@') return line;
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) return std::nullopt;
    if (Number(line.substr(1, space - 1)) != run) return std::nullopt;
    return line.substr(space + 1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = fake::Arguments(argc, argv);
    // Asked who it is (the About box): it says so as FFmpeg does.
    for (const std::string& argument : arguments) {
        if (argument == "-version") {
            WriteAll(Stream::Output, std::string("ffmpeg version ") + kFakeVersion +
                                         " Copyright (c) the tests\nbuilt for the tests\n");
            return 0;
        }
    }
    std::string input;
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-i") input = arguments[i + 1];
    }
    const std::string output = arguments.size() > 1 ? arguments.back() : std::string();

    const std::optional<std::string> script = input.empty() ? std::nullopt : ReadWholeFile(input);
    if (!script) {
        WriteAll(Stream::Error, input + ": No such file or directory\n");
        return 1;
    }
    const int run = NextRunNumber(input);

    std::istringstream lines(*script);
    std::string raw;
    while (std::getline(lines, raw)) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::optional<std::string> line = ForThisRun(raw, run);
        if (!line) continue;
        const std::size_t start = line->find_first_not_of(" \t");
        if (start == std::string::npos || (*line)[start] == '#') continue;

        const std::size_t space = line->find(' ', start);
        const std::string command = line->substr(start, space - start);
        const std::string argument = space == std::string::npos ? "" : line->substr(space + 1);

        if (command == "print") {
            WriteAll(Stream::Error, Unescape(argument));
        } else if (command == "stdout") {
            WriteAll(Stream::Output, Unescape(argument));
        } else if (command == "fill") {
            std::istringstream parts(argument);
            std::string count, character;
            parts >> count >> character;
            const std::string unescaped = Unescape(character);
            WriteAll(Stream::Error,
                     std::string(Count(count), unescaped.empty() ? 'x' : unescaped[0]));
        } else if (command == "sleep") {
            Sleep(Number(argument));
        } else if (command == "output") {
            WriteOutputFile(output, Count(argument));
        } else if (command == "exit") {
            return static_cast<int>(Number(argument));
        } else if (command == "signal") {
            fake::EndBySignal(static_cast<int>(Number(argument)));
        } else if (command == "hang") {
            fake::Hang();
        } else if (command == "args") {
            AppendArguments(argument, arguments);
        } else if (command == "pid") {
            WriteProcessId(argument);
        } else if (command == "fds" && fake::ListDescriptors(argument)) {
        } else if (command == "wait-stdin") {
            fake::ReadInputToEnd();
        } else if (command == "wait-file") {
            WaitForFile(argument);
        } else {
            // A typing error in a test's script must not pass unnoticed.
            WriteAll(Stream::Error, "fake_encoder: unknown command: " + command + "\n");
            return 2;
        }
    }
    return 0;
}
