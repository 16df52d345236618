#pragma once

// Waiting for something a child process does, without assuming how fast the
// machine is: poll often, give up only after a bound that only a broken
// implementation reaches.

#include <chrono>
#include <string>
#include <thread>

namespace quillon::test {

inline constexpr auto kPatience = std::chrono::seconds(20);

// Calls condition every 2 ms until it answers true (true) or the patience
// runs out (false).
template <typename Condition>
bool PollUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Waits until a file exists (a marker written by a child).
bool WaitForFile(const std::string& path);

}  // namespace quillon::test
