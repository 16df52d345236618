// The window as seen (as_seen_test.cpp): on the X display it is given, in
// the Fusion style and in the language QUILLON_AS_SEEN_LANGUAGE names
// (English when none: "de" for German, whose words run longer), with
// settings of its own.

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
    const QString language = qEnvironmentVariable("QUILLON_AS_SEEN_LANGUAGE", QStringLiteral("en"));
    quillon::InstallTranslations(QLocale(language));
    ::testing::InitGoogleTest(&argc, argv);
    quillon::test::UseFreshSettingsForEachTest();
    return RUN_ALL_TESTS();
}
