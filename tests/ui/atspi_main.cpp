// The real window for the screen-reader test (atspi.sh, atspi_check.py):
// two videos in the list, the fake encoder next to the program, and the
// output folder answered in advance, so that a Convert pressed through
// assistive technology starts a run that needs no dialog. Ends when its
// standard input does (the checking script closes it).

#include <unistd.h>
#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <filesystem>

#include "fake_encoder.h"
#include "temp_dir.h"
#include "test_form.h"
#include "translations.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(quillon::TQuillonForm::kTitle));
    quillon::InstallTranslations(QLocale(QLocale::English));
    namespace fs = std::filesystem;
    using quillon::test::TempDir;
    using quillon::test::TestForm;
    TempDir dir;
    const std::string bin = dir.MakeDir("bin");
    fs::create_symlink(quillon::test::FakeEncoderPath(), bin + "/ffmpeg");
    TestForm form(nullptr, QString::fromStdString(bin + "/quillon"),
                  QString::fromStdString(dir.File("no-such-folder")));
    form.folderToChoose = dir.MakeDir("out");
    // Each video changes the batch panel, for long enough that a listener
    // hears the change before the run ends.
    const char* script = "sleep 700\noutput 10\nexit 0\n";
    form.AddVideos({QString::fromStdString(dir.Write("one.avi", script)),
                    QString::fromStdString(dir.Write("two.avi", script))});
    form.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QApplication::quit();
        }
    });
    std::fprintf(stderr, "quillon for the screen-reader test is up\n");
    return QApplication::exec();
}
