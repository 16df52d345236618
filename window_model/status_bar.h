#pragma once

// What a Quillon window's status bar shows, decided once for both windows:
// the status panel, the batch panel and the progress bar, as messages the
// front end puts in its words.
//
//   status panel: the videos converting now, and only those ("\"a.avi\"
//                 converting", "2 converting: a.avi, b.avi"); between runs
//                 an add under way, or the list restored at start; while a
//                 folder is watched, "Watching FOLDER" whenever none of the
//                 run's or the add's words need it (StatusPanelText)
//   batch panel:  where the batch stands during a run ("3 of 12 · about
//                 2 min left"), the last run's summary after it
//   bar:          shown during a run; busy when it can show no progress

#include <optional>

#include "list/add_session.h"
#include "words/message.h"

namespace quillon {

class ConversionEngine;

struct StatusBarView {
    std::optional<Message> status;
    // What the status panel shows instead when status does not fit its
    // room: the count alone ("2 converting"). Only with several at once.
    std::optional<Message> statusShort;
    std::optional<Message> batch;
    bool progressShown = false;
    bool busy = false;
};

class StatusBarModel {
public:
    explicit StatusBarModel(const ConversionEngine& engine) : engine_(engine) {}

    // The list came back at start with rows: the status panel says so until
    // a run starts.
    void Restored(int rows);
    // A step of an add: its progress shows until it has finished.
    void Adding(const AddProgress& progress);
    // A run has started: what was said before it is over.
    void RunStarted();

    StatusBarView View() const;

private:
    const ConversionEngine& engine_;
    std::optional<Message> restored_;
    std::optional<Message> adding_;
};

// What may claim the status panel at one moment.
struct StatusPanelClaims {
    std::optional<Message> converting;  // the videos converting now
    std::optional<Message> adding;      // an add under way
    std::optional<Message> watching;    // the watch that is on
    std::optional<Message> restored;    // the list that came back at start
};

// The one the panel shows: what is being done now goes first (the videos
// converting, then an add), the watch whenever nothing is being done, so
// that a user always sees that videos may start by themselves; the list
// restored at start only when nothing else is to be said.
std::optional<Message> StatusPanelText(const StatusPanelClaims& claims);

// The first of a panel's texts, longest first, whose width fits room; the
// last when none does (it is shown shortened in the middle).
std::size_t FirstThatFits(const int* widths, std::size_t count, int room);

}  // namespace quillon
