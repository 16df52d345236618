// Quillon's start-up: the application object, the main window, the event loop.
// The program reads no command-line arguments and stores nothing between starts.

#include <QApplication>

#include "quillon_form.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // No display name: Qt would append it to the caption of every other
    // window, such as the folder chooser's. Windows and boxes set their own.
    QApplication::setApplicationName(QString::fromUtf8(quillon::TQuillonForm::kTitle));
    QApplication::setApplicationVersion(QStringLiteral(QUILLON_VERSION));
    // Lets the desktop match the window with the installed entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillon"));
    QApplication::setWindowIcon(quillon::TQuillonForm::ProgramIcon());

    quillon::TQuillonForm form;
    form.show();
    return QApplication::exec();
}
