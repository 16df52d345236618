// The window's watch on the running encoder's exit handle: one report per
// ended encoder, and nothing from a handle it has let go of.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QList>
#include <QSocketNotifier>
#include <QTest>
#include <functional>
#include <iterator>

#include "form_fixture.h"
#include "poll_ticker.h"

namespace quillon::test {
namespace {

// A pipe standing in for an encoder's exit handle: once written to it stays
// readable, as a pidfd does once its process has ended.
class Pipe {
public:
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe() { Close(); }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int Handle() const { return fds_[0]; }
    void Signal() { EXPECT_EQ(::write(fds_[1], "x", 1), 1); }
    void Close() {
        for (int& fd : fds_) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }

private:
    int fds_[2] = {-1, -1};
};

// The poll ticker's watches, as the window and the tests' event loop use
// them: one report per ended encoder, several encoders at once.
class ExitWatchTest : public FormTest {
protected:
    // The socket notifiers of the ticker that are on for handle.
    int Watches(int handle) const {
        int enabled = 0;
        for (const QSocketNotifier* n : ticker.findChildren<QSocketNotifier*>()) {
            if (n->socket() == handle && n->isEnabled()) ++enabled;
        }
        return enabled;
    }

    int exits = 0;
    std::function<void()> onExit;
    PollTicker ticker{[this](PollTicker::Source source) {
        if (source != PollTicker::Source::EncoderExit) return;
        ++exits;
        if (onExit) onExit();
    }};
};

TEST_F(ExitWatchTest, ReportsOnceThoughTheHandleStaysReadable) {
    Pipe exitHandle;
    ticker.Watch(exitHandle.Handle());
    EXPECT_EQ(Watches(exitHandle.Handle()), 1);
    EXPECT_EQ(ticker.Watching(), 1);
    exitHandle.Signal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exits > 0; }, 5000));
    EXPECT_EQ(ticker.Watching(), 0);
    EXPECT_EQ(Watches(exitHandle.Handle()), 0);
    // A watch left on would report again on every pass of the event loop.
    QTest::qWait(50);
    EXPECT_EQ(exits, 1);
}

TEST_F(ExitWatchTest, StoppedWatchHasLetGoOfTheHandle) {
    Pipe first;
    const int number = first.Handle();
    ticker.Watch(number);
    ticker.StopWatching(number);
    EXPECT_EQ(ticker.Watching(), 0);
    EXPECT_EQ(Watches(number), 0);
    // The engine closes the handle right after; the next descriptor made
    // takes the freed number, and what happens to it is none of the watch's.
    first.Close();
    Pipe reused;
    ASSERT_EQ(reused.Handle(), number);
    reused.Signal();
    QTest::qWait(50);
    EXPECT_EQ(exits, 0);
}

TEST_F(ExitWatchTest, WatchesAreReusedEvenWhenRewatchedFromAReport) {
    Pipe jobs[3];
    std::size_t next = 1;
    // As the engine does: the end of one job stops its watch and starts the
    // next job, whose handle is watched, all inside the report.
    onExit = [&] {
        ticker.StopWatching(jobs[next - 1].Handle());
        if (next < std::size(jobs)) ticker.Watch(jobs[next++].Handle());
    };
    ticker.Watch(jobs[0].Handle());
    const QList<QSocketNotifier*> notifiers = ticker.findChildren<QSocketNotifier*>();
    ASSERT_EQ(notifiers.size(), 1);
    // All three have ended already: each is reported once, in turn.
    for (Pipe& job : jobs) job.Signal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return exits == 3; }, 5000)) << exits;
    QTest::qWait(50);
    EXPECT_EQ(exits, 3);
    EXPECT_EQ(ticker.Watching(), 0);
    EXPECT_EQ(ticker.findChildren<QSocketNotifier*>(), notifiers);
}

TEST_F(ExitWatchTest, SeveralEncodersAreWatchedAtOnce) {
    Pipe jobs[3];
    for (Pipe& job : jobs) ticker.Watch(job.Handle());
    EXPECT_EQ(ticker.Watching(), 3);
    jobs[1].Signal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exits == 1; }, 5000));
    EXPECT_EQ(ticker.Watching(), 2) << "the others go on being watched";
    ticker.StopWatching(jobs[1].Handle());
    jobs[0].Signal();
    jobs[2].Signal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return exits == 3; }, 5000)) << exits;
    QTest::qWait(50);
    EXPECT_EQ(exits, 3);
}

}  // namespace
}  // namespace quillon::test
