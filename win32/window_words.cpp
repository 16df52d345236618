// The window's words for everything the core reports. The window speaks
// English, which is the core's own rendering; a translated window renders
// the same kinds from its string table here.

#include "window_words.h"

namespace quillon::win32 {

std::string ReasonWords(const Reason& reason) {
    // Only a row skipped because its plain output name is taken carries
    // it; the row's tooltip names the source above these words.
    if (reason.kind == ReasonKind::OutputExists) return "skipped: the output exists";
    return EnglishText(reason);
}

std::string MessageWords(const Message& message) {
    return EnglishText(message);
}

std::wstring FilterWords(FilterKind kind) {
    switch (kind) {
        case FilterKind::AviVideos:
            return L"AVI Videos";
        case FilterKind::Mpeg4Videos:
            return L"MPEG4 Videos";
        case FilterKind::Mpeg12Videos:
            return L"MPEG1/2 Videos";
        case FilterKind::WmvVideos:
            return L"WMV Videos";
        case FilterKind::AllFiles:
            return L"All Files";
    }
    return L"Videos";
}

std::wstring CancelWords() {
    return L"Cancel";
}

}  // namespace quillon::win32
