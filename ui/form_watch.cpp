// Watching a folder: Watch a Folder asks for the folder and the output
// folder and hands both to the core, which lists and converts each new
// video once its copy is complete; Stop Watching ends it; the watch kept
// with the settings comes back at the next start. The status bar and the
// menus follow the core's WatchChanged, its problems open as boxes.

#include <QDir>

#include "quillon_form.h"
#include "ui_quillon_form.h"

namespace quillon {

void TQuillonForm::WatchFolder1Click() {
    if (!engine_.Available()(Command::WatchFolder)) return;
    const QString watched =
        ChooseVideoFolder(QString::fromStdString(engine_.FolderName()), tr("Watch a Folder"));
    if (watched.isEmpty()) return;
    // The output folder as Convert asks for it.
    std::string output = engine_.FolderName();
    if (!SelectFolder(MessageText(Message{MessageKind::FolderTitle}).toStdString(), output)) return;
    WatchRequest request;
    request.folder = QDir::toNativeSeparators(QDir::cleanPath(watched)).toStdString();
    request.outputFolder = output;
    request.settle = watchSettle_;
    const CommandResult started = engine_.StartWatch(request);
    // Its words say why, reason and all.
    if (started.message) ShowMessage(*started.message);
}

void TQuillonForm::StopWatching1Click() {
    engine_.StopWatch();
}

void TQuillonForm::ResumeWatch() {
    const CommandResult resumed = engine_.ResumeWatch();
    // Once the window is up, over it.
    if (resumed.message) Post(BoxKind::Notice, *resumed.message);
}

void TQuillonForm::WatchChanged() {
    UpdateRowCommands();
    ShowStatus();
}

void TQuillonForm::WatchProblem(const Message& problem) {
    // Once the core's tick has returned, in its turn with the other boxes.
    Post(BoxKind::Notice, problem);
}

}  // namespace quillon
