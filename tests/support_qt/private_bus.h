#pragma once

// A D-Bus bus of a test's own: Debian's dbus-daemon, started with a
// configuration written here that names no service folders. With the
// machine's folders, a call to a name nobody holds yet would start the real
// program installed for it (a notification daemon, say), and the bus would
// hold the call and hand it to whoever claims the name next.

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace quillon::test {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // False when dbus-daemon is not installed or did not start; Failure() says why.
    bool Running() const { return !address_.isEmpty(); }
    const QString& Failure() const { return failure_; }

    // A connection to the bus under a name of the process's own, closed with the bus.
    QDBusConnection Connect(const QString& name);

private:
    QTemporaryDir folder_;  // the configuration and the socket
    QProcess daemon_;
    QString address_;
    QString failure_;
    QStringList names_;
};

}  // namespace quillon::test
