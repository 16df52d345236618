#pragma once

// The fake encoder: a small program built with the tests that stands in for
// FFmpeg as a real child process. It takes the encoder's command line
//   fake_encoder -y [source options] -i INPUT [-aspect R] -qscale 0 OUTPUT
// and follows a script read from INPUT, one command a line:
//
//   print TEXT      write TEXT to standard error (escapes: \n \r \t \0 \\ \xHH; no newline added)
//   stdout TEXT     the same on standard output
//   fill N C        write N bytes of the character C to standard error
//   sleep MS        pause for MS milliseconds
//   output N        create (truncate) OUTPUT and write N bytes into it; "output 0" leaves it empty
//   exit CODE       end now with this exit status
//   signal N        end now by raising signal N (e.g. 9 for SIGKILL); on Windows,
//                   end as TerminateProcess does, with exit code N
//   hang            sleep until killed
//   args FILE       append the arguments it got (argv[1..], one a line) to FILE
//   pid FILE        write its process id (and a newline) to FILE, which appears whole
//   fds FILE        write the numbers of its open descriptors (one a line) to FILE
//                   (POSIX only: on Windows an unknown command)
//   wait-stdin      read standard input until its end, then go on
//   wait-file PATH  wait until a file exists at PATH (polled, for 30 s at most), then go on
//
// Given "-version" anywhere, it writes "ffmpeg version 0.0-fake Copyright ..."
// to standard output and ends with status 0, as FFmpeg tells its version.
//
// A line may start with "@K " to run only in the K-th run on this INPUT
// (counted in the file INPUT.count, which the fake encoder keeps). Blank lines
// and lines starting with "#" are ignored. Without "exit", it ends with status 0.
// Arguments, paths and text are UTF-8 on every platform.

#include <filesystem>
#include <string>

namespace quillon::test {

// The version the fake encoder gives for -version.
inline constexpr const char* kFakeEncoderVersion = "0.0-fake";

// Absolute path of the fake encoder program.
inline std::string FakeEncoderPath() {
    // In the platform's separators: the engine splits paths by its own rules.
    const std::u8string path =
        std::filesystem::path(QUILLON_FAKE_ENCODER).make_preferred().u8string();
    return std::string(path.begin(), path.end());
}

}  // namespace quillon::test
