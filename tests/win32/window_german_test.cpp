// The Windows window in German: its controls, menus, tips, boxes, status
// bar and the core's messages in the Qt window's German, read by control
// and menu number; every message and reason the core can send has German
// words of its own; and the words the window shows are the catalogue's,
// made from the translations the Qt window reads.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>
#include <utility>
#include <vector>

#include "catalogue_words.h"
#include "language_fixture.h"
#include "message_samples.h"
#include "window_words.h"
#include "words/product.h"

namespace quillon::test {
namespace {

using Strings = std::vector<std::string>;
using GermanWindow = InGerman<WindowTest>;
using GermanRun = InGerman<WindowRunTest>;

// Reads a window's title or a control's caption into a zeroed buffer, so a window without text
// gives an empty string. At most 255 characters come back, more than the captions compared here
// need.
std::wstring TextOf(HWND hwnd) {
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

TEST_F(GermanWindow, ControlsMenusAndTipsSpeakGerman) {
    EXPECT_EQ(TextOf(Handle()), L"Quillon");
    // The & that marks a caption's access key is part of the window text, so the expected words
    // carry it where the control has one.
    const std::pair<int, const wchar_t*> captions[] = {
        {ID_ADD_VIDEO, L"Hinzufügen"},      {ID_REMOVE_VIDEO, L"Entfernen"},
        {IDC_AVI_TO_WMV, L"&AVI nach WMV"}, {IDC_WMV_TO_AVI, L"&WMV nach AVI"},
        {ID_CONVERT, L"Konvertieren"},      {ID_STOP_CONVERSION, L"Stopp"},
    };
    // The number printed on a mismatch says which control had the wrong words, as the loop's
    // source line is the same for each of them.
    for (const auto& [id, caption] : captions) EXPECT_EQ(TextOf(Control(id)), caption) << id;

    const wchar_t* columns[] = {L"Dateiname", L"Dateigröße", L"Ausgabedatei"};
    // ColumnCaption answers with an empty string for a column the list lacks, so a missing column
    // fails here as a wrong caption does.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ColumnCaption(i), columns[i]);

    const std::pair<int, const wchar_t*> tips[] = {{ID_ADD_VIDEO, L"Hinzufügen (Strg+O)"},
                                                   {ID_REMOVE_VIDEO, L"Entfernen (Entf)"},
                                                   {ID_CONVERT, L"Konvertieren (Strg+Eingabe)"},
                                                   {ID_STOP_CONVERSION, L"Stopp (Esc)"}};
    for (const auto& [id, tip] : tips) EXPECT_EQ(ToolTip(id), tip);

    // The bar's top menus are read by position, since a popup has no command number to look it up
    // by. This checks their order as well as their words.
    const HMENU bar = GetMenu(Handle());
    const wchar_t* menus[] = {L"&Video", L"&Konvertieren", L"&Optionen", L"&Hilfe"};
    for (int i = 0; i < 4; ++i) {
        // Zeroed anew on each turn: were a menu missing, the buffer would stay empty and not keep
        // the previous menu's caption.
        wchar_t caption[64] = {};
        GetMenuStringW(bar, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(caption), menus[i]);
    }
    // Items of each menu, the new Options ones among them, with the same
    // numbers (and so the same commands) as in English.
    const std::pair<int, const wchar_t*> items[] = {
        {ID_ADD_VIDEO, L"Video &hinzufügen …\tStrg+O"},
        {ID_REMOVE_VIDEO, L"Video &entfernen\tEntf"},
        {ID_ENCODER_OUTPUT, L"Encoder-Aus&gabe …"},
        {ID_CONVERT, L"Konvertierung s&tarten\tStrg+Eingabe"},
        {ID_ASPECT_NO_CHANGE, L"&Keine Änderung"},
        {ID_SIMULTANEOUS_CORES, L"Eine je &Prozessorkern"},
        {ID_ON_EXISTS_RENAME, L"Neue Datei &nummerieren"},
        {ID_ON_EXISTS_SKIP, L"Video ü&berspringen"},
        {ID_REMEMBER_LIST, L"&Liste merken"},
        {ID_ADD_FOLDER_TREE, L"Ordner &mit Unterordnern hinzufügen …"},
        {ID_WATCH_FOLDER, L"&Ordner überwachen …"},
        {ID_STOP_WATCHING, L"Überwachung &beenden"},
        {ID_WHEN_DONE_NOTHING, L"&Nichts tun"},
        {ID_WHEN_DONE_QUIT, L"Quillon &beenden"},
        {ID_WHEN_DONE_SUSPEND, L"&Ruhezustand"},
        {ID_WHEN_DONE_POWER_OFF, L"&Ausschalten"},
        {ID_ABOUT, L"&Über Quillon"},
    };
    // A menu caption includes the tab and the shortcut after it, so the German key names (Strg,
    // Entf, Eingabe) are checked along with the item's words.
    for (const auto& [id, caption] : items) EXPECT_EQ(MenuCaption(id), caption) << id;
    // The menu's marks and grays are the English menu's.
    EXPECT_TRUE(MenuChecked(ID_CONVERT_AVI_TO_WMV));
    EXPECT_FALSE(MenuEnabled(ID_STOP_CONVERSION));
}

// One window goes through all the steps, and later ones lean on earlier ones: the two videos added
// first are the rows that Remove finds unselected and that the question counts. The recorded
// messages are cleared between steps so that each exact comparison sees only its own box.
TEST_F(GermanWindow, BoxesQuestionsAndChoosersSpeakGerman) {
    // The open dialog's filters, then the core's answer to Convert.
    window->filesToChoose = {W(dir.Write("a.avi", "v")), W(dir.Write("b.avi", "v"))};
    // BM_CLICK is sent, not posted, so the chooser's request is already recorded when Click
    // returns.
    Click(ID_ADD_VIDEO);
    ASSERT_EQ(window->fileRequests.size(), 1u);
    // A filter string separates its parts with null characters. The null is appended to a
    // std::wstring because one inside a plain literal would end the search text early; finding it
    // proves that the description stops right there.
    EXPECT_NE(window->fileRequests[0].filters.find(std::wstring(L"AVI-Videos (*.avi)") + L'\0'),
              std::wstring::npos);
    EXPECT_NE(window->fileRequests[0].filters.find(L"Alle Dateien (*.*)"), std::wstring::npos);
    // This fixture puts no encoder in the program folder, so Convert answers with a message box
    // where WindowRunTest would start a run.
    Click(ID_CONVERT);
    EXPECT_EQ(
        window->messages,
        Strings({"Die Dateien des Decoders fehlen, bitte installieren Sie das Programm neu."}));

    // Remove with rows but none selected.
    window->messages.clear();
    // Row -1 means every row to the list control. The engine is told separately on the next line,
    // so that the control and the engine agree that nothing is selected.
    ListView_SetItemState(List(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    window->Engine().Select(-1);
    Menu(ID_REMOVE_VIDEO);
    // Menu sends nothing for a grayed item, so this message also shows that Remove stays available
    // with no row selected.
    EXPECT_EQ(window->messages, Strings({"Bitte wählen Sie ein Video aus."}));

    // A switch of direction asks, with the list's count in its plural.
    Click(IDC_WMV_TO_AVI);
    // The question is only recorded, and answered No because answerYes is left false. Its count,
    // 2, is that of the files added at the start.
    EXPECT_EQ(window->questions,
              std::vector<std::wstring>(
                  {L"Der Wechsel zu „WMV nach AVI“ leert die Liste mit 2 Videos. Wechseln?"}));

    // Without a folder the chooser returns an empty path, which stands for Cancel. The request is
    // recorded before that, so its title can still be read.
    window->folderToChoose = std::nullopt;
    Menu(ID_ADD_FOLDER);
    ASSERT_EQ(window->folderRequests.size(), 1u);
    // rfind with position 0 can match only at the very start, so this is a "begins with" test. The
    // start folder after the bar is left out of the comparison.
    EXPECT_EQ(window->folderRequests[0].rfind(L"Ordner hinzufügen|", 0), 0u);

    window->messages.clear();
    // The value is 31, within the range up to 32 in which the shell reports failure, and it
    // selects the reason about no program being set up.
    window->shellAnswer = SE_ERR_NOASSOC;
    Menu(ID_HOME_PAGE);
    // Taken from the engine, so that the address expected in this box and in the About box below
    // is the one the program uses.
    const std::string guide = window->Engine().UserGuide();
    EXPECT_EQ(window->messages, Strings({"„" + guide +
                                         "“ lässt sich nicht "
                                         "öffnen: kein Programm ist zum Öffnen eingerichtet."}));

    window->messages.clear();
    Menu(ID_ABOUT);
    EXPECT_EQ(window->messages,
              Strings({std::string("Quillon ") + ProductVersion() + "\r\n\r\nStartseite: " + guide +
                       "\r\n\r\n"
                       "FFmpeg: nicht gefunden\r\nVersion: unbekannt\r\n"
                       "Startseite: https://ffmpeg.org"}));
}

TEST_F(GermanRun, TheRunsStatusBatchLabelEndBoxAndSummarySpeakGerman) {
    // Each script sleeps for 200 ms and then 300 ms, which leaves the run going while the status
    // and the batch label are read.
    Add({dir.Write("one.avi", kSlowSuccess), dir.Write("two.avi", kSlowSuccess)});
    Click(ID_CONVERT);
    // Running looks at the Convert button, which is disabled during a run. The test stops here if
    // there is none, since the checks below read a run's status.
    ASSERT_TRUE(Running()) << "the run did not start";
    // Each request is recorded as "title|start"; the chooser is expected to start in the folder
    // that holds the added videos. It answers with the fixture's output folder.
    EXPECT_EQ(
        window->folderRequests,
        std::vector<std::wstring>({L"Bitte wählen Sie einen Ausgabeordner|" + W(dir.Path())}));
    // Read before the test pumps any messages, while the first video is still the one converting.
    EXPECT_EQ(StatusText(0), "„one.avi“ wird konvertiert");
    // The batch label is not there at once, so messages are pumped until it has text. Only its
    // beginning is compared, as an estimate of the time left may follow "1 von 2".
    ASSERT_TRUE(PumpUntil([this] { return !StatusText(2).empty(); }));
    EXPECT_EQ(StatusText(2).rfind("1 von 2", 0), 0u) << StatusText(2);

    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(window->messages,
              Strings({"Konvertierung erfolgreich, die neuen Videos liegen im Ausgabeordner."}));
    // The summary ends with the time the run took, which differs each time. The whole line is
    // therefore built from the engine's own summary, and only its fixed beginning is compared with
    // written words.
    Message line{MessageKind::RunSummaryLine};
    line.summary = window->Engine().Summary();
    EXPECT_EQ(StatusText(2), win32::MessageWords(line));
    EXPECT_EQ(StatusText(2).rfind("2 konvertiert \u00b7 ", 0), 0u) << StatusText(2);
}

// Watch a Folder's chooser and the status line while watching, in German.
TEST_F(GermanRun, TheWatchIsSaidInGerman) {
    const std::string watched = dir.MakeDir("eingang");
    // This list is used up first, one folder for each request, and then folderToChoose answers. So
    // the first chooser gets the watched folder and the second the output folder, which is why two
    // requests are expected in that order.
    window->foldersToChoose = {W(watched)};
    Menu(ID_WATCH_FOLDER);
    ASSERT_EQ(window->folderRequests.size(), 2u);
    EXPECT_EQ(window->folderRequests[0].rfind(L"Ordner überwachen|", 0), 0u);
    EXPECT_EQ(window->folderRequests[1].rfind(L"Bitte wählen Sie einen Ausgabeordner|", 0), 0u);
    ASSERT_TRUE(window->Engine().Watching());
    EXPECT_EQ(StatusText(0), "Überwache " + watched);
    Menu(ID_STOP_WATCHING);
    EXPECT_EQ(StatusText(0), "");
}

TEST_F(GermanRun, FailuresTheirTipsAndTheEncoderOutputSpeakGerman) {
    // Chosen before the run, which is expected to go on to good.avi after bad.avi has failed.
    Menu(ID_KEEP_GOING);
    // The fake encoder ends with code 3, the number that the tip and the spoken name below must
    // repeat. The path is kept because the tip begins with it in full.
    const std::string bad = dir.Write("bad.avi", "exit 3\n");
    Add({bad, dir.Write("good.avi", "output 10\nexit 0\n")});
    Click(ID_CONVERT);
    ASSERT_TRUE(WaitForRunEnd());

    EXPECT_EQ(window->messages,
              Strings({"1 Video konvertiert, 1 fehlgeschlagen.\r\nWarum, steht in "
                       "der Encoder-Ausgabe der fehlgeschlagenen Zeile."}));
    EXPECT_EQ(StatusText(2).rfind("1 konvertiert \u00b7 1 fehlgeschlagen \u00b7 ", 0), 0u)
        << StatusText(2);
    // The tip gives the full path and, on a line of its own, the state with its reason. The name
    // spoken to a screen reader has just the file name before the same words.
    EXPECT_EQ(InfoTip(0), bad + "\nFehlgeschlagen: der Encoder ist gescheitert (Rückgabewert 3)");
    EXPECT_EQ(Spoken(0), "bad.avi, Fehlgeschlagen: der Encoder ist gescheitert (Rückgabewert 3)");
    EXPECT_EQ(Spoken(1), "good.avi, Konvertiert");

    // The encoder output command works on the selected row, so the failed one is selected first.
    SelectRow(0);
    Menu(ID_ENCODER_OUTPUT);
    // Menu has returned while the dialog is still open, so the dialog does not block its caller
    // and its controls can be read from here.
    const HWND dialog = window->EncoderOutputDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOf(dialog), L"Encoder-Ausgabe - bad.avi");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_OUTPUT_COPY)), L"&Kopieren");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDCANCEL)), L"Schließen");
}

// Each kind with every argument it may use.
Message Filled(MessageKind kind) {
    // The numbers are above 1 where a plural may be chosen, and no field that a kind might put
    // into its words is left empty. A new field of Message that words depend on belongs here too.
    Message message{kind};
    message.path = "C:\\videos\\clip.avi";
    message.reason = Reason(ReasonKind::EncoderExitCode, "", "", 1);
    message.summary.converted = 3;
    message.summary.failed = 2;
    message.summary.seconds = 125;
    message.skipped = {{"C:\\p", Reason(ReasonKind::NotRegularFile)}};
    message.names = {"clip.avi", "other.avi"};
    message.seconds = 125;
    message.done = 4;
    message.total = 12;
    message.action = WhenDone::PowerOff;
    return message;
}

TEST(GermanWords, EveryMessageAndReasonHasGermanOfItsOwn) {
    const UseLanguage german(win32::UiLanguage::German);
    // The kinds are walked by their numeric values, so one placed after RunEndTitle in the
    // enumeration would not be reached. The loop over reasons below ends at NoTemporaryName in the
    // same way.
    for (int kind = 0; kind <= static_cast<int>(MessageKind::RunEndTitle); ++kind) {
        const Message message = Filled(static_cast<MessageKind>(kind));
        SCOPED_TRACE(kind);
        EXPECT_FALSE(win32::MessageWords(message).empty());
        // A kind that fell back to the core's English would still be non-empty; only this
        // comparison notices it.
        EXPECT_NE(win32::MessageWords(message), EnglishText(message));
    }
    // The system's and the encoder's words are shown as they come.
    for (int kind = 0; kind <= static_cast<int>(ReasonKind::NoTemporaryName); ++kind) {
        const Reason reason(static_cast<ReasonKind>(kind), "C:\\out\\clip.wmv",
                            "Zugriff verweigert", 42);
        SCOPED_TRACE(kind);
        if (reason.kind == ReasonKind::None) {
            // No reason means no words, so this kind must stay out of the non-empty check that the
            // others get.
            EXPECT_EQ(win32::ReasonWords(reason), "");
        } else if (reason.kind == ReasonKind::System || reason.kind == ReasonKind::EncoderSaid) {
            EXPECT_EQ(win32::ReasonWords(reason), "Zugriff verweigert");
        } else {
            EXPECT_FALSE(win32::ReasonWords(reason).empty());
            EXPECT_NE(win32::ReasonWords(reason), EnglishText(reason));
        }
    }
}

// Lines as a box shows them.
std::string WithCrLf(const std::string& text) {
    std::string lines;
    for (const char c : text) {
        // "a\nb" becomes "a\r\nb". The text must come with bare line feeds, since one that already
        // follows a carriage return would get a second.
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return lines;
}

// The same samples are put into words by two routes, the window's own functions and the core's
// templates given a catalogue for the language code, and the results must be equal.
TEST(CatalogueWordsShown, EveryKindReasonStateAndTextIsTheCataloguesInBothLanguages) {
    const struct {
        win32::UiLanguage language;
        const char* code;
    } languages[] = {{win32::UiLanguage::German, "de"}, {win32::UiLanguage::English, "en"}};
    for (const auto& [language, code] : languages) {
        SCOPED_TRACE(code);
        const UseLanguage speaking(language);
        const CatalogueWords catalogue(code);
        // The window's catalogue outlives a turn of this loop and may already have counted misses,
        // so only growth is a failure. The local catalogue is made anew for each language and can
        // be held to zero.
        const int missesBefore = win32::WindowCatalogue().Misses();
        for (const Message& message : MessageSamples()) {
            SCOPED_TRACE(static_cast<int>(message.kind));
            // Only messages are shown in boxes with CR LF line ends, so only they are converted;
            // reasons and states are compared as they are.
            EXPECT_EQ(win32::MessageWords(message), WithCrLf(MessageWords(message, catalogue)));
        }
        for (const Reason& reason : ReasonSamples()) {
            EXPECT_EQ(win32::ReasonWords(reason), ReasonWords(reason, catalogue))
                << static_cast<int>(reason.kind);
        }
        for (int state = 0; state <= static_cast<int>(RowState::Skipped); ++state) {
            EXPECT_EQ(win32::StateWords(static_cast<RowState>(state)),
                      StateWords(static_cast<RowState>(state), catalogue));
        }
        // The window's own texts that the Qt window has too come from the
        // translations: none of them is missing there.
        for (int word = 0; word < static_cast<int>(win32::Word::Count); ++word) {
            // Word::Count is one past the last word, hence the strict bound here, where the loop
            // over states includes its last value.
            EXPECT_FALSE(win32::Words(static_cast<win32::Word>(word)).empty()) << word;
        }
        // Checked after all the lookups above, because those are what would add to the count.
        EXPECT_EQ(win32::WindowCatalogue().Misses(), missesBefore);
        EXPECT_EQ(catalogue.Misses(), 0);
    }
}

TEST(GermanWords, CountsTakeTheirPluralAndGermanGrouping) {
    const UseLanguage german(win32::UiLanguage::German);
    // The total goes into both message.total and the summary's converted count, so one helper
    // serves list messages and run messages alike. Failures are fixed at 2, and the skipped paths
    // are named C:\p0, C:\p1 and so on.
    const auto with = [](MessageKind kind, std::size_t total, std::size_t skipped = 0) {
        Message message{kind};
        message.total = total;
        message.summary.converted = static_cast<int>(total);
        message.summary.failed = 2;
        for (std::size_t i = 0; i < skipped; ++i) {
            message.skipped.push_back(
                {"C:\\p" + std::to_string(i), Reason(ReasonKind::NoFreeName)});
        }
        return message;
    };
    // The totals pick the branches: 1 for the singular, 2 or 12 for the plural, and 40000 for the
    // point that groups thousands in German.
    const std::pair<Message, std::string> cases[] = {
        {with(MessageKind::ListRestored, 1), "1 Video aus der letzten Sitzung wiederhergestellt"},
        {with(MessageKind::ListRestored, 12),
         "12 Videos aus der letzten Sitzung wiederhergestellt"},
        {with(MessageKind::ListRestored, 40000),
         "40.000 Videos aus der letzten Sitzung wiederhergestellt"},
        {with(MessageKind::RunFailures, 1),
         "1 Video konvertiert, 2 fehlgeschlagen.\r\n"
         "Warum, steht in der Encoder-Ausgabe der fehlgeschlagenen Zeile."},
        {with(MessageKind::ConvertingSeveral, 1), "1 wird konvertiert"},
        {with(MessageKind::ConvertingSeveral, 2), "2 werden konvertiert"},
        {with(MessageKind::ConvertingSeveral, 40000), "40.000 werden konvertiert"},
        {with(MessageKind::SwitchDirectionQuestion, 1),
         "Der Wechsel zu „AVI nach WMV“ leert die Liste mit 1 Video. Wechseln?"},
        {with(MessageKind::PathsNotAdded, 0, 1),
         "Dieser Pfad wurde nicht hinzugefügt:\r\nC:\\p0: kein freier Name für die Ausgabe"},
    };
    for (const auto& [message, words] : cases) {
        EXPECT_EQ(win32::MessageWords(message), words);
    }
    // Past the paths a box names, the rest is counted.
    const std::string many = win32::MessageWords(with(MessageKind::PathsNotAdded, 0, 12));
    EXPECT_EQ(many.rfind("12 Pfade wurden nicht hinzugefügt:\r\n", 0), 0u) << many;
    // The text from the last line break onwards is the closing line. Of 12 paths it counts 2, so
    // the box names 10 of them.
    EXPECT_EQ(many.substr(many.rfind("\r\n")), "\r\nund 2 weitere");

    Message adding{MessageKind::Adding};
    adding.done = 40000;
    adding.total = 1234567;
    // 1234567 needs two grouping points, and both numbers of the pair are grouped.
    EXPECT_EQ(win32::MessageWords(adding), "Hinzufügen: 40.000 von 1.234.567 …");
}

TEST(GermanWords, TheStatusBarsAndTheRunsEndsWordsAreBuiltFromTheCoresNumbers) {
    const UseLanguage german(win32::UiLanguage::German);
    // Where the batch stands, never a row's number; the time left once known.
    Message batch{MessageKind::BatchProgress};
    batch.done = 4;
    batch.total = 12;
    // With no seconds set, the time left is not mentioned at all.
    EXPECT_EQ(win32::MessageWords(batch), "4 von 12");
    // 7200 seconds come out as "2 h", with no zero minutes after it.
    batch.seconds = 2 * 3600;
    EXPECT_EQ(win32::MessageWords(batch), "4 von 12 \u00b7 noch etwa 2 h");
    batch.seconds = 20;
    EXPECT_EQ(win32::MessageWords(batch), "4 von 12 \u00b7 noch etwa 20 s");

    Message several{MessageKind::ConvertingSeveral};
    several.total = 2;
    several.names = {"a.avi", "b.avi"};
    // The names follow a colon, separated by commas; without names, as in the plural cases of the
    // test above, the colon goes too.
    EXPECT_EQ(win32::MessageWords(several), "2 werden konvertiert: a.avi, b.avi");

    // The summary, the end box's tally and the notice's title of the same
    // runs, in the core's order: converted, short, skipped, failed.
    RunSummary finished;
    // The 4 converted and the 1 warned are both counted as converted, giving "5 konvertiert", and
    // the warned one is then named again as "1 zu kurz". The 125 seconds read "2 min 5 s".
    finished.converted = 4;
    finished.warned = 1;
    finished.failed = 1;
    finished.skipped = 2;
    finished.seconds = 125;
    RunSummary stopped;
    stopped.converted = 2;
    // These 3 appear as "3 nicht konvertiert", and the end set below puts "Angehalten:" in front.
    // Sixty seconds read "1 min", without a zero for the seconds.
    stopped.stopped = 3;
    stopped.seconds = 60;
    stopped.end = RunEnd::Stopped;
    RunSummary quick;
    // Less than a second is said as "unter 1 s", not rounded to zero. The converted count is said
    // even when it is 0, while other counts of zero are left out.
    quick.seconds = 0.4;
    struct Case {
        MessageKind kind;
        RunSummary summary;
        std::string words;
    };
    // The summary written in braces among these cases fills its fields by position, so a change in
    // the order of RunSummary's fields changes what that case means.
    const Case cases[] = {
        {MessageKind::RunSummaryLine, finished,
         "5 konvertiert \u00b7 1 zu kurz \u00b7 2 übersprungen \u00b7 1 fehlgeschlagen "
         "\u00b7 2 min 5 s"},
        {MessageKind::RunSummaryLine, stopped,
         "Angehalten: 2 konvertiert \u00b7 3 nicht konvertiert \u00b7 1 min"},
        {MessageKind::RunSummaryLine, quick, "0 konvertiert \u00b7 unter 1 s"},
        {MessageKind::RunTally, finished,
         "5 konvertiert, 1 zu kurz, 2 übersprungen, 1 fehlgeschlagen"},
        {MessageKind::RunTally, stopped, "Angehalten: 2 konvertiert, 3 nicht konvertiert"},
        {MessageKind::RunFailures, finished,
         "5 Videos konvertiert, 1 zu kurz, 2 übersprungen, 1 fehlgeschlagen.\r\n"
         "Warum, steht in der Encoder-Ausgabe der fehlgeschlagenen Zeile."},
        // Nothing failed: nothing to read in a failed row.
        {MessageKind::RunFailures, RunSummary{1, 0, 0, 0, 1, 3, RunEnd::Finished, {}},
         "1 Video konvertiert, 1 übersprungen."},
        {MessageKind::RunEndTitle, finished, "Konvertierung beendet"},
        {MessageKind::RunEndTitle, stopped, "Konvertierung angehalten"},
    };
    for (const Case& c : cases) {
        Message message{c.kind};
        message.summary = c.summary;
        EXPECT_EQ(win32::MessageWords(message), c.words) << static_cast<int>(c.kind);
    }

    // The countdown before When Done's action says the summary first.
    Message countdown{MessageKind::WhenDoneCountdown};
    countdown.summary = quick;
    countdown.action = WhenDone::Quit;
    // For this kind the total holds the seconds left before the action, and the action picks the
    // verb: 60 with Quit gives "Quillon wird in 60 s beendet."
    countdown.total = 60;
    EXPECT_EQ(win32::MessageWords(countdown),
              "0 konvertiert \u00b7 unter 1 s\r\nQuillon wird in 60 s beendet.");
}

}  // namespace
}  // namespace quillon::test
