/*
 * Turns the engine's state and two remembered notices into the messages of the status bar. The
 * notices arrive through the event calls and are kept between them; everything else is read afresh
 * from the engine each time a view is built. Candidates for the status panel are gathered first,
 * then one is picked by rank.
 */
#include "status_bar.h"

#include <algorithm>
#include <initializer_list>

#include "conversion_engine.h"
#include "paths.h"
#include "run/batch_progress.h"

namespace quillon {

void StatusBarModel::Restored(int rows) {
    if (rows <= 0) {
        restored_.reset();
        return;
    }
    restored_ = Message{MessageKind::ListRestored};
    restored_->total = static_cast<std::size_t>(rows);
}

void StatusBarModel::Adding(const AddProgress& progress) {
    // The restored notice is left alone here, so it can show again once the add is over.
    if (progress.finished) {
        adding_.reset();
        return;
    }
    adding_ = Message{MessageKind::Adding};
    adding_->done = progress.done;
    adding_->total = progress.total;
}

void StatusBarModel::RunStarted() {
    // View ignores both notices during a run; without these resets they would come back when it
    // ends.
    restored_.reset();
    adding_.reset();
}

StatusBarView StatusBarModel::View() const {
    StatusBarView view;
    StatusPanelClaims claims;
    claims.watching = engine_.WatchStatus();
    if (!engine_.RunActive()) {
        claims.adding = adding_;
        claims.restored = restored_;
        view.status = StatusPanelText(claims);
        if (const std::optional<RunSummary> summary = engine_.ShownSummary()) {
            view.batch = Message{MessageKind::RunSummaryLine};
            view.batch->summary = *summary;
        }
        return view;
    }
    view.progressShown = true;
    view.busy = engine_.View().busy;
    ConversionRun::BatchStatus batch = engine_.Batch();
    // In the list's order, whichever started first.
    std::sort(batch.converting.begin(), batch.converting.end());
    // The jobs in progress, and only those: a row that failed, ended or
    // waits is no job of the run's any more, or not yet.
    if (batch.converting.size() == 1) {
        claims.converting = Message{MessageKind::Converting};
        claims.converting->path = engine_.Videos().Row(batch.converting.front()).source;
        claims.converting->row = batch.converting.front();
    } else if (batch.converting.size() > 1) {
        Message several{MessageKind::ConvertingSeveral};
        several.total = batch.converting.size();
        // Copied before the names are filled in, so the short form carries the count alone.
        view.statusShort = several;
        for (const int row : batch.converting) {
            several.names.push_back(
                FileNamePart(engine_.Videos().Row(row).source, kNativePathStyle));
        }
        claims.converting = several;
    }
    view.status = StatusPanelText(claims);
    // Until a first row is reached the batch panel stays empty, though the bar already shows.
    if (batch.reached > 0) {
        view.batch = Message{MessageKind::BatchProgress};
        view.batch->done = static_cast<std::size_t>(batch.reached);
        view.batch->total = static_cast<std::size_t>(batch.count);
        view.batch->seconds = SecondsLeft(batch.totalBytes, batch.bytesDone, batch.elapsedSeconds);
    }
    return view;
}

std::optional<Message> StatusPanelText(const StatusPanelClaims& claims) {
    // The order of this array is the ranking: the first claim that is set wins.
    for (const std::optional<Message>* claim :
         {&claims.converting, &claims.adding, &claims.watching, &claims.restored}) {
        if (*claim) return *claim;
    }
    return std::nullopt;
}

// Widths 300, 180, 90 with room 200 give 1; with room 50 they give 2. A count of 0 also gives 0,
// which is then no valid index.
std::size_t FirstThatFits(const int* widths, std::size_t count, int room) {
    for (std::size_t i = 0; i < count; ++i) {
        if (widths[i] <= room) return i;
    }
    return count == 0 ? 0 : count - 1;
}

}  // namespace quillon
