// The core's messages, reasons, states, batch label and summary in German:
// each kind from a format string with the core's arguments put in, plural
// forms where a count varies. The format strings are the Qt window's
// German (translations/quillon_de.ts); counts are grouped as German groups
// them ("40.000").

#include "window_words_de.h"

#include <algorithm>
#include <cstring>

#include "batch_progress.h"
#include "paths.h"
#include "product.h"
#include "window_words.h"

namespace quillon::win32 {

namespace {

// U+00B7 MIDDLE DOT between the parts of a status line, as in English.
constexpr const char* kPartSeparator = " \u00b7 ";
// The window's boxes take CR LF, so these texts put it in themselves, while the window model's
// words are joined with a bare LF and go through WindowsLineEnds.
constexpr const char* kLineEnd = "\r\n";

// Plain digits for times, exit codes, signals and the parts of a tally; a count that should read
// "1.500" goes through Grouped instead.
std::string Number(std::int64_t value) {
    return std::to_string(value);
}

// 40000 as "40.000".
std::string Grouped(std::int64_t value) {
    std::string digits = std::to_string(value);
    // A minus sign is no digit: first moves the limit on by one, so "-123" stays whole instead of
    // becoming "-.123".
    const std::size_t first = digits[0] == '-' ? 1 : 0;
    // The points go in from the right, so the places still to come keep their index. For 1234567,
    // at starts at 7 and gives "1234.567", then at 4 gives "1.234.567"; at 1 the loop ends. Three
    // digits alone get no point, since at must be above first + 3.
    for (std::size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, 1, '.');
    return digits;
}

// The form for count: German has one for 1 and one for every other count.
const char* Plural(std::int64_t count, const char* one, const char* other) {
    // Zero takes the other form too, as in "0 Videos konvertiert".
    return count == 1 ? one : other;
}

// A reason that ends in the system's words, or without them when it has none.
std::string With(const char* format, const std::string& detail) {
    if (!detail.empty()) return Fill(format, {detail});
    // Without detail the text is cut before ": %1", so "der Ordner lässt sich nicht lesen: %1"
    // ends at "lesen". What came after the placeholder would go as well, so a format passed here
    // has to end with it. A format without ": %1" is kept whole.
    const char* colon = std::strstr(format, ": %1");
    return std::string(format,
                       colon ? static_cast<std::size_t>(colon - format) : std::strlen(format));
}

std::string TimeLeft(double seconds) {
    // The largest unit that is not zero decides the form. Seconds are named only when there are
    // neither hours nor minutes, so parts of 5 min and 20 s read "noch etwa 5 min".
    const TimeParts left = TimeLeftParts(seconds);
    if (left.hours == 0 && left.minutes == 0) {
        return Fill("noch etwa %1 s", {Number(left.seconds)});
    }
    if (left.hours == 0) return Fill("noch etwa %1 min", {Number(left.minutes)});
    // A full hour leaves out its minutes: 2 h and 0 min read "noch etwa 2 h".
    if (left.minutes == 0) return Fill("noch etwa %1 h", {Number(left.hours)});
    return Fill("noch etwa %1 h %2 min", {Number(left.hours), Number(left.minutes)});
}

std::string Elapsed(double seconds) {
    const TimeParts elapsed = ElapsedParts(seconds);
    if (elapsed.hours == 0 && elapsed.minutes == 0) {
        // "0 s" would read as if nothing had happened.
        if (elapsed.seconds < 1) return "unter 1 s";
        return Fill("%1 s", {Number(elapsed.seconds)});
    }
    if (elapsed.hours == 0) {
        // Unlike the time left, the time taken keeps its seconds beside the minutes, unless they
        // are 0: "2 min 5 s", but "2 min".
        return elapsed.seconds == 0
                   ? Fill("%1 min", {Number(elapsed.minutes)})
                   : Fill("%1 min %2 s", {Number(elapsed.minutes), Number(elapsed.seconds)});
    }
    // From an hour on the seconds are dropped, so parts of 1 h, 0 min and 40 s read "1 h".
    return elapsed.minutes == 0
               ? Fill("%1 h", {Number(elapsed.hours)})
               : Fill("%1 h %2 min", {Number(elapsed.hours), Number(elapsed.minutes)});
}

std::string PathsNotAdded(const std::vector<SkippedPath>& skipped) {
    const auto count = static_cast<std::int64_t>(skipped.size());
    // The singular has no %1 and says "Dieser Pfad" instead; the number itself shows in the other
    // form.
    std::string text = Fill(
        Plural(count, "Dieser Pfad wurde nicht hinzugefügt:", "%1 Pfade wurden nicht hinzugefügt:"),
        {Grouped(count)});
    // At most kSkippedPathsNamed paths get a line with their reason, in the order they are held;
    // the others are counted in one last line. Two over the limit read "und 2 weitere".
    const std::size_t named = std::min(skipped.size(), kSkippedPathsNamed);
    for (std::size_t i = 0; i < named; ++i) {
        text += kLineEnd + skipped[i].path + ": " + GermanReason(skipped[i].reason);
    }
    if (skipped.size() > named) {
        const auto more = static_cast<std::int64_t>(skipped.size() - named);
        text += kLineEnd + Fill(Plural(more, "und %1 weiterer", "und %1 weitere"), {Grouped(more)});
    }
    return text;
}

// How a run went, in the parts and order of the core's English: "Angehalten: "
// first for a stopped run, then converted, short, skipped, failed and not
// converted, the counts that there are. videos: "2 Videos konvertiert", as
// a sentence says it.
std::string Tally(const RunSummary& summary, const char* separator, bool videos = false) {
    // A warned video was converted as well, so it counts in this sum and again in its own part: 3
    // converted, 1 warned and 2 failed read "4 konvertiert, 1 zu kurz, 2 fehlgeschlagen".
    const int converted = summary.converted + summary.warned;
    std::string text = WasStopped(summary) ? "Angehalten: " : "";
    // This part stands even at zero, so a run that converted nothing begins with "0 konvertiert"
    // and the parts after it can start with their separator.
    text += videos ? Fill(Plural(converted, "%1 Video konvertiert", "%1 Videos konvertiert"),
                          {Number(converted)})
                   : Fill("%1 konvertiert", {Number(converted)});
    // Appends to text through the reference, so the order of the calls below is the order of the
    // words. A count of zero adds neither words nor separator.
    const auto part = [&](int count, const char* format) {
        if (count > 0) text += separator + Fill(format, {Number(count)});
    };
    part(summary.warned, "%1 zu kurz");
    part(summary.skipped, "%1 übersprungen");
    part(summary.failed, "%1 fehlgeschlagen");
    part(summary.stopped, "%1 nicht konvertiert");
    return text;
}

// The status bar's line after a run: the tally and its time.
std::string Summary(const RunSummary& summary) {
    // The time closes the line as one more part: "2 konvertiert · 1 fehlgeschlagen · 1 min 5 s".
    return Tally(summary, kPartSeparator) + kPartSeparator + Elapsed(summary.seconds);
}

std::string Countdown(const Message& message) {
    const std::string summary = Summary(message.summary);
    const char* what = nullptr;
    // Nothing returns from inside the switch, and the other cases set what, which Fill reads after
    // it. A further action needs its sentence here, or what would still be null there.
    switch (message.action) {
        case WhenDone::Nothing:
            return summary;
        case WhenDone::Quit:
            what = "Quillon wird in %1 s beendet.";
            break;
        case WhenDone::Suspend:
            what = "Quillon versetzt den Computer in %1 s in den Ruhezustand.";
            break;
        case WhenDone::PowerOff:
            what = "Quillon schaltet den Computer in %1 s aus.";
            break;
    }
    // total holds the seconds left in this message, not a number of videos. The window model's
    // Countdown lowers it with each Tick, so the text has to be made again to show the new value.
    return summary + kLineEnd + Fill(what, {std::to_string(message.total)});
}

}  // namespace

// The program's own clauses start small and have no full stop, because the callers in this file
// set them after a colon. A new one has to read on from there.
std::string GermanReason(const Reason& reason) {
    const std::string& path = reason.path;
    const std::string& detail = reason.detail;
    switch (reason.kind) {
        case ReasonKind::None:
            return {};
        // These words come finished from outside, so they do not pass through Fill, and a "%1"
        // that happens to be in them is no placeholder.
        case ReasonKind::System:
        case ReasonKind::EncoderSaid:
            return detail;
        case ReasonKind::NotRegularFile:
            return "keine reguläre Datei";
        case ReasonKind::NulInPath:
            return "kein gültiger Pfad (er enthält ein NUL-Byte)";
        case ReasonKind::ListLocked:
            return "die Liste kann während eines Durchlaufs nicht geändert werden";
        case ReasonKind::CannotListFolder:
            return With("der Ordner lässt sich nicht lesen: %1", detail);
        case ReasonKind::NoFreeName:
            return "kein freier Name für die Ausgabe";
        case ReasonKind::EncoderNotStarted:
            return With("der Encoder ließ sich nicht starten: %1", detail);
        case ReasonKind::EncoderHung:
            // A length of time is grouped, 1200 as "1.200"; the exit code and the signal below
            // identify something and stay plain digits.
            return Fill("der Encoder hat %1 s lang nichts ausgegeben", {Grouped(reason.number)});
        case ReasonKind::EncoderExitCode:
            return Fill("der Encoder ist gescheitert (Rückgabewert %1)", {Number(reason.number)});
        case ReasonKind::EncoderSignal:
            return Fill("der Encoder ist gescheitert (Signal %1)", {Number(reason.number)});
        case ReasonKind::NoOutput:
            return "der Encoder hat keine Ausgabedatei geschrieben";
        case ReasonKind::ShortOutput:
            return "die Ausgabe ist deutlich kürzer als die Quelle";
        case ReasonKind::StoppedByUser:
            return "vom Benutzer gestoppt";
        case ReasonKind::RunEndedFirst:
            return "nicht gestartet: der Durchlauf war vorher zu Ende";
        case ReasonKind::OutputExists:
            return Fill("„%1“ ist bereits vorhanden", {path});
        case ReasonKind::NothingToName:
            return "es gibt keine Datei, die einen Namen bekommen könnte";
        case ReasonKind::CannotFlush:
            // In this format and the two after it %1 is the path and %2 the detail, so the list
            // must keep that order.
            return Fill("„%1“ lässt sich nicht auf den Datenträger schreiben: %2", {path, detail});
        case ReasonKind::CannotName:
            return Fill("die Ausgabe lässt sich nicht „%1“ nennen: %2", {path, detail});
        case ReasonKind::CannotCreate:
            return Fill(
                "im Ausgabeordner kann nicht geschrieben werden: „%1“ lässt sich nicht anlegen: %2",
                {path, detail});
        case ReasonKind::NoTemporaryName:
            return Fill(
                "im Ausgabeordner kann nicht geschrieben werden: kein freier vorläufiger Name in "
                "„%1“",
                {path});
    }
    // Reached by a kind that no case names: its detail is shown as it came, or nothing when it is
    // empty.
    return detail;
}

std::string GermanMessage(const Message& message) {
    // Signed, as Plural and Grouped take it. What it counts depends on the kind of message: videos
    // in most uses below, seconds in Countdown.
    const auto total = static_cast<std::int64_t>(message.total);
    switch (message.kind) {
        case MessageKind::NoVideoSelected:
            return "Bitte wählen Sie ein Video aus.";
        case MessageKind::EncoderMissing:
            return "Die Dateien des Decoders fehlen, bitte installieren Sie das Programm neu.";
        case MessageKind::FolderMissing:
            return Fill("Der Ordner „%1“ existiert nicht.", {message.path});
        case MessageKind::CannotStart:
            return "Die Konvertierung lässt sich nicht starten.";
        case MessageKind::CannotConvert:
            return Fill("„%1“ lässt sich nicht konvertieren.", {message.path});
        case MessageKind::RunSucceeded:
            return "Konvertierung erfolgreich, die neuen Videos liegen im Ausgabeordner.";
        case MessageKind::RunFailures: {
            // The tally as a sentence, with the word for videos and a full stop: "2 Videos
            // konvertiert, 1 fehlgeschlagen."
            std::string text = Tally(message.summary, ", ", true) + ".";
            // The second line points to failed rows, so a run that was stopped or came out short
            // without a failure ends at its tally.
            if (message.summary.failed > 0) {
                // One side has to be a std::string, since + cannot join two C strings.
                text += kLineEnd + std::string(
                                       "Warum, steht in der Encoder-Ausgabe der "
                                       "fehlgeschlagenen Zeile.");
            }
            return text;
        }
        case MessageKind::RunTally:
            return Tally(message.summary, ", ");
        case MessageKind::RunSummaryLine:
            return Summary(message.summary);
        case MessageKind::RunEndTitle:
            return WasStopped(message.summary) ? "Konvertierung angehalten"
                                               : "Konvertierung beendet";
        case MessageKind::ConvertingSeveral: {
            std::string text = Fill(Plural(total, "%1 wird konvertiert", "%1 werden konvertiert"),
                                    {Grouped(total)});
            // The colon comes with the first name, so without names the text stays "2 werden
            // konvertiert"; with two it goes on ": a.avi, b.avi".
            for (std::size_t i = 0; i < message.names.size(); ++i) {
                text += (i == 0 ? ": " : ", ") + message.names[i];
            }
            return text;
        }
        case MessageKind::BatchProgress: {
            std::string label = Fill(
                "%1 von %2", {Grouped(static_cast<std::int64_t>(message.done)), Grouped(total)});
            // seconds is optional. Without it the label ends at "3 von 40"; with it the label
            // reads, for example, "3 von 40 · noch etwa 5 min".
            if (message.seconds) label += kPartSeparator + TimeLeft(*message.seconds);
            return label;
        }
        case MessageKind::StopQuestion:
            return "Konvertierung stoppen? Das Video, das gerade konvertiert wird, wird verworfen.";
        case MessageKind::QuitQuestion:
            return "Konvertierung abbrechen und beenden? Das Video, das gerade konvertiert wird, "
                   "wird verworfen.";
        case MessageKind::SwitchDirectionQuestion:
            // Both plural forms take the direction as %1 and the count as %2, so one list of
            // arguments serves either.
            return Fill(
                Plural(total, "Der Wechsel zu „%1“ leert die Liste mit %2 Video. Wechseln?",
                       "Der Wechsel zu „%1“ leert die Liste mit %2 Videos. Wechseln?"),
                {message.direction == ConvertDirection::WmvToAvi ? "WMV nach AVI" : "AVI nach WMV",
                 Grouped(total)});
        case MessageKind::FolderTitle:
            return "Bitte wählen Sie einen Ausgabeordner";
        case MessageKind::PathsNotAdded:
            return PathsNotAdded(message.skipped);
        case MessageKind::Adding:
            return Fill("Hinzufügen: %1 von %2 …",
                        {Grouped(static_cast<std::int64_t>(message.done)), Grouped(total)});
        case MessageKind::Converting:
            // The folders are dropped, so the line names the file alone.
            return Fill("„%1“ wird konvertiert", {FileNamePart(message.path, kNativePathStyle)});
        case MessageKind::ListRestored:
            return Fill(Plural(total, "%1 Video aus der letzten Sitzung wiederhergestellt",
                               "%1 Videos aus der letzten Sitzung wiederhergestellt"),
                        {Grouped(total)});
        case MessageKind::KeptListSetAside:
            // Two formats, filled one by one because both call their argument %1: the reason goes
            // into the first, the path of the file into the second.
            return Fill("Die Liste der letzten Sitzung konnte nicht gelesen werden: %1",
                        {GermanReason(message.reason)}) +
                   kLineEnd + Fill("Die Datei bleibt als „%1“ erhalten.", {message.path});
        case MessageKind::WhenDoneCountdown:
            return Countdown(message);
        case MessageKind::WhenDoneRefused:
            // Power off has its own sentence; the other branch speaks of suspending.
            return Fill(message.action == WhenDone::PowerOff
                            ? "Quillon konnte den Computer nicht ausschalten: %1"
                            : "Quillon konnte den Computer nicht in den Ruhezustand versetzen: %1",
                        {GermanReason(message.reason)});
    }
    return {};
}

std::string GermanState(RowState state) {
    switch (state) {
        case RowState::Waiting:
            return "Wartet";
        case RowState::Converting:
            return "Wird konvertiert";
        case RowState::Done:
            return "Konvertiert";
        case RowState::Warned:
            return "Konvertiert, mit Warnung";
        case RowState::Failed:
            return "Fehlgeschlagen";
        case RowState::Stopped:
            return "Gestoppt";
        case RowState::Skipped:
            return "Übersprungen";
    }
    return {};
}

std::string GermanAboutPiece(const char* english) {
    // A view compares the characters, not the address, so equal text from elsewhere matches too.
    // english must not be null, since the view measures its length. A piece that matches nothing
    // is returned as it came.
    const std::string_view piece = english;
    if (piece == kAboutHomepage) return "Startseite: ";
    if (piece == kAboutEncoderNotFound) return "FFmpeg: nicht gefunden";
    if (piece == kAboutVersionUnknown) return "Version: unbekannt";
    if (piece == kAboutVersion) return "Version: ";
    return english;
}

}  // namespace quillon::win32
