// The core's messages and reasons in the window's words: each kind through
// the translator, with the core's arguments put in. Words that are not the
// program's own (the system's error text, the encoder's last line) are
// shown as they come.

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <algorithm>

#include "paths.h"
#include "quillon_form.h"

namespace quillon {

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("quillon::Messages", text);
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QString Number(std::int64_t value) {
    return QLocale().toString(static_cast<qlonglong>(value));
}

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
            return Tr("not a regular file");
        case ReasonKind::NulInPath:
            return Tr("not a valid path (it holds a NUL byte)");
        case ReasonKind::ListLocked:
            return Tr("the list cannot change during a run");
        case ReasonKind::CannotListFolder:
            return Tr("cannot list the folder: %1").arg(detail);
        case ReasonKind::NoFreeName:
            return Tr("no free output name");
        case ReasonKind::EncoderNotStarted:
            return Tr("the encoder could not be started: %1").arg(detail);
        case ReasonKind::EncoderHung:
            return Tr("the encoder wrote nothing for %1 s").arg(Number(reason.number));
        case ReasonKind::EncoderExitCode:
            return Tr("the encoder failed (exit code %1)").arg(reason.number);
        case ReasonKind::EncoderSignal:
            return Tr("the encoder failed (signal %1)").arg(reason.number);
        case ReasonKind::NoOutput:
            return Tr("the encoder wrote no output");
        case ReasonKind::ShortOutput:
            return Tr("the output came out clearly shorter than the source");
        case ReasonKind::StoppedByUser:
            return Tr("stopped by the user");
        case ReasonKind::RunEndedFirst:
            return Tr("not started: the run ended first");
        case ReasonKind::OutputExists:
            return Tr("\"%1\" exists").arg(Q(reason.path));
        case ReasonKind::NothingToName:
            return Tr("there is no file to name");
        case ReasonKind::CannotFlush:
            return Tr("cannot flush \"%1\" to the disk: %2").arg(Q(reason.path), detail);
        case ReasonKind::CannotName:
            return Tr("cannot name the output \"%1\": %2").arg(Q(reason.path), detail);
        case ReasonKind::CannotCreate:
            return Tr("cannot write in the output folder: cannot create \"%1\": %2")
                .arg(Q(reason.path), detail);
        case ReasonKind::NoTemporaryName:
            return Tr("cannot write in the output folder: no free temporary name in \"%1\"")
                .arg(Q(reason.path));
    }
    return detail;
}

QString TQuillonForm::MessageText(const Message& message) {
    switch (message.kind) {
        case MessageKind::NoVideoSelected:
            return Tr("Please select one video.");
        case MessageKind::EncoderMissing:
            return Tr("Deocder files missed, software need re-install.");
        case MessageKind::FolderMissing:
            return Tr("Directory \"%1\" don't exists.").arg(Q(message.path));
        case MessageKind::CannotStart:
            return Tr("Can't start convert process.");
        case MessageKind::CannotConvert:
            return Tr("Can't convert \"%1\".").arg(Q(message.path));
        case MessageKind::RunSucceeded:
            return Tr("Success conversion, output videos save in output folder.");
        case MessageKind::RunFailures: {
            const RunSummary& summary = message.summary;
            const int converted = summary.converted + summary.warned;
            return (converted == 1 ? Tr("1 video converted, %1 failed.")
                                   : Tr("%2 videos converted, %1 failed."))
                       .arg(summary.failed)
                       .arg(converted) +
                   QStringLiteral("\n") + Tr("Encoder Output on a failed row says why it failed.");
        }
        case MessageKind::StopQuestion:
            return Tr("Stop converting? The video being converted now is discarded.");
        case MessageKind::FolderTitle:
            return Tr("Please select a output folder");
        case MessageKind::PathsNotAdded: {
            const auto count = static_cast<int>(message.skipped.size());
            QString text = count == 1 ? Tr("This path was not added:")
                                      : Tr("%1 paths were not added:").arg(Number(count));
            const std::size_t named = std::min(message.skipped.size(), kSkippedPathsNamed);
            for (std::size_t i = 0; i < named; ++i) {
                text += QStringLiteral("\n") + Q(message.skipped[i].path) + QStringLiteral(": ") +
                        ReasonText(message.skipped[i].reason);
            }
            if (message.skipped.size() > named) {
                text += QStringLiteral("\n") +
                        Tr("and %1 more")
                            .arg(Number(static_cast<std::int64_t>(message.skipped.size() - named)));
            }
            return text;
        }
        case MessageKind::Adding:
            return Tr("Adding %1 of %2 ...")
                .arg(Number(static_cast<std::int64_t>(message.done)),
                     Number(static_cast<std::int64_t>(message.total)));
        case MessageKind::Converting:
            return Tr("\"%1\" converting").arg(Q(FileNamePart(message.path, kNativePathStyle)));
        case MessageKind::ListRestored:
            return (message.total == 1 ? Tr("Restored 1 video from the last session")
                                       : Tr("Restored %1 videos from the last session"))
                .arg(Number(static_cast<std::int64_t>(message.total)));
        case MessageKind::KeptListSetAside:
            return Tr("The list of the last session could not be read: %1")
                       .arg(ReasonText(message.reason)) +
                   QStringLiteral("\n") + Tr("The file is kept as \"%1\".").arg(Q(message.path));
    }
    return {};
}

}  // namespace quillon
