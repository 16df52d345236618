#include "exit_status.h"

namespace quillon::cli {

int ExitStatusFor(NotStarted why, int notAdded) {
    switch (why) {
        case NotStarted::NothingToConvert:
            // An empty list (find found nothing) is no failure; a path that
            // could not be added is.
            return notAdded > 0 ? kExitFailed : kExitConverted;
        case NotStarted::EncoderNotFound:
            return kExitNoEncoder;
        case NotStarted::NoOutputFolder:
            return kExitUsage;
    }
    return kExitFailed;
}

int ExitStatusFor(const RunSummary& summary, int notAdded, int stopStatus) {
    switch (summary.end) {
        case RunEnd::Finished:
            break;
        case RunEnd::Stopped:
            // Stopped by something else than our signal: not every video was converted.
            return stopStatus > 0 ? stopStatus : kExitFailed;
        case RunEnd::NoOutputFolder:
            return kExitUsage;
        case RunEnd::EncoderNotFound:
        case RunEnd::CannotStart:
            return kExitNoEncoder;
    }
    return summary.failed > 0 || summary.stopped > 0 || notAdded > 0 ? kExitFailed : kExitConverted;
}

}  // namespace quillon::cli
