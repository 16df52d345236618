/*
 * Turns a row state into a fixed lowercase word; the results are string literals, so callers must
 * not free them.
 */
#include "run/run_outcome.h"

namespace quillon {

const char* StateName(RowState state) {
    switch (state) {
        case RowState::Waiting:
            return "waiting";
        case RowState::Converting:
            return "converting";
        case RowState::Done:
            return "converted";
        case RowState::Warned:
            return "warned";
        case RowState::Failed:
            return "failed";
        case RowState::Stopped:
            return "stopped";
        case RowState::Skipped:
            return "skipped";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "waiting";
}

}  // namespace quillon
