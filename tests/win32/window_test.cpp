// The Windows main window without a run: what it shows at the start, and
// how adding, removing, the direction, the options and the Help menu act.

#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "window_fixture.h"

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
    const wchar_t* captions[] = {L"Add Video",  L"Remove Video", L"AVI to WMV",
                                 L"WMV to AVI", L"Convert",      L"Stop"};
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
    for (int i = 0; i < 3; ++i) {
        wchar_t caption[64] = {};
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        column.pszText = caption;
        column.cchTextMax = 64;
        ASSERT_TRUE(ListView_GetColumn(List(), i, &column));
        EXPECT_EQ(std::wstring(caption), columns[i]);
    }
    EXPECT_EQ(RowCount(), 0);

    // The menus, with the form's captions and accelerators.
    const std::pair<int, const wchar_t*> items[] = {
        {ID_ADD_VIDEO, L"&Add Video ..."},
        {ID_ADD_FOLDER, L"Add &Folder ..."},
        {ID_REMOVE_VIDEO, L"&Remove Video"},
        {ID_REMOVE_ALL, L"Remo&ve All Videos"},
        {ID_OPEN_OUTPUT_FOLDER, L"&Open Output Folder"},
        {ID_ENCODER_OUTPUT, L"Encoder Ou&tput ..."},
        {ID_EXIT, L"&Exit\tAlt+F4"},
        {ID_CONVERT_AVI_TO_WMV, L"Convert AVI to WMV"},
        {ID_CONVERT_WMV_TO_AVI, L"Convert WMV to AVI"},
        {ID_STOP_CONVERSION, L"&Stop Conversion\tEsc"},
        {ID_ASPECT_NO_CHANGE, L"No Change"},
        {ID_ASPECT_4_3, L"4 : 3"},
        {ID_ASPECT_16_10, L"16 : 10"},
        {ID_ASPECT_16_9, L"16 : 9"},
        {ID_SIMULTANEOUS_1, L"1"},
        {ID_SIMULTANEOUS_2, L"2"},
        {ID_SIMULTANEOUS_4, L"4"},
        {ID_SIMULTANEOUS_CORES, L"One per core"},
        {ID_HOME_PAGE, L"HomePage - www.quillon.example.com"},
        {ID_ABOUT, L"&About"},
    };
    for (const auto& [id, caption] : items) EXPECT_EQ(MenuCaption(id), caption) << id;
    const HMENU bar = GetMenu(Handle());
    ASSERT_EQ(GetMenuItemCount(bar), 4);
    const wchar_t* menus[] = {L"&Video", L"&Convert", L"Options", L"&Help"};
    for (int i = 0; i < 4; ++i) {
        wchar_t caption[64] = {};
        GetMenuStringW(bar, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(caption), menus[i]);
    }
    EXPECT_TRUE(MenuChecked(ID_CONVERT_AVI_TO_WMV));
    EXPECT_TRUE(MenuChecked(ID_ASPECT_NO_CHANGE));
    EXPECT_TRUE(MenuChecked(ID_SIMULTANEOUS_1));
    EXPECT_FALSE(MenuEnabled(ID_STOP_CONVERSION));
    EXPECT_FALSE(MenuEnabled(ID_OPEN_OUTPUT_FOLDER));
    EXPECT_FALSE(MenuEnabled(ID_ENCODER_OUTPUT));

    // The status bar: the status text, empty; no bar between runs.
    EXPECT_EQ(StatusParts(), 2);
    EXPECT_EQ(StatusText(0), "");
    EXPECT_FALSE(ProgressVisible());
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
    EXPECT_EQ(Column(1), Strings({window->Engine().Videos().Row(0).SizeText(),
                                  window->Engine().Videos().Row(1).SizeText()}));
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

    // The direction already in force changes nothing.
    Click(IDC_AVI_TO_WMV);
    EXPECT_EQ(RowCount(), 2);

    Click(IDC_WMV_TO_AVI);
    EXPECT_EQ(window->Direction(), ConvertDirection::WmvToAvi);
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
    EXPECT_EQ(window->Direction(), ConvertDirection::AviToWmv);
    EXPECT_TRUE(Checked(IDC_AVI_TO_WMV));
    EXPECT_TRUE(MenuChecked(ID_CONVERT_AVI_TO_WMV));
    EXPECT_FALSE(MenuChecked(ID_CONVERT_WMV_TO_AVI));
    EXPECT_EQ(RowCount(), 0);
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

// A drop of Explorer's kind: a DROPFILES block with wide paths.
HGLOBAL DropOf(const std::vector<std::wstring>& paths) {
    std::wstring names;
    for (const std::wstring& path : paths) names += path + L'\0';
    names += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return memory;
}

TEST_F(WindowTest, DroppedFilesAndFoldersAreAdded) {
    EXPECT_NE(GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    const std::string file = dir.Write("dropped.avi", "v");
    const std::string folder = dir.MakeDir("folder");
    dir.Write("folder/inside.avi", "v");
    const std::string pipeLike = dir.File("missing.avi");
    SendMessageW(Handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropOf({W(file), W(folder), W(pipeLike)})), 0);
    EXPECT_EQ(Column(0), Strings({file, folder + "\\inside.avi"}));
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

TEST_F(WindowTest, SimultaneousConversionsAreOneChoiceRememberedInTheRegistry) {
    Menu(ID_SIMULTANEOUS_4);
    EXPECT_TRUE(MenuChecked(ID_SIMULTANEOUS_4));
    EXPECT_FALSE(MenuChecked(ID_SIMULTANEOUS_1));
    EXPECT_EQ(window->Engine().Simultaneous(), 4);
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
    EXPECT_EQ(window->Engine().Simultaneous(), 1);
}

TEST_F(WindowTest, TheAspectRatioIsOneChoice) {
    Menu(ID_ASPECT_16_9);
    EXPECT_EQ(window->Aspect(), AspectChoice::Ratio16x9);
    Menu(ID_ASPECT_4_3);
    EXPECT_EQ(window->Aspect(), AspectChoice::Ratio4x3);
    for (const int id : {ID_ASPECT_NO_CHANGE, ID_ASPECT_16_10, ID_ASPECT_16_9}) {
        EXPECT_FALSE(MenuChecked(id)) << id;
    }
    EXPECT_TRUE(MenuChecked(ID_ASPECT_4_3));
    Menu(ID_ASPECT_16_10);
    EXPECT_EQ(window->Aspect(), AspectChoice::Ratio16x10);
    Menu(ID_ASPECT_NO_CHANGE);
    EXPECT_EQ(window->Aspect(), AspectChoice::NoChange);
}

TEST_F(WindowTest, HelpShowsAboutAndTheHomePage) {
    Menu(ID_ABOUT);
    ASSERT_EQ(window->messages.size(), 1u);
    EXPECT_EQ(window->messages[0],
              "Quillon\r\n\r\nHomepage: www.quillon.example.com\r\n\r\nFFmpeg\r\n"
              "License: LGPL v2.1 or later\r\nHomepage: https://ffmpeg.org");
    Menu(ID_HOME_PAGE);
    EXPECT_EQ(window->opened, std::vector<std::wstring>({L"http://www.quillon.example.com"}));
}

TEST_F(WindowTest, ConvertWithoutAnEncoderSaysSoAndStartsNothing) {
    window->filesToChoose = {W(dir.Write("a.avi", "v"))};
    Click(ID_ADD_VIDEO);
    Click(ID_CONVERT);
    EXPECT_EQ(window->messages, Strings({"Deocder files missed, software need re-install."}));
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
    EXPECT_EQ(frame.right - frame.left, 900);
    EXPECT_EQ(frame.bottom - frame.top, 700);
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

}  // namespace
}  // namespace quillon::test
