// Takes the documentation's picture of Quillon: the window after a run over
// four videos that kept going past a failure: three converted, the second
// failed (and selected), and the run's summary in the status bar. The
// encoder is the fake one of the tests, so the picture is the same on every
// machine.
//
//   quillon_screenshot OUTPUT.png [--dark]
//
// --dark: in a dark palette (tests/ui/palettes.h), as a user with a dark
// desktop sees it.
//
// The window speaks the language of the environment (LANGUAGE, LANG), as the
// program does. Under a window manager the picture takes in the window's
// frame and title as the manager draws them.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fake_encoder.h"
#include "palettes.h"
#include "test_form.h"
#include "translations.h"

namespace {

namespace fs = std::filesystem;

// A fake encoder script, padded with comment lines to about sizeBytes so that
// the list shows believable sizes.
void WriteVideo(const fs::path& path, const std::string& script, std::size_t sizeBytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << script;
    const std::string comment = "#" + std::string(1023, '-') + "\n";
    for (std::size_t written = script.size(); written + comment.size() <= sizeBytes;
         written += comment.size()) {
        file << comment;
    }
}

std::string ProgressScript(int durationSeconds, int upToSeconds, int step, bool finish) {
    auto time = [](int seconds) {
        char text[24];  // room for any hour count the compiler can imagine
        std::snprintf(text, sizeof text, "%02d:%02d:%02d.00", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
        return std::string(text);
    };
    std::string script = "print Duration: " + time(durationSeconds) +
                         ", start: 0.000000, bitrate: 1201 kb/s\\r\\n\nsleep 150\n";
    for (int seconds = step; seconds <= upToSeconds; seconds += step) {
        script += "print frame=" + std::to_string(seconds * 25) +
                  " fps=250 q=2.0 size=    " + std::to_string(seconds * 150) +
                  "kB time=" + time(seconds) + " bitrate=1228.8kbits/s speed=10x\\r\nsleep 120\n";
    }
    script += finish ? "output 4096\nexit 0\n" : "hang\n";
    return script;
}

// The window with the frame its manager drew, when there is one to see.
QPixmap Picture(QWidget& window) {
    const QRect frame = window.frameGeometry();
    QScreen* screen = window.screen();
    if (frame == window.geometry() || !screen) return window.grab();
    return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(quillon::TQuillonForm::kTitle));
    QApplication::setWindowIcon(quillon::TQuillonForm::ProgramIcon());
    quillon::InstallTranslations();
    const bool dark = argc == 3 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("--dark");
    if (argc != 2 && !dark) {
        std::fprintf(stderr, "usage: quillon_screenshot OUTPUT.png [--dark]\n");
        return 2;
    }
    if (dark) QApplication::setPalette(quillon::test::DarkPalette());
    const QString target = QString::fromLocal8Bit(argv[1]);

    // A fixed, short place, so that the paths in the picture stay readable.
    // It is only ever cleared when this helper made it (the marker file).
    const fs::path root = fs::path(QDir::tempPath().toStdString()) / "Quillon";
    const fs::path marker = root / ".quillon-screenshot";
    if (fs::exists(root) && !fs::exists(marker)) {
        std::fprintf(stderr, "%s exists and is not ours\n", root.c_str());
        return 1;
    }
    fs::remove_all(root);
    const fs::path videos = root / "Videos";
    const fs::path bin = root / "bin";
    const fs::path out = root / "Converted";
    for (const fs::path& folder : {videos, bin, out}) fs::create_directories(folder);
    std::ofstream(marker).put('\n');
    fs::create_symlink(quillon::test::FakeEncoderPath(), bin / "ffmpeg");

    const char* names[] = {"Beach.avi", "Broken.avi", "Birthday.avi", "Garden.mp4"};
    WriteVideo(videos / names[0], ProgressScript(20, 20, 10, true), 6'480'000);
    WriteVideo(videos / names[1], "print Invalid data found when processing input\\n\nexit 1\n",
               1'250'000);
    WriteVideo(videos / names[2], ProgressScript(100, 100, 20, true), 9'216'000);
    WriteVideo(videos / names[3], ProgressScript(60, 60, 10, true), 3'145'000);

    int status = 1;
    {
        quillon::test::TestForm form(nullptr, QString::fromStdString((bin / "quillon").string()),
                                     QString::fromStdString((root / "nowhere").string()));
        form.folderToChoose = out.string();
        // The choice is the window's to remember; the picture leaves it as it was.
        const bool keepGoing = form.Find<QAction>("KeepGoing1")->isChecked();
        if (!keepGoing) form.Find<QAction>("KeepGoing1")->trigger();
        form.show();
        if (!QTest::qWaitForWindowExposed(&form, 10000)) {
            std::fprintf(stderr, "the window did not show\n");
        }
        for (const char* name : names) {
            form.fileToChoose = QString::fromStdString((videos / name).string());
            form.Find<QToolButton>("AddToolButton")->click();
        }
        form.Find<QToolButton>("ConvertToolButton")->click();
        const bool reached = QTest::qWaitFor([&] { return form.ConvertEnabled(); }, 30000);
        QCoreApplication::processEvents();
        form.Engine().Select(1);
        QTest::qWait(50);
        if (!keepGoing) form.Find<QAction>("KeepGoing1")->trigger();
        if (!reached) {
            std::fprintf(stderr, "the run did not end\n");
        } else if (!Picture(form).save(target, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
        } else {
            status = 0;
        }
    }
    fs::remove_all(root);
    return status;
}
