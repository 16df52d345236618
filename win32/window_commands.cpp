// The commands (menu items, buttons, keys), the choices, adds in steps and
// what the window shows of a run.

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "paths.h"
#include "quillon_window.h"
#include "utf16.h"
#include "window_internal.h"
#include "window_views.h"
#include "window_words.h"
#include "words/product.h"

namespace quillon::win32 {

using namespace detail;

namespace {

// The menu items and buttons of each command the engine's table covers.
struct CommandControls {
    quillon::Command command;
    int ids[4];  // 0: none
};
const CommandControls kCommandControls[] = {
    {quillon::Command::Add, {ID_ADD_VIDEO, ID_ADD_FOLDER, ID_ADD_FOLDER_TREE}},
    {quillon::Command::Remove, {ID_REMOVE_VIDEO}},
    {quillon::Command::RemoveAll, {ID_REMOVE_ALL}},
    {quillon::Command::RemoveConverted, {ID_REMOVE_CONVERTED}},
    {quillon::Command::ConvertAgain, {ID_CONVERT_AGAIN}},
    {quillon::Command::Start, {ID_CONVERT}},
    {quillon::Command::Stop, {ID_STOP_CONVERSION}},
    {quillon::Command::Direction,
     {ID_CONVERT_AVI_TO_WMV, ID_CONVERT_WMV_TO_AVI, IDC_AVI_TO_WMV, IDC_WMV_TO_AVI}},
    {quillon::Command::Aspect,
     {ID_ASPECT_NO_CHANGE, ID_ASPECT_4_3, ID_ASPECT_16_10, ID_ASPECT_16_9}},
    {quillon::Command::Quality, {ID_QUALITY_HIGHEST, ID_QUALITY_BALANCED, ID_QUALITY_SMALLEST}},
    {quillon::Command::Simultaneous,
     {ID_SIMULTANEOUS_1, ID_SIMULTANEOUS_2, ID_SIMULTANEOUS_4, ID_SIMULTANEOUS_CORES}},
    {quillon::Command::KeepGoing, {ID_KEEP_GOING}},
    {quillon::Command::KeepSourceDates, {ID_KEEP_SOURCE_DATES}},
    {quillon::Command::OnExists, {ID_ON_EXISTS_RENAME, ID_ON_EXISTS_SKIP}},
    {quillon::Command::WhenDone,
     {ID_WHEN_DONE_NOTHING, ID_WHEN_DONE_QUIT, ID_WHEN_DONE_SUSPEND, ID_WHEN_DONE_POWER_OFF}},
    {quillon::Command::EncoderOutput, {ID_ENCODER_OUTPUT}},
    {quillon::Command::PlayOutput, {ID_PLAY_OUTPUT}},
    {quillon::Command::ShowInFolder, {ID_SHOW_IN_FOLDER}},
    {quillon::Command::OpenOutputFolder, {ID_OPEN_OUTPUT_FOLDER}},
    {quillon::Command::WatchFolder, {ID_WATCH_FOLDER}},
    {quillon::Command::StopWatching, {ID_STOP_WATCHING}},
};

// The radio items of each choice, with the engine's values.
constexpr std::pair<AspectChoice, int> kAspects[] = {
    {AspectChoice::NoChange, ID_ASPECT_NO_CHANGE},
    {AspectChoice::Ratio4x3, ID_ASPECT_4_3},
    {AspectChoice::Ratio16x10, ID_ASPECT_16_10},
    {AspectChoice::Ratio16x9, ID_ASPECT_16_9},
};
constexpr std::pair<OutputQuality, int> kQualities[] = {
    {OutputQuality::Highest, ID_QUALITY_HIGHEST},
    {OutputQuality::Balanced, ID_QUALITY_BALANCED},
    {OutputQuality::Smallest, ID_QUALITY_SMALLEST},
};
constexpr std::pair<OnExists, int> kOnExists[] = {
    {OnExists::Rename, ID_ON_EXISTS_RENAME},
    {OnExists::Skip, ID_ON_EXISTS_SKIP},
};
constexpr std::pair<WhenDone, int> kWhenDone[] = {
    {WhenDone::Nothing, ID_WHEN_DONE_NOTHING},
    {WhenDone::Quit, ID_WHEN_DONE_QUIT},
    {WhenDone::Suspend, ID_WHEN_DONE_SUSPEND},
    {WhenDone::PowerOff, ID_WHEN_DONE_POWER_OFF},
};
constexpr std::pair<int, int> kSimultaneous[] = {
    {1, ID_SIMULTANEOUS_1},
    {2, ID_SIMULTANEOUS_2},
    {4, ID_SIMULTANEOUS_4},
    {kOnePerCore, ID_SIMULTANEOUS_CORES},
};

// A direction's radio button and menu item. A switch over the directions,
// so that one added to the core without its controls here is flagged.
struct DirectionControls {
    int button = 0;
    int item = 0;
};
DirectionControls ControlsOf(ConvertDirection direction) {
    switch (direction) {
        case ConvertDirection::AviToWmv:
            return {IDC_AVI_TO_WMV, ID_CONVERT_AVI_TO_WMV};
        case ConvertDirection::WmvToAvi:
            return {IDC_WMV_TO_AVI, ID_CONVERT_WMV_TO_AVI};
    }
    return {};
}

// The direction a button or menu item stands for, if it is one of theirs.
std::optional<ConvertDirection> DirectionOf(int id) {
    for (const DirectionProfile& profile : DirectionProfiles()) {
        const DirectionControls controls = ControlsOf(profile.direction);
        if (id == controls.button || id == controls.item) return profile.direction;
    }
    return std::nullopt;
}

// The item of a value, or of the first value when none matches.
template <typename Value, std::size_t N>
int ItemOf(const std::pair<Value, int> (&items)[N], Value value) {
    for (const auto& [itemValue, id] : items) {
        if (itemValue == value) return id;
    }
    return items[0].second;
}

// The value of an item, if it is one of items.
template <typename Value, std::size_t N>
std::optional<Value> ValueOf(const std::pair<Value, int> (&items)[N], int id) {
    for (const auto& [value, itemId] : items) {
        if (itemId == id) return value;
    }
    return std::nullopt;
}

UINT MenuCheck(bool checked) {
    return static_cast<UINT>(MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// GetOpenFileNameW's filters: pairs of texts, each ending in a NUL, the
// whole ending in two.
std::wstring FilterText(const std::vector<FileFilter>& filters) {
    std::wstring text;
    for (const FileFilter& filter : filters) {
        std::wstring pattern;
        for (const std::string& extension : filter.extensions) {
            if (!pattern.empty()) pattern += L';';
            pattern += L"*." + WideFromUtf8(extension);
        }
        if (pattern.empty()) pattern = L"*.*";
        text += FilterName(filter.kind) + L" (" + pattern + L")";
        text += L'\0';
        text += pattern;
        text += L'\0';
    }
    return text;
}

}  // namespace

void QuillonWindow::Command(int id) {
    if (const std::optional<ConvertDirection> direction = DirectionOf(id)) {
        ChooseDirection(*direction);
        return;
    }
    if (const std::optional<AspectChoice> aspect = ValueOf(kAspects, id)) {
        engine_.SetAspect(*aspect);
        ShowChoices();
        return;
    }
    if (const std::optional<OutputQuality> quality = ValueOf(kQualities, id)) {
        // Refused during a run: the marks stay as they were.
        engine_.SetQuality(*quality);
        ShowChoices();
        return;
    }
    if (const std::optional<int> choice = ValueOf(kSimultaneous, id)) {
        engine_.SetSimultaneousChoice(*choice);
        ShowChoices();
        return;
    }
    if (const std::optional<OnExists> onExists = ValueOf(kOnExists, id)) {
        // Refused during a run: a run's rows share one rule.
        engine_.SetOnExists(*onExists);
        ShowChoices();
        return;
    }
    if (const std::optional<WhenDone> whenDone = ValueOf(kWhenDone, id)) {
        // Also during a run: its end reads it.
        engine_.SetWhenDone(*whenDone);
        ShowChoices();
        return;
    }
    switch (id) {
        case ID_ADD_VIDEO:
            if (engine_.Available()(quillon::Command::Add)) AddVideoClick();
            break;
        case ID_ADD_FOLDER:
            if (engine_.Available()(quillon::Command::Add)) AddFolderClick(FolderDepth::Flat);
            break;
        case ID_ADD_FOLDER_TREE:
            if (engine_.Available()(quillon::Command::Add)) AddFolderClick(FolderDepth::Tree);
            break;
        case ID_WATCH_FOLDER:
            if (engine_.Available()(quillon::Command::WatchFolder)) WatchFolderClick();
            break;
        case ID_STOP_WATCHING:
            engine_.StopWatch();
            break;
        // The rows go before the engine knows that its summary no longer
        // describes the list: the summary follows once the command is done.
        case ID_REMOVE_VIDEO: {
            // The engine picks the row selected after, which the list then shows.
            if (const std::optional<Message> answer = engine_.Remove(SelectedRows())) {
                Tell(MessageWords(*answer));
            }
            SelectionChanged(engine_.Videos().Selected());
            ShowStatus();
            break;
        }
        case ID_REMOVE_ALL:
            engine_.RemoveAll();
            ShowStatus();
            break;
        case ID_REMOVE_CONVERTED:
            engine_.RemoveConverted();
            ShowStatus();
            break;
        case ID_CONVERT_AGAIN: {
            engine_.ConvertAgain(SelectedRows());
            ShowStatus();
            break;
        }
        case ID_PLAY_OUTPUT:
            OpenSelectedOutput(false);
            break;
        case ID_SHOW_IN_FOLDER:
            OpenSelectedOutput(true);
            break;
        case ID_OPEN_OUTPUT_FOLDER:
            if (engine_.Available()(quillon::Command::OpenOutputFolder)) {
                Open(WideFromUtf8(engine_.FolderName()));
            }
            break;
        case ID_ENCODER_OUTPUT:
            ShowEncoderOutput();
            break;
        case ID_EXIT:
            SendMessageW(hwnd_, WM_CLOSE, 0, 0);
            break;
        case ID_CONVERT:
            ConvertClick();
            break;
        case ID_STOP_CONVERSION:
            StopClick();
            break;
        case ID_KEEP_GOING:
            engine_.SetKeepGoing(!engine_.Current().keepGoing);
            ShowChoices();
            break;
        case ID_KEEP_SOURCE_DATES:
            engine_.SetKeepSourceDates(!engine_.Current().keepSourceDates);
            ShowChoices();
            break;
        case ID_REMEMBER_LIST:
            // Off deletes the kept list at once.
            engine_.SetRememberList(!engine_.RememberList());
            ShowChoices();
            break;
        case ID_HOME_PAGE:
            Open(WideFromUtf8(engine_.UserGuide()));
            break;
        case ID_ABOUT:
            AboutClick();
            break;
        default:
            break;
    }
}

// ---- Adds -------------------------------------------------------------------------

void QuillonWindow::AddVideoClick() {
    const std::vector<std::wstring> chosen = ChooseVideoFiles(
        FilterText(engine_.OpenFilters()), WideFromUtf8(engine_.OpenDefaultExtension()),
        openFilterIndex_, WideFromUtf8(engine_.OpenDialogFolder()));
    std::vector<std::string> utf8;
    for (const std::wstring& path : chosen) utf8.push_back(Utf8FromWide(path));
    engine_.OpenDialogChose(utf8);
    AddPaths(chosen);
}

void QuillonWindow::AddFolderClick(FolderDepth depth) {
    const std::wstring folder = ChooseFolder(
        WideWords(depth == FolderDepth::Tree ? Word::AddFolderTreeTitle : Word::AddFolderTitle),
        WideFromUtf8(engine_.FolderName()));
    if (!folder.empty()) AddPaths({folder}, AddedAs::Chosen, depth);
}

std::vector<int> QuillonWindow::SelectedRows() const {
    std::vector<int> rows;
    for (int row = list_ ? ListView_GetNextItem(list_, -1, LVNI_SELECTED) : -1; row >= 0;
         row = ListView_GetNextItem(list_, row, LVNI_SELECTED)) {
        rows.push_back(row);
    }
    return rows;
}

void QuillonWindow::AddVideos(const std::vector<std::wstring>& paths, AddedAs as) {
    std::vector<std::wstring> absolute;
    for (const std::wstring& path : paths) {
        if (path.empty()) continue;
        // A name with a NUL inside goes to the engine whole, which refuses
        // it: cut at the NUL, it would name another file.
        if (path.find(L'\0') != std::wstring::npos) {
            absolute.push_back(path);
            continue;
        }
        const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
        std::wstring full(length, L'\0');
        const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
        full.resize(written > 0 && written < length ? written : 0);
        absolute.push_back(full.empty() ? path : full);
    }
    AddPaths(absolute, as);
}

void QuillonWindow::AddPaths(const std::vector<std::wstring>& paths, AddedAs as,
                             FolderDepth depth) {
    if (paths.empty()) return;
    std::vector<std::string> utf8;
    utf8.reserve(paths.size());
    for (const std::wstring& path : paths) utf8.push_back(Utf8FromWide(path));
    engine_.Add(std::move(utf8), as, depth);
    // An add under way takes these paths in turn.
    if (!addStepping_) RunAddStep();
}

// One step of the add; the next runs from the add's timer, whose messages
// come after the user's input and the window's painting.
void QuillonWindow::RunAddStep() {
    const AddProgress progress = engine_.AddStep(options_.addStepBudget);
    statusModel_.Adding(progress);
    ShowStatus();
    if (!progress.finished) {
        if (!addStepping_ && hwnd_) {
            addStepping_ = SetTimer(hwnd_, kAddTimer, USER_TIMER_MINIMUM, nullptr) != 0;
        }
        // Without a timer the add goes on at once.
        if (!addStepping_) RunAddStep();
        return;
    }
    if (addStepping_) {
        KillTimer(hwnd_, kAddTimer);
        addStepping_ = false;
    }
    UpdateCommands();
    // What could not be added is said once, after the add.
    if (const std::optional<Message> refused = engine_.TakeRefusals()) {
        Tell(MessageWords(*refused));
    }
    // A Convert given during the add starts now.
    if (progress.startRequested) ConvertClick();
}

// ---- The run ----------------------------------------------------------------------

void QuillonWindow::ConvertClick() {
    const CommandResult ready = engine_.ReadyToStart();
    if (ready.message) Tell(MessageWords(*ready.message));
    if (!ready.done) return;
    const std::wstring folder =
        ChooseFolder(WideFromUtf8(MessageWords(Message{MessageKind::FolderTitle})),
                     WideFromUtf8(engine_.FolderName()));
    if (folder.empty()) return;
    const CommandResult started = engine_.Start(Utf8FromWide(folder));
    if (started.message) Tell(MessageWords(*started.message));
}

void QuillonWindow::StopClick() {
    if (!engine_.Available()(quillon::Command::Stop)) return;
    // Minutes of work on the video in progress are not thrown away on one
    // stray key press; the run goes on while the question is open.
    const std::optional<Message> question = engine_.StopQuestion();
    if (question && !Ask(*question, true)) return;
    engine_.Stop();
}

void QuillonWindow::ChooseDirection(ConvertDirection direction) {
    // Refused during a run; the marks show what is in force either way. A
    // switch empties the list: a list with videos is not emptied unasked.
    if (direction != engine_.Current().direction) {
        const std::optional<Message> question = engine_.DirectionQuestion(direction);
        if (!question || Ask(*question, false)) engine_.SetDirection(direction);
    }
    ShowChoices();
    ShowStatus();
}

void QuillonWindow::ShowChoices() {
    // The choices in force, whatever was clicked: a refused change leaves them.
    const Marks marks = MarksOf(engine_);
    const DirectionControls direction = ControlsOf(marks.direction);
    if (hwnd_) CheckRadioButton(hwnd_, IDC_AVI_TO_WMV, IDC_WMV_TO_AVI, direction.button);
    if (!menu_) return;
    CheckMenuRadioItem(menu_, ID_CONVERT_AVI_TO_WMV, ID_CONVERT_WMV_TO_AVI,
                       static_cast<UINT>(direction.item), MF_BYCOMMAND);
    CheckMenuRadioItem(menu_, ID_ASPECT_NO_CHANGE, ID_ASPECT_16_9,
                       static_cast<UINT>(ItemOf(kAspects, marks.aspect)), MF_BYCOMMAND);
    CheckMenuRadioItem(menu_, ID_QUALITY_HIGHEST, ID_QUALITY_SMALLEST,
                       static_cast<UINT>(ItemOf(kQualities, marks.quality)), MF_BYCOMMAND);
    CheckMenuRadioItem(menu_, ID_SIMULTANEOUS_1, ID_SIMULTANEOUS_CORES,
                       static_cast<UINT>(ItemOf(kSimultaneous, marks.simultaneous)), MF_BYCOMMAND);
    CheckMenuItem(menu_, ID_KEEP_GOING, MenuCheck(marks.keepGoing));
    CheckMenuItem(menu_, ID_KEEP_SOURCE_DATES, MenuCheck(marks.keepSourceDates));
    CheckMenuRadioItem(menu_, ID_ON_EXISTS_RENAME, ID_ON_EXISTS_SKIP,
                       static_cast<UINT>(ItemOf(kOnExists, marks.onExists)), MF_BYCOMMAND);
    CheckMenuItem(menu_, ID_REMEMBER_LIST, MenuCheck(marks.rememberList));
    CheckMenuRadioItem(menu_, ID_WHEN_DONE_NOTHING, ID_WHEN_DONE_POWER_OFF,
                       static_cast<UINT>(ItemOf(kWhenDone, marks.whenDone)), MF_BYCOMMAND);
}

void QuillonWindow::UpdateCommands() {
    const Availability on = engine_.Available();
    for (const CommandControls& controls : kCommandControls) {
        for (const int id : controls.ids) {
            if (id != 0) EnableCommand(id, on(controls.command));
        }
    }
}

// A command's menu item and, where it has one, its toolbar button.
void QuillonWindow::EnableCommand(int id, bool enabled) {
    if (menu_) {
        EnableMenuItem(menu_, static_cast<UINT>(id),
                       MF_BYCOMMAND | static_cast<UINT>(enabled ? MF_ENABLED : MF_GRAYED));
    }
    if (const HWND button = hwnd_ ? GetDlgItem(hwnd_, id) : nullptr) EnableWindow(button, enabled);
}

}  // namespace quillon::win32
