#pragma once

// What a platform body (encoder_process_posix.cpp, encoder_process_win32.cpp)
// supplies to the shared encoder process in encoder_process.cpp: a started
// child with its pipes and exit handle, and the few calls that act on it.
// Nothing here decides anything: when to read, what an end means and what is
// kept of it is the shared body's business.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "encoder_process.h"

namespace quillon::detail {

// A started child, the program's ends of its pipes and its exit handle.
// Defined by the platform body.
struct ChildProcess;

// Closes the pipes and the exit handle. The child must have been seen to end
// (or have been killed and waited for) before.
struct ChildCloser {
    void operator()(ChildProcess* child) const noexcept;
};
using ChildPtr = std::unique_ptr<ChildProcess, ChildCloser>;

// The end of a child as the platform saw it; no status when it was lost.
struct ChildEnd {
    std::optional<ExitStatus> status;
};

// Starts the child (arguments[0] with the rest, or commandLine where the
// platform takes one line) with stdout and stderr into one pipe and a stdin
// that never ends, tied to this program so that it ends when the program
// does. Null when it could not be started; error then says why (the system's
// text and its number).
ChildPtr SpawnChild(const std::vector<std::string>& arguments, const std::string& commandLine,
                    std::string& error);

// Without waiting: nothing while the child runs, its end once it has ended.
// A failed query is an end without status.
std::optional<ChildEnd> PollEnd(ChildProcess& child);

// Kills the child and waits until it has ended. Nothing when the end could
// not be confirmed.
std::optional<ChildEnd> KillAndWait(ChildProcess& child);

// Bytes waiting in the output pipe; 0 when none or when the query failed.
std::size_t BytesWaiting(ChildProcess& child);

// Reads at most size bytes from the output pipe; 0 on failure.
std::size_t ReadOutput(ChildProcess& child, char* buffer, std::size_t size);

// The handle an event loop can watch for the end; -1 when there is none.
std::intptr_t ExitHandle(const ChildProcess& child);

}  // namespace quillon::detail
