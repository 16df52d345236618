// The wait for the encoders' ends on POSIX only: a signal cuts it short (the
// command line reacts to SIGINT and SIGTERM that way), and a descriptor that
// is not open is a failure with its reason, not an end.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "encoder_process.h"
#include "encoder_wait.h"
#include "polling.h"
#include "process_test_support.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kLongWait =
    std::chrono::duration_cast<std::chrono::milliseconds>(test::kPatience);

extern "C" void NoteSignal(int) {}

// A handler installed without SA_RESTART, as the command line installs its own.
class SignalHandler {
public:
    explicit SignalHandler(int number) : number_(number) {
        struct sigaction handler {};
        handler.sa_handler = NoteSignal;
        ::sigemptyset(&handler.sa_mask);
        handler.sa_flags = 0;
        ::sigaction(number_, &handler, &saved_);
    }
    ~SignalHandler() { ::sigaction(number_, &saved_, nullptr); }
    SignalHandler(const SignalHandler&) = delete;
    SignalHandler& operator=(const SignalHandler&) = delete;

private:
    int number_;
    struct sigaction saved_ {};
};

TEST(EncoderWaitPosixTest, ASignalInterruptsTheWait) {
    const SignalHandler handler(SIGUSR1);
    test::FakeJobs jobs;
    EncoderProcess process;
    ASSERT_TRUE(jobs.Start(process, "hang"));

    // The signal is sent again and again until the wait has returned, so
    // that one sent just before the wait began cannot be missed.
    const pthread_t waiter = ::pthread_self();
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        while (!returned) {
            ::pthread_kill(waiter, SIGUSR1);
            std::this_thread::sleep_for(2ms);
        }
    });
    const WaitResult result = WaitForExit({process.ExitHandle()}, kLongWait);
    returned = true;
    sender.join();

    EXPECT_EQ(result.end, WaitEnd::Interrupted);
    EXPECT_FALSE(process.HasEnded());
}

TEST(EncoderWaitPosixTest, ASignalInterruptsTheSleepWithoutHandles) {
    const SignalHandler handler(SIGUSR1);
    const pthread_t waiter = ::pthread_self();
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        while (!returned) {
            ::pthread_kill(waiter, SIGUSR1);
            std::this_thread::sleep_for(2ms);
        }
    });
    const WaitResult result = WaitForExit({}, kLongWait);
    returned = true;
    sender.join();
    EXPECT_EQ(result.end, WaitEnd::Interrupted);
}

TEST(EncoderWaitPosixTest, AClosedDescriptorFailsWithItsReason) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    ::close(ends[1]);
    const WaitResult result = WaitForExit({ends[0]}, kLongWait);
    EXPECT_EQ(result.end, WaitEnd::Failed);
    EXPECT_NE(result.reason.find("errno 9"), std::string::npos) << result.reason;
}

}  // namespace
}  // namespace quillon
