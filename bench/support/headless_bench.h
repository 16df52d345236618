#pragma once

// What every benchmark of the real window sets up before its application
// object: Qt's offscreen platform (no display needed), settings in a folder
// of the run's own rather than the user's, and none of the offscreen
// platform's notes about size hints, which say nothing about the run.

#include <QApplication>
#include <QSettings>
#include <QString>
#include <cstdio>

#include "temp_dir.h"

namespace quillon::bench {

inline void DropSizeHintNotes(QtMsgType type, const QMessageLogContext& context,
                              const QString& text) {
    if (text.contains(QStringLiteral("propagateSizeHints"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Before the application object is made.
inline void PrepareHeadless(const test::TempDir& dir) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(DropSizeHintNotes);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.MakeDir("settings")));
}

// After it: the names the settings are kept under.
inline void NameApplication(const char* name) {
    QApplication::setOrganizationName(QStringLiteral("quillon-bench"));
    QApplication::setApplicationName(QString::fromUtf8(name));
}

}  // namespace quillon::bench
