// The portable wait for the encoders' ends, on real fake-encoder children.

#include "encoder_wait.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "encoder_process.h"
#include "polling.h"
#include "process_test_support.h"
#include "temp_dir.h"
#include "wait_test_handles.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using test::FakeJobs;
using test::WaitForFile;

// Long enough that only a wait that misses an end runs into it.
constexpr std::chrono::milliseconds kLongWait =
    std::chrono::duration_cast<std::chrono::milliseconds>(test::kPatience);

class EncoderWaitTest : public ::testing::Test {
protected:
    // Starts an encoder that runs until the file named marker exists, then
    // ends with status 0. Returns its exit handle.
    std::intptr_t StartHeld(const std::string& marker) {
        processes_.push_back(std::make_unique<EncoderProcess>());
        EncoderProcess& process = *processes_.back();
        const std::string started = jobs_.Dir().File(marker + ".started");
        EXPECT_TRUE(
            jobs_.Start(process, "pid " + started + "\nwait-file " + Marker(marker) + "\nexit 0"));
        EXPECT_TRUE(WaitForFile(started));
        return process.ExitHandle();
    }
    void Release(const std::string& marker) { jobs_.Dir().Write(marker, ""); }
    std::string Marker(const std::string& marker) const { return jobs_.Dir().File(marker); }

    FakeJobs jobs_;
    // Declared last: the children go before their folder does.
    std::vector<std::unique_ptr<EncoderProcess>> processes_;
};

TEST_F(EncoderWaitTest, RunningEncoderTimesOutThenItsEndIsReported) {
    const std::intptr_t handle = StartHeld("go");
    ASSERT_GE(handle, 0);

    EXPECT_EQ(WaitForExit({handle}, 0ms).end, WaitEnd::TimedOut);
    EXPECT_EQ(WaitForExit({handle}, 20ms).end, WaitEnd::TimedOut);

    Release("go");
    const WaitResult result = WaitForExit({handle}, kLongWait);
    EXPECT_EQ(result.end, WaitEnd::Ended);
    EXPECT_EQ(result.index, 0);
    EXPECT_TRUE(processes_.front()->HasEnded());
}

// An ended process stays signalled: a later wait, and one with no time at
// all, see the end again, whether or not the engine has asked about it.
TEST_F(EncoderWaitTest, AnEndedEncoderStaysSignalled) {
    const std::intptr_t handle = StartHeld("go");
    Release("go");
    ASSERT_EQ(WaitForExit({handle}, kLongWait).end, WaitEnd::Ended);
    EXPECT_EQ(WaitForExit({handle}, 0ms).end, WaitEnd::Ended);
    ASSERT_TRUE(test::WaitForEnd(*processes_.front()));
    EXPECT_EQ(WaitForExit({handle}, 0ms).end, WaitEnd::Ended);
}

// The index is the caller's, counting the entries it left out (-1).
TEST_F(EncoderWaitTest, ReportsWhichOfSeveralEnded) {
    const std::intptr_t first = StartHeld("first");
    const std::intptr_t second = StartHeld("second");
    const std::intptr_t third = StartHeld("third");
    const std::vector<std::intptr_t> handles = {-1, first, second, -1, third};
    EXPECT_EQ(WaitForExit(handles, 0ms).end, WaitEnd::TimedOut);

    Release("third");
    const WaitResult result = WaitForExit(handles, kLongWait);
    EXPECT_EQ(result.end, WaitEnd::Ended);
    EXPECT_EQ(result.index, 4);
    // The others are still running.
    EXPECT_EQ(WaitForExit({first, second}, 0ms).end, WaitEnd::TimedOut);
}

TEST_F(EncoderWaitTest, NothingToWaitOnOnlySleeps) {
    EXPECT_EQ(WaitForExit({}, 0ms).end, WaitEnd::TimedOut);
    EXPECT_EQ(WaitForExit({}, 5ms).end, WaitEnd::TimedOut);
    EXPECT_EQ(WaitForExit({-1, -1}, 5ms).end, WaitEnd::TimedOut);
}

// Windows waits on at most 64 handles in one call: an end among the ones
// past them must be seen too, as must one among the first. The first 64 are
// copies of one encoder's handle; two more encoders come after them.
TEST_F(EncoderWaitTest, AnEndPastTheFirstSixtyFourHandlesIsSeen) {
    const std::intptr_t filler = StartHeld("filler");
    const std::intptr_t second = StartHeld("second");
    const std::intptr_t third = StartHeld("third");
    std::vector<std::intptr_t> handles;
    for (int i = 0; i < 64; ++i) {
        handles.push_back(test::CopyHandle(filler));
        ASSERT_GE(handles.back(), 0);
    }
    handles.push_back(second);
    handles.push_back(third);
    struct Copies {
        std::vector<std::intptr_t>& handles;
        ~Copies() {
            for (int i = 0; i < 64; ++i)
                test::CloseHandleCopy(handles[static_cast<std::size_t>(i)]);
        }
    } copies{handles};
    EXPECT_EQ(WaitForExit(handles, 0ms).end, WaitEnd::TimedOut);
    EXPECT_EQ(WaitForExit(handles, 30ms).end, WaitEnd::TimedOut);

    Release("third");
    WaitResult result = WaitForExit(handles, kLongWait);
    EXPECT_EQ(result.end, WaitEnd::Ended);
    EXPECT_EQ(result.index, 65);

    handles[65] = -1;
    Release("second");
    result = WaitForExit(handles, kLongWait);
    EXPECT_EQ(result.end, WaitEnd::Ended);
    EXPECT_EQ(result.index, 64);

    handles[64] = -1;
    EXPECT_EQ(WaitForExit(handles, 0ms).end, WaitEnd::TimedOut);
    Release("filler");
    result = WaitForExit(handles, kLongWait);
    EXPECT_EQ(result.end, WaitEnd::Ended);
    EXPECT_EQ(result.index, 0);
}

}  // namespace
}  // namespace quillon
