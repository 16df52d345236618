// The encoder child process, run for real on the fake encoder.

#include "encoder_process.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fake_encoder.h"
#include "process_test_support.h"
#include "run/encoder_command.h"
#include "temp_dir.h"

namespace quillon {
namespace {

using test::FakeJobs;
using test::NoChildLeft;
using test::OpenDescriptorCount;
using test::ReadFile;
using test::WaitForEnd;
using test::WaitForFile;

class EncoderProcessTest : public ::testing::Test {
protected:
    bool Start(const std::string& script) { return jobs_.Start(process_, script); }
    std::string Marker(const std::string& name) const { return jobs_.Dir().File(name); }

    FakeJobs jobs_;
    EncoderProcess process_;  // declared last: its child goes before the folder does
};

// ---------------------------------------------------------------------------
// Reading the pipe

struct ReadCase {
    const char* name;
    std::string script;    // what the child writes
    std::string expected;  // what one call must return afterwards
};

void PrintTo(const ReadCase& row, std::ostream* out) {
    *out << row.name;
}

enum class WriterState { Ended, StillRunning };

std::string Repeat(std::size_t count, char c) {
    return std::string(count, c);
}

const ReadCase kReadCases[] = {
    {"ShortText", "print hello\\r\\n", "hello\r\n"},
    {"OneByteShortOfABuffer", "fill 4095 a", Repeat(4095, 'a')},
    {"ExactlyOneBuffer", "fill 4096 a", Repeat(4096, 'a')},
    {"OneByteOverABuffer", "fill 4096 a\nfill 1 b", Repeat(4096, 'a') + "b"},
    {"FiveThousandBytesInOrder", "fill 4096 a\nfill 904 b", Repeat(4096, 'a') + Repeat(904, 'b')},
    {"SeveralBuffers", "fill 5000 a\nfill 5000 b\nfill 5000 c",
     Repeat(5000, 'a') + Repeat(5000, 'b') + Repeat(5000, 'c')},
    {"NulCutsItsPiece", "print abc\\0def\nprint ghi", "abc"},
    {"NulCutsOnlyTheFirstPiece", "print 0123456789\\0\nfill 4085 x\nprint tail", "0123456789tail"},
    {"NulCutsOnlyTheSecondPiece", "fill 4096 a\nprint bc\\0d\nprint e", Repeat(4096, 'a') + "bc"},
    {"BytesAbove127KeptAsTheyCame", "print caf\\xc3\\xa9 \\xff\\x80", "caf\xc3\xa9 \xff\x80"},
    {"StdoutAndStderrShareThePipe", "stdout one \nprint two \nstdout three", "one two three"},
};

class ReadPipeTextTest : public EncoderProcessTest,
                         public ::testing::WithParamInterface<std::tuple<ReadCase, WriterState>> {};

// Everything waiting comes back from ONE call, whether the child has ended or
// still holds its end of the pipe open (where a read without bytes waiting
// would block for good).
TEST_P(ReadPipeTextTest, OneCallReturnsAllWaitingTextAndThenNothing) {
    const auto& [readCase, writer] = GetParam();
    const std::string marker = Marker("written");
    const std::string tail =
        writer == WriterState::Ended ? "\nexit 0\n" : "\nargs " + marker + "\nhang\n";
    ASSERT_TRUE(Start(readCase.script + tail));
    if (writer == WriterState::Ended) {
        ASSERT_TRUE(WaitForEnd(process_));
    } else {
        ASSERT_TRUE(WaitForFile(marker));  // written after the text reached the pipe
    }

    EXPECT_EQ(process_.ReadPipeText(), readCase.expected);
    EXPECT_EQ(process_.ReadPipeText(), "");

    if (writer == WriterState::StillRunning) {
        EXPECT_FALSE(process_.HasEnded());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ReadPipeTextTest,
    ::testing::Combine(::testing::ValuesIn(kReadCases),
                       ::testing::Values(WriterState::Ended, WriterState::StillRunning)),
    [](const auto& row) {
        return std::string(std::get<0>(row.param).name) +
               (std::get<1>(row.param) == WriterState::Ended ? "_Ended" : "_StillRunning");
    });

TEST_F(EncoderProcessTest, NothingWaitingGivesEmptyTextWithoutWaiting) {
    EncoderProcess neverStarted;
    EXPECT_EQ(neverStarted.ReadPipeText(), "");

    ASSERT_TRUE(Start("hang"));
    EXPECT_EQ(process_.ReadPipeText(), "");
    EXPECT_EQ(process_.ReadPipeText(), "");
}

// More than a pipe holds: the child blocks until polls drain it; nothing is
// lost or reordered at the piece boundaries.
TEST_F(EncoderProcessTest, PollingDrainsMoreThanThePipeHolds) {
    ASSERT_TRUE(Start("fill 100000 a\nprint |\nfill 100000 b\nprint end"));
    EXPECT_EQ(test::ReadUntilEnd(process_),
              Repeat(100000, 'a') + "|" + Repeat(100000, 'b') + "end");
}

// ---------------------------------------------------------------------------
// End detection

struct EndCase {
    const char* name;
    std::string script;
    ExitStatus posix;    // as the status reads on POSIX
    ExitStatus windows;  // and on Windows, which knows exit codes only
};

void PrintTo(const EndCase& row, std::ostream* out) {
    *out << row.name;
}

const EndCase kEndCases[] = {
    {"ExitZero", "print done\nexit 0", {true, 0}, {true, 0}},
    {"ExitThree", "exit 3", {true, 3}, {true, 3}},
    {"EndOfScript", "print done", {true, 0}, {true, 0}},
    {"KilledBySignal9", "signal 9", {false, 9}, {true, 9}},
    {"KilledBySignal15", "signal 15", {false, 15}, {true, 15}},
    // Windows' STILL_ACTIVE: an end all the same (POSIX keeps the low 8 bits).
    {"ExitTwoFiftyNine", "exit 259", {true, 3}, {true, 259}},
};

class EndDetectionTest : public EncoderProcessTest,
                         public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndDetectionTest, StatusIsKeptOnceEnded) {
    const EndCase& endCase = GetParam();
    const ExitStatus expected = test::PerPlatform(endCase.posix, endCase.windows);
    ASSERT_TRUE(Start(endCase.script));
    ASSERT_TRUE(WaitForEnd(process_));

    for (int again = 0; again < 3; ++again) {  // later answers must not wait or forget
        EXPECT_TRUE(process_.HasEnded());
        ASSERT_TRUE(process_.Status().has_value());
        EXPECT_EQ(process_.Status()->exitedNormally, expected.exitedNormally);
        EXPECT_EQ(process_.Status()->code, expected.code);
    }
    EXPECT_TRUE(process_.Started());

    process_.Terminate();  // already ended: must not touch the status
    EXPECT_EQ(process_.Status()->code, expected.code);
    EXPECT_TRUE(NoChildLeft());
}

INSTANTIATE_TEST_SUITE_P(Statuses, EndDetectionTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EncoderProcessTest, NeverStartedHasNotEnded) {
    EXPECT_FALSE(process_.Started());
    EXPECT_FALSE(process_.HasEnded());
    EXPECT_FALSE(process_.Status().has_value());
    EXPECT_EQ(process_.ExitHandle(), -1);
    process_.Terminate();
    process_.Release();
    EXPECT_FALSE(process_.Started());
    EXPECT_FALSE(process_.HasEnded());
}

TEST_F(EncoderProcessTest, TerminateEndsAHangingChildAndReapsIt) {
    ASSERT_TRUE(Start("print started\nhang"));
    for (int look = 0; look < 5; ++look) {
        EXPECT_FALSE(process_.HasEnded());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(process_.Status().has_value());

    process_.Terminate();

    EXPECT_TRUE(process_.HasEnded());  // at once: Terminate has reaped it
    ASSERT_TRUE(process_.Status().has_value());
    EXPECT_FALSE(process_.Status()->exitedNormally);
    EXPECT_EQ(process_.Status()->code, test::TerminatedStatus().code);
    EXPECT_TRUE(NoChildLeft());
    process_.Terminate();  // a second time is harmless
    EXPECT_EQ(process_.Status()->code, test::TerminatedStatus().code);
}

// Nothing is ever written to the child's standard input, and its end is never
// reached while the job runs: an encoder that waits for input waits on.
TEST_F(EncoderProcessTest, StandardInputNeverReachesItsEnd) {
    const std::string started = Marker("started");
    const std::string afterInput = Marker("after-input");
    ASSERT_TRUE(Start("args " + started + "\nwait-stdin\nargs " + afterInput));
    ASSERT_TRUE(WaitForFile(started));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    EXPECT_FALSE(process_.HasEnded());
    EXPECT_FALSE(std::filesystem::exists(afterInput));
    process_.Terminate();
    EXPECT_TRUE(process_.HasEnded());
}

// ---------------------------------------------------------------------------
// Launching

TEST_F(EncoderProcessTest, ArgumentsArriveIntactWithoutAShell) {
    const std::string record = Marker("arguments");
    const std::string folder = jobs_.Dir().MakeDir("my vidéos");
    const std::string input = folder + "/clip été 1.avi";
    jobs_.Dir().Write("my vidéos/clip été 1.avi", "args " + record + "\n");
    const std::vector<std::string> arguments = {test::FakeEncoderPath(),
                                                "-y",
                                                "-i",
                                                input,
                                                "-aspect",
                                                "16:9",
                                                "-qscale",
                                                "0",
                                                "",  // an empty argument stays an argument
                                                "$HOME *.avi 'quoted' \"double\" back\\slash ; | &",
                                                folder + "/Ünïcödé ✓ out.wmv"};
    ASSERT_TRUE(test::Launch(process_, arguments));
    ASSERT_TRUE(WaitForEnd(process_));

    std::string expected;
    for (std::size_t i = 1; i < arguments.size(); ++i) expected += arguments[i] + "\n";
    EXPECT_EQ(ReadFile(record), expected);
    EXPECT_EQ(process_.Status()->code, 0);
}

struct LaunchFailureCase {
    const char* name;
    // Makes the program path in the given folder.
    std::string (*makeProgram)(const test::TempDir& dir);
    const char* posixReason;    // what LaunchError() holds on POSIX
    const char* windowsReason;  // and on Windows
};

void PrintTo(const LaunchFailureCase& row, std::ostream* out) {
    *out << row.name;
}

std::string MakeFile(const test::TempDir& dir, const std::string& content,
                     std::filesystem::perms mode) {
    const std::string path = dir.Write("encoder", content);
    std::filesystem::permissions(test::PathOf(path), mode);
    return path;
}

constexpr auto kReadable = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
constexpr auto kRunnable = kReadable | std::filesystem::perms::owner_exec;

const LaunchFailureCase kLaunchFailures[] = {
    {"MissingProgram", [](const test::TempDir& dir) { return dir.File("no-such-encoder"); },
     "(errno 2)", "(error 2)"},
    {"NotExecutable",
     [](const test::TempDir& dir) { return MakeFile(dir, "#!/bin/sh\nexit 0\n", kReadable); },
     "(errno 13)", "(error "},
    {"ExecutableWithoutInterpreterLine",  // a shell would run it; exec does not
     [](const test::TempDir& dir) { return MakeFile(dir, "exit 0\n", kRunnable); }, "(errno 8)",
     "(error "},
    {"Directory", [](const test::TempDir& dir) { return dir.MakeDir("encoder"); }, "(errno 13)",
     "(error "},
    {"EmptyPath", [](const test::TempDir&) { return std::string(); }, "no program to run",
     "no program to run"},
};

class LaunchFailureTest : public EncoderProcessTest,
                          public ::testing::WithParamInterface<LaunchFailureCase> {};

TEST_P(LaunchFailureTest, ReturnsFalseAndLeavesNothingBehind) {
    const std::string program = GetParam().makeProgram(jobs_.Dir());
    const std::string input = jobs_.WriteScript("exit 0");
    std::vector<std::string> arguments = test::FakeEncoderArguments(input, jobs_.OutputPath());
    arguments[0] = program;

    ASSERT_TRUE(Start("hang"));  // an earlier job, released by the next launch
    const int descriptorsBefore = OpenDescriptorCount();
    const std::string reason = test::PerPlatform(GetParam().posixReason, GetParam().windowsReason);
    for (int attempt = 0; attempt < 20; ++attempt) {
        ASSERT_FALSE(test::Launch(process_, arguments));
        EXPECT_NE(process_.LaunchError().find(reason), std::string::npos) << process_.LaunchError();
        EXPECT_FALSE(process_.Started());
        EXPECT_FALSE(process_.HasEnded());
        EXPECT_FALSE(process_.Status().has_value());
        EXPECT_EQ(process_.ExitHandle(), -1);
        EXPECT_EQ(process_.ReadPipeText(), "");
    }
    // The earlier job's pipes and pidfd are gone too, hence at most as many.
    EXPECT_LE(OpenDescriptorCount(), descriptorsBefore);
    EXPECT_TRUE(NoChildLeft());

    // And the object still works, with the reason gone.
    ASSERT_TRUE(Start("print fine"));
    EXPECT_EQ(process_.LaunchError(), "");
    EXPECT_EQ(test::ReadUntilEnd(process_), "fine");
}

INSTANTIATE_TEST_SUITE_P(Programs, LaunchFailureTest, ::testing::ValuesIn(kLaunchFailures),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EncoderProcessTest, EmptyArgumentVectorIsALaunchFailure) {
    EXPECT_FALSE(process_.Launch({}, ""));
    EXPECT_FALSE(process_.Started());
    EXPECT_EQ(process_.LaunchError(), "no program to run");
}

// ---------------------------------------------------------------------------
// Descriptors and handles

// The host's inheritable descriptors or handles (Qt's, a test runner's) and
// another job's pipes stay out of the encoder: on Windows this is the
// handle-list attribute, on POSIX the closing of every descriptor above 2.
TEST_F(EncoderProcessTest, ChildInheritsNothingOfTheHost) {
    test::InheritablePipe hostPipe;
    ASSERT_TRUE(hostPipe.Valid());
    EncoderProcess otherJob;
    ASSERT_TRUE(jobs_.Start(otherJob, "hang"));

    const std::string started = Marker("started");
    ASSERT_TRUE(Start("args " + started + "\nhang"));
    ASSERT_TRUE(WaitForFile(started));
    hostPipe.CloseWriteEnd();
    EXPECT_FALSE(hostPipe.WriterLeft());
}

// Each job is either run to its end and released, or replaced while it still
// runs by the next launch: either way nothing may pile up.
TEST_F(EncoderProcessTest, TwoHundredLaunchesLeakNoDescriptorAndNoChild) {
    const std::string finishing = jobs_.WriteScript("print x\nexit 0");
    const std::string hanging = jobs_.WriteScript("print y\nhang");
    const int descriptorsBefore = OpenDescriptorCount();

    for (int job = 0; job < 200; ++job) {
        if (job % 2 == 0) {
            ASSERT_TRUE(jobs_.StartOn(process_, finishing)) << "job " << job;
            ASSERT_TRUE(WaitForEnd(process_)) << "job " << job;
            process_.ReadPipeText();
            process_.Release();
        } else {
            ASSERT_TRUE(jobs_.StartOn(process_, hanging)) << "job " << job;
        }
    }
    process_.Release();

    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(EncoderProcessTest, DestructorEndsARunningChildAndClosesEverything) {
    const int descriptorsBefore = OpenDescriptorCount();
    {
        EncoderProcess running;
        ASSERT_TRUE(jobs_.Start(running, "hang"));
        EXPECT_GT(OpenDescriptorCount(), descriptorsBefore);
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(EncoderProcessTest, ReleaseKeepsTheJobsAnswers) {
    ASSERT_TRUE(Start("print bye\nexit 5"));
    ASSERT_TRUE(WaitForEnd(process_));
    process_.Release();

    EXPECT_TRUE(process_.Started());
    EXPECT_TRUE(process_.HasEnded());
    ASSERT_TRUE(process_.Status().has_value());
    EXPECT_EQ(process_.Status()->code, 5);
    EXPECT_EQ(process_.ExitHandle(), -1);
    EXPECT_EQ(process_.ReadPipeText(), "");  // the pipe is closed: nothing, no fault

    // Releasing a job that still runs ends it first.
    ASSERT_TRUE(Start("hang"));
    process_.Release();
    EXPECT_TRUE(process_.HasEnded());
    EXPECT_EQ(process_.Status()->code, test::TerminatedStatus().code);
    EXPECT_TRUE(NoChildLeft());
}

// ---------------------------------------------------------------------------
// The engine's command

// Where the platform runs one command line (Windows), it is the line the
// window shows: its quoting must give the encoder exactly the arguments.
TEST_F(EncoderProcessTest, TheShownCommandLineGivesTheEncoderItsArguments) {
    const std::string record = Marker("arguments");
    const std::string folder = jobs_.Dir().MakeDir("my vidéos");
    const std::string input = jobs_.Dir().Write("my vidéos/clip été 1.avi", "args " + record);
    const std::string output = jobs_.Dir().File("my vidéos/clip été 1.wmv");
    const EncoderCommand command =
        BuildEncoderCommand(test::FakeEncoderPath(), input, output, ConvertDirection::AviToWmv,
                            AspectChoice::Ratio16x9);
    ASSERT_TRUE(process_.Launch(command.arguments, command.commandLine));
    ASSERT_TRUE(WaitForEnd(process_));

    std::string expected;
    for (std::size_t i = 1; i < command.arguments.size(); ++i) {
        expected += command.arguments[i] + "\n";
    }
    EXPECT_EQ(ReadFile(record), expected);
}

}  // namespace
}  // namespace quillon
