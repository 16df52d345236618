// The window's watch on the running encoder's exit handle: one report per
// ended encoder, and nothing from a handle it has let go of.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QList>
#include <QSocketNotifier>
#include <QTest>
#include <iterator>

#include "encoder_exit_watch.h"
#include "form_fixture.h"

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

class ExitWatchTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        watch = form->findChild<EncoderExitWatch*>();
        ASSERT_NE(watch, nullptr);
        QObject::connect(watch, &EncoderExitWatch::Exited, [this] { ++exits; });
    }

    // The window's socket notifiers that are on for handle.
    int Watches(int handle) const {
        int enabled = 0;
        for (const QSocketNotifier* n : form->findChildren<QSocketNotifier*>()) {
            if (n->socket() == handle && n->isEnabled()) ++enabled;
        }
        return enabled;
    }

    EncoderExitWatch* watch = nullptr;
    int exits = 0;
};

TEST_F(ExitWatchTest, ReportsOnceThoughTheHandleStaysReadable) {
    Pipe exitHandle;
    form->WatchEncoderExit(exitHandle.Handle());
    EXPECT_EQ(Watches(exitHandle.Handle()), 1);
    EXPECT_TRUE(watch->Watching());
    exitHandle.Signal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exits > 0; }, 5000));
    EXPECT_FALSE(watch->Watching());
    EXPECT_EQ(Watches(exitHandle.Handle()), 0);
    // A watch left on would report again on every pass of the event loop.
    QTest::qWait(50);
    EXPECT_EQ(exits, 1);
}

TEST_F(ExitWatchTest, StoppedWatchHasLetGoOfTheHandle) {
    Pipe first;
    const int number = first.Handle();
    form->WatchEncoderExit(number);
    form->WatchEncoderExit(-1);
    EXPECT_FALSE(watch->Watching());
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

TEST_F(ExitWatchTest, OneNotifierServesEveryJobEvenWhenRewatchedFromItsReport) {
    Pipe jobs[3];
    std::size_t next = 1;
    // As the engine does: the end of one job stops the watch and starts the
    // next job, whose handle is watched, all inside the report.
    QObject::connect(watch, &EncoderExitWatch::Exited, [&] {
        form->WatchEncoderExit(-1);
        if (next < std::size(jobs)) form->WatchEncoderExit(jobs[next++].Handle());
    });
    const QList<QSocketNotifier*> notifiers = form->findChildren<QSocketNotifier*>();
    ASSERT_EQ(notifiers.size(), 1);
    form->WatchEncoderExit(jobs[0].Handle());
    // All three have ended already: each is reported once, in turn.
    for (Pipe& job : jobs) job.Signal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return exits == 3; }, 5000)) << exits;
    QTest::qWait(50);
    EXPECT_EQ(exits, 3);
    EXPECT_FALSE(watch->Watching());
    EXPECT_EQ(form->findChildren<QSocketNotifier*>(), notifiers);
}

}  // namespace
}  // namespace quillon::test
