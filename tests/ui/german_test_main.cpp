// Runs the German window tests as the program starts for a German user:
// the translations are chosen from the environment (LANGUAGE=de, which the
// test's CTest entry sets), exactly as the program chooses them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

#include "fresh_settings.h"
#include "translations.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does at build time) needs no language.
    const bool german = QLocale().uiLanguages().value(0).startsWith(QStringLiteral("de"));
    if (!::testing::GTEST_FLAG(list_tests) && (!german || !quillon::InstallTranslations())) {
        std::fprintf(stderr, "no translation for the user's languages (LANGUAGE=%s)\n",
                     qgetenv("LANGUAGE").constData());
        return 1;
    }
    quillon::test::UseFreshSettingsForEachTest();
    return RUN_ALL_TESTS();
}
