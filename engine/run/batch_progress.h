#pragma once

// What the whole batch looks like during a run: how much of it is done, the
// time left, and the status-bar text that shows both ("3 of 12 · about
// 2 min left"); and whether a finished job's output came out clearly shorter
// than its source.
//
// The time left assumes the rest of the batch goes at the rate measured so
// far in this run, in bytes of source per second: sources of different sizes
// then weigh as they take time, which counting videos would not do.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

// A job under way: its source's size and how far the encoder has come.
struct RunningJob {
    std::uint64_t sourceBytes = 0;
    int percent = 0;  // 0..100; values outside are clamped
};

// Bytes of source converted so far: the finished jobs' sources in full, each
// running job's source by its percent.
double BytesDone(std::uint64_t finishedBytes, const std::vector<RunningJob>& running);

// Seconds left for the batch, or nothing while no rate is known yet (nothing
// done, or no time elapsed). Never negative.
std::optional<double> SecondsLeft(std::uint64_t totalBytes, double bytesDone,
                                  double elapsedSeconds);

// A span of time in whole units, for a front end to put in its own words.
struct TimeParts {
    long hours = 0;
    long minutes = 0;
    long seconds = 0;
};

// The time left as TimeLeftText rounds it: seconds (5 to 55) under a
// minute, else minutes (1 to 59) under an hour, else hours and minutes (a
// multiple of 5).
TimeParts TimeLeftParts(double seconds);

// The time left in plain English, coarser as it grows, since the estimate is
// no finer than that:
//   under a minute:   to the next 5 s up ("about 5 s left" .. "about 55 s left");
//   under an hour:    to the nearest minute ("about 1 min left", "about 59 min left");
//   an hour or more:  to the nearest 5 min ("about 1 h left", "about 1 h 5 min left").
// A value that rounds up to the next unit is shown in it (59.9 min: "about 1 h left").
std::string TimeLeftText(double seconds);

// The status-bar label: "<reached> of <count>" (how far into the batch the
// run has come: the videos ended and those converting now), with " · " and
// the time left once it is known. Never a row's number: with several at
// once, rows are not where the batch stands.
std::string BatchLabelText(int reached, int count, std::optional<double> secondsLeft);

// Whether a job that ended well still lost the end of its video: the
// encoder's last position is more than 5 % and more than 1 s short of the
// source's duration (as with a cut-off source). Unknown duration: false.
bool OutputClearlyShort(double lastPositionSeconds, double durationSeconds);

}  // namespace quillon
