/*
 * Builds lists of messages and reasons by value, so every call hands a test its own fresh copy.
 * Messages are appended one at a time through a local helper and then filled in place, and several
 * kinds appear more than once because their wording depends on counts, times, actions or how the
 * run ended. Reasons come from a plain walk over the enum values. Both the kind count and that
 * walk name an enumerator as their upper end, so they cover the enums only while those enumerators
 * come last and the values have no gaps.
 */
#pragma once

// One message of every kind, with arguments that bring out each of its
// words (counts of one and of many, a path, a reason), for the tests that
// check every kind has its words in every language and window.

#include <vector>

#include "choices/direction.h"
#include "words/message.h"

namespace quillon::test {

// The number of message kinds: a kind added to the core without a sample
// here fails the tests that use them.
inline constexpr int kMessageKindCount = static_cast<int>(MessageKind::WatchPartial) + 1;

inline std::vector<Message> MessageSamples() {
    std::vector<Message> samples;
    // The returned reference points into the vector, and the next call may reallocate it. Finish
    // filling one message before adding another.
    const auto add = [&samples](MessageKind kind) -> Message& {
        samples.emplace_back(kind);
        return samples.back();
    };
    // Two run outcomes shared by the samples below: one that ran to its end in 125 s (2 min 5 s),
    // and one marked as stopped after 4000 s (1 h 6 min 40 s).
    RunSummary finished;
    finished.converted = 2;
    finished.warned = 1;
    finished.skipped = 2;
    finished.failed = 1;
    finished.seconds = 125;
    RunSummary stopped;
    stopped.converted = 1;
    stopped.stopped = 3;
    stopped.end = RunEnd::Stopped;
    stopped.seconds = 4000;

    add(MessageKind::NoVideoSelected);
    add(MessageKind::EncoderMissing);
    add(MessageKind::NothingToConvert);
    add(MessageKind::FolderMissing).path = "/no/where";
    add(MessageKind::CannotStart).reason = Reason(ReasonKind::System, {}, "no such file");
    add(MessageKind::CannotConvert).path = "/v/bad.avi";
    add(MessageKind::RunSucceeded);
    add(MessageKind::RunFailures).summary = finished;
    add(MessageKind::RunFailures).summary = stopped;
    add(MessageKind::StopQuestion);
    add(MessageKind::QuitQuestion);
    // Each direction is asked about with one video and with 40000, to bring out both singular and
    // plural words.
    for (const std::size_t total : {std::size_t{1}, std::size_t{40000}}) {
        for (const DirectionProfile& profile : DirectionProfiles()) {
            Message& question = add(MessageKind::SwitchDirectionQuestion);
            question.total = total;
            question.direction = profile.direction;
        }
    }
    add(MessageKind::FolderTitle);
    Message& refused = add(MessageKind::PathsNotAdded);
    // Twelve refused paths with alternating reasons: even numbers get EncoderHung with 1200, odd
    // ones NotRegularFile, six of each. The single-path sample after it covers a list of one.
    for (int i = 0; i < 12; ++i) {
        refused.skipped.push_back({"/v/" + std::to_string(i) + ".txt",
                                   i % 2 ? Reason(ReasonKind::NotRegularFile)
                                         : Reason(ReasonKind::EncoderHung, {}, {}, 1200)});
    }
    add(MessageKind::PathsNotAdded).skipped = {{"/v/one.txt", Reason(ReasonKind::NulInPath)}};
    Message& adding = add(MessageKind::Adding);
    adding.done = 1500;
    adding.total = 40000;
    add(MessageKind::Converting).path = "/v/a clip.avi";
    add(MessageKind::ListRestored).total = 1;
    add(MessageKind::ListRestored).total = 12;
    Message& setAside = add(MessageKind::KeptListSetAside);
    setAside.path = "/s/kept-list.bad";
    setAside.reason = Reason(ReasonKind::System, {}, "line 3: no such state");
    for (const WhenDone action :
         {WhenDone::Nothing, WhenDone::Quit, WhenDone::Suspend, WhenDone::PowerOff}) {
        Message& countdown = add(MessageKind::WhenDoneCountdown);
        countdown.summary = finished;
        countdown.action = action;
        countdown.total = 42;
    }
    for (const WhenDone action : {WhenDone::Suspend, WhenDone::PowerOff}) {
        Message& refusal = add(MessageKind::WhenDoneRefused);
        refusal.action = action;
        refusal.reason = Reason(ReasonKind::System, {}, "not allowed");
    }
    Message& several = add(MessageKind::ConvertingSeveral);
    several.total = 2;
    several.names = {"a.avi", "b.avi"};
    // Here only the total is set, so the kind is also sampled without names.
    add(MessageKind::ConvertingSeveral).total = 3;
    Message& batch = add(MessageKind::BatchProgress);
    batch.done = 3;
    batch.total = 12;
    // Times left on both sides of the minute and hour marks: 4 s, 1 min 50 s, exactly 1 h, and 1 h
    // 5 min. The sample before this loop sets no time.
    for (const double seconds : {4.0, 110.0, 3600.0, 3900.0}) {
        Message& left = add(MessageKind::BatchProgress);
        left.done = 1200;
        left.total = 4000;
        left.seconds = seconds;
    }
    for (const RunSummary& summary : {finished, stopped}) {
        add(MessageKind::RunTally).summary = summary;
        add(MessageKind::RunSummaryLine).summary = summary;
        add(MessageKind::RunEndTitle).summary = summary;
    }
    add(MessageKind::Watching).path = "/home/u/Incoming";
    Message& unreadable = add(MessageKind::WatchFailed);
    unreadable.path = "/home/u/Incoming";
    unreadable.reason = Reason(ReasonKind::SeenRecordUnreadable, "/s/watched-1.seen", "denied");
    Message& partial = add(MessageKind::WatchPartial);
    partial.path = "/home/u/Incoming";
    partial.reason = Reason(ReasonKind::WatchLimit, "fs.inotify.max_user_watches", "8192", 524288);
    return samples;
}

// One reason of every kind that has words of the program's own.
inline std::vector<Reason> ReasonSamples() {
    std::vector<Reason> samples;
    // Every kind gets the same three arguments. A kind placed after SeenRecordUnwritable is not
    // sampled until this bound moves.
    for (int kind = 0; kind <= static_cast<int>(ReasonKind::SeenRecordUnwritable); ++kind) {
        samples.push_back(
            Reason(static_cast<ReasonKind>(kind), "/out/a.wmv", "the system's words", 3));
    }
    return samples;
}

}  // namespace quillon::test
