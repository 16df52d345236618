/*
 * Starts a dbus-daemon on a socket in a temporary folder and learns its address from the line it
 * prints. The constructor stops at its first failure, leaving address_ empty and the reason in
 * failure_. Connect() needs that address and records each name, so that the destructor can drop
 * the connections before it kills the daemon.
 */
#include "private_bus.h"

#include <QFile>
#include <QStandardPaths>

namespace quillon::test {

namespace {

// Anyone may own any name and talk to anyone: the bus serves one test.
// No <servicedir> and no <standard_session_servicedirs/>: nothing is started
// on demand.
constexpr char kConfig[] = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

PrivateBus::PrivateBus() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) {
        failure_ = QStringLiteral("dbus-daemon is not installed (Debian: dbus-daemon)");
        return;
    }
    if (!folder_.isValid()) {
        failure_ = QStringLiteral("no temporary folder: ") + folder_.errorString();
        return;
    }
    const QString configPath = folder_.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    // The path goes into XML, so it is escaped: a folder "a&b" is written as "a&amp;b".
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(QString::fromLatin1(kConfig).arg(folder_.path().toHtmlEscaped()).toUtf8()) <
            0) {
        failure_ = configPath + QStringLiteral(": ") + config.errorString();
        return;
    }
    // Closing flushes QFile's buffer, so the daemon finds the whole configuration.
    config.close();
    // Without forking, the daemon stays the process that daemon_ can kill.
    daemon_.start(program, {QStringLiteral("--config-file=") + configPath,
                            QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(5000)) {
        failure_ = QStringLiteral("dbus-daemon: ") + daemon_.errorString();
        return;
    }
    // Output can arrive in pieces, so this waits for a whole line, giving up after 5 seconds of
    // silence or when the daemon ends.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {
    }
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    if (address_.isEmpty())
        failure_ = QStringLiteral("dbus-daemon printed no address: ") +
                   QString::fromLocal8Bit(daemon_.readAllStandardError());
}

PrivateBus::~PrivateBus() {
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

QDBusConnection PrivateBus::Connect(const QString& name) {
    // Qt keeps connections by name across the process: a name already in use gives back the
    // existing connection.
    names_.append(name);
    return QDBusConnection::connectToBus(address_, name);
}

}  // namespace quillon::test
