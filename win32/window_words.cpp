// The window's words in English and German.
//
// The window's own texts are a table here, keyed by Word, with each text's
// English and German side by side, rather than a STRINGTABLE: the English
// of the engine's messages is the core's (EnglishText) and stays so, a
// table in code needs no lookup of a string block by its language, and a
// text missing in one language does not compile. The menus and the Encoder
// Output dialog are resources (quillon.rc, quillon_de.rc), since their
// layout lives there.

#include "window_words.h"

#include <array>
#include <vector>

#include "ui_language.h"
#include "utf16.h"
#include "window_words_de.h"

namespace quillon::win32 {

namespace {

struct Texts {
    Word word;
    const char* english;
    const char* german;
};

// The German keys are named as a German keyboard names them.
constexpr std::array<Texts, static_cast<std::size_t>(Word::Count)> kTexts = {{
    {Word::AddVideo, "Add Video", "Hinzufügen"},
    {Word::RemoveVideo, "Remove Video", "Entfernen"},
    {Word::Convert, "Convert", "Konvertieren"},
    {Word::Stop, "Stop", "Stopp"},
    {Word::AddVideoTip, "Add Video (Ctrl+O)", "Hinzufügen (Strg+O)"},
    {Word::RemoveVideoTip, "Remove Video (Del)", "Entfernen (Entf)"},
    {Word::ConvertTip, "Convert (Ctrl+Enter)", "Konvertieren (Strg+Eingabe)"},
    {Word::StopTip, "Stop (Esc)", "Stopp (Esc)"},
    {Word::AviToWmv, "&AVI to WMV", "&AVI nach WMV"},
    {Word::WmvToAvi, "&WMV to AVI", "&WMV nach AVI"},
    {Word::FileNameColumn, "File Name", "Dateiname"},
    {Word::FileSizeColumn, "File Size", "Dateigröße"},
    {Word::OutputFileColumn, "Output File", "Ausgabedatei"},
    {Word::ListName, "Videos", "Videos"},
    {Word::ProgressName, "Progress of the video converting",
     "Fortschritt des Videos, das gerade konvertiert wird"},
    {Word::AddFolderTitle, "Add Folder", "Ordner hinzufügen"},
    {Word::EncoderOutputTitle, "Encoder Output - %1", "Encoder-Ausgabe - %1"},
    {Word::CannotOpen, "Can't open \"%1\": %2.", "„%1“ lässt sich nicht öffnen: %2."},
    {Word::NoProgramToOpen, "no program is set to open it",
     "kein Programm ist zum Öffnen eingerichtet"},
    {Word::Cancel, "Cancel", "Abbrechen"},
    {Word::SkippedOutputExists, "skipped: the output exists",
     "übersprungen: die Ausgabe ist bereits vorhanden"},
}};

// Each text in its place: a table out of order does not compile.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        if (static_cast<std::size_t>(kTexts[i].word) != i) return false;
    }
    return true;
}
static_assert(InOrder(), "kTexts is in the order of Word");

bool German() {
    return CurrentUiLanguage() == UiLanguage::German;
}

}  // namespace

std::string Words(Word word) {
    const Texts& texts = kTexts[static_cast<std::size_t>(word)];
    return German() ? texts.german : texts.english;
}

std::wstring WideWords(Word word) {
    return WideFromUtf8(Words(word));
}

std::string Fill(std::string_view format, std::initializer_list<std::string_view> arguments) {
    const std::vector<std::string_view> values(arguments);
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char next = i + 1 < format.size() ? format[i + 1] : '\0';
        if (format[i] == '%' && next >= '1' && next <= '9' &&
            static_cast<std::size_t>(next - '1') < values.size()) {
            text += values[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

std::string ReasonWords(const Reason& reason) {
    // Only a row skipped because its plain output name is taken carries
    // it; the row's tooltip names the source above these words.
    if (reason.kind == ReasonKind::OutputExists) return Words(Word::SkippedOutputExists);
    return German() ? GermanReason(reason) : EnglishText(reason);
}

std::string MessageWords(const Message& message) {
    return German() ? GermanMessage(message) : EnglishText(message);
}

std::wstring FilterWords(FilterKind kind) {
    const bool german = German();
    switch (kind) {
        case FilterKind::AviVideos:
            return german ? L"AVI-Videos" : L"AVI Videos";
        case FilterKind::Mpeg4Videos:
            return german ? L"MPEG4-Videos" : L"MPEG4 Videos";
        case FilterKind::Mpeg12Videos:
            return german ? L"MPEG1/2-Videos" : L"MPEG1/2 Videos";
        case FilterKind::WmvVideos:
            return german ? L"WMV-Videos" : L"WMV Videos";
        case FilterKind::AllFiles:
            return german ? L"Alle Dateien" : L"All Files";
    }
    return L"Videos";
}

std::string StateWords(RowState state) {
    return German() ? GermanState(state) : EnglishStateText(state);
}

RowWords RowWordsOf(const VideoRow& row) {
    return RowWords{StateWords(row.state), ReasonWords(row.reason)};
}

std::string AboutWords(const EncoderFound& encoder) {
    return German() ? AboutText(encoder, GermanAboutPiece) : AboutText(encoder);
}

}  // namespace quillon::win32
