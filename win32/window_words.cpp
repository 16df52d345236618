// The window's words for everything the engine reports. Each kind has its
// sentence here, with the engine's arguments put in; a new kind of the
// engine's is a compile warning (an unhandled enumerator) until it has words.

#include "window_words.h"

#include <algorithm>

#include "paths.h"

namespace quillon::win32 {

namespace {

// The words of a reason that adds the system's words after its own.
std::string With(const char* words, const std::string& detail) {
    return detail.empty() ? std::string(words) : std::string(words) + ": " + detail;
}

std::string Count(std::size_t value) {
    return Grouped(value);
}

}  // namespace

std::string ReasonWords(const Reason& reason) {
    switch (reason.kind) {
        case ReasonKind::None:
            return {};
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
            return With("cannot list the folder", reason.detail);
        case ReasonKind::NoFreeName:
            return "no free output name";
        case ReasonKind::EncoderNotStarted:
            return With("the encoder could not be started", reason.detail);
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
    }
    return reason.detail;
}

std::string MessageWords(const Message& message) {
    switch (message.kind) {
        case MessageKind::NoVideoSelected:
            return "Please select one video.";
        case MessageKind::EncoderMissing:
            return "Deocder files missed, software need re-install.";
        case MessageKind::FolderMissing:
            return "Directory " + Quoted(message.path) + " don't exists.";
        case MessageKind::CannotStart:
            return "Can't start convert process.";
        case MessageKind::CannotConvert:
            return "Can't convert " + Quoted(message.path) + ".";
        case MessageKind::RunSucceeded:
            return "Success conversion, output videos save in output folder.";
        case MessageKind::RunFailures: {
            const int converted = message.summary.converted + message.summary.warned;
            return std::to_string(converted) + (converted == 1 ? " video" : " videos") +
                   " converted, " + std::to_string(message.summary.failed) +
                   " failed.\r\nEncoder Output on a failed row says why it failed.";
        }
        case MessageKind::StopQuestion:
            return "Stop converting? The video being converted now is discarded.";
        case MessageKind::FolderTitle:
            return "Please select a output folder";
        case MessageKind::PathsNotAdded: {
            const std::size_t count = message.skipped.size();
            std::string text =
                count == 1 ? "This path was not added:" : Count(count) + " paths were not added:";
            const std::size_t named = std::min(count, kSkippedPathsNamed);
            for (std::size_t i = 0; i < named; ++i) {
                text += "\r\n" + message.skipped[i].path + ": " +
                        ReasonWords(message.skipped[i].reason);
            }
            if (count > named) text += "\r\nand " + Count(count - named) + " more";
            return text;
        }
        case MessageKind::Adding:
            return "Adding " + Count(message.done) + " of " + Count(message.total) + " ...";
        case MessageKind::Converting:
            return Quoted(FileNamePart(message.path, kNativePathStyle)) + " converting";
    }
    return {};
}

std::wstring FilterWords(FilterKind kind) {
    switch (kind) {
        case FilterKind::AviVideos:
            return L"AVI Videos";
        case FilterKind::Mpeg4Videos:
            return L"MPEG4 Videos";
        case FilterKind::Mpeg12Videos:
            return L"MPEG1/2 Videos";
        case FilterKind::WmvVideos:
            return L"WMV Videos";
        case FilterKind::AllFiles:
            return L"All Files";
    }
    return L"Videos";
}

}  // namespace quillon::win32
