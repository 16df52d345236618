// Under a real X server and window manager (Xvfb and openbox; see
// with_openbox.sh): a run's end box must not take the keyboard focus from
// the window the user is working in. Offscreen Qt has no window manager to
// ask, so this is the only place the focus rule of the desktop shows.
//
// The user starts a one-second run, then works in another program (this
// program again, started with --other: a window of its own process, as the
// window manager sees another program); the run ends and its box opens.
// The other program must still have the focus, as the window manager says
// (_NET_ACTIVE_WINDOW, read with xprop), and the box must be there, behind.

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "fake_encoder.h"
#include "temp_dir.h"
#include "test_form.h"

namespace {

const QString kOtherTitle = QStringLiteral("Another program");

// The title of the window that has the focus, as the window manager says.
QString ActiveTitle() {
    QProcess root;
    root.start(QStringLiteral("xprop"),
               {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    root.waitForFinished(5000);
    const QRegularExpressionMatch id =
        QRegularExpression(QStringLiteral("(0x[0-9a-f]+)"))
            .match(QString::fromLatin1(root.readAllStandardOutput()));
    if (!id.hasMatch()) return {};
    QProcess window;
    window.start(QStringLiteral("xprop"),
                 {QStringLiteral("-id"), id.captured(1), QStringLiteral("_NET_WM_NAME")});
    window.waitForFinished(5000);
    const QRegularExpressionMatch name =
        QRegularExpression(QStringLiteral("= \"(.*)\""))
            .match(QString::fromUtf8(window.readAllStandardOutput()));
    return name.hasMatch() ? name.captured(1) : QString();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--other")) {
        QLineEdit other;
        other.setWindowTitle(kOtherTitle);
        other.move(500, 400);
        other.show();
        other.activateWindow();
        return QApplication::exec();
    }
    namespace fs = std::filesystem;
    using namespace quillon;
    using namespace quillon::test;
    TempDir dir;
    const std::string bin = dir.MakeDir("bin");
    fs::create_symlink(FakeEncoderPath(), bin + "/ffmpeg");
    const std::string out = dir.MakeDir("out");
    TestForm form(nullptr, QString::fromStdString(bin + "/quillon"),
                  QString::fromStdString(dir.File("no-such-folder")));
    form.folderToChoose = out;
    form.realMessageBoxes = true;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form, 10000)) {
        std::fprintf(stderr, "the window never became active: no window manager?\n");
        return 77;
    }
    form.fileToChoose = QString::fromStdString(dir.Write("clip.avi", "sleep 1500\noutput 10\n"));
    QTest::mouseClick(form.Find<QToolButton>("AddToolButton"), Qt::LeftButton);
    QTest::mouseClick(form.Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);

    // Another program, where the user types meanwhile.
    QProcess other;
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--other")});
    if (!QTest::qWaitFor([] { return ActiveTitle() == kOtherTitle; }, 10000)) {
        std::fprintf(stderr, "the other program never got the focus\n");
        return 1;
    }

    // The box opens when the run ends; a while later, who has the focus?
    QPointer<QMessageBox> seen;
    bool otherKeptFocus = false;
    bool looked = false;
    bool boxTookKeys = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen) return;
        seen = box;
        QTimer::singleShot(1500, [&, box] {
            const QString active = ActiveTitle();
            otherKeptFocus = active == kOtherTitle;
            std::fprintf(stderr, "active after the box opened: %s\n", qPrintable(active));
            if (!box->isVisible()) {
                std::fprintf(stderr, "the box is not shown\n");
                otherKeptFocus = false;
            }
            // The user comes back to Quillon: the box takes the keys, and
            // Enter closes it.
            form.activateWindow();
            QTimer::singleShot(1500, [&, box] {
                boxTookKeys = box->isVisible() && box->isActiveWindow();
                std::fprintf(stderr, "back in Quillon, the box %s the keys\n",
                             boxTookKeys ? "has" : "does not have");
                QTest::keyClick(box, Qt::Key_Return);
                looked = true;
            });
        });
    });
    look.start(20);
    if (!QTest::qWaitFor([&] { return form.ConvertEnabled() && looked; }, 20000)) {
        std::fprintf(stderr, "the run or its box never ended\n");
        return 1;
    }
    other.kill();
    other.waitForFinished(5000);
    if (seen && seen->isVisible()) {
        std::fprintf(stderr, "FAIL: Enter did not close the box\n");
        return 1;
    }
    if (!boxTookKeys) {
        std::fprintf(stderr, "FAIL: back in Quillon, the box did not take the keys\n");
        return 1;
    }
    if (!otherKeptFocus) {
        std::fprintf(stderr, "FAIL: the end box took the focus from the other window\n");
        return 1;
    }
    std::fprintf(stderr, "ok: the end box opened behind, the other window kept the focus\n");
    return 0;
}
