#pragma once

// Opens a file, a folder or a web address with the desktop's default
// program (xdg-open), and says why when that cannot be done: no such
// helper, no program set for that kind of file, or the program failed.
//
// The opening runs beside the window and never holds it up; a failure is
// reported when the helper ends. A player started this way is the user's:
// it outlives Quillon.

#include <QObject>
#include <QString>
#include <QUrl>

namespace quillon {

class DesktopOpener : public QObject {
    Q_OBJECT

public:
    explicit DesktopOpener(QObject* parent = nullptr);

    // The helper program (default: xdg-open, looked for on PATH).
    void SetProgram(const QString& program) { program_ = program; }

    void Open(const QUrl& url);

    // The words for the helper's exit code (xdg-open's own meanings).
    static QString ExitReason(int code);

signals:
    // url could not be opened; reason says why, for a person.
    void failed(const QUrl& url, const QString& reason);

private:
    QString program_;
};

}  // namespace quillon
