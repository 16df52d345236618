// Watching a folder: Watch a Folder asks for the folder and the output
// folder and hands both to the core, which lists and converts each new
// video once its copy is complete; Stop Watching ends it (window_commands.cpp);
// the watch kept in the registry comes back at the next start. The status
// bar and the menus follow the core's WatchChanged, its problems open as
// boxes in their turn.

#include <windows.h>

#include <string>

#include "quillon_window.h"
#include "utf16.h"
#include "window_words.h"

namespace quillon::win32 {

void QuillonWindow::WatchFolderClick() {
    const std::wstring watched =
        ChooseFolder(WideWords(Word::WatchFolderTitle), WideFromUtf8(engine_.FolderName()));
    if (watched.empty()) return;
    // The output folder as Convert asks for it.
    const std::wstring output =
        ChooseFolder(WideFromUtf8(MessageWords(Message{MessageKind::FolderTitle})),
                     WideFromUtf8(engine_.FolderName()));
    if (output.empty()) return;
    WatchRequest request;
    request.folder = Utf8FromWide(watched);
    request.outputFolder = Utf8FromWide(output);
    request.settle = options_.watchSettle;
    const CommandResult started = engine_.StartWatch(request);
    // Its words say why, reason and all.
    if (started.message) Tell(MessageWords(*started.message));
}

void QuillonWindow::ResumeWatch() {
    const CommandResult resumed = engine_.ResumeWatch();
    // It opens over the window once the start is done.
    if (resumed.message) Post(BoxKind::Notice, *resumed.message);
}

void QuillonWindow::WatchChanged() {
    UpdateCommands();
    ShowStatus();
}

void QuillonWindow::WatchProblem(const Message& problem) {
    // Once the core's tick has returned, in its turn with the other boxes.
    Post(BoxKind::Notice, problem);
}

}  // namespace quillon::win32
