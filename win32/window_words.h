#pragma once

// The Windows window's words: its own (captions, tips, columns, titles)
// and the engine's messages and reasons, in the language the window speaks
// (ui_language.h). The English is the program's own English, the core's
// where the core has it; the German is the Qt window's German
// (translations/quillon_de.ts), so that both windows say the same. Where a
// message carries words that are not the program's own (the system's error
// text, the encoder's last line), they are shown as they come. Texts are
// UTF-8, lines separated by CR LF as the boxes show them.

#include <initializer_list>
#include <string>
#include <string_view>

#include "message.h"
#include "product.h"
#include "row_look.h"
#include "run_outcome.h"
#include "video_folder.h"
#include "video_list.h"

namespace quillon::win32 {

// The window's own texts.
enum class Word {
    AddVideo,  // the toolbar's captions
    RemoveVideo,
    Convert,
    Stop,
    AddVideoTip,  // their tips: the caption with the command's key
    RemoveVideoTip,
    ConvertTip,
    StopTip,
    AviToWmv,  // the direction's radio buttons
    WmvToAvi,
    FileNameColumn,  // the list's columns
    FileSizeColumn,
    OutputFileColumn,
    ListName,             // what a screen reader calls the list
    ProgressName,         // and the progress bar
    AddFolderTitle,       // the folder chooser of Add Folder
    EncoderOutputTitle,   // %1: the video's file name
    CannotOpen,           // %1: what the shell could not open; %2: why
    NoProgramToOpen,      // why: nothing is set to open such a file
    Cancel,               // the button that stops the When Done countdown
    SkippedOutputExists,  // a row skipped because its plain output name is taken
    Count
};

// A text in the window's language, UTF-8 and as UTF-16.
std::string Words(Word word);
std::wstring WideWords(Word word);

// format with %1, %2 ... (up to %9) replaced by the arguments in order.
std::string Fill(std::string_view format, std::initializer_list<std::string_view> arguments);

std::string ReasonWords(const Reason& reason);
std::string MessageWords(const Message& message);
// An open-dialog filter's name, without its patterns: "AVI Videos".
std::wstring FilterWords(FilterKind kind);
// A row's state, as its tip and a screen reader say it: "Failed".
std::string StateWords(RowState state);
// A row's words for the window model's tip and spoken text (row_look.h).
RowWords RowWordsOf(const VideoRow& row);
// The About box's text.
std::string AboutWords(const EncoderFound& encoder);

}  // namespace quillon::win32
