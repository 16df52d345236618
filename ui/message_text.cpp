// The core's messages and reasons in the window's words: each kind through
// the translator, with the core's arguments put in. Words that are not the
// program's own (the system's error text, the encoder's last line) are
// shown as they come.

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "paths.h"
#include "quillon_form.h"

namespace quillon {

// The context of the core's messages in the translations, whichever part of
// the window shows them.
class Messages {
    Q_DECLARE_TR_FUNCTIONS(quillon::Messages)
};

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString Number(std::int64_t value) {
    return QLocale().toString(static_cast<qlonglong>(value));
}

}  // namespace

namespace {

QString TimeLeftWords(double seconds) {
    const TimeParts left = TimeLeftParts(seconds);
    if (left.hours == 0 && left.minutes == 0) {
        return Messages::tr("about %1 s left").arg(left.seconds);
    }
    if (left.hours == 0) return Messages::tr("about %1 min left").arg(left.minutes);
    if (left.minutes == 0) return Messages::tr("about %1 h left").arg(left.hours);
    return Messages::tr("about %1 h %2 min left").arg(left.hours).arg(left.minutes);
}

QString ElapsedWords(double seconds) {
    const TimeParts elapsed = ElapsedParts(seconds);
    if (elapsed.hours == 0 && elapsed.minutes == 0) {
        // "0 s" would read as if nothing had happened.
        if (elapsed.seconds < 1) return Messages::tr("under 1 s");
        return Messages::tr("%1 s").arg(elapsed.seconds);
    }
    if (elapsed.hours == 0) {
        return elapsed.seconds == 0
                   ? Messages::tr("%1 min").arg(elapsed.minutes)
                   : Messages::tr("%1 min %2 s").arg(elapsed.minutes).arg(elapsed.seconds);
    }
    return elapsed.minutes == 0
               ? Messages::tr("%1 h").arg(elapsed.hours)
               : Messages::tr("%1 h %2 min").arg(elapsed.hours).arg(elapsed.minutes);
}

// U+00B7 MIDDLE DOT between the parts of a status line.
const QString kPartSeparator = QStringLiteral(" \u00b7 ");

}  // namespace

QString TQuillonForm::ReasonText(const Reason& reason) {
    const QString detail = Q(reason.detail);
    switch (reason.kind) {
        case ReasonKind::None:
            return {};
        case ReasonKind::System:
        case ReasonKind::EncoderSaid:
            return detail;
        case ReasonKind::NotRegularFile:
            return Messages::tr("not a regular file");
        case ReasonKind::NulInPath:
            return Messages::tr("not a valid path (it holds a NUL byte)");
        case ReasonKind::ListLocked:
            return Messages::tr("the list cannot change during a run");
        case ReasonKind::CannotListFolder:
            return Messages::tr("cannot list the folder: %1").arg(detail);
        case ReasonKind::NoFreeName:
            return Messages::tr("no free output name");
        case ReasonKind::EncoderNotStarted:
            return Messages::tr("the encoder could not be started: %1").arg(detail);
        case ReasonKind::EncoderHung:
            return Messages::tr("the encoder wrote nothing for %1 s").arg(Number(reason.number));
        case ReasonKind::EncoderExitCode:
            return Messages::tr("the encoder failed (exit code %1)").arg(reason.number);
        case ReasonKind::EncoderSignal:
            return Messages::tr("the encoder failed (signal %1)").arg(reason.number);
        case ReasonKind::NoOutput:
            return Messages::tr("the encoder wrote no output");
        case ReasonKind::ShortOutput:
            return Messages::tr("the output came out clearly shorter than the source");
        case ReasonKind::StoppedByUser:
            return Messages::tr("stopped by the user");
        case ReasonKind::RunEndedFirst:
            return Messages::tr("not started: the run ended first");
        case ReasonKind::OutputExists:
            // Only a row skipped because its plain output name is taken
            // carries it, and its tooltip names the source above these words.
            return Messages::tr("skipped: the output exists");
        case ReasonKind::NothingToName:
            return Messages::tr("there is no file to name");
        case ReasonKind::CannotFlush:
            return Messages::tr("cannot flush \"%1\" to the disk: %2").arg(Q(reason.path), detail);
        case ReasonKind::CannotName:
            return Messages::tr("cannot name the output \"%1\": %2").arg(Q(reason.path), detail);
        case ReasonKind::CannotCreate:
            return Messages::tr("cannot write in the output folder: cannot create \"%1\": %2")
                .arg(Q(reason.path), detail);
        case ReasonKind::NoTemporaryName:
            return Messages::tr(
                       "cannot write in the output folder: no free temporary name in \"%1\"")
                .arg(Q(reason.path));
    }
    return detail;
}

QString TQuillonForm::MessageText(const Message& message) {
    switch (message.kind) {
        case MessageKind::NoVideoSelected:
            return Messages::tr("Please select one video.");
        case MessageKind::EncoderMissing:
            return Messages::tr("Deocder files missed, software need re-install.");
        case MessageKind::FolderMissing:
            return Messages::tr("Directory \"%1\" don't exists.").arg(Q(message.path));
        case MessageKind::CannotStart:
            return Messages::tr("Can't start convert process.");
        case MessageKind::CannotConvert:
            return Messages::tr("Can't convert \"%1\".").arg(Q(message.path));
        case MessageKind::RunSucceeded:
            return Messages::tr("Success conversion, output videos save in output folder.");
        case MessageKind::RunFailures: {
            QString text =
                TallyLabel(message.summary, QStringLiteral(", "), true) + QLatin1Char('.');
            if (message.summary.failed > 0) {
                text += QStringLiteral("\n") +
                        Messages::tr("Encoder Output on a failed row says why it failed.");
            }
            return text;
        }
        case MessageKind::RunTally:
            return TallyLabel(message.summary, QStringLiteral(", "));
        case MessageKind::RunSummaryLine:
            return SummaryLabel(message.summary);
        case MessageKind::RunEndTitle:
            return WasStopped(message.summary) ? Messages::tr("Conversion stopped")
                                               : Messages::tr("Conversion finished");
        case MessageKind::ConvertingSeveral: {
            const auto count = static_cast<int>(message.total);
            if (message.names.empty()) return Messages::tr("%Ln converting", nullptr, count);
            QStringList names;
            for (const std::string& name : message.names) names.append(Q(name));
            return Messages::tr("%Ln converting: %1", nullptr, count)
                .arg(names.join(QStringLiteral(", ")));
        }
        case MessageKind::BatchProgress: {
            QString label = Messages::tr("%1 of %2")
                                .arg(Number(static_cast<std::int64_t>(message.done)),
                                     Number(static_cast<std::int64_t>(message.total)));
            if (message.seconds) label += kPartSeparator + TimeLeftWords(*message.seconds);
            return label;
        }
        case MessageKind::StopQuestion:
            return Messages::tr("Stop converting? The video being converted now is discarded.");
        case MessageKind::QuitQuestion:
            return Messages::tr(
                "Stop converting and quit? The video being converted now is discarded.");
        case MessageKind::SwitchDirectionQuestion: {
            const int count = static_cast<int>(message.total);
            return message.direction == ConvertDirection::WmvToAvi
                       ? Messages::tr(
                             "Switching to WMV to AVI empties the list of %Ln video(s). Switch?",
                             nullptr, count)
                       : Messages::tr(
                             "Switching to AVI to WMV empties the list of %Ln video(s). Switch?",
                             nullptr, count);
        }
        case MessageKind::FolderTitle:
            return Messages::tr("Please select a output folder");
        case MessageKind::PathsNotAdded: {
            const auto count = static_cast<int>(message.skipped.size());
            QString text = Messages::tr("%Ln path(s) were not added:", nullptr, count);
            const std::size_t named = std::min(message.skipped.size(), kSkippedPathsNamed);
            for (std::size_t i = 0; i < named; ++i) {
                text += QStringLiteral("\n") + Q(message.skipped[i].path) + QStringLiteral(": ") +
                        ReasonText(message.skipped[i].reason);
            }
            if (message.skipped.size() > named) {
                text += QStringLiteral("\n") +
                        Messages::tr("and %Ln more", nullptr,
                                     static_cast<int>(message.skipped.size() - named));
            }
            return text;
        }
        case MessageKind::Adding:
            return Messages::tr("Adding %1 of %2 ...")
                .arg(Number(static_cast<std::int64_t>(message.done)),
                     Number(static_cast<std::int64_t>(message.total)));
        case MessageKind::Converting:
            return Messages::tr("\"%1\" converting")
                .arg(Q(FileNamePart(message.path, kNativePathStyle)));
        case MessageKind::ListRestored:
            return Messages::tr("Restored %Ln video(s) from the last session", nullptr,
                                static_cast<int>(message.total));
        case MessageKind::WhenDoneCountdown: {
            QString what;
            switch (message.action) {
                case WhenDone::Nothing:
                    return SummaryLabel(message.summary);
                case WhenDone::Quit:
                    what = Messages::tr("Quillon will quit in %1 s.");
                    break;
                case WhenDone::Suspend:
                    what = Messages::tr("Quillon will suspend the computer in %1 s.");
                    break;
                case WhenDone::PowerOff:
                    what = Messages::tr("Quillon will power off the computer in %1 s.");
                    break;
            }
            return SummaryLabel(message.summary) + QStringLiteral("\n") +
                   what.arg(static_cast<qulonglong>(message.total));
        }
        case MessageKind::WhenDoneRefused:
            return (message.action == WhenDone::PowerOff
                        ? Messages::tr("Quillon could not power off the computer: %1")
                        : Messages::tr("Quillon could not suspend the computer: %1"))
                .arg(ReasonText(message.reason));
        case MessageKind::KeptListSetAside:
            return Messages::tr("The list of the last session could not be read: %1")
                       .arg(ReasonText(message.reason)) +
                   QStringLiteral("\n") +
                   Messages::tr("The file is kept as \"%1\".").arg(Q(message.path));
    }
    return {};
}

QString TQuillonForm::BatchLabel(const ConversionRun::BatchStatus& status) {
    if (status.converting.empty()) return {};
    Message batch{MessageKind::BatchProgress};
    batch.done = static_cast<std::size_t>(status.reached);
    batch.total = static_cast<std::size_t>(status.count);
    batch.seconds = SecondsLeft(status.totalBytes, status.bytesDone, status.elapsedSeconds);
    return MessageText(batch);
}

QString TQuillonForm::TallyLabel(const RunSummary& summary, const QString& separator, bool videos) {
    // The same parts in the same order as the core's English.
    QString text = WasStopped(summary) ? Messages::tr("Stopped: ") : QString();
    const int converted = summary.converted + summary.warned;
    text += videos ? Messages::tr("%n video(s) converted", nullptr, converted)
                   : Messages::tr("%n converted", nullptr, converted);
    const auto part = [&](int count, const char* words) {
        if (count > 0) text += separator + Messages::tr(words, nullptr, count);
    };
    part(summary.warned, QT_TRANSLATE_N_NOOP("quillon::Messages", "%n short"));
    part(summary.skipped, QT_TRANSLATE_N_NOOP("quillon::Messages", "%n skipped"));
    part(summary.failed, QT_TRANSLATE_N_NOOP("quillon::Messages", "%n failed"));
    part(summary.stopped, QT_TRANSLATE_N_NOOP("quillon::Messages", "%n not converted"));
    return text;
}

QString TQuillonForm::SummaryLabel(const RunSummary& summary) {
    return TallyLabel(summary, kPartSeparator) + kPartSeparator + ElapsedWords(summary.seconds);
}

}  // namespace quillon
