// Runs in the Windows main window against real encoder processes (the fake
// encoder as ffmpeg.exe next to the program): what a run shows, what the
// user can reach during it, retries, failures with their reasons, Stop by
// button and by Esc, the questions before a stop or a close, and About's
// question to the encoder.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "language_fixture.h"
#include "window_fixture.h"
#include "window_words.h"
#include "words/product.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PathOf(folder))) {
        names.push_back(Utf8Of(entry.path().filename()));
    }
    return names;
}

using RunFixture = WindowRunTest;

TEST_F(RunFixture, ARunLocksTheListShowsItselfAndConvertsEveryRow) {
    const std::string one = dir.Write("one.avi", kSlowSuccess);
    const std::string two = dir.Write("two.avi", kSlowSuccess);
    Add({one, two});
    Click(ID_CONVERT);

    ASSERT_TRUE(Running()) << "the run did not start";
    EXPECT_EQ(window->folderRequests,
              std::vector<std::wstring>({W(kOutputFolderTitle + "|" + dir.Path())}));
    // What the user can reach: true = enabled.
    const auto reachable = [this](std::initializer_list<int> ids, bool menu) {
        std::vector<std::pair<int, bool>> state;
        for (const int id : ids) state.emplace_back(id, menu ? MenuEnabled(id) : Enabled(id));
        return state;
    };
    const std::vector<std::pair<int, bool>> runningButtons = {
        {ID_ADD_VIDEO, false},   {ID_REMOVE_VIDEO, false},
        {ID_CONVERT, false},     {ID_STOP_CONVERSION, true},
        {IDC_AVI_TO_WMV, false}, {IDC_WMV_TO_AVI, false},
        {IDC_LIST, true}};
    const std::vector<std::pair<int, bool>> runningCommands = {{ID_ADD_VIDEO, false},
                                                               {ID_ADD_FOLDER, false},
                                                               {ID_REMOVE_VIDEO, false},
                                                               {ID_REMOVE_ALL, false},
                                                               {ID_REMOVE_CONVERTED, false},
                                                               {ID_CONVERT_AVI_TO_WMV, false},
                                                               {ID_CONVERT_WMV_TO_AVI, false},
                                                               {ID_STOP_CONVERSION, true},
                                                               {ID_SIMULTANEOUS_1, false},
                                                               {ID_SIMULTANEOUS_CORES, false},
                                                               {ID_QUALITY_BALANCED, false},
                                                               {ID_KEEP_GOING, true},
                                                               {ID_ASPECT_16_9, true},
                                                               {ID_EXIT, true},
                                                               {ID_ABOUT, true}};
    EXPECT_EQ(reachable({ID_ADD_VIDEO, ID_REMOVE_VIDEO, ID_CONVERT, ID_STOP_CONVERSION,
                         IDC_AVI_TO_WMV, IDC_WMV_TO_AVI, IDC_LIST},
                        false),
              runningButtons);
    EXPECT_EQ(reachable({ID_ADD_VIDEO, ID_ADD_FOLDER, ID_REMOVE_VIDEO, ID_REMOVE_ALL,
                         ID_REMOVE_CONVERTED, ID_CONVERT_AVI_TO_WMV, ID_CONVERT_WMV_TO_AVI,
                         ID_STOP_CONVERSION, ID_SIMULTANEOUS_1, ID_SIMULTANEOUS_CORES,
                         ID_QUALITY_BALANCED, ID_KEEP_GOING, ID_ASPECT_16_9, ID_EXIT, ID_ABOUT},
                        true),
              runningCommands);
    EXPECT_TRUE(window->TimerEnabled());
    EXPECT_TRUE(ProgressVisible());
    EXPECT_EQ(StatusParts(), 3);
    EXPECT_EQ(StatusText(0), "\"one.avi\" converting");
    EXPECT_EQ(RowImage(0), kConverting);

    // Every way of closing asks first (No here), and the list cannot
    // change under the run.
    const HWND hwnd = Handle();
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    Menu(ID_EXIT);
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    const std::wstring quit =
        L"Stop converting and quit? The video being converted now is discarded.";
    EXPECT_EQ(window->questions, std::vector<std::wstring>({quit, quit, quit}));
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(ID_REMOVE_ALL, 0), 0);
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(ID_CONVERT_WMV_TO_AVI, 0), 0);
    // Nor does it take a drop: Explorer is told so, and one that slips in
    // adds nothing.
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    SendMessageW(hwnd, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(DropOf({W(dir.Write("dropped.avi", "v"))})), 0);
    EXPECT_EQ(RowCount(), 2);
    EXPECT_EQ(window->Engine().Current().direction, ConvertDirection::AviToWmv);
    EXPECT_TRUE(Checked(IDC_AVI_TO_WMV));

    // The batch label comes from the engine while the run goes.
    ASSERT_TRUE(PumpUntil([this] { return !StatusText(2).empty(); }));
    EXPECT_NE(StatusText(2).find(" of 2"), std::string::npos) << StatusText(2);

    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(window->messages, Strings({kSuccess}));
    EXPECT_EQ(Column(2), Strings({out + "\\one.wmv", out + "\\two.wmv"}));
    EXPECT_EQ(RowImage(0), kDone);
    EXPECT_EQ(RowImage(1), kDone);
    EXPECT_TRUE(fs::is_regular_file(PathOf(out + "\\one.wmv")));
    EXPECT_TRUE(fs::is_regular_file(PathOf(out + "\\two.wmv")));
    EXPECT_FALSE(window->TimerEnabled());
    EXPECT_FALSE(ProgressVisible());
    EXPECT_NE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    EXPECT_EQ(ProgressPosition(), 0);
    // The batch part keeps the run's summary.
    EXPECT_EQ(StatusParts(), 3);
    EXPECT_EQ(StatusText(0), "");
    EXPECT_EQ(StatusText(2), SummaryText(window->Engine().Summary()));
    EXPECT_EQ(StatusText(2).rfind("2 converted", 0), 0u) << StatusText(2);
    EXPECT_TRUE(Enabled(IDC_LIST));
    EXPECT_FALSE(Enabled(ID_STOP_CONVERSION));
    EXPECT_FALSE(MenuEnabled(ID_STOP_CONVERSION));
    EXPECT_TRUE(MenuEnabled(ID_ADD_FOLDER));
    EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(InfoTip(0), one + "\nConverted");

    // The results are one command away.
    ASSERT_TRUE(MenuEnabled(ID_OPEN_OUTPUT_FOLDER));
    Menu(ID_OPEN_OUTPUT_FOLDER);
    EXPECT_EQ(window->opened, std::vector<std::wstring>({W(out)}));
    // A converted row has nothing to explain.
    SelectRow(0);
    EXPECT_FALSE(MenuEnabled(ID_ENCODER_OUTPUT));
}

TEST_F(RunFixture, AFailedAttemptIsRetriedOnce) {
    const std::string video = dir.Write("retry.avi",
                                        "@1 print first try: no luck\\n\n"
                                        "@1 exit 1\n"
                                        "output 10\n"
                                        "exit 0\n");
    Add({video});
    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(std::stoi(ReadFile(video + ".count")), 2);
    EXPECT_EQ(window->messages, Strings({kSuccess}));
    EXPECT_EQ(RowImage(0), kDone);
    EXPECT_EQ(Cell(0, 2), out + "\\retry.wmv");
}

TEST_F(RunFixture, AFailureShowsItsBoxAndTheRowKeepsWhy) {
    const std::string bad = dir.Write("bad.avi",
                                      "print Input #0, avi, from 'bad.avi':\\n\n"
                                      "print bad.avi: Invalid data found when processing input\\n\n"
                                      "exit 1\n");
    const std::string good = dir.Write("good.avi", "output 10\nexit 0\n");
    Add({bad, good});
    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());

    // One box for the failed video (after its retry), with its reason
    // under the fixed words; the run went on, and its end box counts.
    RunSummary counts;
    counts.converted = 1;
    counts.failed = 1;
    const VideoRow& row = window->Engine().Videos().Row(0);
    const std::string reason = EnglishText(row.reason);
    ASSERT_FALSE(row.reason.Empty());
    EXPECT_NE(reason.find("Invalid data found when processing input"), std::string::npos) << reason;
    EXPECT_EQ(window->messages,
              Strings({"Can't convert \"" + bad + "\".\r\n\r\n" + reason, FailuresText(counts)}));
    // The failure's box opened while the run held for it, outside the
    // engine's call; closing it let the run go on to the next video. While
    // it held, no video was converting, and the status bar named none.
    EXPECT_EQ(window->heldAtMessage, std::vector<bool>({true, false}));
    ASSERT_EQ(window->statusAtMessage.size(), 2u);
    EXPECT_EQ(window->statusAtMessage[0], L"");
    EXPECT_EQ(RowImage(0), kFailed);
    EXPECT_EQ(RowImage(1), kDone);
    EXPECT_EQ(Cell(0, 2), "");
    EXPECT_EQ(InfoTip(0), bad + "\nFailed: " + reason);

    // Encoder Output, for the failed row only.
    SelectRow(1);
    EXPECT_FALSE(MenuEnabled(ID_ENCODER_OUTPUT));
    SelectRow(0);
    ASSERT_TRUE(MenuEnabled(ID_ENCODER_OUTPUT));
    Menu(ID_ENCODER_OUTPUT);
    const HWND dialog = window->EncoderOutputDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    wchar_t title[256] = {};
    GetWindowTextW(dialog, title, 256);
    EXPECT_EQ(std::wstring(title), L"Encoder Output - bad.avi");
    wchar_t text[8192] = {};
    GetDlgItemTextW(dialog, IDC_OUTPUT_TEXT, text, 8192);
    const std::string shown = U(text);
    EXPECT_EQ(shown.rfind(reason + "\r\n\r\n" + row.encoderCommand + "\r\n\r\n", 0), 0u) << shown;
    EXPECT_NE(shown.find("Invalid data found when processing input\r\n"), std::string::npos);
    EXPECT_NE(row.encoderCommand.find(bad), std::string::npos);

    // Copy puts the whole text on the clipboard.
    SendMessageW(GetDlgItem(dialog, IDC_OUTPUT_COPY), BM_CLICK, 0, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    const HANDLE copied = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(copied))), std::wstring(text));
    GlobalUnlock(copied);
    CloseClipboard();

    // Close hides it.
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindowVisible(dialog));
}

TEST_F(RunFixture, StopEndsTheRunAtOnceAndKeepsWhatWasDone) {
    const std::string done = dir.Write("done.avi", "output 10\nexit 0\n");
    const std::string hanging = dir.Write("hanging.avi", "output 5\nhang\n");
    const std::string waiting = dir.Write("waiting.avi", "output 10\nexit 0\n");
    Add({done, hanging, waiting});
    Click(ID_CONVERT);
    ASSERT_TRUE(PumpUntil([this] { return RowImage(1) == kConverting; }));

    Click(ID_STOP_CONVERSION);
    EXPECT_FALSE(Running());
    EXPECT_EQ(RowImage(0), kDone);
    // The video stopped and the one never reached look as they fared.
    EXPECT_EQ(RowImage(1), kStopped);
    EXPECT_EQ(RowImage(2), kNotStarted);
    EXPECT_EQ(window->messages, Strings());
    EXPECT_EQ(InfoTip(1), hanging + "\nStopped by the user");
    EXPECT_EQ(InfoTip(2), waiting + "\nNot started: the run ended first");
    // A screen reader says each row's name and how it fared.
    EXPECT_EQ(Spoken(0), "done.avi, Converted");
    EXPECT_EQ(Spoken(1), "hanging.avi, Stopped by the user");
    EXPECT_EQ(Spoken(2), "waiting.avi, Not started: the run ended first");
    EXPECT_EQ(ImageList_GetImageCount(ListView_GetImageList(List(), LVSIL_SMALL)), kRowPictures);
    // The status bar says the run was stopped, never that it finished, and
    // names no video.
    EXPECT_EQ(StatusText(0), "");
    EXPECT_EQ(StatusText(2).rfind("Stopped: 1 converted \u00b7 2 not converted \u00b7 ", 0), 0u)
        << StatusText(2);
    // The stopped job's temporary file went with its encoder; the first output stays.
    EXPECT_EQ(FilesIn(out), Strings({"done.wmv"}));
    EXPECT_FALSE(ProgressVisible());
    EXPECT_FALSE(Enabled(ID_STOP_CONVERSION));
}

// Convert after a Stop finishes the batch: the converted row keeps its
// output and is not converted again. Convert Again puts a done row back on
// purpose, and its new output gets a new name.
TEST_F(RunFixture, ASecondConvertFinishesTheBatchAndConvertAgainRedoesARow) {
    const std::string one = dir.Write("one.avi", "output 10\nexit 0\n");
    // Slow enough to be stopped on the way, and done in the next run.
    const std::string two = dir.Write("two.avi", "sleep 2000\noutput 10\nexit 0\n");
    Add({one, two});
    window->Engine().SetAskBeforeStopAfter(std::chrono::hours(1));
    Click(ID_CONVERT);
    ASSERT_TRUE(PumpUntil([this] { return RowImage(1) == kConverting; }))
        << "the second video never started; boxes: " << window->messages.size();
    Click(ID_STOP_CONVERSION);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(RowImage(1), kStopped);

    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Cell(0, 2), out + "\\one.wmv");
    EXPECT_EQ(Cell(1, 2), out + "\\two.wmv");
    EXPECT_EQ(FilesIn(out), Strings({"one.wmv", "two.wmv"})) << "nothing converted twice";

    SelectRows({0});
    ASSERT_TRUE(MenuEnabled(ID_CONVERT_AGAIN));
    Menu(ID_CONVERT_AGAIN);
    EXPECT_EQ(Cell(0, 2), "") << "waiting again, without its old output";
    EXPECT_EQ(Cell(1, 2), out + "\\two.wmv");
    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Cell(0, 2), out + "\\one-1.wmv") << "a new name: nothing is overwritten";
}

TEST_F(RunFixture, EscStopsTheRun) {
    Add({dir.Write("hanging.avi", "hang\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(PumpUntil([this] { return RowImage(0) == kConverting; }));
    // The key goes to whatever has the focus; the window's accelerators take it.
    const HWND focus = GetFocus() ? GetFocus() : Handle();
    PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(RowImage(0), kStopped);
    EXPECT_TRUE(FilesIn(out).empty());
}

TEST_F(RunFixture, TheEndOfTheSessionStopsTheRun) {
    Add({dir.Write("hanging.avi", "output 5\nhang\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(PumpUntil([this] { return RowImage(0) == kConverting; }));
    // Logging off stops the run without asking: the encoder goes and so
    // does what it was writing; the window stays until the session ends.
    EXPECT_EQ(SendMessageW(Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_FALSE(Running());
    EXPECT_EQ(RowImage(0), kStopped);
    EXPECT_TRUE(FilesIn(out).empty());
    EXPECT_TRUE(window->questions.empty());
    EXPECT_TRUE(window->messages.empty());
    SendMessageW(Handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(window->messages.empty());
}

TEST_F(RunFixture, ClosingDuringARunAsksAndYesStopsTheRunAndCloses) {
    const std::string done = dir.Write("done.avi", "output 10\nexit 0\n");
    Add({done, dir.Write("hanging.avi", "output 5\nhang\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(PumpUntil([this] { return RowImage(1) == kConverting; }));

    window->answerYes = true;
    const HWND hwnd = Handle();
    Menu(ID_EXIT);
    EXPECT_EQ(window->questions.size(), 1u);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(window->Engine().RunActive());
    EXPECT_EQ(window->Engine().Videos().Row(1).state, RowState::Stopped);
    // Stopped as Stop stops: what was done stays, the unfinished output goes.
    EXPECT_EQ(FilesIn(out), Strings({"done.wmv"}));
    Pump();
    EXPECT_TRUE(window->messages.empty()) << "an end box after the close";
}

// A thread timer that, once the question box is open, lets the run end by
// itself (the go file); a box still open long after is answered Yes, which
// the test then sees as a question that did not close by itself.
struct QuestionWatch {
    HWND owner = nullptr;
    std::string go;
    bool sawBox = false;
    int ticksAfterGo = 0;
    bool answeredByTest = false;
};
QuestionWatch* watch = nullptr;

struct QuestionSearch {
    HWND owner;
    HWND found = nullptr;
};

// A callback of its own, not a lambda: on 32-bit Windows it must be stdcall.
BOOL CALLBACK FindQuestion(HWND candidate, LPARAM context) {
    auto* looking = reinterpret_cast<QuestionSearch*>(context);
    if (GetWindow(candidate, GW_OWNER) == looking->owner && GetDlgItem(candidate, IDNO)) {
        looking->found = candidate;
        return FALSE;
    }
    return TRUE;
}

HWND QuestionBox(HWND owner) {
    QuestionSearch search{owner};
    EnumThreadWindows(GetCurrentThreadId(), FindQuestion, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

VOID CALLBACK WatchQuestion(HWND, UINT, UINT_PTR, DWORD) {
    const HWND box = QuestionBox(watch->owner);
    if (!box) return;
    if (!watch->sawBox) {
        watch->sawBox = true;
        std::ofstream(PathOf(watch->go)) << "";
        return;
    }
    // Some 30 s: far beyond a run of one short job.
    if (++watch->ticksAfterGo > 600) {
        watch->answeredByTest = true;
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    }
}

TEST_F(RunFixture, AQuestionAboutTheRunClosesWhenTheRunEndsFirst) {
    // The Stop question and the close question, each in the real box.
    struct Case {
        const char* name;
        bool close;
    };
    for (const Case test : {Case{"stop", false}, Case{"close", true}}) {
        SCOPED_TRACE(test.name);
        const std::string go = dir.File(std::string("go-") + test.name);
        Menu(ID_REMOVE_ALL);
        Add({dir.Write(std::string(test.name) + ".avi",
                       "output 5\nwait-file " + go + "\noutput 10\nexit 0\n")});
        window->messages.clear();
        window->questions.clear();
        window->Engine().SetAskBeforeStopAfter(std::chrono::milliseconds(0));
        Click(ID_CONVERT);
        ASSERT_TRUE(PumpUntil([this] { return RowImage(0) == kConverting; }));
        ASSERT_TRUE(PumpUntil([this] { return window->Engine().StopNeedsConfirmation(); }));

        QuestionWatch seen{Handle(), go};
        watch = &seen;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, WatchQuestion);
        window->realQuestions = true;
        if (test.close) {
            SendMessageW(Handle(), WM_CLOSE, 0, 0);
        } else {
            Click(ID_STOP_CONVERSION);
        }
        window->realQuestions = false;
        KillTimer(nullptr, timer);
        watch = nullptr;

        EXPECT_TRUE(seen.sawBox);
        EXPECT_FALSE(seen.answeredByTest) << "the question outlived the run";
        EXPECT_EQ(window->questions.size(), 1u);
        // Its answer counted as No: the window stays, the video was converted.
        ASSERT_TRUE(IsWindow(Handle()));
        EXPECT_FALSE(Running());
        EXPECT_EQ(RowImage(0), kDone);
        // The end box opens alone, after the question.
        ASSERT_TRUE(PumpUntil([this] { return !window->messages.empty(); }));
        EXPECT_EQ(window->messages, Strings({kSuccess}));
        EXPECT_EQ(QuestionBox(Handle()), nullptr);
    }
}

TEST_F(RunFixture, AboutNamesTheEncoderFoundAndTheVersionItTells) {
    Menu(ID_ABOUT);
    // The encoder answers while the window goes on.
    EXPECT_TRUE(window->messages.empty());
    Menu(ID_ABOUT);  // asked already: one box
    ASSERT_TRUE(PumpUntil([this] { return !window->messages.empty(); }));
    Pump();
    EXPECT_EQ(window->messages, Strings({std::string("Quillon ") + ProductVersion() +
                                         "\r\n\r\nHomepage: " + window->Engine().UserGuide() +
                                         "\r\n\r\nFFmpeg: " + bin +
                                         "\\ffmpeg.exe\r\nVersion: " + kFakeEncoderVersion +
                                         "\r\nHomepage: https://ffmpeg.org"}));
}

TEST_F(RunFixture, ALongStatusIsShortenedInTheMiddle) {
    const std::string name = "a-video-whose-name-goes-on-" + std::string(120, 'x') + "-to-its-end";
    Add({dir.Write(name + ".avi", "output 5\nhang\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(PumpUntil([this] { return RowImage(0) == kConverting; }));
    const std::wstring shown = W(StatusText(0));
    // Both ends stay, the middle gives way, and what is left fits its part.
    const std::wstring whole = W("\"" + name + ".avi\" converting");
    const std::size_t ellipsis = shown.find(L"\u2026");
    ASSERT_NE(ellipsis, std::wstring::npos) << U(shown);
    const std::wstring head = shown.substr(0, ellipsis);
    const std::wstring tail = shown.substr(ellipsis + 1);
    EXPECT_EQ(whole.rfind(head, 0), 0u) << U(shown);
    EXPECT_GT(head.size(), 5u) << U(shown);
    ASSERT_GT(tail.size(), std::wstring(L"\" converting").size()) << U(shown);
    EXPECT_EQ(whole.substr(whole.size() - tail.size()), tail);
    RECT part{};
    SendMessageW(Control(IDC_STATUS_BAR), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&part));
    const HDC dc = GetDC(Control(IDC_STATUS_BAR));
    SelectObject(
        dc, reinterpret_cast<HGDIOBJ>(SendMessageW(Control(IDC_STATUS_BAR), WM_GETFONT, 0, 0)));
    SIZE text{};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &text);
    ReleaseDC(Control(IDC_STATUS_BAR), dc);
    EXPECT_LE(text.cx, part.right - part.left);
    Click(ID_STOP_CONVERSION);
}

TEST_F(RunFixture, AnEncodersEndIsNoticedWithoutTheTimer) {
    // The fake encoder writes nothing: only the exit watch on its process can
    // tell the window that it has ended.
    window->withoutTimer = true;
    Add({dir.Write("quiet.avi", "sleep 100\noutput 10\nexit 0\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(RowImage(0), kDone);
    EXPECT_EQ(window->messages, Strings({kSuccess}));
}

// A screen reader hears the batch's first change at once and its result at
// the end; the changes between wait for the interval.
struct AnnounceCase {
    const char* name;
    std::chrono::milliseconds interval;
    bool everyChange;  // false: only the first change and the end
};

void PrintTo(const AnnounceCase& c, std::ostream* os) {
    *os << c.name;
}

class AnnounceRun : public RunFixture, public ::testing::WithParamInterface<AnnounceCase> {};

TEST_P(AnnounceRun, TheBatchIsToldAtMostOncePerIntervalAndItsEndAlways) {
    window->SetAnnounceInterval(GetParam().interval);
    Add({dir.Write("one.avi", kSlowSuccess), dir.Write("two.avi", kSlowSuccess)});
    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());
    const std::vector<int>& told = window->toldParts;
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::all_of(told.begin(), told.end(), [](int part) { return part == 2; }));
    if (GetParam().everyChange) {
        // "1 of 2", its time left, "2 of 2", ..., and the summary.
        EXPECT_GE(told.size(), 3U);
    } else {
        EXPECT_EQ(told.size(), 2U);
    }
}

INSTANTIATE_TEST_SUITE_P(Intervals, AnnounceRun,
                         ::testing::Values(AnnounceCase{"None", std::chrono::milliseconds(0), true},
                                           AnnounceCase{"AnHour", std::chrono::hours(1), false}),
                         CaseName());

TEST_F(RunFixture, SeveralVideosAtOnceAsChosen) {
    Menu(ID_SIMULTANEOUS_2);
    // Each waits for the other to have started: one at a time, neither would
    // be done before the fake encoder's 30 s wait ran out.
    const std::string a = dir.File("a.started");
    const std::string b = dir.File("b.started");
    Add({dir.Write("a.avi", "pid " + a + "\nwait-file " + b + "\noutput 10\nexit 0\n"),
         dir.Write("b.avi", "pid " + b + "\nwait-file " + a + "\noutput 10\nexit 0\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(
        PumpUntil([this] { return RowImage(0) == kConverting && RowImage(1) == kConverting; }));
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(RowImage(0), kDone);
    EXPECT_EQ(RowImage(1), kDone);
}

TEST_F(RunFixture, TheEndOfARunAsksForAttentionOnlyFromBehind) {
    Add({dir.Write("a.avi", "output 10\nexit 0\n")});
    SetForegroundWindow(Handle());
    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());
    ASSERT_EQ(GetForegroundWindow(), Handle()) << "the window could not be put in front";
    EXPECT_EQ(window->flashes, std::vector<bool>({false}));

    // The user turns to another window while the video converts: its end
    // makes the taskbar entry flash.
    const std::string go = dir.File("go");
    window->Engine().RemoveAll();
    Add({dir.Write("b.avi", "wait-file " + go + "\noutput 10\nexit 0\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(Running());
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                       0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    Pump();
    ASSERT_EQ(GetForegroundWindow(), other);
    dir.Write("go", "");
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(window->flashes, std::vector<bool>({false, true}));
    DestroyWindow(other);
}

constexpr const char* kBadVideo =
    "print bad.avi: Invalid data found when processing input\\n\n"
    "exit 1\n";

TEST_F(RunFixture, KeepGoingHoldsTheBoxesUntilTheEndAndRemoveConvertedLeavesTheFailed) {
    Menu(ID_KEEP_GOING);
    const std::string bad = dir.Write("bad.avi", kBadVideo);
    const std::string good = dir.Write("good.avi", "output 10\nexit 0\n");
    const std::string worse = dir.Write("worse.avi", kBadVideo);
    Add({bad, good, worse});
    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());

    // No box per failure: one at the end, with the counts.
    RunSummary counts;
    counts.converted = 1;
    counts.failed = 2;
    EXPECT_EQ(window->messages, Strings({FailuresText(counts)}));
    EXPECT_EQ(RowImage(0), kFailed);
    EXPECT_EQ(RowImage(1), kDone);
    EXPECT_EQ(RowImage(2), kFailed);
    EXPECT_FALSE(window->Engine().Videos().Row(0).reason.Empty());

    // The summary stays in the status bar while it describes the list.
    const std::string summary = StatusText(2);
    EXPECT_EQ(summary, SummaryText(window->Engine().Summary()));
    EXPECT_EQ(summary.rfind("1 converted · 2 failed · ", 0), 0u) << summary;
    SelectRow(0);
    EXPECT_EQ(StatusText(2), summary);

    // Remove Converted takes the converted row; the failed ones stay for
    // another try, and the summary goes.
    ASSERT_TRUE(MenuEnabled(ID_REMOVE_CONVERTED));
    Menu(ID_REMOVE_CONVERTED);
    EXPECT_EQ(Column(0), Strings({bad, worse}));
    EXPECT_EQ(StatusParts(), 2);
    EXPECT_EQ(StatusText(1), "");
}

TEST_F(RunFixture, AConvertedRowsOutputPlaysAndShowsItsFolder) {
    const std::string bad = dir.Write("bad.avi", kBadVideo);
    const std::string good = dir.Write("good.avi", "output 10\nexit 0\n");
    Add({bad, good});
    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());
    const std::wstring output = W(out + "\\good.wmv");

    // For the converted row only.
    SelectRow(0);
    EXPECT_FALSE(MenuEnabled(ID_PLAY_OUTPUT));
    EXPECT_FALSE(MenuEnabled(ID_SHOW_IN_FOLDER));
    SelectRow(1);
    ASSERT_TRUE(MenuEnabled(ID_PLAY_OUTPUT));
    ASSERT_TRUE(MenuEnabled(ID_SHOW_IN_FOLDER));
    Menu(ID_PLAY_OUTPUT);
    Menu(ID_SHOW_IN_FOLDER);
    EXPECT_EQ(window->opened, std::vector<std::wstring>({output, W(out)}));

    // A double click plays a row's output, and on a row without one does nothing.
    const auto doubleClick = [this](int row) {
        NMITEMACTIVATE click{};
        click.hdr = NMHDR{List(), IDC_LIST, NM_DBLCLK};
        click.iItem = row;
        SendMessageW(Handle(), WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&click));
    };
    window->opened.clear();
    doubleClick(0);
    EXPECT_TRUE(window->opened.empty());
    SelectRow(0);
    doubleClick(1);
    EXPECT_EQ(window->opened, std::vector<std::wstring>({output}));
    EXPECT_EQ(SelectedRow(), 1);

    // No player: a box says so.
    window->messages.clear();
    window->shellAnswer = SE_ERR_NOASSOC;
    Menu(ID_PLAY_OUTPUT);
    EXPECT_EQ(window->messages,
              Strings({"Can't open \"" + out + "\\good.wmv\": no program is set to open it."}));
}

TEST_F(RunFixture, StopAsksFirstOnceAVideoHasBeenConvertingForAWhile) {
    const std::wstring question = W(EnglishText(Message{MessageKind::StopQuestion}));
    Add({dir.Write("long.avi", "output 5\nhang\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(Running());
    ASSERT_TRUE(PumpUntil([this] { return window->Engine().StopNeedsConfirmation(); }));

    // No: the run goes on, with the button as with Esc.
    Click(ID_STOP_CONVERSION);
    EXPECT_EQ(window->questions, std::vector<std::wstring>({question}));
    EXPECT_TRUE(Running());
    const HWND focus = GetFocus() ? GetFocus() : Handle();
    PressKey(focus, VK_ESCAPE);
    EXPECT_EQ(window->questions, std::vector<std::wstring>({question, question}));
    EXPECT_TRUE(Running());
    EXPECT_EQ(RowImage(0), kConverting);

    // Yes stops it.
    window->answerYes = true;
    Click(ID_STOP_CONVERSION);
    EXPECT_EQ(window->questions.size(), 3u);
    EXPECT_FALSE(Running());
    EXPECT_EQ(RowImage(0), kStopped);
    EXPECT_TRUE(FilesIn(out).empty());

    // A video that has just started is stopped without a question.
    window->answerYes = false;
    Click(ID_CONVERT);
    ASSERT_TRUE(Running());
    Click(ID_STOP_CONVERSION);
    EXPECT_FALSE(Running());
    EXPECT_EQ(window->questions.size(), 3u);
}

TEST_F(RunFixture, TheListFollowsTheRunButCannotChangeDuringIt) {
    // More rows than the list shows; the last one waits for the test.
    SetWindowPos(Handle(), nullptr, 0, 0, 800, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    std::vector<std::string> videos;
    for (int i = 0; i < 12; ++i) {
        videos.push_back(dir.Write("v" + std::to_string(100 + i) + ".avi", "output 10\nexit 0\n"));
    }
    const std::string go = dir.File("go");
    videos.push_back(dir.Write("last.avi", "wait-file " + go + "\noutput 10\nexit 0\n"));
    Add(videos);
    const int last = static_cast<int>(videos.size()) - 1;
    SelectRow(0);
    ListView_EnsureVisible(List(), 0, FALSE);
    const auto visible = [this](int row) {
        const int top = ListView_GetTopIndex(List());
        return row >= top && row < top + ListView_GetCountPerPage(List());
    };
    ASSERT_FALSE(visible(last)) << "the list shows every row";

    Click(ID_CONVERT);
    ASSERT_TRUE(PumpUntil([&] { return RowImage(last) == kConverting; }));
    EXPECT_TRUE(visible(last));
    EXPECT_TRUE(IsWindowEnabled(List()));
    // The machine stays awake meanwhile (the state the window asked for
    // comes back as the one in force).
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED),
              static_cast<EXECUTION_STATE>(ES_CONTINUOUS | ES_SYSTEM_REQUIRED));

    // The keys that remove rows and drops change nothing now.
    SelectRow(0);
    PressKey(List(), VK_DELETE);
    PressKey(List(), VK_BACK);
    SendMessageW(List(), WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(RowCount(), last + 1);
    EXPECT_TRUE(window->messages.empty());

    dir.Write("go", "");
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), static_cast<EXECUTION_STATE>(ES_CONTINUOUS));
    EXPECT_EQ(window->messages, Strings({kSuccess}));
}

// The status bar as it is seen, in each language: during a run with two
// videos at once and after it, each part's text and rectangle.
struct SeenBarCase {
    const char* name;
    win32::UiLanguage language;
    std::string several;  // the status part with both videos named
    std::string count;    // the same when the names do not fit
    std::string batch;    // the batch part's start during the run
    std::string summary;  // and after it, before the run's time
};

void PrintTo(const SeenBarCase& c, std::ostream* os) {
    *os << c.name;
}

class SeenBar : public RunFixture, public ::testing::WithParamInterface<SeenBarCase> {
protected:
    void SetUp() override {
        win32::ForceUiLanguage(GetParam().language);
        RunFixture::SetUp();
    }
    void TearDown() override {
        RunFixture::TearDown();
        win32::ForceUiLanguage(win32::UiLanguage::English);
    }

    // The part as seen, kept with the test's results.
    SeenPart Seen(const std::string& when, int part) {
        const SeenPart seen = SeePart(part);
        RecordProperty(when + "_part" + std::to_string(part),
                       seen.text + " | width " + std::to_string(seen.width) + ", text " +
                           std::to_string(seen.textWidth));
        return seen;
    }
};

TEST_P(SeenBar, ItNamesTheVideosConvertingAndTheBatchPartFitsItsText) {
    const SeenBarCase& c = GetParam();
    const std::string first = "a-first-video-with-a-rather-long-name";
    const std::string second = "b-second-video-with-a-rather-long-name";
    const std::string go = dir.File("go");
    const std::string held = "wait-file " + go + "\noutput 10\nexit 0\n";
    // The two held first (the largest start first), then one that fails and
    // one whose output is there already: a summary of every kind, longer
    // than the batch part's least width.
    Menu(ID_SIMULTANEOUS_2);
    Menu(ID_KEEP_GOING);
    Menu(ID_ON_EXISTS_SKIP);
    dir.Write("out/d-fourth.wmv", "converted before");
    Add({dir.Write(first + ".avi", held), dir.Write(second + ".avi", held),
         dir.Write("c-third.avi", "exit 1\n"), dir.Write("d-fourth.avi", "exit 1\n")});
    SetWindowPos(Handle(), nullptr, 0, 0, 1400, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    Click(ID_CONVERT);
    ASSERT_TRUE(
        PumpUntil([this] { return RowImage(0) == kConverting && RowImage(1) == kConverting; }));

    // Two at once in a wide window: both named, those waiting not; the
    // batch says where it stands, never a row's number.
    ASSERT_EQ(StatusParts(), 3);
    EXPECT_TRUE(ProgressVisible());
    SeenPart status = Seen("wide", 0);
    SeenPart batch = Seen("wide", 2);
    EXPECT_EQ(status.text, c.several + first + ".avi, " + second + ".avi");
    EXPECT_LE(status.textWidth, status.width);
    EXPECT_EQ(batch.text.rfind(c.batch, 0), 0u) << batch.text;
    EXPECT_GE(batch.width, batch.textWidth) << batch.text;

    // As narrow as the window goes: the count alone, and the batch part
    // still as wide as its text.
    SetWindowPos(Handle(), nullptr, 0, 0, 100, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    status = Seen("narrow", 0);
    batch = Seen("narrow", 2);
    EXPECT_EQ(status.text, c.count);
    EXPECT_LE(status.textWidth, status.width);
    EXPECT_EQ(batch.text.rfind(c.batch, 0), 0u) << batch.text;
    EXPECT_GE(batch.width, batch.textWidth) << batch.text;

    dir.Write("go", "");
    ASSERT_TRUE(WaitForRunEnd());
    // After the run: no video named, the run's summary in the batch part.
    ASSERT_EQ(StatusParts(), 3);
    EXPECT_FALSE(ProgressVisible());
    status = Seen("after", 0);
    batch = Seen("after", 2);
    EXPECT_EQ(status.text, "");
    Message line{MessageKind::RunSummaryLine};
    line.summary = window->Engine().Summary();
    EXPECT_EQ(batch.text, win32::MessageWords(line));
    EXPECT_EQ(batch.text.rfind(c.summary, 0), 0u) << batch.text;
    EXPECT_GE(batch.width, batch.textWidth) << batch.text;
}

INSTANTIATE_TEST_SUITE_P(
    InEachLanguage, SeenBar,
    ::testing::Values(SeenBarCase{"English", win32::UiLanguage::English,
                                  "2 converting: ", "2 converting", "2 of 4",
                                  "2 converted \u00b7 1 skipped \u00b7 1 failed \u00b7 "},
                      SeenBarCase{"German", win32::UiLanguage::German,
                                  "2 werden konvertiert: ", "2 werden konvertiert", "2 von 4",
                                  "2 konvertiert \u00b7 1 übersprungen \u00b7 1 fehlgeschlagen "
                                  "\u00b7 "}),
    CaseName());

}  // namespace
}  // namespace quillon::test
