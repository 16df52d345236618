#pragma once

// The smaller things a window shows, decided once for both windows: which
// choices its menus and buttons mark, whether the list takes a drop, and
// what the Encoder Output dialog says of a row.

#include <string>

#include "choices/choices.h"

namespace quillon {

class ConversionEngine;
struct VideoRow;

// The choice each group of menu items and buttons marks: the choices in
// force, whatever the user clicked last (a refused change leaves them).
struct Marks {
    ConvertDirection direction = ConvertDirection::AviToWmv;
    AspectChoice aspect = AspectChoice::NoChange;
    OutputQuality quality = OutputQuality::Highest;
    int simultaneous = 1;  // 1, 2, 4, or kOnePerCore
    bool keepGoing = false;
    bool keepSourceDates = false;
    bool rememberList = true;
    OnExists onExists = OnExists::Rename;
    WhenDone whenDone = WhenDone::Nothing;
};
Marks MarksOf(const ConversionEngine& engine);

// Whether the list takes files dropped on it now (a run addresses rows by
// their place: the list does not change under it).
bool AcceptsDrop(const ConversionEngine& engine);

// The Encoder Output dialog of a row: its title's file name, and its text:
// why the row ended as it did (reasonWords, the front end's words; none
// for a row without a reason), the last encoder command line, and the end
// of what the encoder wrote, with its progress lines (ended by a carriage
// return alone) as lines of their own. Lines end with "\n".
struct EncoderOutputView {
    std::string name;
    std::string text;
};
EncoderOutputView EncoderOutputOf(const VideoRow& row, const std::string& reasonWords);

}  // namespace quillon
