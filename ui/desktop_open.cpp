#include "desktop_open.h"

#include <QProcess>
#include <QStringList>

namespace quillon {

DesktopOpener::DesktopOpener(QObject* parent)
    : QObject(parent), program_(QStringLiteral("xdg-open")) {}

QString DesktopOpener::ExitReason(int code) {
    switch (code) {
        case 1:
            return tr("the opener was called wrongly");
        case 2:
            return tr("it does not exist");
        case 3:
            return tr("no program is set to open it");
        case 4:
            return tr("the program that opens it failed");
        default:
            return tr("the opener ended with code %1").arg(code);
    }
}

void DesktopOpener::Open(const QUrl& url) {
    // No parent: were the window to go first, a parent would kill the
    // helper, and with it (in some desktops) the player it became.
    auto* helper = new QProcess();
    helper->setProgram(program_);
    helper->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    helper->setProcessChannelMode(QProcess::SeparateChannels);
    helper->setStandardOutputFile(QProcess::nullDevice());
    // A helper that outlives this object reports to nobody.
    connect(helper, &QProcess::errorOccurred, this,
            [this, helper, url](QProcess::ProcessError error) {
                if (error != QProcess::FailedToStart) return;
                emit failed(url, tr("no program to open it could be started (%1: %2)")
                                     .arg(program_, helper->errorString()));
                helper->deleteLater();
            });
    connect(helper, &QProcess::finished, this,
            [this, helper, url](int code, QProcess::ExitStatus status) {
                if (status == QProcess::NormalExit && code == 0) return;
                // The helper's own last words are the most precise reason.
                const QStringList said = QString::fromLocal8Bit(helper->readAllStandardError())
                                             .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                QString reason =
                    status == QProcess::NormalExit ? ExitReason(code) : tr("the opener crashed");
                if (!said.isEmpty()) reason += QStringLiteral(" (") + said.last().trimmed() + ')';
                emit failed(url, reason);
            });
    // Once this object is gone, the helper still ends and is cleaned up.
    connect(helper, &QProcess::finished, helper, &QObject::deleteLater);
    helper->start();
}

}  // namespace quillon
