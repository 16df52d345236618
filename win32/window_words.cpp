// The window's words: the window model's, from the catalogue of the
// window's language.
//
// The window's own texts are a table here, keyed by Word: each names the
// translations' context and English text, so that its German is the Qt
// window's; a text that only this window shows carries its German beside
// it. The menus and the Encoder Output dialog are resources (quillon.rc,
// quillon_de.rc), since their layout lives there.

#include "window_words.h"

#include <array>

#include "ui_language.h"
#include "utf16.h"

namespace quillon::win32 {

namespace {

struct Texts {
    Word word;
    // The translations' context, or null for a text of this window alone.
    const char* context;
    const char* english;  // the translations' source text
    const char* german;   // only for a text of this window alone
};

constexpr const char* kForm = "TQuillonForm";
constexpr const char* kFormCode = "quillon::TQuillonForm";
constexpr const char* kList = "quillon::VideoListModel";

// The keys are named as a German keyboard names them.
constexpr std::array<Texts, static_cast<std::size_t>(Word::Count)> kTexts = {{
    {Word::AddVideo, kForm, "Add Video", nullptr},
    {Word::RemoveVideo, kForm, "Remove Video", nullptr},
    {Word::Convert, kForm, "Convert", nullptr},
    {Word::Stop, kForm, "Stop", nullptr},
    {Word::AddVideoKey, nullptr, "Ctrl+O", "Strg+O"},
    {Word::RemoveVideoKey, nullptr, "Del", "Entf"},
    {Word::ConvertKey, nullptr, "Ctrl+Enter", "Strg+Eingabe"},
    {Word::StopKey, nullptr, "Esc", "Esc"},
    {Word::FileNameColumn, kList, "File Name", nullptr},
    {Word::FileSizeColumn, kList, "File Size", nullptr},
    {Word::OutputFileColumn, kList, "Output File", nullptr},
    {Word::ListName, kForm, "Videos", nullptr},
    {Word::ProgressName, kForm, "Progress of the video converting", nullptr},
    {Word::AddFolderTitle, kFormCode, "Add Folder", nullptr},
    {Word::AddFolderTreeTitle, kFormCode, "Add Folder with Subfolders", nullptr},
    {Word::WatchFolderTitle, kFormCode, "Watch a Folder", nullptr},
    {Word::EncoderOutputTitle, kFormCode, "Encoder Output - %1", nullptr},
    {Word::CannotOpen, kFormCode, "Can't open \"%1\": %2.", nullptr},
    {Word::NoProgramToOpen, "quillon::DesktopOpener", "no program is set to open it", nullptr},
    {Word::Cancel, nullptr, "Cancel", "Abbrechen"},
}};

// Each text in its place, and each either the translations' or with German
// of its own: a table out of order does not compile.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        if (static_cast<std::size_t>(kTexts[i].word) != i) return false;
        if ((kTexts[i].context == nullptr) == (kTexts[i].german == nullptr)) return false;
    }
    return true;
}
static_assert(InOrder(), "kTexts is in the order of Word, each text from one place");

bool German() {
    return CurrentUiLanguage() == UiLanguage::German;
}

}  // namespace

const CatalogueWords& WindowCatalogue() {
    static const CatalogueWords english("en");
    static const CatalogueWords german("de");
    return German() ? german : english;
}

std::string Words(Word word) {
    const Texts& texts = kTexts[static_cast<std::size_t>(word)];
    if (!texts.context) return German() ? texts.german : texts.english;
    return WindowCatalogue().translate(texts.context, texts.english);
}

std::wstring DirectionCaption(ConvertDirection direction) {
    return L"&" + WideFromUtf8(DirectionWords(ProfileOf(direction).name, WindowCatalogue()));
}

std::wstring WideWords(Word word) {
    return WideFromUtf8(Words(word));
}

std::wstring TipWords(Word caption, Word key) {
    return WideFromUtf8(Words(caption) + " (" + Words(key) + ")");
}

std::string WindowsLineEnds(std::string_view text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
        lines += text[i];
    }
    return lines;
}

std::string ReasonWords(const Reason& reason) {
    return quillon::ReasonWords(reason, WindowCatalogue());
}

std::string MessageWords(const Message& message) {
    return WindowsLineEnds(quillon::MessageWords(message, WindowCatalogue()));
}

std::wstring FilterName(FilterKind kind) {
    // The translations name the patterns as Linux writes them ("(*)");
    // the window adds its own.
    std::string name = FilterWords(kind, WindowCatalogue());
    const std::size_t patterns = name.rfind(" (");
    if (patterns != std::string::npos && name.back() == ')') name.resize(patterns);
    return WideFromUtf8(name);
}

std::string StateWords(RowState state) {
    return quillon::StateWords(state, WindowCatalogue());
}

RowWords RowWordsOf(const VideoRow& row) {
    return RowWords{StateWords(row.state), ReasonWords(row.reason)};
}

std::string AboutWords(const EncoderFound& encoder, const std::string& guide) {
    return AboutText(encoder, guide, [](const char* piece) {
        return WindowCatalogue().translate("quillon::TQuillonForm", piece);
    });
}

}  // namespace quillon::win32
