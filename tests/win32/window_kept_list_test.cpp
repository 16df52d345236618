// The list kept between starts in the Windows main window (in the test's
// own state folder, dir\state\Quillon, through LOCALAPPDATA), and the Options
// items that go with it: Remember the List and If the Output Exists, kept in
// the registry like the other choices.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "case_name.h"
#include "window_fixture.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Reads a text value under HKEY_CURRENT_USER. A missing value, one of another type, or one longer
// than 63 characters comes back as "(none)", so a comparison with the expected word fails plainly
// instead of reading half a value.
std::wstring StoredWord(const std::wstring& key, const wchar_t* value) {
    wchar_t text[64] = {};
    // In bytes, not characters, as RegGetValueW counts; the call overwrites it with the size it
    // found.
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS) {
        return L"(none)";
    }
    return text;
}

// Gives -1 when the value is missing or not a DWORD, so that a stored 0 (turned off) can be told
// from never stored. The 99 is not returned: a successful read replaces it.
int StoredFlag(const std::wstring& key, const wchar_t* value) {
    DWORD number = 99;
    DWORD size = sizeof number;
    return RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_DWORD, nullptr, &number,
                        &size) == ERROR_SUCCESS
               ? static_cast<int>(number)
               : -1;
}

using KeptListTest = WindowRunTest;

// Builds a list with one row in each of three states, ends the window, and has a second window
// read the list back from the same state folder.
TEST_F(KeptListTest, TheNextStartBringsBackTheRowsWithTheirStatesAndSaysSo) {
    window->RestoreList();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(StatusText(0), "") << "nothing was kept yet";
    // With this on, the failure of bad.avi opens no box of its own during the run, and the run
    // goes on.
    Menu(ID_KEEP_GOING);
    const std::string good = dir.Write("good.avi", "output 10\nexit 0\n");
    const std::string bad = dir.Write("bad.avi", "exit 1\n");
    const std::string later = dir.Write("later.avi", "output 10\nexit 0\n");
    Add({good, bad});
    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());
    // Added after the run has ended, so this row is still waiting when the list is written.
    Add({later});
    window.reset();  // the program ends: the list is written now
    ASSERT_TRUE(fs::exists(PathOf(dir.File("state/Quillon/kept-list"))));

    window = MakeWindow();
    window->RestoreList();
    ASSERT_EQ(RowCount(), 3);
    EXPECT_EQ(Column(0), Strings({good, bad, later}));
    EXPECT_EQ(Cell(0, 2), out + "\\good.wmv");
    EXPECT_EQ(RowImage(0), kDone);
    EXPECT_EQ(RowImage(1), kFailed);
    EXPECT_EQ(RowImage(2), kWaiting);
    // The picture could be right while the engine's row is wrong, so the state itself is checked
    // as well.
    EXPECT_EQ(window->Engine().Videos().Row(1).state, RowState::Failed);
    EXPECT_EQ(StatusText(0), "Restored 3 videos from the last session");
    // A box about the list opens only once messages are pumped, so without this the check for no
    // boxes would prove nothing.
    Pump();
    EXPECT_TRUE(window->messages.empty());
    // The folder choosers open where the last video listed is.
    EXPECT_EQ(window->Engine().FolderName(), dir.Path());
}

// The start must survive a damaged file: no rows, one box that names the copy set aside, and that
// copy with its content unchanged.
TEST_F(WindowTest, AKeptListThatCannotBeReadIsSetAsideWithABoxOnceTheWindowIsUp) {
    dir.MakeDir("state/Quillon");
    dir.Write("state/Quillon/kept-list", "not a list at all\n");
    window->RestoreList();
    EXPECT_TRUE(window->messages.empty()) << "not during the start";
    EXPECT_TRUE(IsWindowVisible(Handle()));

    // The box held back by RestoreList opens here.
    Pump();
    EXPECT_EQ(RowCount(), 0);
    // Stops the test when there is no box, since the next lines read messages[0].
    ASSERT_EQ(window->messages.size(), 1u);
    EXPECT_TRUE(window->messages[0].starts_with("The list of the last session could not be read: "))
        << window->messages[0];
    EXPECT_NE(window->messages[0].find(dir.File("state\\Quillon\\kept-list.bad")),
              std::string::npos)
        << window->messages[0];
    EXPECT_EQ(ReadFile(dir.File("state/Quillon/kept-list.bad")), "not a list at all\n")
        << "never lost";
    // The window goes on, and keeps its list anew.
    window->filesToChoose = {W(dir.Write("a.avi", "x"))};
    Click(ID_ADD_VIDEO);
    EXPECT_EQ(RowCount(), 1);
}

// Follows the choice through four windows: on at first, turned off, still off at the next start,
// then on again.
TEST_F(WindowTest, RememberTheListOffDeletesTheKeptListAndIsRemembered) {
    window->RestoreList();
    EXPECT_TRUE(MenuChecked(ID_REMEMBER_LIST)) << "on at a first start";
    window->filesToChoose = {W(dir.Write("a.avi", "x")), W(dir.Write("b.avi", "x"))};
    Click(ID_ADD_VIDEO);
    // The assignment also ends the old window, so its list has been written by the time
    // RestoreList reads it on the next line.
    window = MakeWindow();
    window->RestoreList();
    EXPECT_EQ(RowCount(), 2);

    Menu(ID_REMEMBER_LIST);
    EXPECT_FALSE(MenuChecked(ID_REMEMBER_LIST));
    EXPECT_FALSE(window->Engine().RememberList());
    // The file goes as soon as the item is turned off, not when the window ends.
    EXPECT_FALSE(fs::exists(PathOf(dir.File("state/Quillon/kept-list"))));
    EXPECT_EQ(StoredFlag(settingsKey, L"RememberList"), 0);
    // The window that ends here was turned off with two rows restored; it must not write them out
    // again, which the last check on the file below confirms.
    window = MakeWindow();
    window->RestoreList();
    EXPECT_FALSE(MenuChecked(ID_REMEMBER_LIST));
    EXPECT_EQ(RowCount(), 0);
    EXPECT_FALSE(fs::exists(PathOf(dir.File("state/Quillon/kept-list"))));

    // On again: the list is kept from now on.
    Menu(ID_REMEMBER_LIST);
    EXPECT_TRUE(MenuChecked(ID_REMEMBER_LIST));
    EXPECT_EQ(StoredFlag(settingsKey, L"RememberList"), 1);
    const std::string c = dir.Write("c.avi", "x");
    window->filesToChoose = {W(c)};
    Click(ID_ADD_VIDEO);
    window = MakeWindow();
    window->RestoreList();
    // Only c.avi: the a.avi and b.avi of the deleted list do not come back.
    EXPECT_EQ(Column(0), Strings({c}));
}

// Each choice must show in four places: the engine's settings, the registry word, the next
// window's settings and the menu's check marks.
TEST_F(WindowTest, IfTheOutputExistsIsOneChoiceRememberedInTheRegistry) {
    struct Choice {
        int command;
        OnExists onExists;
        const wchar_t* word;
    };
    // Skip comes first because Rename is already in force at a first start; each pass therefore
    // really changes the choice.
    const Choice choices[] = {
        {ID_ON_EXISTS_SKIP, OnExists::Skip, L"skip"},
        {ID_ON_EXISTS_RENAME, OnExists::Rename, L"rename"},
    };
    EXPECT_TRUE(MenuChecked(ID_ON_EXISTS_RENAME)) << "Number the New One at a first start";
    EXPECT_FALSE(MenuChecked(ID_ON_EXISTS_SKIP));
    for (const Choice& choice : choices) {
        SCOPED_TRACE(U(choice.word));
        Menu(choice.command);
        EXPECT_EQ(window->Engine().Current().onExists, choice.onExists);
        EXPECT_EQ(StoredWord(settingsKey, L"IfOutputExists"), choice.word);
        // No RestoreList here: the choice comes back with the window itself, apart from the kept
        // list.
        window = MakeWindow();
        EXPECT_EQ(window->Engine().Current().onExists, choice.onExists);
        for (const Choice& other : choices) {
            // Exactly one item is checked. After Skip, for example, ID_ON_EXISTS_SKIP must be
            // checked and ID_ON_EXISTS_RENAME not.
            EXPECT_EQ(MenuChecked(other.command), other.command == choice.command) << other.command;
        }
    }
}

TEST_F(WindowTest, WhenDoneIsOneChoiceThatEveryStartForgets) {
    // Paired by position with the actions below: items[i] must set actions[i], so a new item needs
    // its action at the same place.
    const int items[] = {ID_WHEN_DONE_NOTHING, ID_WHEN_DONE_QUIT, ID_WHEN_DONE_SUSPEND,
                         ID_WHEN_DONE_POWER_OFF};
    const WhenDone actions[] = {WhenDone::Nothing, WhenDone::Quit, WhenDone::Suspend,
                                WhenDone::PowerOff};
    for (std::size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(i);
        Menu(items[i]);
        EXPECT_EQ(window->Engine().Current().whenDone, actions[i]);
        for (const int other : items) EXPECT_EQ(MenuChecked(other), other == items[i]) << other;
    }
    // Leaves a choice other than Nothing in force, whatever the order of the items above, so that
    // the next window has something to forget.
    Menu(ID_WHEN_DONE_POWER_OFF);
    window = MakeWindow();
    EXPECT_EQ(window->Engine().Current().whenDone, WhenDone::Nothing);
    EXPECT_TRUE(MenuChecked(ID_WHEN_DONE_NOTHING));
    EXPECT_FALSE(MenuChecked(ID_WHEN_DONE_POWER_OFF));
}

// The fake encoder hangs, so the run lasts until Stop is clicked and every check before that
// happens during it.
TEST_F(KeptListTest, DuringARunIfTheOutputExistsIsLockedAndWhenDoneIsNot) {
    Add({dir.Write("slow.avi", "output 5\nhang\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(Running());
    EXPECT_FALSE(MenuEnabled(ID_ON_EXISTS_RENAME));
    EXPECT_FALSE(MenuEnabled(ID_ON_EXISTS_SKIP));
    for (const int item : {ID_WHEN_DONE_NOTHING, ID_WHEN_DONE_QUIT, ID_WHEN_DONE_SUSPEND,
                           ID_WHEN_DONE_POWER_OFF, ID_REMEMBER_LIST}) {
        EXPECT_TRUE(MenuEnabled(item)) << item;
    }
    // A command that slips through anyway changes nothing.
    SendMessageW(Handle(), WM_COMMAND, MAKEWPARAM(ID_ON_EXISTS_SKIP, 0), 0);
    // Rename is the choice of a first start, so a Skip command that got through would show here.
    EXPECT_EQ(window->Engine().Current().onExists, OnExists::Rename);
    EXPECT_TRUE(MenuChecked(ID_ON_EXISTS_RENAME));
    Menu(ID_WHEN_DONE_SUSPEND);
    EXPECT_EQ(window->Engine().Current().whenDone, WhenDone::Suspend);
    // Taken back before the run is stopped, so that its end finds no suspend to carry out.
    Menu(ID_WHEN_DONE_NOTHING);
    Click(ID_STOP_CONVERSION);
    ASSERT_TRUE(WaitForRunEnd());
    // The lock goes with the run.
    EXPECT_TRUE(MenuEnabled(ID_ON_EXISTS_SKIP));
}

// Number the New One against Skip the Video, on a list whose first output
// is already in the output folder.
struct ExistsCase {
    const char* name;
    int command;
    // Every file name in the output folder after the run, sorted.
    Strings outputs;
    RowState first;
    int firstImage;        // the first row's picture
    const char* firstTip;  // the first row's tip after its source
    // The whole text of the one box that ends the run.
    std::string endBox;
};

// GoogleTest finds this by its name and the argument's type; without it, a failure would print the
// case as raw bytes.
void PrintTo(const ExistsCase& c, std::ostream* os) {
    *os << c.name;
}

class OnExistsRun : public WindowRunTest, public ::testing::WithParamInterface<ExistsCase> {};

TEST_P(OnExistsRun, AnOutputThatExistsIsNumberedOrSkipped) {
    const ExistsCase& c = GetParam();
    // The content marks this file as the one there before the run, so an overwrite would show even
    // though the name stays the same.
    const std::string before = dir.Write("out/taken.wmv", "the user's own");
    Add({dir.Write("taken.avi", "output 10\nexit 0\n"),
         dir.Write("free.avi", "output 10\nexit 0\n")});
    // Chosen before Convert, since the item is locked during a run.
    Menu(c.command);
    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());

    Strings outputs;
    for (const auto& entry : fs::directory_iterator(PathOf(out))) {
        outputs.push_back(Utf8Of(entry.path().filename()));
    }
    // A directory iterator promises no order. Sorted, "taken-1.wmv" comes before "taken.wmv",
    // because '-' is less than '.'.
    std::sort(outputs.begin(), outputs.end());
    // Compares the full listing, so a temporary file left behind fails the test too.
    EXPECT_EQ(outputs, c.outputs);
    // Holds for both choices: neither may touch the file that was there.
    EXPECT_EQ(ReadFile(before), "the user's own");
    EXPECT_EQ(window->Engine().Videos().Row(0).state, c.first);
    EXPECT_EQ(window->Engine().Videos().Row(1).state, RowState::Done);
    EXPECT_EQ(RowImage(0), c.firstImage);
    EXPECT_EQ(RowImage(1), kDone);
    EXPECT_EQ(InfoTip(0), window->Engine().Videos().Row(0).source + "\n" + c.firstTip);
    EXPECT_EQ(window->messages, Strings({c.endBox}));
}

// With Rename, taken.avi becomes taken-1.wmv beside the old file: three files and two rows done.
// With Skip, only free.avi is converted: two files, and the end box counts one of each.
INSTANTIATE_TEST_SUITE_P(Choices, OnExistsRun,
                         ::testing::Values(ExistsCase{"NumberTheNewOne",
                                                      ID_ON_EXISTS_RENAME,
                                                      {"free.wmv", "taken-1.wmv", "taken.wmv"},
                                                      RowState::Done,
                                                      kDone,
                                                      "Converted",
                                                      kSuccess},
                                           ExistsCase{"SkipTheVideo",
                                                      ID_ON_EXISTS_SKIP,
                                                      {"free.wmv", "taken.wmv"},
                                                      RowState::Skipped,
                                                      kSkipped,
                                                      "Skipped: the output exists",
                                                      // Not a success: one was left as it was.
                                                      "1 video converted, 1 skipped."}),
                         CaseName());

}  // namespace
}  // namespace quillon::test
