// Quillon's start-up: the application object, the main window, the event loop.
// The program reads no command-line arguments and stores nothing between starts.

#include <QApplication>

#include "quillon_form.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillon"));
    // The title of the program: the window's and every message box's caption.
    QApplication::setApplicationDisplayName(QString::fromUtf8(quillon::TQuillonForm::kTitle));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    // Lets the desktop match the window with the installed entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillon"));
    QApplication::setWindowIcon(quillon::TQuillonForm::ProgramIcon());

    quillon::TQuillonForm form;
    form.show();
    return QApplication::exec();
}
