#include "run/run_trace.h"

#include <utility>

namespace quillon::run_trace {

namespace {

// Only the thread that runs the engine notes, so no lock.
std::vector<Mark>& Marks() {
    static std::vector<Mark> marks;
    return marks;
}

}  // namespace

void detail::Record(Step step, int row) {
    Marks().push_back(Mark{std::chrono::steady_clock::now(), step, row});
}

void Enable(bool enabled) {
    Marks().clear();
    // Grown once here, not while a run is timed.
    if (enabled) Marks().reserve(1 << 16);
    detail::on = enabled;
}

std::vector<Mark> Take() {
    std::vector<Mark> taken = std::move(Marks());
    Marks() = std::vector<Mark>();
    if (detail::on) Marks().reserve(1 << 16);
    return taken;
}

}  // namespace quillon::run_trace
