#pragma once

// What the fake encoder needs from its platform: its arguments as UTF-8,
// unbuffered writes to its standard streams, and the few ways to end or wait.
// Bodies in fake_encoder_posix.cpp and fake_encoder_win32.cpp.

#include <string>
#include <vector>

namespace fake {

enum class Stream { Output, Error };

// argv[0..] as UTF-8 (on Windows taken from the wide command line).
std::vector<std::string> Arguments(int argc, char** argv);

// Writes every byte at once, unbuffered and untranslated, so each scripted
// piece reaches the pipe at the moment the script says.
void WriteAll(Stream stream, const std::string& bytes);

// Reads standard input until its end.
void ReadInputToEnd();

// Sleeps until killed.
[[noreturn]] void Hang();

// Ends the process abnormally: by signal N on POSIX; on Windows, the way
// TerminateProcess ends one, with N as its exit code.
[[noreturn]] void EndBySignal(int number);

// Writes the numbers of the open descriptors, one a line, to file. False
// where the platform has no such list (Windows).
bool ListDescriptors(const std::string& file);

long long ProcessId();

}  // namespace fake
