// Quillon's start-up: the application object, the main window, the event loop.
// Videos named on the command line (as a file manager's "Open with" passes
// them) are added at start: only those of the direction in force, and one
// box, once the window is shown, names each path left out with its reason. The choices
// kept between starts (the Options menu's) live in QSettings' file for the
// organisation and application "Quillon" (~/.config/Quillon/Quillon.conf on
// Linux).

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include "quillon_form.h"
#include "termination_signals.h"
#include "translations.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // No display name: Qt would append it to the caption of every other
    // window, such as the folder chooser's. Windows and boxes set their own.
    QApplication::setApplicationName(QString::fromUtf8(quillon::TQuillonForm::kTitle));
    // Where the kept choices live (~/.config/Quillon/Quillon.conf).
    QApplication::setOrganizationName(QString::fromUtf8(quillon::TQuillonForm::kTitle));
    QApplication::setApplicationVersion(QStringLiteral(QUILLON_VERSION));
    // Lets the desktop match the window with the installed entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillon"));
    QApplication::setWindowIcon(quillon::TQuillonForm::ProgramIcon());
    // The user's language (LANGUAGE, LC_MESSAGES, LANG), before any text is made.
    quillon::InstallTranslations();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("main", "Converts batches of videos between AVI and WMV."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(
        QStringLiteral("files"),
        QCoreApplication::translate("main", "Videos (or folders of videos) to add."),
        QStringLiteral("[files...]"));
    parser.process(application);

    quillon::TQuillonForm form;
    // The kept rows first, then the files named here after them.
    form.RestoreList();
    form.AddVideos(parser.positionalArguments(), quillon::AddedAs::Named);
    // The folder watched when the program last ended, watched again.
    form.ResumeWatch();
    // The session's end or a Ctrl+C stops a run before the program goes.
    quillon::TerminationSignals termination;
    QObject::connect(&termination, &quillon::TerminationSignals::Requested, &form,
                     &quillon::TQuillonForm::EndProgram);
    form.show();
    return QApplication::exec();
}
