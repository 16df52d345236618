/*
 * Turns errno values into log text through the system category, with each entry point ending in
 * OsErrorText(int).
 */
#include <cerrno>

#include "os_error.h"

namespace quillon {

std::string OsErrorText(int code) {
    return std::system_category().message(code) + " (errno " + std::to_string(code) + ")";
}

std::string LastOsErrorText() {
    return OsErrorText(errno);
}

std::string OsErrorText(const std::error_code& error) {
    return OsErrorText(error.value());
}

}  // namespace quillon
