// When Done in the Windows main window: after a run that ended by itself,
// a countdown box with Cancel instead of the end box, then Quit (for real),
// Suspend or Power Off. The system's calls are replaced by a recorder: the
// machine the tests run on is never suspended or powered off.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "os_error.h"
#include "power_action.h"
#include "run/run_outcome.h"
#include "window_fixture.h"

namespace quillon::test {
namespace {

using Actions = std::vector<WhenDone>;
using Strings = std::vector<std::string>;

// Records what the window asked of the system, and answers as told.
struct PowerRecorder {
    // Puts the recorder in the place of the real power call for as long as this object lives.
    // SetPowerCall hands back the call it replaced, kept in before so that the destructor can
    // restore it.
    PowerRecorder() {
        before = win32::SetPowerCall([this](WhenDone action) -> DWORD {
            calls.push_back(action);
            return answer;
        });
    }
    ~PowerRecorder() { win32::SetPowerCall(std::move(before)); }
    // The installed lambda holds this object's address, and the destructor restores before. A copy
    // would not be the one recorded into, and would restore the call a second time.
    PowerRecorder(const PowerRecorder&) = delete;
    PowerRecorder& operator=(const PowerRecorder&) = delete;

    Actions calls;
    // What the system answers, as a Win32 error code. 0 is success; the refusal test sets another
    // code to make the same call fail.
    DWORD answer = 0;
    win32::PowerCall before;
};

class WhenDoneTest : public WindowRunTest {
protected:
    // The base sets up first, since window is used right after. One second keeps the tests short,
    // and the words "in 1 s." in the table below depend on it.
    void SetUp() override {
        WindowRunTest::SetUp();
        window->SetCountdownSeconds(1);
    }

    // The countdown's words as the box shows them.
    std::string BoxText() const {
        // Room for 1023 characters and the terminator; GetDlgItemTextW cuts off anything longer.
        wchar_t text[1024] = {};
        GetDlgItemTextW(window->WhenDoneBox(), IDC_WHEN_DONE_TEXT, text, 1024);
        return U(text);
    }

    // Chooses the action and runs one video to its end; true once the
    // countdown box shows (its first words in shown).
    bool RunWith(int item, const std::string& script = "output 10\nexit 0\n") {
        // The choice is made before the run starts. A test that needs it made later, or needs the
        // run stopped, goes through these steps itself.
        Menu(item);
        Add({dir.Write("clip.avi", script)});
        Click(ID_CONVERT);
        if (!WaitForRunEnd()) return false;
        if (!PumpUntil([this] { return window->WhenDoneBox() != nullptr; })) return false;
        // Taken as soon as the box is there, before later ticks change the number in it.
        shown = BoxText();
        return true;
    }

    // Lets the messages of a little more than the countdown's length come,
    // for what must not happen in that time.
    void PumpAWhile() {
        // 1.5 s against the 1 s set in SetUp. The condition looks at the clock alone, so messages
        // go on being handled for the whole time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        PumpUntil([until] { return std::chrono::steady_clock::now() > until; });
    }

    // GoogleTest builds a new fixture for each test, so the recorder is in place before SetUp and
    // starts with no calls.
    PowerRecorder power;
    std::string shown;
};

struct CountdownCase {
    const char* name;
    int item;
    const char* words;  // the countdown's last line
    bool cancel;
    // What the recorder must hold at the end. It stays empty for Quit even when the countdown runs
    // out, because quitting asks nothing of the system; closed tells that case apart.
    Actions calls;
    bool closed;  // the window has closed
};

// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const CountdownCase& c, std::ostream* os) {
    *os << c.name;
}

class Countdown : public WhenDoneTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdown, TheBoxCountsDownAndTheActionComesUnlessCancelled) {
    const CountdownCase& c = GetParam();
    ASSERT_TRUE(RunWith(c.item));
    EXPECT_EQ(shown, SummaryText(window->Engine().Summary()) + "\r\n" + c.words)
        << "the summary, then the action";
    EXPECT_TRUE(shown.starts_with("1 converted")) << shown;
    EXPECT_TRUE(window->messages.empty()) << "the countdown replaces the end box";
    EXPECT_TRUE(IsWindowEnabled(Handle())) << "the box leaves the window alone";
    // Kept because WhenDoneBox() is null once the box has closed, while IsWindow needs the old
    // handle to show that the box itself is gone.
    const HWND box = window->WhenDoneBox();
    EXPECT_EQ(GetWindow(box, GW_OWNER), Handle());

    if (c.cancel) {
        // Sent, not posted: the click has been handled when the call returns, so the box can be
        // checked at once without pumping.
        SendMessageW(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
        EXPECT_EQ(window->WhenDoneBox(), nullptr);
        EXPECT_FALSE(IsWindow(box));
        PumpAWhile();  // past the end the countdown would have had
    } else {
        // The box closing is not enough, as the action may follow it. Suspend and Power Off show
        // by a recorded call, Quit only by the main window's handle becoming null.
        ASSERT_TRUE(PumpUntil([&] {
            return !IsWindow(box) && (!power.calls.empty() || window->Handle() == nullptr);
        }));
        // Handles what is still queued, so that a second call or a late message box would show in
        // the checks below.
        Pump();
    }
    EXPECT_EQ(power.calls, c.calls);
    EXPECT_EQ(window->Handle() == nullptr, c.closed);
    EXPECT_TRUE(window->messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Actions, Countdown,
    ::testing::Values(
        CountdownCase{
            "QuitRunsOut", ID_WHEN_DONE_QUIT, "Quillon will quit in 1 s.", false, {}, true},
        CountdownCase{
            "QuitCancelled", ID_WHEN_DONE_QUIT, "Quillon will quit in 1 s.", true, {}, false},
        CountdownCase{"SuspendRunsOut",
                      ID_WHEN_DONE_SUSPEND,
                      "Quillon will suspend the computer in 1 s.",
                      false,
                      {WhenDone::Suspend},
                      false},
        CountdownCase{"SuspendCancelled",
                      ID_WHEN_DONE_SUSPEND,
                      "Quillon will suspend the computer in 1 s.",
                      true,
                      {},
                      false},
        CountdownCase{"PowerOffRunsOut",
                      ID_WHEN_DONE_POWER_OFF,
                      "Quillon will power off the computer in 1 s.",
                      false,
                      {WhenDone::PowerOff},
                      false},
        CountdownCase{"PowerOffCancelled",
                      ID_WHEN_DONE_POWER_OFF,
                      "Quillon will power off the computer in 1 s.",
                      true,
                      {},
                      false}),
    CaseName());

TEST_F(WhenDoneTest, TheBoxCountsEverySecondDown) {
    // Overrides the one second from SetUp, and has to come before RunWith, which returns with the
    // countdown already running.
    window->SetCountdownSeconds(3);
    ASSERT_TRUE(RunWith(ID_WHEN_DONE_SUSPEND));
    EXPECT_TRUE(shown.ends_with("in 3 s.")) << shown;
    ASSERT_TRUE(PumpUntil([this] { return BoxText().ends_with("in 2 s."); }));
    ASSERT_TRUE(PumpUntil([this] { return BoxText().ends_with("in 1 s."); }));
    // At "in 1 s." a second is still to go, so no call may have been made yet.
    EXPECT_TRUE(power.calls.empty());
    // Esc in the box is its Cancel.
    PostMessageW(window->WhenDoneBox(), WM_KEYDOWN, VK_ESCAPE, 1);
    Pump();
    EXPECT_EQ(window->WhenDoneBox(), nullptr);
    PumpAWhile();
    EXPECT_TRUE(power.calls.empty());
}

TEST_F(WhenDoneTest, ARefusalIsShownWithTheSystemsReasonAndNothingElseHappens) {
    struct Refusal {
        int item;
        WhenDone action;
        std::string words;
    };
    const Refusal refusals[] = {
        {ID_WHEN_DONE_SUSPEND, WhenDone::Suspend, "Quillon could not suspend the computer: "},
        {ID_WHEN_DONE_POWER_OFF, WhenDone::PowerOff, "Quillon could not power off the computer: "},
    };
    // Any code but 0 is a refusal. The recorder gives this one for both actions.
    power.answer = ERROR_PRIVILEGE_NOT_HELD;
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.words);
        window->messages.clear();
        // Both rounds share one window and one recorder. Without clearing, the second round would
        // find the first one's message at once and compare two calls with one.
        power.calls.clear();
        Menu(ID_REMOVE_ALL);
        ASSERT_TRUE(RunWith(refusal.item));
        ASSERT_TRUE(PumpUntil([this] { return !window->messages.empty(); }));
        EXPECT_EQ(power.calls, Actions({refusal.action}));
        EXPECT_EQ(window->messages,
                  Strings({refusal.words + OsErrorText(ERROR_PRIVILEGE_NOT_HELD)}));
        EXPECT_NE(OsErrorText(ERROR_PRIVILEGE_NOT_HELD).find("(error 1314)"), std::string::npos);
        EXPECT_NE(window->Handle(), nullptr);
    }
}

TEST_F(WhenDoneTest, AStoppedRunBringsNoCountdown) {
    Menu(ID_WHEN_DONE_POWER_OFF);
    // The script hangs after its output, so the run cannot end by itself before the stop is
    // clicked.
    Add({dir.Write("hanging.avi", "output 5\nhang\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(Running());
    Click(ID_STOP_CONVERSION);
    ASSERT_TRUE(WaitForRunEnd());
    // Longer than the countdown, so one started by mistake would have run out and left a recorded
    // call.
    PumpAWhile();
    EXPECT_EQ(window->WhenDoneBox(), nullptr);
    EXPECT_TRUE(power.calls.empty());
    EXPECT_TRUE(window->messages.empty()) << "the user who stopped it is there";
}

TEST_F(WhenDoneTest, ChosenDuringARunItActsAtItsEnd) {
    const std::string go = dir.File("go");
    // The encoder waits for the file go, which holds the run open until the menu choice has been
    // made. Writing the file below lets it finish.
    Add({dir.Write("clip.avi", "output 5\nwait-file " + go + "\noutput 10\nexit 0\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(Running());
    Menu(ID_WHEN_DONE_SUSPEND);
    dir.Write("go", "");
    ASSERT_TRUE(WaitForRunEnd());
    ASSERT_TRUE(PumpUntil([this] { return !power.calls.empty(); }));
    EXPECT_EQ(power.calls, Actions({WhenDone::Suspend}));
}

TEST_F(WhenDoneTest, ANewRunClosesTheCountdownOfTheLast) {
    ASSERT_TRUE(RunWith(ID_WHEN_DONE_SUSPEND));
    window->SetCountdownSeconds(60);
    Menu(ID_WHEN_DONE_NOTHING);
    Add({dir.Write("next.avi", "output 5\nhang\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(Running());
    EXPECT_EQ(window->WhenDoneBox(), nullptr) << "the user is there";
    // Outlasts the first run's one second, to show that its countdown was ended and not merely
    // hidden.
    PumpAWhile();
    EXPECT_TRUE(power.calls.empty());
    // The hanging encoder would never finish, so the test stops it before the fixture is taken
    // down.
    Click(ID_STOP_CONVERSION);
    ASSERT_TRUE(WaitForRunEnd());
}

}  // namespace
}  // namespace quillon::test
