/*
 * Fills a notice's title and body from one summary, so both describe the same run.
 */
#include "run_notice.h"

namespace quillon {

RunNotice NoticeOf(const RunSummary& summary) {
    RunNotice notice;
    notice.title = Message{MessageKind::RunEndTitle};
    notice.title.summary = summary;
    notice.body = Message{MessageKind::RunTally};
    notice.body.summary = summary;
    return notice;
}

}  // namespace quillon
