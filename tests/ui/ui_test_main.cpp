// The window tests run headless on a QApplication of their own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <QtGlobal>
#include "fresh_settings.h"
#include "translations.h"

int main(int argc, char* argv[]) {
    // Always headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of the tests' own, gone at the end: never the user's, and
    // never one test's choices in another's window.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication application(argc, argv);
    // The window's texts as the program shows them: English here (the
    // forms of the counted texts come from its English translation).
    quillon::InstallTranslations(QLocale(QLocale::English));
    ::testing::InitGoogleTest(&argc, argv);
    quillon::test::UseFreshSettingsForEachTest();
    return RUN_ALL_TESTS();
}
