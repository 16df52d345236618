// The Windows main window without a run: what it shows at the start, and
// how adding, removing, the direction, the options and the Help menu act.

#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "language_fixture.h"
#include "os_error.h"
#include "window_fixture.h"
#include "window_words.h"
#include "words/product.h"

namespace quillon::test {
namespace {

using Strings = std::vector<std::string>;

// A text with NULs inside, as long as the literal is.
template <std::size_t N>
std::wstring WithNuls(const wchar_t (&text)[N]) {
    return std::wstring(text, N - 1);
}

TEST_F(WindowTest, StartsAsTheFormHasIt) {
    wchar_t title[64] = {};
    GetWindowTextW(Handle(), title, 64);
    EXPECT_EQ(std::wstring(title), L"Quillon");
    EXPECT_NE(GetClassLongPtrW(Handle(), GCLP_HICON), 0);

    // The toolbar, in its order from the left.
    const int buttons[] = {ID_ADD_VIDEO,   ID_REMOVE_VIDEO, IDC_AVI_TO_WMV,
                           IDC_WMV_TO_AVI, ID_CONVERT,      ID_STOP_CONVERSION};
    const wchar_t* captions[] = {L"Add Video",   L"Remove Video", L"&AVI to WMV",
                                 L"&WMV to AVI", L"Convert",      L"Stop"};
    int left = -1;
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        wchar_t caption[64] = {};
        GetWindowTextW(Control(buttons[i]), caption, 64);
        EXPECT_EQ(std::wstring(caption), captions[i]);
        RECT place{};
        GetWindowRect(Control(buttons[i]), &place);
        EXPECT_GT(place.left, left) << U(captions[i]);
        left = place.left;
        // The whole caption shows, in the button's own font.
        const HWND button = Control(buttons[i]);
        const HDC dc = GetDC(button);
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
        SIZE text{};
        GetTextExtentPoint32W(dc, captions[i], lstrlenW(captions[i]), &text);
        ReleaseDC(button, dc);
        EXPECT_LT(text.cx, place.right - place.left) << U(captions[i]);
    }
    // The window shows the whole toolbar.
    RECT client{}, stop{};
    GetClientRect(Handle(), &client);
    GetWindowRect(Control(ID_STOP_CONVERSION), &stop);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&stop), 2);
    EXPECT_LE(stop.right, client.right);
    EXPECT_TRUE(Checked(IDC_AVI_TO_WMV));
    EXPECT_FALSE(Checked(IDC_WMV_TO_AVI));
    EXPECT_TRUE(Enabled(ID_CONVERT));
    EXPECT_FALSE(Enabled(ID_STOP_CONVERSION));
    // The list lies between the toolbar and the status bar.
    RECT list{}, convert{}, status{};
    GetWindowRect(List(), &list);
    GetWindowRect(Control(ID_CONVERT), &convert);
    GetWindowRect(Control(IDC_STATUS_BAR), &status);
    EXPECT_GE(list.top, convert.bottom);
    EXPECT_LE(list.bottom, status.top);

    // The list's columns.
    const wchar_t* columns[] = {L"File Name", L"File Size", L"Output File"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ColumnCaption(i), columns[i]);
    EXPECT_EQ(RowCount(), 0);

    // The menus, with the form's captions and keys, and what each offers
    // before anything is listed: true = enabled; checked.
    struct Item {
        int id;
        const wchar_t* caption;
        bool enabled;
        bool checked;
    };
    // The home page is the user guide, wherever this program finds it.
    const std::wstring homePage = L"&HomePage - " + W(window->Engine().UserGuide());
    const Item items[] = {
        {ID_ADD_VIDEO, L"&Add Video ...\tCtrl+O", true, false},
        {ID_ADD_FOLDER, L"Add &Folder ...", true, false},
        {ID_ADD_FOLDER_TREE, L"Add Folder with &Subfolders ...", true, false},
        {ID_REMOVE_VIDEO, L"&Remove Video\tDel", true, false},
        {ID_REMOVE_ALL, L"Remo&ve All Videos", true, false},
        {ID_REMOVE_CONVERTED, L"Remove &Converted Videos", true, false},
        {ID_PLAY_OUTPUT, L"&Play Output", false, false},
        {ID_SHOW_IN_FOLDER, L"Show &in Folder", false, false},
        {ID_OPEN_OUTPUT_FOLDER, L"&Open Output Folder", false, false},
        {ID_ENCODER_OUTPUT, L"Encoder Ou&tput ...", false, false},
        {ID_EXIT, L"E&xit\tAlt+F4", true, false},
        {ID_CONVERT_AVI_TO_WMV, L"Convert &AVI to WMV", true, true},
        {ID_CONVERT_WMV_TO_AVI, L"Convert &WMV to AVI", true, false},
        {ID_CONVERT, L"&Convert\tCtrl+Enter", true, false},
        {ID_STOP_CONVERSION, L"&Stop Conversion\tEsc", false, false},
        {ID_ASPECT_NO_CHANGE, L"&No Change", true, true},
        {ID_ASPECT_4_3, L"&4 : 3", true, false},
        {ID_ASPECT_16_10, L"16 : 1&0", true, false},
        {ID_ASPECT_16_9, L"16 : &9", true, false},
        {ID_QUALITY_HIGHEST, L"&Highest", true, true},
        {ID_QUALITY_BALANCED, L"&Balanced", true, false},
        {ID_QUALITY_SMALLEST, L"&Smallest", true, false},
        {ID_SIMULTANEOUS_1, L"&1", true, true},
        {ID_SIMULTANEOUS_2, L"&2", true, false},
        {ID_SIMULTANEOUS_4, L"&4", true, false},
        {ID_SIMULTANEOUS_CORES, L"One per &core", true, false},
        {ID_KEEP_GOING, L"&Keep Going After Failures", true, false},
        {ID_KEEP_SOURCE_DATES, L"Keep Source &Dates", true, false},
        {ID_WATCH_FOLDER, L"Watch a &Folder ...", true, false},
        {ID_STOP_WATCHING, L"S&top Watching", false, false},
        {ID_HOME_PAGE, homePage.c_str(), true, false},
        {ID_ABOUT, L"&About", true, false},
    };
    for (const Item& item : items) {
        EXPECT_EQ(MenuCaption(item.id), item.caption) << item.id;
        EXPECT_EQ(MenuEnabled(item.id), item.enabled) << U(item.caption);
        EXPECT_EQ(MenuChecked(item.id), item.checked) << U(item.caption);
    }
    const HMENU bar = GetMenu(Handle());
    ASSERT_EQ(GetMenuItemCount(bar), 4);
    const wchar_t* menus[] = {L"&Video", L"&Convert", L"&Options", L"&Help"};
    for (int i = 0; i < 4; ++i) {
        wchar_t caption[64] = {};
        GetMenuStringW(bar, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(caption), menus[i]);
    }

    // Each toolbar button's tip names its key.
    const std::pair<int, const wchar_t*> tips[] = {{ID_ADD_VIDEO, L"Add Video (Ctrl+O)"},
                                                   {ID_REMOVE_VIDEO, L"Remove Video (Del)"},
                                                   {ID_CONVERT, L"Convert (Ctrl+Enter)"},
                                                   {ID_STOP_CONVERSION, L"Stop (Esc)"}};
    for (const auto& [id, tip] : tips) EXPECT_EQ(ToolTip(id), tip);

    // The status bar: the status text, empty; no bar between runs.
    EXPECT_EQ(StatusParts(), 2);
    EXPECT_EQ(StatusText(0), "");
    EXPECT_FALSE(ProgressVisible());
}

// The access key of a menu caption: the letter after its single "&".
std::optional<wchar_t> AccessKey(const std::wstring& caption) {
    const std::size_t amp = caption.find(L'&');
    if (amp == std::wstring::npos || amp + 1 >= caption.size()) return std::nullopt;
    if (caption.find(L'&', amp + 1) != std::wstring::npos) return std::nullopt;
    return static_cast<wchar_t>(towlower(caption[amp + 1]));
}

// Every item of menu (and of its submenus) has an access key of its own
// within its menu; failures name the item by its path.
void ExpectAccessKeys(HMENU menu, const std::string& path) {
    std::vector<wchar_t> keys;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t caption[256] = {};
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
        item.dwTypeData = caption;
        item.cch = 256;
        ASSERT_TRUE(GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item));
        if (item.fType & MFT_SEPARATOR) continue;
        const std::string name = path + " > " + U(caption);
        const std::optional<wchar_t> key = AccessKey(caption);
        EXPECT_TRUE(key) << name << " has no access key";
        if (key) {
            EXPECT_EQ(std::count(keys.begin(), keys.end(), *key), 0) << name << " repeats its key";
            keys.push_back(*key);
        }
        if (item.hSubMenu) ExpectAccessKeys(item.hSubMenu, name);
    }
}

TEST_F(WindowTest, EveryMenuItemHasAnAccessKeyOfItsOwn) {
    ExpectAccessKeys(GetMenu(Handle()), "menu bar");
    // The menus of each language the window speaks.
    for (const win32::UiLanguage language :
         {win32::UiLanguage::English, win32::UiLanguage::German}) {
        const UseLanguage speaking(language);
        const std::string name = language == win32::UiLanguage::German ? "German " : "English ";
        const HMENU bar = win32::LoadMenuInLanguage(IDR_MAIN_MENU);
        ASSERT_NE(bar, nullptr);
        ExpectAccessKeys(bar, name + "menu bar");
        DestroyMenu(bar);
        const HMENU rowMenu = win32::LoadMenuInLanguage(IDR_LIST_MENU);
        ASSERT_NE(rowMenu, nullptr);
        ExpectAccessKeys(GetSubMenu(rowMenu, 0), name + "row menu");
        DestroyMenu(rowMenu);
    }
}

TEST_F(WindowTest, AddVideoAddsThePickedFilesInOrder) {
    const std::string one = dir.Write("one.avi", "12345");
    const std::string two = dir.Write("two.avi", std::string(1500, 'x'));
    window->filesToChoose = {W(two), W(one)};
    window->filterToChoose = 2;
    Click(ID_ADD_VIDEO);

    ASSERT_EQ(window->fileRequests.size(), 1u);
    const std::wstring aviFilters = WithNuls(
        L"AVI Videos (*.avi)\0*.avi\0MPEG4 Videos (*.mp4)\0*.mp4\0"
        L"MPEG1/2 Videos (*.mpeg)\0*.mpeg\0All Files (*.*)\0*.*\0");
    EXPECT_EQ(window->fileRequests[0].filters, aviFilters);
    EXPECT_EQ(window->fileRequests[0].defaultExtension, L"avi");
    EXPECT_EQ(window->fileRequests[0].filterIndex, 1u);

    EXPECT_EQ(Column(0), Strings({two, one}));
    EXPECT_EQ(Column(1), Strings({window->Engine().Videos().Row(0).sizeText,
                                  window->Engine().Videos().Row(1).sizeText}));
    EXPECT_EQ(Column(1)[1], "5 Bytes");
    EXPECT_EQ(Column(2), Strings({"", ""}));
    // The last one added is selected, in the list and in the engine.
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(window->Engine().Videos().Selected(), 1);
    EXPECT_EQ(RowImage(0), 0);  // waiting

    // The dialog opens next with the filter the user left selected; a
    // cancelled dialog adds nothing.
    window->filesToChoose.clear();
    Click(ID_ADD_VIDEO);
    ASSERT_EQ(window->fileRequests.size(), 2u);
    EXPECT_EQ(window->fileRequests[1].filterIndex, 2u);
    EXPECT_EQ(RowCount(), 2);

    // The menu's twin adds the same way; a file already listed is selected, not added twice.
    window->filesToChoose = {W(two)};
    Menu(ID_ADD_VIDEO);
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(SelectedRow(), 0);
}

TEST_F(WindowTest, TheDirectionPicksTheDialogsVideosAndEmptiesTheList) {
    window->filesToChoose = {W(dir.Write("a.avi", "a")), W(dir.Write("b.avi", "b"))};
    Click(ID_ADD_VIDEO);
    ASSERT_EQ(RowCount(), 2);
    window->answerYes = true;  // the question has a test of its own

    // The direction already in force changes nothing.
    Click(IDC_AVI_TO_WMV);
    EXPECT_EQ(RowCount(), 2);

    Click(IDC_WMV_TO_AVI);
    EXPECT_EQ(window->Engine().Current().direction, ConvertDirection::WmvToAvi);
    EXPECT_TRUE(Checked(IDC_WMV_TO_AVI));
    EXPECT_FALSE(Checked(IDC_AVI_TO_WMV));
    EXPECT_TRUE(MenuChecked(ID_CONVERT_WMV_TO_AVI));
    EXPECT_FALSE(MenuChecked(ID_CONVERT_AVI_TO_WMV));
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(SelectedRow(), -1);

    window->filesToChoose = {W(dir.Write("c.wmv", "c"))};
    Click(ID_ADD_VIDEO);
    ASSERT_EQ(window->fileRequests.size(), 2u);
    const std::wstring wmvFilters = WithNuls(L"WMV Videos (*.wmv)\0*.wmv\0All Files (*.*)\0*.*\0");
    EXPECT_EQ(window->fileRequests[1].filters, wmvFilters);
    EXPECT_EQ(window->fileRequests[1].defaultExtension, L"wmv");
    EXPECT_EQ(RowCount(), 1);

    // The menu's items turn the radio buttons too.
    Menu(ID_CONVERT_AVI_TO_WMV);
    EXPECT_EQ(window->Engine().Current().direction, ConvertDirection::AviToWmv);
    EXPECT_TRUE(Checked(IDC_AVI_TO_WMV));
    EXPECT_TRUE(MenuChecked(ID_CONVERT_AVI_TO_WMV));
    EXPECT_FALSE(MenuChecked(ID_CONVERT_WMV_TO_AVI));
    EXPECT_EQ(RowCount(), 0);
    EXPECT_EQ(window->questions.size(), 2u);
}

TEST_F(WindowTest, SwitchingDirectionAsksBeforeEmptyingAListAndNoKeepsBoth) {
    // The radio button and the menu's item, each way.
    struct Case {
        int command;
        bool button;
        ConvertDirection from;
        const wchar_t* question;
    };
    const Case cases[] = {
        {IDC_WMV_TO_AVI, true, ConvertDirection::AviToWmv,
         L"Switching to WMV to AVI empties the list of 2 videos. Switch?"},
        {ID_CONVERT_WMV_TO_AVI, false, ConvertDirection::AviToWmv,
         L"Switching to WMV to AVI empties the list of 2 videos. Switch?"},
        {IDC_AVI_TO_WMV, true, ConvertDirection::WmvToAvi,
         L"Switching to AVI to WMV empties the list of 2 videos. Switch?"},
        {ID_CONVERT_AVI_TO_WMV, false, ConvertDirection::WmvToAvi,
         L"Switching to AVI to WMV empties the list of 2 videos. Switch?"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.command);
        // An empty list switches without a question.
        window->questions.clear();
        Menu(ID_REMOVE_ALL);
        window->Engine().SetDirection(test.from);
        const bool aviToWmv = test.from == ConvertDirection::AviToWmv;
        Menu(aviToWmv ? ID_CONVERT_WMV_TO_AVI : ID_CONVERT_AVI_TO_WMV);
        Menu(aviToWmv ? ID_CONVERT_AVI_TO_WMV : ID_CONVERT_WMV_TO_AVI);
        EXPECT_TRUE(window->questions.empty());
        const char* extension = aviToWmv ? "avi" : "wmv";
        window->filesToChoose = {W(dir.Write(std::string("a.") + extension, "a")),
                                 W(dir.Write(std::string("b.") + extension, "b"))};
        Click(ID_ADD_VIDEO);
        ASSERT_EQ(RowCount(), 2);

        // No: the direction, its marks and the list stay.
        window->answerYes = false;
        if (test.button) {
            Click(test.command);
        } else {
            Menu(test.command);
        }
        EXPECT_EQ(window->questions, std::vector<std::wstring>({test.question}));
        EXPECT_EQ(window->Engine().Current().direction, test.from);
        EXPECT_EQ(Checked(IDC_AVI_TO_WMV), aviToWmv);
        EXPECT_EQ(Checked(IDC_WMV_TO_AVI), !aviToWmv);
        EXPECT_EQ(MenuChecked(ID_CONVERT_AVI_TO_WMV), aviToWmv);
        EXPECT_EQ(MenuChecked(ID_CONVERT_WMV_TO_AVI), !aviToWmv);
        EXPECT_EQ(RowCount(), 2);

        // Yes: switched, emptied.
        window->answerYes = true;
        if (test.button) {
            Click(test.command);
        } else {
            Menu(test.command);
        }
        EXPECT_EQ(window->questions.size(), 2u);
        EXPECT_NE(window->Engine().Current().direction, test.from);
        EXPECT_EQ(Checked(IDC_AVI_TO_WMV), !aviToWmv);
        EXPECT_EQ(MenuChecked(ID_CONVERT_AVI_TO_WMV), !aviToWmv);
        EXPECT_EQ(RowCount(), 0);
    }
}

TEST_F(WindowTest, RemoveTakesTheSelectedRowAndRemoveAllEveryRow) {
    std::vector<std::wstring> files;
    for (const char* name : {"a.avi", "b.avi", "c.avi"}) files.push_back(W(dir.Write(name, "v")));
    window->filesToChoose = files;
    Click(ID_ADD_VIDEO);
    ASSERT_EQ(RowCount(), 3);

    // A click on a row selects it for the engine as well.
    SelectRow(1);
    EXPECT_EQ(window->Engine().Videos().Selected(), 1);
    Click(ID_REMOVE_VIDEO);
    EXPECT_EQ(Column(0), Strings({U(files[0]), U(files[2])}));
    EXPECT_EQ(SelectedRow(), window->Engine().Videos().Selected());
    EXPECT_GE(SelectedRow(), 0);

    // The Delete key on the list is the same command.
    NMLVKEYDOWN key{};
    key.hdr = NMHDR{List(), IDC_LIST, LVN_KEYDOWN};
    key.wVKey = VK_DELETE;
    SendMessageW(Handle(), WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&key));
    EXPECT_EQ(RowCount(), 1);

    // Nothing selected: the engine says so in a box.
    SelectRow(-1);
    EXPECT_EQ(window->Engine().Videos().Selected(), -1);
    Menu(ID_REMOVE_VIDEO);
    EXPECT_EQ(window->messages, Strings({"Please select one video."}));
    EXPECT_EQ(RowCount(), 1);

    Menu(ID_REMOVE_ALL);
    EXPECT_EQ(RowCount(), 0);
}

TEST_F(WindowTest, RemoveVideoTakesEverySelectedRow) {
    // Rows selected (the last one picked focused), by the button or the
    // Delete key: the rows left, and the one selected after.
    struct Case {
        std::vector<int> selected;
        bool key;
        Strings left;
        int selectedAfter;
    };
    const Case cases[] = {
        {{1, 3}, false, {"a", "c", "e"}, 1},  // several: what is in the first one's place
        {{4, 0, 2}, true, {"b", "d"}, 0},
        {{3}, true, {"a", "b", "c", "e"}, 2},  // one: the row above
        {{0, 1, 2, 3, 4}, false, {}, -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.selected));
        Menu(ID_REMOVE_ALL);
        window->filesToChoose.clear();
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            window->filesToChoose.push_back(W(dir.Write(std::string(name) + ".avi", "v")));
        }
        Click(ID_ADD_VIDEO);
        ASSERT_EQ(RowCount(), 5);
        SelectRows(test.selected);
        ASSERT_EQ(SelectedRows().size(), test.selected.size());
        if (test.key) {
            PressKey(List(), VK_DELETE);
        } else {
            Click(ID_REMOVE_VIDEO);
        }
        Strings left;
        for (const std::string& path : Column(0)) {
            left.push_back(path.substr(path.size() - 5, 1));
        }
        EXPECT_EQ(left, test.left);
        EXPECT_EQ(window->Engine().Videos().Selected(), test.selectedAfter);
        EXPECT_EQ(SelectedRows(), test.selectedAfter < 0 ? std::vector<int>()
                                                         : std::vector<int>({test.selectedAfter}));
    }
    EXPECT_TRUE(window->messages.empty());
}

TEST_F(WindowTest, TheWindowsPlaceAndColumnsAreRememberedInTheRegistry) {
    // A first start: the form's size and columns, and nothing kept before.
    RECT fresh{};
    GetWindowRect(Handle(), &fresh);
    const int freshName = ListView_GetColumnWidth(List(), 0);
    const int freshSize = ListView_GetColumnWidth(List(), 1);
    DWORD type = 0;
    EXPECT_NE(RegGetValueW(HKEY_CURRENT_USER, settingsKey.c_str(), L"WindowPlacement", RRF_RT_ANY,
                           &type, nullptr, nullptr),
              ERROR_SUCCESS);

    // Moved, resized and its columns widened, then closed.
    SetWindowPos(Handle(), nullptr, 40, 50, 700, 520, SWP_NOZORDER | SWP_NOACTIVATE);
    ListView_SetColumnWidth(List(), 0, freshName + 70);
    ListView_SetColumnWidth(List(), 1, freshSize + 30);
    RECT moved{};
    GetWindowRect(Handle(), &moved);
    window.reset();

    // The next start is where the last one ended.
    window = MakeWindow();
    RECT again{};
    GetWindowRect(Handle(), &again);
    EXPECT_EQ(again.left, moved.left);
    EXPECT_EQ(again.top, moved.top);
    EXPECT_EQ(again.right - again.left, moved.right - moved.left);
    EXPECT_EQ(again.bottom - again.top, moved.bottom - moved.top);
    EXPECT_EQ(ListView_GetColumnWidth(List(), 0), freshName + 70);
    EXPECT_EQ(ListView_GetColumnWidth(List(), 1), freshSize + 30);
    // The output column still takes the rest of the width.
    RECT list{};
    GetClientRect(List(), &list);
    EXPECT_EQ(ListView_GetColumnWidth(List(), 0) + ListView_GetColumnWidth(List(), 1) +
                  ListView_GetColumnWidth(List(), 2),
              std::max<int>(list.right, freshName + 70 + freshSize + 30 + 100));

    // Without the records, the form's size again.
    window.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, settingsKey.c_str());
    window = MakeWindow();
    RECT reset{};
    GetWindowRect(Handle(), &reset);
    EXPECT_EQ(reset.right - reset.left, fresh.right - fresh.left);
    EXPECT_EQ(reset.bottom - reset.top, fresh.bottom - fresh.top);
    EXPECT_EQ(ListView_GetColumnWidth(List(), 0), freshName);
}

TEST_F(WindowTest, AddFolderAddsTheFoldersVideosOfTheDirection) {
    const std::string videos = dir.MakeDir("videos");
    for (const char* name : {"b.avi", "a.AVI", "c.wmv", "notes.txt", "d.mp4"}) {
        dir.Write(std::string("videos/") + name, "v");
    }
    dir.MakeDir("videos/sub.avi");
    window->folderToChoose = W(videos);
    Menu(ID_ADD_FOLDER);
    ASSERT_EQ(window->folderRequests.size(), 1u);
    EXPECT_EQ(window->folderRequests[0], L"Add Folder|");
    EXPECT_EQ(Column(0), Strings({videos + "\\a.AVI", videos + "\\b.avi", videos + "\\d.mp4"}));

    // The next chooser opens where the last video came from.
    window->folderToChoose.reset();
    Menu(ID_ADD_FOLDER);
    ASSERT_EQ(window->folderRequests.size(), 2u);
    EXPECT_EQ(window->folderRequests[1], W("Add Folder|" + videos));
    EXPECT_EQ(RowCount(), 3);
}

TEST_F(WindowTest, DroppedFilesAndFoldersAreAdded) {
    EXPECT_NE(GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    const std::string file = dir.Write("dropped.avi", "v");
    const std::string folder = dir.MakeDir("folder");
    dir.Write("folder/inside.avi", "v");
    const std::string missing = dir.File("missing.avi");
    SendMessageW(Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropOf({W(file), W(folder), W(missing)})), 0);
    EXPECT_EQ(Column(0), Strings({file, folder + "\\inside.avi"}));
    // A name that is simply not there is no news worth a box.
    EXPECT_TRUE(window->messages.empty());
}

TEST_F(WindowTest, CommandLinePathsAreAddedAsWholePaths) {
    const std::string file = dir.Write("named.avi", "v");
    dir.MakeDir("more");
    const std::string inside = dir.Write("more/inside.avi", "v");
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(W(dir.Path()).c_str());
    window->AddVideos({L"named.avi", L"more", L""});
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(Column(0), Strings({file, inside}));
    EXPECT_EQ(SelectedRow(), 1);
}

// The open dialog starts where files were last picked in it, at this start
// or the one before (the registry keeps it); a folder since removed is not
// offered.
TEST_F(WindowTest, TheOpenDialogStartsWhereItWasLastUsedEvenAfterARestart) {
    const std::string videos = dir.MakeDir("holiday videos");
    const auto startFolder = [this] {
        window->filesToChoose.clear();
        Click(ID_ADD_VIDEO);
        return U(window->fileRequests.back().startFolder);
    };
    EXPECT_EQ(startFolder(), "") << "a first start leaves it to the dialog";
    window->filesToChoose = {W(dir.Write("holiday videos\\a.avi", "v"))};
    Click(ID_ADD_VIDEO);
    EXPECT_EQ(startFolder(), videos);

    window = MakeWindow();
    EXPECT_EQ(startFolder(), videos);
    std::filesystem::remove_all(PathOf(videos));
    window = MakeWindow();
    EXPECT_EQ(startFolder(), "");
}

TEST_F(WindowTest, SimultaneousConversionsAreOneChoiceRememberedInTheRegistry) {
    Menu(ID_SIMULTANEOUS_4);
    EXPECT_TRUE(MenuChecked(ID_SIMULTANEOUS_4));
    EXPECT_FALSE(MenuChecked(ID_SIMULTANEOUS_1));
    EXPECT_EQ(window->Engine().Current().simultaneous, 4);
    DWORD stored = 99;
    DWORD size = sizeof stored;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, settingsKey.c_str(), L"SimultaneousConversions",
                           RRF_RT_REG_DWORD, nullptr, &stored, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(stored, 4u);

    Menu(ID_SIMULTANEOUS_CORES);
    size = sizeof stored;
    RegGetValueW(HKEY_CURRENT_USER, settingsKey.c_str(), L"SimultaneousConversions",
                 RRF_RT_REG_DWORD, nullptr, &stored, &size);
    EXPECT_EQ(stored, 0u);
    EXPECT_EQ(window->Engine().SimultaneousChoice(), ConversionEngine::kOnePerCore);

    // A new start takes the remembered choice.
    Menu(ID_SIMULTANEOUS_2);
    window = MakeWindow();
    EXPECT_TRUE(MenuChecked(ID_SIMULTANEOUS_2));
    EXPECT_FALSE(MenuChecked(ID_SIMULTANEOUS_1));
    EXPECT_EQ(window->Engine().SimultaneousChoice(), 2);

    // A value the engine does not know counts as its default.
    const DWORD odd = 3;
    RegSetKeyValueW(HKEY_CURRENT_USER, settingsKey.c_str(), L"SimultaneousConversions", REG_DWORD,
                    &odd, sizeof odd);
    window = MakeWindow();
    EXPECT_TRUE(MenuChecked(ID_SIMULTANEOUS_1));
    EXPECT_EQ(window->Engine().Current().simultaneous, 1);
}

TEST_F(WindowTest, TheAspectRatioIsOneChoice) {
    Menu(ID_ASPECT_16_9);
    EXPECT_EQ(window->Engine().Current().aspect, AspectChoice::Ratio16x9);
    Menu(ID_ASPECT_4_3);
    EXPECT_EQ(window->Engine().Current().aspect, AspectChoice::Ratio4x3);
    for (const int id : {ID_ASPECT_NO_CHANGE, ID_ASPECT_16_10, ID_ASPECT_16_9}) {
        EXPECT_FALSE(MenuChecked(id)) << id;
    }
    EXPECT_TRUE(MenuChecked(ID_ASPECT_4_3));
    Menu(ID_ASPECT_16_10);
    EXPECT_EQ(window->Engine().Current().aspect, AspectChoice::Ratio16x10);
    Menu(ID_ASPECT_NO_CHANGE);
    EXPECT_EQ(window->Engine().Current().aspect, AspectChoice::NoChange);
}

// Quillon has no web address: the home page is the user guide beside
// quillon.exe, and the menu and About say where it is.
TEST_F(WindowTest, HelpShowsAboutAndTheHomePage) {
    const std::string guide = window->Engine().UserGuide();
    EXPECT_EQ(guide, window->Engine().AppPath() + "quillon-guide.html");
    Menu(ID_ABOUT);
    ASSERT_EQ(window->messages.size(), 1u);
    // No encoder is found here: About says so rather than naming one.
    EXPECT_EQ(window->messages[0], std::string("Quillon ") + ProductVersion() +
                                       "\r\n\r\nHomepage: " + guide +
                                       "\r\n\r\nFFmpeg: not found\r\nVersion: not known\r\n"
                                       "Homepage: https://ffmpeg.org");
    Menu(ID_HOME_PAGE);
    EXPECT_EQ(window->opened, std::vector<std::wstring>({W(guide)}));
}

TEST_F(WindowTest, ConvertWithoutAnEncoderSaysSoAndStartsNothing) {
    window->filesToChoose = {W(dir.Write("a.avi", "v"))};
    Click(ID_ADD_VIDEO);
    Click(ID_CONVERT);
    EXPECT_EQ(window->messages, Strings({kEncoderMissing}));
    EXPECT_TRUE(window->folderRequests.empty());
    EXPECT_TRUE(Enabled(ID_CONVERT));
}

TEST_F(WindowTest, TheTipOfAWaitingRowIsItsPath) {
    const std::string file = dir.Write("a.avi", "v");
    window->filesToChoose = {W(file)};
    Click(ID_ADD_VIDEO);
    EXPECT_EQ(InfoTip(0), file);
    EXPECT_NE(ListView_GetExtendedListViewStyle(List()) & LVS_EX_INFOTIP, 0u);
}

TEST_F(WindowTest, MovingToAMonitorOfTwiceTheDpiScalesTheWindow) {
    RECT button{};
    GetWindowRect(Control(ID_CONVERT), &button);
    const LONG height = button.bottom - button.top;
    const int column = ListView_GetColumnWidth(List(), 0);
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(List(), WM_GETFONT, 0, 0)), sizeof font, &font);

    // What Windows sends when the window lands on a monitor of 192 DPI.
    RECT suggested{10, 10, 10 + 900, 10 + 700};
    SendMessageW(Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(192, 192),
                 reinterpret_cast<LPARAM>(&suggested));

    RECT frame{};
    GetWindowRect(Handle(), &frame);
    EXPECT_EQ(frame.left, 10);
    EXPECT_EQ(frame.top, 10);
    EXPECT_EQ(frame.bottom - frame.top, 700);
    // Wider than suggested when the toolbar, at twice its size, needs it.
    EXPECT_GE(frame.right - frame.left, 900);
    RECT client{}, stop{};
    GetClientRect(Handle(), &client);
    GetWindowRect(Control(ID_STOP_CONVERSION), &stop);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&stop), 2);
    EXPECT_LE(stop.right, client.right);
    GetWindowRect(Control(ID_CONVERT), &button);
    EXPECT_EQ(button.bottom - button.top, 2 * height);
    EXPECT_EQ(ListView_GetColumnWidth(List(), 0), 2 * column);
    LOGFONTW scaled{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(List(), WM_GETFONT, 0, 0)), sizeof scaled,
               &scaled);
    EXPECT_GT(std::abs(scaled.lfHeight), std::abs(font.lfHeight) * 3 / 2);
    // The state pictures follow.
    int width = 0, imageHeight = 0;
    ImageList_GetIconSize(ListView_GetImageList(List(), LVSIL_SMALL), &width, &imageHeight);
    EXPECT_EQ(width, 32);
}

TEST_F(WindowTest, ExitClosesTheWindowBetweenRuns) {
    SendMessageW(Handle(), WM_QUERYENDSESSION, 0, 0);
    EXPECT_EQ(SendMessageW(Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    const HWND hwnd = Handle();
    Menu(ID_EXIT);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(window->Handle(), nullptr);
}

TEST_F(WindowTest, KeepGoingAndSourceDatesAreRememberedInTheRegistry) {
    struct Option {
        int command;
        const wchar_t* value;
        bool Choices::*inForce;
    };
    const Option options[] = {
        {ID_KEEP_GOING, L"KeepGoingAfterFailures", &Choices::keepGoing},
        {ID_KEEP_SOURCE_DATES, L"KeepSourceDates", &Choices::keepSourceDates},
    };
    const auto stored = [this](const wchar_t* value) {
        DWORD number = 99;
        DWORD size = sizeof number;
        const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, settingsKey.c_str(), value,
                                            RRF_RT_REG_DWORD, nullptr, &number, &size);
        return status == ERROR_SUCCESS ? static_cast<int>(number) : -1;
    };
    for (const Option& option : options) {
        SCOPED_TRACE(U(option.value));
        EXPECT_FALSE(window->Engine().Current().*option.inForce);
        Menu(option.command);
        EXPECT_TRUE(MenuChecked(option.command));
        EXPECT_TRUE(window->Engine().Current().*option.inForce);
        EXPECT_EQ(stored(option.value), 1);
        // A new start takes it; a second click turns it off again.
        window = MakeWindow();
        EXPECT_TRUE(MenuChecked(option.command));
        EXPECT_TRUE(window->Engine().Current().*option.inForce);
        Menu(option.command);
        EXPECT_FALSE(MenuChecked(option.command));
        EXPECT_FALSE(window->Engine().Current().*option.inForce);
        EXPECT_EQ(stored(option.value), 0);
        window = MakeWindow();
        EXPECT_FALSE(MenuChecked(option.command));
    }
}

TEST_F(WindowTest, TheOutputQualityIsOneChoiceRememberedInTheRegistry) {
    const auto stored = [this] {
        wchar_t text[64] = {};
        DWORD size = sizeof text;
        RegGetValueW(HKEY_CURRENT_USER, settingsKey.c_str(), L"OutputQuality", RRF_RT_REG_SZ,
                     nullptr, text, &size);
        return std::wstring(text);
    };
    struct Choice {
        int command;
        OutputQuality quality;
        const wchar_t* word;
    };
    const Choice choices[] = {
        {ID_QUALITY_SMALLEST, OutputQuality::Smallest, L"smallest"},
        {ID_QUALITY_BALANCED, OutputQuality::Balanced, L"balanced"},
        {ID_QUALITY_HIGHEST, OutputQuality::Highest, L"highest"},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(U(choice.word));
        Menu(choice.command);
        EXPECT_EQ(window->Engine().Current().quality, choice.quality);
        EXPECT_EQ(stored(), choice.word);
        window = MakeWindow();
        EXPECT_EQ(window->Engine().Current().quality, choice.quality);
        for (const Choice& other : choices) {
            EXPECT_EQ(MenuChecked(other.command), other.command == choice.command) << other.command;
        }
    }

    // A word the window does not know counts as the default.
    Menu(ID_QUALITY_SMALLEST);
    RegSetKeyValueW(HKEY_CURRENT_USER, settingsKey.c_str(), L"OutputQuality", REG_SZ, L"best",
                    sizeof L"best");
    window = MakeWindow();
    EXPECT_EQ(window->Engine().Current().quality, OutputQuality::Highest);
    EXPECT_TRUE(MenuChecked(ID_QUALITY_HIGHEST));
}

TEST_F(WindowTest, KeysAddVideosConvertAndRemoveTheSelectedRow) {
    // Ctrl+O opens the open dialog; O alone does nothing.
    PressKey(List(), 'O');
    EXPECT_TRUE(window->fileRequests.empty());
    window->filesToChoose = {W(dir.Write("a.avi", "v")), W(dir.Write("b.avi", "v")),
                             W(dir.Write("c.avi", "v"))};
    PressKey(List(), 'O', true);
    ASSERT_EQ(window->fileRequests.size(), 1u);
    ASSERT_EQ(RowCount(), 3);

    // Delete and Backspace on the list remove the selected row each.
    for (const WPARAM key : {WPARAM{VK_DELETE}, WPARAM{VK_BACK}}) {
        SCOPED_TRACE(key);
        const int before = RowCount();
        SelectRow(0);
        PressKey(List(), key);
        EXPECT_EQ(RowCount(), before - 1);
    }
    // With no row selected, the keys ask nothing.
    SelectRow(-1);
    PressKey(List(), VK_DELETE);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_TRUE(window->messages.empty());

    // Ctrl+Enter is Convert (here without an encoder, which the engine says).
    PressKey(List(), VK_RETURN, true);
    EXPECT_EQ(window->messages, Strings({kEncoderMissing}));
}

TEST_F(WindowTest, WhatTheShellCannotOpenIsToldWithTheReason) {
    struct Case {
        INT_PTR answer;
        std::string reason;  // empty: opened, no box
    };
    const Case cases[] = {
        {42, ""},
        {SE_ERR_NOASSOC, "no program is set to open it"},
        {ERROR_FILE_NOT_FOUND, OsErrorText(ERROR_FILE_NOT_FOUND)},
        {SE_ERR_ACCESSDENIED, OsErrorText(ERROR_ACCESS_DENIED)},
        {SE_ERR_SHARE, OsErrorText(ERROR_SHARING_VIOLATION)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.answer);
        window->messages.clear();
        window->shellAnswer = test.answer;
        Menu(ID_HOME_PAGE);
        EXPECT_EQ(window->messages, test.reason.empty()
                                        ? Strings()
                                        : Strings({"Can't open \"" + window->Engine().UserGuide() +
                                                   "\": " + test.reason + "."}));
    }
    EXPECT_NE(OsErrorText(ERROR_FILE_NOT_FOUND).find("(error 2)"), std::string::npos);
}

TEST_F(WindowTest, TheOutputColumnFillsTheWidthAndTheToolbarNeverShrinks) {
    const auto columnsFill = [this] {
        RECT client{};
        GetClientRect(List(), &client);
        int total = 0;
        for (int i = 0; i < 3; ++i) total += ListView_GetColumnWidth(List(), i);
        return total == client.right;
    };
    const int others = ListView_GetColumnWidth(List(), 0) + ListView_GetColumnWidth(List(), 1);
    EXPECT_TRUE(columnsFill());
    SetWindowPos(Handle(), nullptr, 0, 0, 1000, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(columnsFill());
    const int wide = ListView_GetColumnWidth(List(), 2);
    SetWindowPos(Handle(), nullptr, 0, 0, 800, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(columnsFill());
    EXPECT_EQ(ListView_GetColumnWidth(List(), 2), wide - 200);
    // The first two keep what they had.
    EXPECT_EQ(ListView_GetColumnWidth(List(), 0) + ListView_GetColumnWidth(List(), 1), others);

    // Far too narrow a window is as narrow as the toolbar: Stop stays whole.
    SetWindowPos(Handle(), nullptr, 0, 0, 150, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{}, stop{};
    GetClientRect(Handle(), &client);
    GetWindowRect(Control(ID_STOP_CONVERSION), &stop);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&stop), 2);
    EXPECT_LE(stop.right, client.right);
    EXPECT_GT(stop.right, client.right - 20);
}

// A path with a NUL inside: the system would read the name only up to the
// NUL, another file; the engine refuses it, on every system.
std::wstring WithNulInside(const std::string& folder, int number) {
    std::wstring path = W(folder + "\\bad" + std::to_string(number) + ".avi");
    path += L'\0';
    path += L".txt";
    return path;
}

TEST_F(WindowTest, PathsThatCannotBeAddedAreNamedInOneBoxWithTheirReasons) {
    const std::string why = ": not a valid path (it holds a NUL byte)";
    struct Case {
        int refused;
        std::string first;  // the box's first line
        int named;          // paths named before "and N more"
        std::string more;   // the last line, when some are not named
    };
    const Case cases[] = {
        {1, "This path was not added:", 1, ""},
        {12, "12 paths were not added:", 10, "and 2 more"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.refused);
        window->Engine().RemoveAll();
        window->messages.clear();
        window->addingAtMessage.clear();
        const std::string good = dir.Write("good.avi", "v");
        std::vector<std::wstring> paths;
        for (int i = 0; i < test.refused; ++i) paths.push_back(WithNulInside(dir.Path(), i));
        paths.push_back(W(good));
        window->AddVideos(paths);

        // What could be added is; the rest is named once, after the add.
        EXPECT_EQ(Column(0), Strings({good}));
        std::string box = test.first;
        for (int i = 0; i < test.named; ++i)
            box += "\r\n" + U(paths[static_cast<std::size_t>(i)]) + why;
        if (!test.more.empty()) box += "\r\n" + test.more;
        EXPECT_EQ(window->messages, Strings({box}));
        EXPECT_EQ(window->addingAtMessage, std::vector<bool>(window->messages.size(), false));
    }
}

// Files named on the command line (as Explorer's "Open with" passes them):
// only videos of the direction are listed, and one box, once the window is
// on the screen, names each path left out with its reason.
TEST_F(WindowTest, FilesNamedAtStartListOnlyVideosOfTheDirectionAndTheRestAreNamedOnceShown) {
    // Made but not yet on the screen when the command line's files come.
    window = MakeWindow(std::chrono::milliseconds(100), SW_HIDE);
    const std::string good = dir.Write("good.avi", "v");
    const std::string other = dir.Write("other.wmv", "v");
    const std::string empty = dir.MakeDir("empty");
    const std::string missing = dir.Path() + "\\missing.avi";
    window->AddVideos({WithNulInside(dir.Path(), 0), W(good), W(missing), W(other), W(empty)},
                      AddedAs::Named);
    Pump();
    EXPECT_EQ(Column(0), Strings({good}));
    EXPECT_TRUE(window->messages.empty()) << "a box before its window";

    ShowWindow(Handle(), SW_SHOWNORMAL);
    Pump();
    ASSERT_EQ(window->messages.size(), 1u);
    const std::string& box = window->messages[0];
    EXPECT_EQ(box.rfind("4 paths were not added:\r\n", 0), 0u) << box;
    for (const std::string& line :
         {missing + ": No such file or directory (errno 2)",
          other + ": not a video of the direction AVI to WMV",
          empty + ": no videos of the direction AVI to WMV in the folder"}) {
        EXPECT_NE(box.find("\r\n" + line), std::string::npos) << line << "\n" << box;
    }
    EXPECT_TRUE(IsWindowVisible(Handle()));
}

TEST_F(WindowTest, ALargeAddGoesInStepsWhileTheWindowAnswers) {
    constexpr int kFiles = 2000;
    const std::string folder = dir.MakeDir("many");
    for (int i = 0; i < kFiles; ++i) {
        const std::wstring name = W(folder) + L"\\v" + std::to_wstring(100000 + i) + L".avi";
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << i;
        CloseHandle(file);
    }
    // Steps as short as they come, so that the add surely takes many.
    window = MakeWindow(std::chrono::milliseconds(0));
    window->AddVideos({W(folder)});

    // The first step has run and the window has its messages back; the
    // status bar says how far the add is.
    ASSERT_TRUE(window->Engine().Adding());
    EXPECT_LT(RowCount(), kFiles);
    const std::string status = StatusText(0);
    EXPECT_EQ(status.rfind("Adding ", 0), 0u) << status;
    EXPECT_NE(status.find(" of 2,000 ..."), std::string::npos) << status;

    // What the user does meanwhile is handled before the add ends; a
    // Convert waits for the add and then starts (here: no encoder, which
    // it says).
    PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(ID_ABOUT, 0), 0);
    PostMessageW(Handle(), WM_COMMAND, MAKEWPARAM(ID_CONVERT, 0), 0);
    ASSERT_TRUE(PumpUntil([this] { return !window->Engine().Adding(); }));
    Pump();
    ASSERT_EQ(window->messages.size(), 2u);
    EXPECT_EQ(window->messages[1], kEncoderMissing);
    EXPECT_EQ(window->addingAtMessage, std::vector<bool>({true, false}));
    EXPECT_EQ(RowCount(), kFiles);
    EXPECT_EQ(Cell(kFiles - 1, 0), folder + "\\v" + std::to_string(100000 + kFiles - 1) + ".avi");
    EXPECT_EQ(SelectedRow(), kFiles - 1);
    EXPECT_EQ(StatusText(0), "");
}

TEST(WindowWords, EveryMessageAndReasonInTheWindowsWordsIsTheProgramsEnglish) {
    std::vector<Reason> reasons;
    for (int kind = 0; kind <= static_cast<int>(ReasonKind::NoTemporaryName); ++kind) {
        reasons.emplace_back(static_cast<ReasonKind>(kind), "C:\\out\\clip.wmv",
                             "Access is denied. (error 5)", 42);
        // Without the system's words too: some reasons then say less.
        reasons.emplace_back(static_cast<ReasonKind>(kind), "C:\\out\\clip.wmv", "", 7);
    }
    for (const Reason& reason : reasons) {
        SCOPED_TRACE(static_cast<int>(reason.kind));
        // A row skipped for its taken output name says so once, with no
        // path: the tip names the source, and the output is its plain name.
        EXPECT_EQ(win32::ReasonWords(reason), reason.kind == ReasonKind::OutputExists
                                                  ? "skipped: the output exists"
                                                  : EnglishText(reason));
    }

    std::vector<Message> messages;
    for (int kind = 0; kind <= static_cast<int>(MessageKind::RunEndTitle); ++kind) {
        Message message{static_cast<MessageKind>(kind)};
        message.path = "C:\\videos\\clip.avi";
        message.reason = reasons[4];
        message.summary.converted = 1;
        message.summary.warned = 2;
        message.summary.failed = 3;
        message.summary.skipped = 4;
        message.names = {"clip.avi", "other.avi"};
        message.seconds = 125;
        message.done = 40000;
        message.total = 1234567;
        for (int i = 0; i < 13; ++i) {
            message.skipped.push_back(
                {"C:\\p" + std::to_string(i), reasons[static_cast<std::size_t>(i)]});
        }
        messages.push_back(message);
        // One of each count, where the words depend on it; a stopped run.
        message.summary = RunSummary{};
        message.summary.converted = 1;
        message.summary.stopped = 2;
        message.summary.end = RunEnd::Stopped;
        message.skipped.resize(1);
        message.names.clear();
        message.seconds.reset();
        messages.push_back(message);
    }
    for (const Message& message : messages) {
        SCOPED_TRACE(static_cast<int>(message.kind));
        // Counts in the thousands grouped, as the Qt window's English has them.
        std::string english = EnglishText(message);
        for (const auto& [plain, grouped] :
             {std::pair<std::string, std::string>{"1234567", "1,234,567"}, {"40000", "40,000"}}) {
            for (std::size_t at = english.find(plain); at != std::string::npos;
                 at = english.find(plain, at + grouped.size())) {
                english.replace(at, plain.size(), grouped);
            }
        }
        EXPECT_EQ(win32::MessageWords(message), english);
    }
}

}  // namespace
}  // namespace quillon::test
