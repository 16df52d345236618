// Which words the status panel shows when several want it: what is being
// done now first, the watch whenever nothing is, the restored list last;
// in the words the user reads.

#include <gtest/gtest.h>

#include <string>

#include "case_name.h"
#include "status_bar.h"

namespace quillon::test {
namespace {

// The cases below fill this by position, and five bools in a row convert silently: reordering the
// fields would change what each case means without a compile error.
struct PanelCase {
    std::string name;
    bool converting = false;
    bool several = false;  // several converting at once
    bool adding = false;
    bool watching = false;
    bool restored = false;
    std::string shown;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const PanelCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusPanelTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(StatusPanelTest, ShowsTheClaimThatCountsNow) {
    const PanelCase& c = GetParam();
    // Every claim starts out empty, and each flag fills in one, so the choice among them is left
    // to StatusPanelText alone.
    StatusPanelClaims claims;
    if (c.converting) {
        claims.converting = Message{MessageKind::Converting};
        claims.converting->path = "a.avi";  // a file name alone, on every system
    }
    // Writes to the same claim as the block above, so with both flags set this one would replace
    // the single video.
    if (c.several) {
        claims.converting = Message{MessageKind::ConvertingSeveral};
        claims.converting->total = 2;
        claims.converting->names = {"a.avi", "b.avi"};
    }
    if (c.adding) {
        claims.adding = Message{MessageKind::Adding};
        claims.adding->done = 30;
        claims.adding->total = 100;
    }
    if (c.watching) {
        claims.watching = Message{MessageKind::Watching};
        claims.watching->path = "/home/me/incoming";
    }
    if (c.restored) {
        claims.restored = Message{MessageKind::ListRestored};
        claims.restored->total = 3;
    }
    const std::optional<Message> shown = StatusPanelText(claims);
    // With no claim there is no message, which is compared as an empty text.
    EXPECT_EQ(shown ? EnglishText(*shown) : std::string(), c.shown);
}

// These two must match the file name and the folder set in the test body.
const std::string kConverting = "\"a.avi\" converting";
const std::string kWatching = "Watching /home/me/incoming";

// Read together, the cases give the order: converting beats adding, watching and restored, adding
// beats watching, and watching beats restored.
INSTANTIATE_TEST_SUITE_P(
    Claims, StatusPanelTest,
    ::testing::Values(
        PanelCase{"Nothing", false, false, false, false, false, ""},
        PanelCase{"WatchingAlone", false, false, false, true, false, kWatching},
        PanelCase{"AVideoOfTheWatchConverting", true, false, false, true, false, kConverting},
        PanelCase{"SeveralConvertingWhileWatching", false, true, false, true, false,
                  "2 converting: a.avi, b.avi"},
        PanelCase{"AnAddWhileWatching", false, false, true, true, false, "Adding 30 of 100 ..."},
        PanelCase{"TheWatchOverTheRestoredList", false, false, false, true, true, kWatching},
        PanelCase{"TheRestoredListWithoutAWatch", false, false, false, false, true,
                  "Restored 3 videos from the last session"},
        PanelCase{"ConvertingOverEverything", true, false, true, true, true, kConverting}),
    CaseName());

}  // namespace
}  // namespace quillon::test
