#pragma once

// The Windows window's words, in the language the window speaks
// (ui_language.h): the window model's words (message_words.h) from the
// catalogue made of the translations when the program is built, so that
// both windows say the same and the German is written once, in
// translations/quillon_de.ts. The window's own texts (captions, columns,
// titles) are the translations' where the Qt window has the same text; only
// what Windows alone shows (the keys' names, the countdown's Cancel) has
// its German here. Where a message carries words that are not the
// program's own (the system's error text, the encoder's last line), they
// are shown as they come. Texts are UTF-8, lines separated by CR LF as the
// boxes show them.

#include <string>
#include <string_view>

#include "catalogue_words.h"
#include "choices/direction.h"
#include "list/video_list.h"
#include "row_look.h"
#include "run/run_outcome.h"
#include "words/message.h"
#include "words/product.h"

namespace quillon::win32 {

// The window's own texts.
enum class Word {
    AddVideo,  // the toolbar's captions
    RemoveVideo,
    Convert,
    Stop,
    AddVideoKey,  // the keys of their commands, which their tips name
    RemoveVideoKey,
    ConvertKey,
    StopKey,
    FileNameColumn,  // the list's columns
    FileSizeColumn,
    OutputFileColumn,
    ListName,            // what a screen reader calls the list
    ProgressName,        // and the progress bar
    AddFolderTitle,      // the folder chooser of Add Folder
    AddFolderTreeTitle,  // and of Add Folder with Subfolders
    WatchFolderTitle,    // the chooser of the folder to watch
    EncoderOutputTitle,  // %1: the video's file name
    CannotOpen,          // %1: what the shell could not open; %2: why
    NoProgramToOpen,     // why: nothing is set to open such a file
    Cancel,              // the button that stops the When Done countdown
    Count
};

// The catalogue of the window's language now. Its misses count the texts
// asked for that the translations do not hold.
const CatalogueWords& WindowCatalogue();

// A text in the window's language, UTF-8 and as UTF-16.
std::string Words(Word word);
std::wstring WideWords(Word word);
// A direction's radio button: its name, with Alt and its first letter.
std::wstring DirectionCaption(ConvertDirection direction);
// A toolbar button's tip: its caption and its command's key.
std::wstring TipWords(Word caption, Word key);

// text with each line ending in CR LF, as boxes and edit controls take it.
std::string WindowsLineEnds(std::string_view text);

std::string ReasonWords(const Reason& reason);
std::string MessageWords(const Message& message);
// An open-dialog filter's name, without its patterns: "AVI Videos".
std::wstring FilterName(FilterKind kind);
// A row's state, as its tip and a screen reader say it: "Failed".
std::string StateWords(RowState state);
// A row's words for the window model's tip and spoken text (row_look.h).
RowWords RowWordsOf(const VideoRow& row);
// The About box's text.
std::string AboutWords(const EncoderFound& encoder, const std::string& guide);

}  // namespace quillon::win32
