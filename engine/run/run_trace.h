#pragma once

// Timestamps of a run's steps, for the batch benchmark's account of where a
// front end's time goes between one encoder's end and the next one's start.
// Off unless someone switches it on (the benchmark, in its own process):
// then each step is one branch on a flag that is false.

#include <chrono>
#include <cstdint>
#include <vector>

namespace quillon::run_trace {

enum class Step : std::uint8_t {
    TickBegin,  // the run's tick, around the reads and whatever they end
    TickEnd,
    ReadBegin,  // one job's encoder text read and taken
    ReadEnd,
    EndSeen,      // a job's end acted on: its encoder is seen to have ended
    Judged,       // its verdict is known and the encoder let go of
    LaunchBegin,  // an encoder's start: its command, the process, its watch
    LaunchEnd,
    PrepareBegin,  // the next job's temporary file made ahead
    PrepareEnd,
    FlushBegin,  // a finished output's data flushed to the disk
    FlushEnd,    // then it is given its name and its folder flushed, up to:
    ListBegin,   // the list told of the row's end (its output, its state)
    ListEnd,
    KeptBegin,  // the kept list written
    KeptEnd,
};

struct Mark {
    std::chrono::steady_clock::time_point at;
    Step step;
    int row;
};

namespace detail {
inline bool on = false;
void Record(Step step, int row);
}  // namespace detail

// Starts (clearing what was noted) or stops noting.
void Enable(bool on);
// What was noted since Enable(true), in order; the notes are cleared.
std::vector<Mark> Take();

inline void Note(Step step, int row = -1) {
    if (detail::on) detail::Record(step, row);
}

}  // namespace quillon::run_trace
