#pragma once

// What a window tells a user who is away when a run ends (the desktop
// notice), from the same summary as its end box and its status bar: a
// stopped run says it was stopped, never that it finished, and skipped
// videos are counted.

#include "words/message.h"

namespace quillon {

struct RunNotice {
    Message title;  // MessageKind::RunEndTitle: "Conversion finished", "Conversion stopped"
    Message body;   // MessageKind::RunTally: "2 converted, 1 skipped, 1 failed"
};

RunNotice NoticeOf(const RunSummary& summary);

}  // namespace quillon
