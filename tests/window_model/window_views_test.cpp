// The smaller things both windows show: the When Done countdown, the
// Encoder Output text, and the About box's question to the encoder, which
// never makes a window wait.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "countdown.h"
#include "fake_encoder.h"
#include "list/video_list.h"
#include "paths.h"
#include "temp_dir.h"
#include "version_probe.h"
#include "window_views.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace quillon::test {
namespace {

TEST(CountdownTest, CountsTheSecondsDownThenTheActionIsDue) {
    Message end(MessageKind::WhenDoneCountdown);
    end.action = WhenDone::Suspend;
    end.summary.converted = 2;
    Countdown count;
    // The test calls Tick itself in place of a window's timer, so no real seconds pass.
    count.Start(end, 3);
    ASSERT_TRUE(count.Active());
    // What each tick must give from a start at 3: 2 and 1 left with nothing due, then 0 left and
    // the action due on that same tick.
    const struct {
        bool due;
        std::size_t left;
    } seconds[] = {{false, 2}, {false, 1}, {true, 0}};
    EXPECT_EQ(EnglishText(count.Shown()),
              "2 converted \u00b7 under 1 s\r\nQuillon will suspend the computer in 3 s.");
    for (const auto& second : seconds) {
        EXPECT_EQ(count.Tick(), second.due);
        EXPECT_EQ(count.Shown().total, second.left);
    }
    EXPECT_FALSE(count.Active());
    EXPECT_FALSE(count.Tick()) << "over: nothing is due twice";
    // The action can still be read after the countdown is over, which is when a window needs it.
    EXPECT_EQ(count.Action(), WhenDone::Suspend);

    // The same object is started again after running out, so Start must clear the finished state.
    count.Start(end, 2);
    count.Cancel();
    EXPECT_FALSE(count.Tick()) << "cancelled: the action never comes";
}

// The text is the reason, the command and the encoder's output, with an empty line between them.
// An empty reason takes its empty line with it, so the text then begins with the command.
TEST(EncoderOutputTest, ReasonCommandAndTheEncodersLastLines) {
    VideoRow row;
    row.source = JoinPath("videos", "bad.avi", kNativePathStyle);
    row.encoderCommand = "ffmpeg -y -i bad.avi -qscale 0 bad.wmv";
    const struct {
        const char* encoderText;
        const char* reason;
        const char* expected;
    } cases[] = {
        // Progress lines end with a carriage return alone: each is a line.
        {"frame=1\rframe=2\rInvalid data\r\n", "the encoder failed (exit code 1)",
         "the encoder failed (exit code 1)\n\nffmpeg -y -i bad.avi -qscale 0 bad.wmv\n\n"
         "frame=1\nframe=2\nInvalid data\n"},
        {"done\n", "", "ffmpeg -y -i bad.avi -qscale 0 bad.wmv\n\ndone\n"},
        {"", "", "ffmpeg -y -i bad.avi -qscale 0 bad.wmv\n\n"},
    };
    // A lone \r and the pair \r\n each become one \n, so "Invalid data\r\n" gets no empty line
    // after it.
    for (const auto& c : cases) {
        row.encoderText = c.encoderText;
        const EncoderOutputView view = EncoderOutputOf(row, c.reason);
        EXPECT_EQ(view.name, "bad.avi");
        EXPECT_EQ(view.text, c.expected);
    }
}

// Polls as a window's timer would, for at most a few seconds.
bool PollUntilDone(VersionProbe& probe) {
    // Bounded, so that an encoder that never answers fails the test instead of hanging it.
    // Sleeping a fifth of the poll interval notices the answer sooner.
    for (int i = 0; i < 400; ++i) {
        if (probe.Poll()) return true;
        std::this_thread::sleep_for(VersionProbe::kPollInterval / 5);
    }
    return false;
}

TEST(VersionProbeTest, TheEncoderSaysItsVersionWhileTheWindowGoesOn) {
    VersionProbe probe;
    ASSERT_TRUE(probe.Start(FakeEncoderPath()));
    // Looked at before the first Poll, which is what takes in the answer.
    EXPECT_TRUE(probe.Asking());
    ASSERT_TRUE(PollUntilDone(probe));
    EXPECT_FALSE(probe.Asking());
    EXPECT_EQ(probe.Result().path, FakeEncoderPath());
    EXPECT_EQ(probe.Result().version, kFakeEncoderVersion);
}

TEST(VersionProbeTest, NoEncoderOrOneThatCannotStartIsKnownAtOnce) {
    VersionProbe probe;
    EXPECT_FALSE(probe.Start(""));
    EXPECT_EQ(probe.Result().path, "");
    EXPECT_EQ(probe.Result().version, "");

    TempDir dir;
    const std::string missing = dir.File("no-such-ffmpeg");
    // An empty path and a missing file both make Start return false, with no polling needed. The
    // missing file's path is kept in the result, and LaunchError says why it failed.
    EXPECT_FALSE(probe.Start(missing));
    EXPECT_EQ(probe.Result().path, missing);
    EXPECT_EQ(probe.Result().version, "");
    EXPECT_FALSE(probe.LaunchError().empty());
}

#ifndef _WIN32
TEST(VersionProbeTest, AnEncoderThatNeverAnswersGivesNoVersionAfterAWhile) {
    TempDir dir;
    // Prints a version line but never ends within the patience. exec puts sleep in the shell's
    // place, so ending the process leaves no child behind.
    const std::string silent =
        dir.Write("ffmpeg", "#!/bin/sh\necho 'ffmpeg version 9'\nexec sleep 60\n");
    // Without the execute permission the script could not be started, and Start would fail instead
    // of waiting.
    ASSERT_EQ(chmod(silent.c_str(), 0755), 0);
    VersionProbe probe;
    probe.SetPatience(std::chrono::milliseconds(200));
    // Times are handed to Start and Poll, so the 200 ms limit is reached by adding to this one and
    // not by sleeping.
    const auto started = VersionProbe::Clock::now();
    ASSERT_TRUE(probe.Start(silent, started));
    EXPECT_FALSE(probe.Poll(started)) << "within its patience it waits";
    EXPECT_TRUE(probe.Poll(started + std::chrono::milliseconds(200)));
    EXPECT_EQ(probe.Result().version, "") << "half an answer is no version";
    EXPECT_FALSE(probe.Asking());
}
#endif

}  // namespace
}  // namespace quillon::test
