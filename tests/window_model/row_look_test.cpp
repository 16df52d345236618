// How a row looks in both windows: its picture, its tip and what a screen
// reader says, from its state and reason, with the English words.

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "paths.h"
#include "row_look.h"
#include "words/message.h"

namespace quillon::test {
namespace {

struct LookCase {
    std::string name;
    RowState state;
    Reason reason;
    RowIcon icon;
    std::string tip;     // the line under the source
    std::string spoken;  // what a screen reader says
};

void PrintTo(const LookCase& c, std::ostream* out) {
    *out << c.name;
}

class RowLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(RowLookTest, PictureTipAndSpokenWords) {
    const LookCase& c = GetParam();
    VideoRow row;
    row.source = JoinPath("videos", "one.avi", kNativePathStyle);
    row.state = c.state;
    row.reason = c.reason;
    // The windows' English words for a state and a reason; a skipped row's
    // reason is the windows' own, shorter than the core's log line.
    const RowWords words{EnglishStateText(c.state), c.reason.kind == ReasonKind::OutputExists
                                                        ? "skipped: the output exists"
                                                        : EnglishText(c.reason)};
    EXPECT_EQ(IconOf(row), c.icon);
    EXPECT_EQ(TipLine(row, words), c.tip);
    // A waiting row's tip is its path alone, with no empty line under it.
    EXPECT_EQ(RowTip(row, words), c.tip.empty() ? row.source : row.source + "\n" + c.tip);
    EXPECT_EQ(SpokenRow(row, words), c.spoken);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RowLookTest,
    ::testing::Values(
        LookCase{"Waiting", RowState::Waiting, {}, RowIcon::Waiting, "", "one.avi, Waiting"},
        LookCase{"Converting",
                 RowState::Converting,
                 {},
                 RowIcon::Converting,
                 "Converting",
                 "one.avi, Converting"},
        LookCase{"Converted", RowState::Done, {}, RowIcon::Done, "Converted", "one.avi, Converted"},
        // A skipped row's output was there before: it does not look converted.
        LookCase{"SkippedHasALookOfItsOwn", RowState::Skipped,
                 Reason{ReasonKind::OutputExists, "/out/one.wmv"}, RowIcon::Skipped,
                 "Skipped: the output exists", "one.avi, Skipped: the output exists"},
        // Stopped by the user and never started are told apart.
        LookCase{"StoppedByTheUser", RowState::Stopped, Reason{ReasonKind::StoppedByUser},
                 RowIcon::Stopped, "Stopped by the user", "one.avi, Stopped by the user"},
        LookCase{"NeverStarted", RowState::Stopped, Reason{ReasonKind::RunEndedFirst},
                 RowIcon::NotStarted, "Not started: the run ended first",
                 "one.avi, Not started: the run ended first"},
        // One capitalisation: the state leads, with a capital, before its reason.
        LookCase{"FailedLeadsItsReason", RowState::Failed,
                 Reason{ReasonKind::EncoderExitCode, {}, {}, 1}, RowIcon::Failed,
                 "Failed: the encoder failed (exit code 1)",
                 "one.avi, Failed: the encoder failed (exit code 1)"},
        LookCase{"Short", RowState::Warned, Reason{ReasonKind::ShortOutput}, RowIcon::Warning,
                 "Converted with a warning: the output came out clearly shorter than the source",
                 "one.avi, Converted with a warning: the output came out clearly shorter than "
                 "the source"}),
    CaseName());

TEST(UpperFirstTest, CapitalisesTheFirstLetterOnly) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"skipped: the output exists", "Skipped: the output exists"},
        {"Failed", "Failed"},
        {"\xC3\xBC"
         "bersprungen",
         "\xC3\x9C"
         "bersprungen"},  // ü -> Ü
        {"\xC3\xA4"
         "rger",
         "\xC3\x84"
         "rger"},                      // ä -> Ä
        {"\xC3\xB7 7", "\xC3\xB7 7"},  // the division sign has no capital
        {"\xC3\x9C"
         "ber",
         "\xC3\x9C"
         "ber"},  // already a capital
        {"1 converted", "1 converted"},
    };
    for (const auto& c : cases) EXPECT_EQ(UpperFirst(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace quillon::test
