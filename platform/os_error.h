#pragma once

// The operating system's reason for a failed call, as words a person reads
// in a log or a row: "Permission denied (errno 13)" on POSIX, the system's
// message text with its number on Windows ("Access is denied. (error 5)").
// One formatter per platform, so that every failure reads the same way.

#include <string>
#include <system_error>

namespace quillon {

// The text of an error number of this platform (errno, or a Windows error code).
std::string OsErrorText(int code);

// The text of the calling thread's last error (errno, or GetLastError()).
std::string LastOsErrorText();

// The text of an error a standard library call reported.
std::string OsErrorText(const std::error_code& error);

}  // namespace quillon
