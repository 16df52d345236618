/*
 * Turns the engine's state and a video row into plain values a window can show. Each function only
 * reads its arguments and builds its result afresh, so a caller asks again after a change.
 */
#include "window_views.h"

#include "conversion_engine.h"
#include "paths.h"

namespace quillon {

Marks MarksOf(const ConversionEngine& engine) {
    const Choices& choices = engine.Current();
    Marks marks;
    marks.direction = choices.direction;
    marks.aspect = choices.aspect;
    marks.quality = choices.quality;
    marks.simultaneous = engine.SimultaneousChoice();
    marks.keepGoing = choices.keepGoing;
    marks.keepSourceDates = choices.keepSourceDates;
    marks.rememberList = engine.RememberList();
    marks.onExists = choices.onExists;
    marks.whenDone = choices.whenDone;
    return marks;
}

bool AcceptsDrop(const ConversionEngine& engine) {
    // A drop follows the availability of the Add command, so the two cannot disagree.
    return engine.Available()(Command::Add);
}

namespace {

// "\r\n" and a lone "\r" (the encoder's progress line) become "\n".
std::string Lines(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            // A "\r" before "\n" is dropped because the next pass copies the "\n"; a final "\r"
            // still ends its line. "a\rb\r\n" gives "a\nb\n".
            lines += text[i];
        } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
            lines += '\n';
        }
    }
    return lines;
}

}  // namespace

EncoderOutputView EncoderOutputOf(const VideoRow& row, const std::string& reasonWords) {
    EncoderOutputView view;
    view.name = FileNamePart(row.source, kNativePathStyle);
    // Without a reason, the text starts directly at the command, with no blank lines above.
    if (!reasonWords.empty()) view.text = reasonWords + "\n\n";
    view.text += row.encoderCommand + "\n\n" + Lines(row.encoderText);
    return view;
}

}  // namespace quillon
