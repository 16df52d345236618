#pragma once

// Points the user's state folder (where Quillon keeps its list) at a
// folder of the test's own for as long as the object lives, so that no
// test reads or writes the real user's: XDG_STATE_HOME on POSIX,
// LOCALAPPDATA on Windows.

#include <cstdlib>
#include <optional>
#include <string>

namespace quillon::test {

class StateHome {
public:
    explicit StateHome(const std::string& folder) {
        if (const char* old = std::getenv(kVariable)) before_ = old;
        Set(folder.c_str());
    }
    ~StateHome() { Set(before_ ? before_->c_str() : nullptr); }
    StateHome(const StateHome&) = delete;
    StateHome& operator=(const StateHome&) = delete;

private:
#ifdef _WIN32
    static constexpr const char* kVariable = "LOCALAPPDATA";
    static void Set(const char* value) {
        _putenv_s(kVariable, value ? value : "");
    }
#else
    static constexpr const char* kVariable = "XDG_STATE_HOME";
    static void Set(const char* value) {
        if (value) {
            ::setenv(kVariable, value, 1);
        } else {
            ::unsetenv(kVariable);
        }
    }
#endif
    std::optional<std::string> before_;
};

}  // namespace quillon::test
