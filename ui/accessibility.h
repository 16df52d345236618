#pragma once

// What the window adds to Qt's accessibility for screen readers.
//
// The status panels (ElidingLabel) carry a fixed accessible name ("Batch")
// that says what they are; Qt's own label interface would then hide their
// text behind that name. Their interface here reads "Batch: 3 of 12 ..."
// instead, the panel's name and what it shows.
//
// A panel's changes are told to assistive technology by StatusAnnouncer,
// throttled by the core's AnnounceThrottle.

#include <chrono>
#include <functional>
#include <utility>

#include "run/announce_throttle.h"

class QWidget;

namespace quillon {

// Registers the status panels' interface with Qt (once per program).
void InstallAccessibility();

// Tells assistive technology that widget's accessible name changed.
void TellNameChanged(QWidget* widget);

// Tells assistive technology that a status panel's words changed, at most
// once per interval during a run, and the run's last words always.
class StatusAnnouncer {
public:
    // tell: says the change (TellNameChanged on the panel).
    explicit StatusAnnouncer(std::function<void()> tell) : tell_(std::move(tell)) {}

    // A run starts: its first change is told at once.
    void RunStarted() { throttle_.Reset(); }
    // The panel's text changed; final: the run has ended with these words.
    void Changed(bool final = false);
    // A tick of the run: a change held back is told once its time has come.
    void Tick();

    // Tests lengthen it so that nothing but the rule decides what is told.
    void SetInterval(std::chrono::milliseconds interval) { throttle_ = AnnounceThrottle(interval); }

private:
    std::function<void()> tell_;
    AnnounceThrottle throttle_;
};

}  // namespace quillon
