#pragma once

// Turns the requests to end the program that come from outside the window
// (on POSIX: SIGTERM when the session ends, SIGHUP when its terminal goes,
// SIGINT from Ctrl+C) into a signal delivered by the event loop, so that the
// program ends the orderly way: a run is stopped, its files removed.
// On Windows the session's end reaches the window as a message instead, and
// nothing is installed.

#include <QObject>
#include <memory>

namespace quillon {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // One at a time: the handlers are the process's.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void Requested();

private:
    struct Platform;
    std::unique_ptr<Platform> platform_;
};

}  // namespace quillon
