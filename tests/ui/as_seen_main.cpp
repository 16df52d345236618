// The window as seen (as_seen_test.cpp): on the X display it is given, in
// the Fusion style and in English, with settings of its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>
#include <QTemporaryDir>

#include "fresh_settings.h"
#include "translations.h"

int main(int argc, char* argv[]) {
    const QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    quillon::InstallTranslations(QLocale(QLocale::English));
    ::testing::InitGoogleTest(&argc, argv);
    quillon::test::UseFreshSettingsForEachTest();
    return RUN_ALL_TESTS();
}
