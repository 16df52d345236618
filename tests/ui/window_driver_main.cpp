// A Quillon window in a process of its own, for the tests that must end the
// program the hard way (kill -9): it starts as the program does (the kept
// list first, then the videos named here), and converts them at once into
// the given folder, as if the user had pressed Convert and chosen it.
//
//   ui_window_driver <program folder> <output folder> <video>...
//
// The encoder is found in the program folder, as the program finds it
// beside itself. The kept list lives where the environment says
// (XDG_STATE_HOME), so that a test gives it a folder of its own.

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <string>

#include "test_form.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fputs("usage: ui_window_driver PROGRAM-FOLDER OUTPUT-FOLDER VIDEO...\n", stderr);
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/quillon");
    quillon::test::TestForm form(nullptr, program, QStringLiteral("/no-such-folder"));
    form.folderToChoose = std::string(argv[2]);
    QStringList videos;
    for (int i = 3; i < argc; ++i) videos.append(QString::fromLocal8Bit(argv[i]));
    form.RestoreList();
    form.AddVideos(videos);
    form.show();
    QTimer::singleShot(0, &form, [&form] { form.Find<QToolButton>("ConvertToolButton")->click(); });
    return QApplication::exec();
}
