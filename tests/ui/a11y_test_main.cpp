// Runs the accessibility tests headless, in the Fusion style: the style
// whose focus frames and palettes they check, the same on every machine.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>
#include <QTemporaryDir>

#include "fresh_settings.h"
#include "translations.h"

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of the tests' own, gone at the end: never the user's, and
    // never one test's choices in another's window.
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    quillon::InstallTranslations(QLocale(QLocale::English));
    ::testing::InitGoogleTest(&argc, argv);
    quillon::test::UseFreshSettingsForEachTest();
    return RUN_ALL_TESTS();
}
