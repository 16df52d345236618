#pragma once

// What quillon-cli needs of its process and console, one body per platform
// (console_io_posix.cpp, console_io_win32.cpp). Texts are UTF-8 everywhere.

#include <string>
#include <string_view>
#include <vector>

namespace quillon::cli {

// The program's arguments, argv[0] included (on Windows from the wide
// command line: the narrow one is in the ANSI code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// This program's own file, where the encoder is looked for first
// (/proc/self/exe, GetModuleFileNameW). Empty, with error set, when unknown.
std::string ExecutablePath(std::string& error);

// The value of PATH ("" when unset): where the encoder is looked for next.
std::string SearchPathVariable();

// Whether standard error is a terminal (a console on Windows), where a line
// that rewrites itself can show the progress.
bool StandardErrorIsTerminal();
// Whether standard output is one: then it may share the screen with that line.
bool StandardOutputIsTerminal();
// Whether the terminal takes "\x1b[K" (erase to the end of the line): not a
// dumb one, nor a console that would print the bytes.
bool TerminalErasesLines();
// The width of standard error's terminal in columns; 0 when unknown.
int TerminalColumns();

struct ReadText {
    bool ok = false;
    std::string text;
    std::string error;  // the system's words when it failed
};

// Everything until the end, as bytes.
ReadText ReadStandardInput();
ReadText ReadWholeFile(const std::string& path);

// Writes every byte at once, unbuffered and untranslated ("\n" stays one
// byte on Windows too; a console gets the text as UTF-16). False when the
// stream is gone (a closed pipe, a closed descriptor): there is no one left
// to tell. A process started without the stream at all (no handle, on
// Windows) writes nothing and is told true: no reader went away.
bool WriteStandardOutput(std::string_view bytes);
bool WriteStandardError(std::string_view bytes);

}  // namespace quillon::cli
