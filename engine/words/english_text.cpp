// The English words of everything the core reports: the texts of the
// program's boxes (odd spelling included), the rows' reasons, the status
// lines and the run's summary. quillon-cli shows these; the windows render
// the same kinds in their own words and fall back to these for words that
// are not the program's (the system's, the encoder's).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "list/add_session.h"
#include "paths.h"
#include "run/batch_progress.h"
#include "run/run_outcome.h"
#include "words/message.h"

namespace quillon {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string Grouped(std::size_t value) {
    std::string digits = std::to_string(value);
    // Works from the right, so that a comma put in never shifts the places still to come: 1234567
    // becomes "1234,567", then "1,234,567". Three digits or fewer get none.
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
    return digits;
}

std::string EnglishText(DirectionName name) {
    switch (name) {
        case DirectionName::AviToWmv:
            return "AVI to WMV";
        case DirectionName::WmvToAvi:
            return "WMV to AVI";
    }
    return {};
}

// The reasons worded here are fragments without a closing full stop, because the message texts
// below put them after a colon. Keep a new one in that form.
std::string EnglishText(const Reason& reason) {
    // Adds the detail only when there is one, so that no text ends in a bare colon. The inner
    // parentheses matter: they make a std::string first, since two C strings cannot be added.
    const auto with = [&reason](const char* words) {
        return reason.detail.empty() ? std::string(words) : words + (": " + reason.detail);
    };
    switch (reason.kind) {
        case ReasonKind::None:
            return {};
        // Words of the system or the encoder pass through as they came.
        case ReasonKind::System:
        case ReasonKind::EncoderSaid:
            return reason.detail;
        case ReasonKind::NotRegularFile:
            return "not a regular file";
        case ReasonKind::NulInPath:
            return "not a valid path (it holds a NUL byte)";
        case ReasonKind::ListLocked:
            return "the list cannot change during a run";
        case ReasonKind::CannotListFolder:
            return with("cannot list the folder");
        case ReasonKind::NotOfDirection:
            // Here number carries a DirectionName as an integer, not a quantity. A value that is
            // no enumerator would leave the direction's name empty.
            return "not a video of the direction " +
                   EnglishText(static_cast<DirectionName>(reason.number));
        case ReasonKind::NoVideosInFolder:
            return "no videos of the direction " +
                   EnglishText(static_cast<DirectionName>(reason.number)) + " in the folder";
        case ReasonKind::NoFreeName:
            return "no free output name";
        case ReasonKind::EncoderNotStarted:
            return with("the encoder could not be started");
        case ReasonKind::EncoderHung:
            return "the encoder wrote nothing for " + std::to_string(reason.number) + " s";
        case ReasonKind::EncoderExitCode:
            return "the encoder failed (exit code " + std::to_string(reason.number) + ")";
        case ReasonKind::EncoderSignal:
            return "the encoder failed (signal " + std::to_string(reason.number) + ")";
        case ReasonKind::NoOutput:
            return "the encoder wrote no output";
        case ReasonKind::ShortOutput:
            return "the output came out clearly shorter than the source";
        case ReasonKind::StoppedByUser:
            return "stopped by the user";
        case ReasonKind::RunEndedFirst:
            return "not started: the run ended first";
        case ReasonKind::OutputExists:
            return Quoted(reason.path) + " exists";
        case ReasonKind::NothingToName:
            return "there is no file to name";
        case ReasonKind::CannotFlush:
            return "cannot flush " + Quoted(reason.path) + " to the disk: " + reason.detail;
        case ReasonKind::CannotName:
            return "cannot name the output " + Quoted(reason.path) + ": " + reason.detail;
        case ReasonKind::CannotCreate:
            return "cannot write in the output folder: cannot create " + Quoted(reason.path) +
                   ": " + reason.detail;
        case ReasonKind::NoTemporaryName:
            return "cannot write in the output folder: no free temporary name in " +
                   Quoted(reason.path);
        case ReasonKind::WatchLimit: {
            // In this kind path is the name of the setting, detail its present value (may be
            // empty) and number the value to raise it to. The same "name=value" text goes into the
            // command and into the line for the file, so the two cannot differ; the number stays
            // without commas because it is to be typed.
            const std::string raised = reason.path + "=" + std::to_string(reason.number);
            return "the system's limit on watched folders is reached (" + reason.path +
                   (reason.detail.empty() ? std::string() : " = " + reason.detail) +
                   "); raise it with " + Quoted("sudo sysctl " + raised) +
                   ", and keep it with a line " + Quoted(raised) + " in a file of /etc/sysctl.d/";
        }
        case ReasonKind::SeenRecordUnreadable:
            return "cannot read the record of converted videos " + Quoted(reason.path) + ": " +
                   reason.detail;
        case ReasonKind::SeenRecordUnwritable:
            return "cannot write the record of converted videos " + Quoted(reason.path) + ": " +
                   reason.detail;
    }
    // A kind that no case above returns for still shows its detail rather than nothing.
    return reason.detail;
}

// Which fields count depends on the kind: each case reads just those its sentence needs, so
// whoever builds a message must fill them. A nested reason is worded by the overload above, and
// the run's counts by the summary functions below.
std::string EnglishText(const Message& message) {
    switch (message.kind) {
        case MessageKind::NoVideoSelected:
            return "Please select one video.";
        case MessageKind::EncoderMissing:
            return "Deocder files missed, software need re-install.";
        case MessageKind::NothingToConvert:
            return "Every video in the list is converted or its output is there. To convert "
                   "one again, select it and choose Convert Again.";
        case MessageKind::FolderMissing:
            return "Directory " + Quoted(message.path) + " don't exists.";
        case MessageKind::CannotStart:
            return "Can't start convert process.";
        case MessageKind::CannotConvert:
            return "Can't convert " + Quoted(message.path) + ".";
        case MessageKind::RunSucceeded:
            return "Success conversion, output videos save in output folder.";
        case MessageKind::RunFailures:
            return FailuresText(message.summary);
        case MessageKind::RunTally:
            return TallyText(message.summary);
        case MessageKind::RunSummaryLine:
            return SummaryText(message.summary);
        case MessageKind::RunEndTitle:
            // Only a stop changes the title; a run with failed rows that went to its end is still
            // "finished".
            return WasStopped(message.summary) ? "Conversion stopped" : "Conversion finished";
        case MessageKind::Watching:
            return "Watching " + message.path;
        case MessageKind::WatchFailed:
            return Quoted(message.path) + " is not watched: " + EnglishText(message.reason);
        case MessageKind::WatchPartial:
            return "Not all of " + Quoted(message.path) +
                   " is watched: " + EnglishText(message.reason);
        case MessageKind::ConvertingSeveral: {
            // The count comes from total, not from the names, so the two may differ: a total of 3
            // with two names gives "3 converting: a, b", and with no names just "3 converting".
            std::string text = std::to_string(message.total) + " converting";
            for (std::size_t i = 0; i < message.names.size(); ++i) {
                text += (i == 0 ? ": " : ", ") + message.names[i];
            }
            return text;
        }
        case MessageKind::BatchProgress:
            return BatchLabelText(static_cast<int>(message.done), static_cast<int>(message.total),
                                  message.seconds);
        case MessageKind::StopQuestion:
            return "Stop converting? The video being converted now is discarded.";
        case MessageKind::QuitQuestion:
            return "Stop converting and quit? The video being converted now is discarded.";
        case MessageKind::SwitchDirectionQuestion:
            return std::string("Switching to ") + EnglishText(ProfileOf(message.direction).name) +
                   " empties the list of " + Grouped(message.total) +
                   (message.total == 1 ? " video" : " videos") + ". Switch?";
        case MessageKind::WhenDoneCountdown: {
            // For this kind total is the number of seconds left, not a count of videos: 30 gives "
            // in 30 s."
            const std::string in = " in " + std::to_string(message.total) + " s.";
            std::string what;
            switch (message.action) {
                case WhenDone::Nothing:
                    // With no action to announce there is no countdown either, so the summary
                    // stands alone, without the second line.
                    return SummaryText(message.summary);
                case WhenDone::Quit:
                    what = "Quillon will quit" + in;
                    break;
                case WhenDone::Suspend:
                    what = "Quillon will suspend the computer" + in;
                    break;
                case WhenDone::PowerOff:
                    what = "Quillon will power off the computer" + in;
                    break;
            }
            return SummaryText(message.summary) + "\r\n" + what;
        }
        case MessageKind::WhenDoneRefused:
            // Every action but PowerOff gets the suspend wording, so this kind is meant to carry
            // one of those two.
            return std::string(message.action == WhenDone::PowerOff
                                   ? "Quillon could not power off the computer: "
                                   : "Quillon could not suspend the computer: ") +
                   EnglishText(message.reason);
        case MessageKind::FolderTitle:
            return "Please select a output folder";
        case MessageKind::PathsNotAdded: {
            const std::size_t count = message.skipped.size();
            std::string text =
                count == 1 ? "This path was not added:" : Grouped(count) + " paths were not added:";
            // Keeps the box to a bounded height: at most kSkippedPathsNamed paths get a line with
            // their reason, and the rest are only counted. With five paths beyond that limit the
            // last line is "and 5 more"; at the limit or below it there is no such line. The
            // minimum also keeps the loop inside the list.
            const std::size_t named = std::min(count, kSkippedPathsNamed);
            for (std::size_t i = 0; i < named; ++i) {
                text += "\r\n" + message.skipped[i].path + ": " +
                        EnglishText(message.skipped[i].reason);
            }
            if (count > named) text += "\r\nand " + Grouped(count - named) + " more";
            return text;
        }
        case MessageKind::Adding:
            return "Adding " + Grouped(message.done) + " of " + Grouped(message.total) + " ...";
        case MessageKind::Converting:
            return Quoted(FileNamePart(message.path, kNativePathStyle)) + " converting";
        case MessageKind::ListRestored:
            return "Restored " + Grouped(message.total) +
                   (message.total == 1 ? " video" : " videos") + " from the last session";
        case MessageKind::KeptListSetAside:
            return "The list of the last session could not be read: " +
                   EnglishText(message.reason) + "\r\nThe file is kept as " + Quoted(message.path) +
                   ".";
    }
    return {};
}

std::string AddingText(const AddProgress& progress) {
    // Goes through a Message so that the wording of this status line lives in one place, the
    // Adding case above.
    Message message{MessageKind::Adding};
    message.done = progress.done;
    message.total = progress.total;
    return EnglishText(message);
}

TimeParts TimeLeftParts(double seconds) {
    // Written as a negated test so that NaN, for which every comparison is false, becomes 0 along
    // with negative values.
    if (!(seconds > 0)) seconds = 0;
    if (seconds < 60) {
        // Rounds up to a multiple of 5 and never below 5, so 0 gives 5 and 12 gives 15. Above 55
        // the result would be 60, which is left to the minutes below: 56 s is told as 1 minute,
        // never as "60 s".
        const long rounded = std::max(5L, static_cast<long>(std::ceil(seconds / 5)) * 5);
        if (rounded < 60) return {0, 0, rounded};
    }
    // To the nearest minute, halves going up: 89 s gives 1 and 90 s gives 2.
    const long minutes = std::max(1L, std::lround(seconds / 60));
    if (minutes < 60) return {0, minutes, 0};
    // From an hour on, steps of 5 minutes are enough. They are taken from the seconds again, not
    // from the rounded minutes, so that nothing is rounded twice: 5000 s gives 17 steps, 85
    // minutes, so 1 h 25 min. The smallest value to get here, 3570 s, gives 12 steps, so hours is
    // at least 1.
    const long total = std::lround(seconds / 300) * 5;
    return {total / 60, total % 60, 0};
}

std::string TimeLeftText(double seconds) {
    const TimeParts left = TimeLeftParts(seconds);
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // "about " + std::to_string(n).
    std::string text = "about ";
    // Both zero means that TimeLeftParts answered in seconds, and those are at least 5, so "0 s
    // left" cannot appear.
    if (left.hours == 0 && left.minutes == 0) {
        text += std::to_string(left.seconds);
        text += " s left";
        return text;
    }
    if (left.hours == 0) {
        text += std::to_string(left.minutes);
        text += " min left";
        return text;
    }
    text += std::to_string(left.hours);
    text += " h";
    // A full hour drops its minutes: 7200 s reads "about 2 h left".
    if (left.minutes != 0) {
        text += ' ';
        text += std::to_string(left.minutes);
        text += " min";
    }
    text += " left";
    return text;
}

std::string BatchLabelText(int reached, int count, std::optional<double> secondsLeft) {
    // Without an estimate the label ends after the count, as "3 of 12"; with one it goes on, as "3
    // of 12 · about 5 min left".
    std::string text = std::to_string(reached);
    text += " of ";
    text += std::to_string(count);
    // U+00B7 MIDDLE DOT, in UTF-8.
    if (secondsLeft) text += " \xC2\xB7 " + TimeLeftText(*secondsLeft);
    return text;
}

TimeParts ElapsedParts(double seconds) {
    // NaN, infinity and negative values count as 0 before the cast, which is undefined for a value
    // that does not fit the integer. Fractions are cut, not rounded as in TimeLeftParts: 59.9 s is
    // still 59 s.
    const auto whole =
        std::isfinite(seconds) && seconds > 0 ? static_cast<std::int64_t>(seconds) : 0;
    if (whole < 60) return {0, 0, static_cast<long>(whole)};
    if (whole < 3600) return {0, static_cast<long>(whole / 60), static_cast<long>(whole % 60)};
    // From an hour on the seconds are dropped: 3725 s gives 1 h 2 min.
    return {static_cast<long>(whole / 3600), static_cast<long>((whole % 3600) / 60), 0};
}

std::string ElapsedText(double seconds) {
    const TimeParts elapsed = ElapsedParts(seconds);
    if (elapsed.hours == 0 && elapsed.minutes == 0) {
        // "0 s" would read as if nothing had happened.
        if (elapsed.seconds < 1) return "under 1 s";
        return std::to_string(elapsed.seconds) + " s";
    }
    if (elapsed.hours == 0) {
        // A part that is zero is left out: 125 s reads "2 min 5 s", 120 s only "2 min". The hours
        // below do the same with their minutes.
        return std::to_string(elapsed.minutes) + " min" +
               (elapsed.seconds == 0 ? std::string()
                                     : " " + std::to_string(elapsed.seconds) + " s");
    }
    return std::to_string(elapsed.hours) + " h" +
           (elapsed.minutes == 0 ? std::string() : " " + std::to_string(elapsed.minutes) + " min");
}

namespace {

// The parts of a run's tally, in the order every front end says them.
// videos: "2 videos converted" rather than "2 converted", as a sentence.
std::string Tally(const RunSummary& summary, const std::string& separator, bool videos = false) {
    // A warned video has its output, so it counts as converted and is then named again as "short".
    // The parts therefore do not add up to the number of rows: 3 converted, 1 warned and 2 failed
    // read "4 converted, 1 short, 2 failed".
    const int converted = summary.converted + summary.warned;
    std::string text = WasStopped(summary) ? "Stopped: " : "";
    text += std::to_string(converted);
    if (videos) text += converted == 1 ? " video" : " videos";
    text += " converted";
    const auto part = [&](int count, const char* words) {
        // Parts with a count of 0 are left out, while the converted count above is said even when
        // it is 0. The separator comes before each part, so none is left hanging at the end.
        if (count > 0) text += separator + std::to_string(count) + " " + words;
    };
    part(summary.warned, "short");
    part(summary.skipped, "skipped");
    part(summary.failed, "failed");
    part(summary.stopped, "not converted");
    return text;
}

}  // namespace

std::string SummaryText(const RunSummary& summary) {
    // U+00B7 MIDDLE DOT, as in the batch label during the run.
    const std::string separator = " \u00b7 ";
    // The elapsed time comes last, behind the same separator as the counts: "4 converted · 2
    // failed · 2 min 5 s".
    return Tally(summary, separator) + separator + ElapsedText(summary.seconds);
}

std::string TallyText(const RunSummary& summary) {
    return Tally(summary, ", ");
}

std::string FailuresText(const RunSummary& summary) {
    // The only caller that asks for the sentence form, hence the full stop: "1 video converted, 2
    // failed."
    std::string text = Tally(summary, ", ", true) + ".";
    // The hint points at failed rows, so it is left out when videos were only skipped, short or
    // not converted.
    if (summary.failed > 0) text += "\r\nEncoder Output on a failed row says why it failed.";
    return text;
}

// Returns string literals, which live as long as the program and are not to be freed. A value
// outside the cases gives an empty text, never a null pointer.
const char* EnglishStateText(RowState state) {
    switch (state) {
        case RowState::Waiting:
            return "Waiting";
        case RowState::Converting:
            return "Converting";
        case RowState::Done:
            return "Converted";
        case RowState::Warned:
            return "Converted with a warning";
        case RowState::Failed:
            return "Failed";
        case RowState::Stopped:
            return "Stopped";
        case RowState::Skipped:
            return "Skipped";
    }
    return "";
}

}  // namespace quillon
