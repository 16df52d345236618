#pragma once

// How a row looks: the picture each front end shows for a row's state.
// The words for a state are the front end's (EnglishStateText in English).

#include "run_outcome.h"

namespace quillon {

enum class RowIcon { Waiting, Converting, Done, Warning, Failed, Stopped };

constexpr RowIcon IconOf(RowState state) {
    switch (state) {
        case RowState::Waiting:
            return RowIcon::Waiting;
        case RowState::Converting:
            return RowIcon::Converting;
        case RowState::Done:
        case RowState::Skipped:  // its output is there from before: as good as converted
            return RowIcon::Done;
        case RowState::Warned:
            return RowIcon::Warning;
        case RowState::Failed:
            return RowIcon::Failed;
        case RowState::Stopped:
            return RowIcon::Stopped;
    }
    return RowIcon::Waiting;
}

// Whether a row's state goes before its reason where both are shown
// ("Failed: the encoder failed (exit code 1)"). A stopped or skipped row's
// reasons already say what became of it ("stopped by the user", "not
// started: the run ended first", "skipped: the output exists"): the state's
// word before them would only say it twice.
constexpr bool StateLeadsReason(RowState state) {
    return state != RowState::Stopped && state != RowState::Skipped;
}

// "Waiting", "Converting", "Converted", "Converted with a warning",
// "Failed", "Stopped", "Skipped".
const char* EnglishStateText(RowState state);

}  // namespace quillon
