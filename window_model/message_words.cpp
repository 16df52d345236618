/*
 * Turns the program's messages, reasons, row states and run counts into text for a window.
 * MessageWords picks a sentence by the message's kind and leans on TallyWords, SummaryWords and
 * ReasonWords for the parts that several sentences share; ReasonWords in turn takes a direction's
 * name from DirectionWords. Fixed texts are looked up through the Words object the caller passes,
 * by a context and the English source, and Arg then puts paths, numbers and nested texts into the
 * numbered places. Nothing is kept between calls, so the language depends on that object alone.
 */
#include "message_words.h"

#include <algorithm>

#include "paths.h"
#include "run/batch_progress.h"

namespace quillon {

// Fills %1 to %9 in one pass from left to right. Inserted text is not scanned again, so a file
// name that holds "%2" comes out as it is. The places are numbered, so a translation may change
// their order or use one twice: "%1 of %2" with "3" and "10" gives "3 of 10".
std::string Arg(std::string_view format, std::initializer_list<std::string_view> arguments) {
    std::string text;
    text.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Only one digit is read, so "%12" is the first argument followed by a 2. The length test
        // comes before the look at the next character, so a "%" at the very end is copied as it
        // stands.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' &&
            format[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(format[i + 1] - '1');
            // A place without an argument stays in the text, as "%2" does when only one argument
            // is given. "%n" and "%Ln" never get this far, since no digit follows their "%"; their
            // counts go to translate instead.
            if (index < arguments.size()) {
                text += *(arguments.begin() + index);
                // Steps over the digit; the loop's own increment steps over the "%".
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    // The arguments are views, often of temporaries that end with the caller's full expression.
    // The result holds copies of their characters, so it can outlive them.
    return text;
}

namespace {

// Plain decimal digits, the same in every language; Count goes through the language's Number
// instead.
std::string Whole(long value) {
    return std::to_string(value);
}

// Names at most two units, and leaves out the seconds as soon as there is a minute or an hour.
// Parts of 0 h 5 min read "about 5 min left", 2 h 0 min "about 2 h left", and 1 h 20 min "about 1
// h 20 min left".
std::string TimeLeftWords(double seconds, const Words& words) {
    const TimeParts left = TimeLeftParts(seconds);
    if (left.hours == 0 && left.minutes == 0) {
        return Arg(words.translate("quillon::Messages", "about %1 s left"), {Whole(left.seconds)});
    }
    if (left.hours == 0) {
        return Arg(words.translate("quillon::Messages", "about %1 min left"),
                   {Whole(left.minutes)});
    }
    // Hours are above zero from here on, so a zero here means a full hour, and "0 min" is not
    // written out.
    if (left.minutes == 0) {
        return Arg(words.translate("quillon::Messages", "about %1 h left"), {Whole(left.hours)});
    }
    return Arg(words.translate("quillon::Messages", "about %1 h %2 min left"),
               {Whole(left.hours), Whole(left.minutes)});
}

// Like TimeLeftWords, but without "about", and the seconds are kept beside the minutes: 2 min 5 s
// reads "2 min 5 s", and 2 min 0 s reads "2 min".
std::string ElapsedWords(double seconds, const Words& words) {
    const TimeParts elapsed = ElapsedParts(seconds);
    if (elapsed.hours == 0 && elapsed.minutes == 0) {
        // "0 s" would read as if nothing had happened.
        if (elapsed.seconds < 1) return words.translate("quillon::Messages", "under 1 s");
        return Arg(words.translate("quillon::Messages", "%1 s"), {Whole(elapsed.seconds)});
    }
    if (elapsed.hours == 0) {
        return elapsed.seconds == 0
                   ? Arg(words.translate("quillon::Messages", "%1 min"), {Whole(elapsed.minutes)})
                   : Arg(words.translate("quillon::Messages", "%1 min %2 s"),
                         {Whole(elapsed.minutes), Whole(elapsed.seconds)});
    }
    // From one hour on the seconds are dropped: 1 h 0 min 40 s reads "1 h".
    return elapsed.minutes == 0
               ? Arg(words.translate("quillon::Messages", "%1 h"), {Whole(elapsed.hours)})
               : Arg(words.translate("quillon::Messages", "%1 h %2 min"),
                     {Whole(elapsed.hours), Whole(elapsed.minutes)});
}

// U+00B7 MIDDLE DOT between the parts of a status line.
constexpr std::string_view kPartSeparator = " \u00b7 ";

std::string Count(std::size_t value, const Words& words) {
    return words.Number(static_cast<std::int64_t>(value));
}

// A reason that ends in the system's words ("...: %1"), or stops before
// them when there are none, rather than on a colon.
std::string WithDetail(const std::string& format, const std::string& detail) {
    // The search is for the colon, the space and the place together, in the translated text. A
    // translation that writes them differently, say with a space before the colon, is not cut and
    // goes to Arg even when the detail is empty.
    const std::size_t colon = format.rfind(": %1");
    if (!detail.empty() || colon == std::string::npos) return Arg(format, {detail});
    // Cuts out the four characters of ": %1" and keeps what follows them. "cannot list the folder:
    // %1" without a detail becomes "cannot list the folder"; when nothing follows, the second
    // substr starts at the very end and yields an empty string.
    return format.substr(0, colon) + format.substr(colon + 4);
}

}  // namespace

// Joins the counts of a run with the caller's separator: SummaryWords passes the middle dot, the
// sentences of MessageWords a comma. videos changes the first part alone, from "converted" to
// "video(s) converted". Each count is handed to translate as n, which lets a language choose the
// form for one or for many.
std::string TallyWords(const RunSummary& summary, const Words& words, std::string_view separator,
                       bool videos) {
    // The same parts in the same order as the core's English.
    std::string text =
        WasStopped(summary) ? words.translate("quillon::Messages", "Stopped: ") : std::string();
    // A video converted with a warning is converted too, so it counts here and once more under
    // "short". With 3 converted, 1 warned and 2 skipped the text is "4 converted, 1 short, 2
    // skipped"; the parts therefore do not add up to the number of rows.
    const int converted = summary.converted + summary.warned;
    text += videos
                ? words.translate("quillon::Messages", "%n video(s) converted", nullptr, converted)
                : words.translate("quillon::Messages", "%n converted", nullptr, converted);
    // The first part is written even for a count of zero, so each later part can put the separator
    // before itself without asking whether anything precedes it. Parts that count zero are left
    // out.
    if (summary.warned > 0) {
        text += separator;
        text += words.translate("quillon::Messages", "%n short", nullptr, summary.warned);
    }
    if (summary.skipped > 0) {
        text += separator;
        text += words.translate("quillon::Messages", "%n skipped", nullptr, summary.skipped);
    }
    if (summary.failed > 0) {
        text += separator;
        text += words.translate("quillon::Messages", "%n failed", nullptr, summary.failed);
    }
    if (summary.stopped > 0) {
        text += separator;
        text += words.translate("quillon::Messages", "%n not converted", nullptr, summary.stopped);
    }
    return text;
}

// The tally and the time taken on one line, such as "4 converted · 1 short · 2 min 5 s". The time
// comes last and is there even when it is short, as "under 1 s".
std::string SummaryWords(const RunSummary& summary, const Words& words) {
    std::string text = TallyWords(summary, words, kPartSeparator);
    text += kPartSeparator;
    return text + ElapsedWords(summary.seconds, words);
}

// Which fields of the reason count depends on its kind: number may be a direction, a time in
// seconds, an exit code, a signal or a system setting's value, and path a file or a setting's
// name. The switch has no default, so a compiler that warns of unhandled enumerators can point to
// a kind added without words.
std::string ReasonWords(const Reason& reason, const Words& words) {
    const std::string& detail = reason.detail;
    switch (reason.kind) {
        case ReasonKind::None:
            return {};
        case ReasonKind::System:
        // The words of the system or the encoder pass through without a lookup, in whatever
        // language they came.
        case ReasonKind::EncoderSaid:
            return detail;
        case ReasonKind::NotRegularFile:
            return words.translate("quillon::Messages", "not a regular file");
        case ReasonKind::NulInPath:
            return words.translate("quillon::Messages", "not a valid path (it holds a NUL byte)");
        case ReasonKind::ListLocked:
            return words.translate("quillon::Messages", "the list cannot change during a run");
        // The direction travels in number as the value of a DirectionName. A value that is neither
        // of the two names makes DirectionWords return an empty text, and the sentence then ends
        // in nothing.
        case ReasonKind::NotOfDirection:
            return Arg(words.translate("quillon::Messages", "not a video of the direction %1"),
                       {DirectionWords(static_cast<DirectionName>(reason.number), words)});
        case ReasonKind::NoVideosInFolder:
            return Arg(
                words.translate("quillon::Messages", "no videos of the direction %1 in the folder"),
                {DirectionWords(static_cast<DirectionName>(reason.number), words)});
        case ReasonKind::CannotListFolder:
            return WithDetail(words.translate("quillon::Messages", "cannot list the folder: %1"),
                              detail);
        case ReasonKind::NoFreeName:
            return words.translate("quillon::Messages", "no free output name");
        case ReasonKind::EncoderNotStarted:
            return WithDetail(
                words.translate("quillon::Messages", "the encoder could not be started: %1"),
                detail);
        case ReasonKind::EncoderHung:
            return Arg(words.translate("quillon::Messages", "the encoder wrote nothing for %1 s"),
                       {words.Number(reason.number)});
        // Exit codes and signals are written in plain digits, while the seconds of EncoderHung
        // above go through the language's Number.
        case ReasonKind::EncoderExitCode:
            return Arg(words.translate("quillon::Messages", "the encoder failed (exit code %1)"),
                       {std::to_string(reason.number)});
        case ReasonKind::EncoderSignal:
            return Arg(words.translate("quillon::Messages", "the encoder failed (signal %1)"),
                       {std::to_string(reason.number)});
        case ReasonKind::NoOutput:
            return words.translate("quillon::Messages", "the encoder wrote no output");
        case ReasonKind::ShortOutput:
            return words.translate("quillon::Messages",
                                   "the output came out clearly shorter than the source");
        case ReasonKind::StoppedByUser:
            return words.translate("quillon::Messages", "stopped by the user");
        case ReasonKind::RunEndedFirst:
            return words.translate("quillon::Messages", "not started: the run ended first");
        case ReasonKind::OutputExists:
            // Only a row skipped because its plain output name is taken
            // carries it, and its tooltip names the source above these words.
            return words.translate("quillon::Messages", "skipped: the output exists");
        case ReasonKind::NothingToName:
            return words.translate("quillon::Messages", "there is no file to name");
        // Two places, the path first and the system's words second. WithDetail does not fit such
        // texts: it looks for ": %1" and fills a single place.
        case ReasonKind::CannotFlush:
            return Arg(words.translate("quillon::Messages", "cannot flush \"%1\" to the disk: %2"),
                       {reason.path, detail});
        case ReasonKind::CannotName:
            return Arg(words.translate("quillon::Messages", "cannot name the output \"%1\": %2"),
                       {reason.path, detail});
        case ReasonKind::CannotCreate:
            return Arg(
                words.translate("quillon::Messages",
                                "cannot write in the output folder: cannot create \"%1\": %2"),
                {reason.path, detail});
        case ReasonKind::NoTemporaryName:
            return Arg(words.translate(
                           "quillon::Messages",
                           "cannot write in the output folder: no free temporary name in \"%1\""),
                       {reason.path});
        case ReasonKind::WatchLimit: {
            // Here path is the setting's name, number the value to raise it to and detail its
            // present value. The assignment has no spaces, because a shell would otherwise hand
            // sysctl three separate words instead of one.
            const std::string raised = reason.path + "=" + std::to_string(reason.number);
            // For reading, not for typing, hence the spaces. With path "a.b", detail "8192" and
            // number 16384 the sentence shows "a.b = 8192" as the limit and "a.b=16384" in the
            // command; without a detail it shows the name alone.
            const std::string limit =
                reason.detail.empty() ? reason.path : reason.path + " = " + reason.detail;
            // The assignment appears twice through the same "%2", so the command and the line for
            // the file cannot differ.
            return Arg(words.translate("quillon::Messages",
                                       "the system's limit on watched folders is reached (%1); "
                                       "raise it with \"sudo sysctl %2\", and keep it with a "
                                       "line \"%2\" in a file of /etc/sysctl.d/"),
                       {limit, raised});
        }
        case ReasonKind::SeenRecordUnreadable:
            return Arg(words.translate("quillon::Messages",
                                       "cannot read the record of converted videos \"%1\": %2"),
                       {reason.path, detail});
        case ReasonKind::SeenRecordUnwritable:
            return Arg(words.translate("quillon::Messages",
                                       "cannot write the record of converted videos \"%1\": %2"),
                       {reason.path, detail});
    }
    // Reached by a kind without a case: its detail is shown, so that any words it carries are not
    // lost.
    return detail;
}

// As in ReasonWords, the kind decides which fields are read; total, for one, is a number of videos
// in some messages and the seconds left in the countdown. The English texts are also the keys of
// the lookup, so a change of even one character here has to be made in the translations too, or
// the text is no longer found there.
std::string MessageWords(const Message& message, const Words& words) {
    switch (message.kind) {
        case MessageKind::NoVideoSelected:
            return words.translate("quillon::Messages", "Please select one video.");
        case MessageKind::EncoderMissing:
            return words.translate("quillon::Messages",
                                   "Deocder files missed, software need re-install.");
        case MessageKind::NothingToConvert:
            return words.translate(
                "quillon::Messages",
                "Every video in the list is converted or its output is there. To convert "
                "one again, select it and choose Convert Again.");
        case MessageKind::FolderMissing:
            return Arg(words.translate("quillon::Messages", "Directory \"%1\" don't exists."),
                       {message.path});
        case MessageKind::CannotStart:
            return words.translate("quillon::Messages", "Can't start convert process.");
        case MessageKind::CannotConvert:
            return Arg(words.translate("quillon::Messages", "Can't convert \"%1\"."),
                       {message.path});
        case MessageKind::RunSucceeded:
            return words.translate("quillon::Messages",
                                   "Success conversion, output videos save in output folder.");
        case MessageKind::RunFailures: {
            std::string text = TallyWords(message.summary, words, ", ", true) + ".";
            // The hint speaks of failed rows, so a run that only skipped videos or made short ones
            // goes without it and stays on one line.
            if (message.summary.failed > 0) {
                text +=
                    "\n" + words.translate("quillon::Messages",
                                           "Encoder Output on a failed row says why it failed.");
            }
            return text;
        }
        case MessageKind::RunTally:
            return TallyWords(message.summary, words, ", ");
        case MessageKind::RunSummaryLine:
            return SummaryWords(message.summary, words);
        case MessageKind::RunEndTitle:
            return WasStopped(message.summary)
                       ? words.translate("quillon::Messages", "Conversion stopped")
                       : words.translate("quillon::Messages", "Conversion finished");
        case MessageKind::Watching:
            return Arg(words.translate("quillon::Messages", "Watching %1"), {message.path});
        case MessageKind::WatchFailed:
            return Arg(words.translate("quillon::Messages", "\"%1\" is not watched: %2"),
                       {message.path, ReasonWords(message.reason, words)});
        case MessageKind::WatchPartial:
            return Arg(words.translate("quillon::Messages", "Not all of \"%1\" is watched: %2"),
                       {message.path, ReasonWords(message.reason, words)});
        case MessageKind::ConvertingSeveral: {
            // The number said is total, not the length of names, so the two need not agree.
            const auto count = static_cast<int>(message.total);
            // Without names a text of its own is used, which has no colon left standing at its
            // end.
            if (message.names.empty()) {
                return words.translate("quillon::Messages", "%Ln converting", nullptr, count);
            }
            std::string names;
            for (const std::string& name : message.names) {
                if (!names.empty()) names += ", ";
                names += name;
            }
            // Filled in two steps: translate gets the count for "%Ln", then Arg puts the joined
            // names in place of "%1".
            return Arg(words.translate("quillon::Messages", "%Ln converting: %1", nullptr, count),
                       {names});
        }
        case MessageKind::BatchProgress: {
            std::string label = Arg(words.translate("quillon::Messages", "%1 of %2"),
                                    {Count(message.done, words), Count(message.total, words)});
            // Asks whether there is an estimate at all, not whether it is above zero. Without one
            // the label is just "3 of 10"; with one it reads "3 of 10 · about 5 min left".
            if (message.seconds) {
                label += kPartSeparator;
                label += TimeLeftWords(*message.seconds, words);
            }
            return label;
        }
        case MessageKind::StopQuestion:
            return words.translate("quillon::Messages",
                                   "Stop converting? The video being converted now is discarded.");
        case MessageKind::QuitQuestion:
            return words.translate(
                "quillon::Messages",
                "Stop converting and quit? The video being converted now is discarded.");
        case MessageKind::SwitchDirectionQuestion: {
            const int count = static_cast<int>(message.total);
            // Whole sentences, as the translations have them.
            switch (ProfileOf(message.direction).name) {
                case DirectionName::AviToWmv:
                    return words.translate(
                        "quillon::Messages",
                        "Switching to AVI to WMV empties the list of %Ln video(s). Switch?",
                        nullptr, count);
                case DirectionName::WmvToAvi:
                    return words.translate(
                        "quillon::Messages",
                        "Switching to WMV to AVI empties the list of %Ln video(s). Switch?",
                        nullptr, count);
            }
            // Only a direction whose name has no case above gets here, and its question is empty.
            return {};
        }
        case MessageKind::FolderTitle:
            return words.translate("quillon::Messages", "Please select a output folder");
        case MessageKind::PathsNotAdded: {
            // The heading counts all the skipped paths, not only those named below it.
            const auto count = static_cast<int>(message.skipped.size());
            std::string text =
                words.translate("quillon::Messages", "%Ln path(s) were not added:", nullptr, count);
            // Bounds the loop by both the list and the limit, and keeps the subtraction below from
            // going under zero. With a limit of 10 and 12 skipped paths, ten are named and the
            // last line says "and 2 more"; with 10 or fewer that line is missing.
            const std::size_t named = std::min(message.skipped.size(), kSkippedPathsNamed);
            for (std::size_t i = 0; i < named; ++i) {
                // One line for each path, with its own reason, since the paths of one message may
                // have been refused for different reasons.
                text += "\n" + message.skipped[i].path + ": " +
                        ReasonWords(message.skipped[i].reason, words);
            }
            // The count apart: the translation tools read no casts inside a call.
            const auto more = static_cast<int>(message.skipped.size() - named);
            if (more > 0) {
                text += "\n" + words.translate("quillon::Messages", "and %Ln more", nullptr, more);
            }
            return text;
        }
        case MessageKind::Adding:
            return Arg(words.translate("quillon::Messages", "Adding %1 of %2 ..."),
                       {Count(message.done, words), Count(message.total, words)});
        case MessageKind::Converting:
            // Shows the file's name alone, split off by the rules of the system the program runs
            // on; the other messages show their path in full.
            return Arg(words.translate("quillon::Messages", "\"%1\" converting"),
                       {FileNamePart(message.path, kNativePathStyle)});
        case MessageKind::ListRestored: {
            const auto count = static_cast<int>(message.total);
            return words.translate("quillon::Messages",
                                   "Restored %Ln video(s) from the last session", nullptr, count);
        }
        // total holds the seconds left. The text is made anew from the message at each call, so a
        // caller that lowers total and asks again gets the next second's words. With Suspend and
        // 42 the second line is "Quillon will suspend the computer in 42 s."
        case MessageKind::WhenDoneCountdown: {
            std::string what;
            switch (message.action) {
                case WhenDone::Nothing:
                    // With no action to come there is nothing to count down to, so the summary
                    // stands alone, without a second line.
                    return SummaryWords(message.summary, words);
                case WhenDone::Quit:
                    what = words.translate("quillon::Messages", "Quillon will quit in %1 s.");
                    break;
                case WhenDone::Suspend:
                    what = words.translate("quillon::Messages",
                                           "Quillon will suspend the computer in %1 s.");
                    break;
                case WhenDone::PowerOff:
                    what = words.translate("quillon::Messages",
                                           "Quillon will power off the computer in %1 s.");
                    break;
            }
            return SummaryWords(message.summary, words) + "\n" +
                   Arg(what, {std::to_string(message.total)});
        }
        case MessageKind::WhenDoneRefused:
            // Only PowerOff has a sentence of its own here; any other action is worded as a
            // suspend that was refused.
            return Arg(message.action == WhenDone::PowerOff
                           ? words.translate("quillon::Messages",
                                             "Quillon could not power off the computer: %1")
                           : words.translate("quillon::Messages",
                                             "Quillon could not suspend the computer: %1"),
                       {ReasonWords(message.reason, words)});
        case MessageKind::KeptListSetAside:
            // Two sentences on two lines, looked up and filled separately: the first takes the
            // reason, the second the path, and each calls its own place "%1".
            return Arg(words.translate("quillon::Messages",
                                       "The list of the last session could not be read: %1"),
                       {ReasonWords(message.reason, words)}) +
                   "\n" +
                   Arg(words.translate("quillon::Messages", "The file is kept as \"%1\"."),
                       {message.path});
    }
    // A kind without a case gives an empty text, unlike ReasonWords, which falls back on the
    // detail.
    return {};
}

// These texts stand under the context of the list's model, not under "quillon::Messages". The
// context is part of the key, so a state's word is found only under the one it was translated in.
std::string StateWords(RowState state, const Words& words) {
    switch (state) {
        case RowState::Waiting:
            return words.translate("quillon::VideoListModel", "Waiting");
        case RowState::Converting:
            return words.translate("quillon::VideoListModel", "Converting");
        case RowState::Done:
            return words.translate("quillon::VideoListModel", "Converted");
        case RowState::Warned:
            return words.translate("quillon::VideoListModel", "Converted with a warning");
        case RowState::Failed:
            return words.translate("quillon::VideoListModel", "Failed");
        case RowState::Stopped:
            return words.translate("quillon::VideoListModel", "Stopped");
        case RowState::Skipped:
            return words.translate("quillon::VideoListModel", "Skipped");
    }
    return {};
}

// The result is both a text of its own and a piece of the sentences in ReasonWords, where it takes
// the place of "%1".
std::string DirectionWords(DirectionName name, const Words& words) {
    // The words of the direction's buttons in the Qt window's form.
    switch (name) {
        case DirectionName::AviToWmv:
            return words.translate("TQuillonForm", "AVI to WMV");
        case DirectionName::WmvToAvi:
            return words.translate("TQuillonForm", "WMV to AVI");
    }
    return {};
}

// The context here is "quillon::TQuillonForm", while DirectionWords uses "TQuillonForm" without
// the namespace. The two are different keys and cannot be swapped. The pattern in brackets is part
// of the looked-up text, so a translation has to carry it along unchanged.
std::string FilterWords(FilterKind kind, const Words& words) {
    switch (kind) {
        case FilterKind::AviVideos:
            return words.translate("quillon::TQuillonForm", "AVI Videos (*.avi)");
        case FilterKind::Mpeg4Videos:
            return words.translate("quillon::TQuillonForm", "MPEG4 Videos (*.mp4)");
        case FilterKind::Mpeg12Videos:
            return words.translate("quillon::TQuillonForm", "MPEG1/2 Videos (*.mpeg)");
        case FilterKind::WmvVideos:
            return words.translate("quillon::TQuillonForm", "WMV Videos (*.wmv)");
        case FilterKind::AllFiles:
            // "*": on Linux "*.*" would hide names without a dot.
            return words.translate("quillon::TQuillonForm", "All Files (*)");
    }
    return {};
}

}  // namespace quillon
