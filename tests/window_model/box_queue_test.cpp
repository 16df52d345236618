// The order in which a window's boxes and questions open: one at a time,
// none before the window is shown, and a question about a run answered No
// by the run's end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_queue.h"
#include "case_name.h"

namespace quillon::test {
namespace {

// What a window does, one step at a time, and what is open after each.
enum class Step {
    PostNotice,       // the core has something to say (a failure, the end of a run)
    PostRunQuestion,  // a question about the run, waiting its turn
    AskQuestion,      // the user asks for a command that asks first
    Show,             // the window is shown
    CloseOpen,        // the user closes the box that is open
    RunEnds,          // the run is over
};

struct QueueCase {
    std::string name;
    std::vector<Step> steps;
    // After each step: the box open now ("" none; "notice1", "question2": the
    // kind and the order in which it was posted or asked).
    std::vector<std::string> open;
    std::vector<std::string> closedByTheRun;  // boxes the run's end closed
};

void PrintTo(const QueueCase& c, std::ostream* out) {
    *out << c.name;
}

class BoxQueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(BoxQueueTest, OpensOneAtATimeInItsTurn) {
    const QueueCase& c = GetParam();
    ASSERT_EQ(c.steps.size(), c.open.size());
    BoxQueue queue;
    std::vector<std::string> names(1, "");  // by id
    std::vector<std::string> closedByTheRun;
    int open = 0;
    const auto name = [&](BoxKind kind) {
        return (kind == BoxKind::Question ? "question" : "notice") + std::to_string(names.size());
    };
    const auto openNext = [&] {
        if (open != 0) return;
        if (const std::optional<Box> box = queue.Next()) open = box->id;
    };
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        switch (c.steps[i]) {
            case Step::PostNotice:
                names.push_back(name(BoxKind::Notice));
                EXPECT_EQ(queue.Post(BoxKind::Notice, Message{}),
                          static_cast<int>(names.size() - 1));
                openNext();
                break;
            case Step::PostRunQuestion:
                names.push_back(name(BoxKind::Question));
                queue.Post(BoxKind::Question, Message{}, true);
                openNext();
                break;
            case Step::AskQuestion: {
                const std::string asked = name(BoxKind::Question);
                if (const std::optional<Box> box = queue.Ask(BoxKind::Question, Message{}, true)) {
                    names.resize(static_cast<std::size_t>(box->id) + 1);
                    names[static_cast<std::size_t>(box->id)] = asked;
                    open = box->id;
                }
                break;
            }
            case Step::Show:
                queue.WindowShown();
                openNext();
                break;
            case Step::CloseOpen:
                queue.Closed(open);
                open = 0;
                openNext();
                break;
            case Step::RunEnds:
                if (const std::optional<int> closed = queue.RunEnded()) {
                    EXPECT_EQ(*closed, open);
                    closedByTheRun.push_back(names[static_cast<std::size_t>(*closed)]);
                    queue.Closed(*closed);
                    open = 0;
                    openNext();
                }
                break;
        }
        EXPECT_EQ(open == 0 ? "" : names[static_cast<std::size_t>(open)], c.open[i])
            << "after step " << i;
    }
    EXPECT_EQ(closedByTheRun, c.closedByTheRun);
}

using S = Step;

INSTANTIATE_TEST_SUITE_P(
    Sequences, BoxQueueTest,
    ::testing::Values(
        // The refusal for the files named at start waits for the window.
        QueueCase{"NothingBeforeTheWindowIsShown",
                  {S::PostNotice, S::PostNotice, S::Show, S::CloseOpen, S::CloseOpen},
                  {"", "", "notice1", "notice2", ""},
                  {}},
        QueueCase{"OneAtATimeInTheirOrder",
                  {S::Show, S::PostNotice, S::PostNotice, S::CloseOpen, S::CloseOpen},
                  {"", "notice1", "notice1", "notice2", ""},
                  {}},
        // A question asked while the user is away, then the run ends by itself:
        // it closes, and the end box opens alone.
        QueueCase{"TheRunsEndClosesItsQuestion",
                  {S::Show, S::AskQuestion, S::PostNotice, S::RunEnds, S::CloseOpen},
                  {"", "question1", "question1", "notice2", ""},
                  {"question1"}},
        // A question that waited behind a box has lost its reason before its turn.
        QueueCase{"AWaitingQuestionGoesWithTheRun",
                  {S::Show, S::PostNotice, S::PostRunQuestion, S::RunEnds, S::CloseOpen},
                  {"", "notice1", "notice1", "notice1", ""},
                  {}},
        // While a box is open nothing else can be asked.
        QueueCase{"NoQuestionOverAnOpenBox",
                  {S::Show, S::PostNotice, S::AskQuestion, S::CloseOpen},
                  {"", "notice1", "notice1", ""},
                  {}},
        QueueCase{"NoQuestionBeforeTheWindowIsShown", {S::AskQuestion}, {""}, {}}),
    CaseName());

}  // namespace
}  // namespace quillon::test
