// The encoder child process, run for real on the fake encoder.

#include "encoder_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fake_encoder.h"
#include "process_test_support.h"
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
    bool exitedNormally;
    int code;
};

void PrintTo(const EndCase& row, std::ostream* out) {
    *out << row.name;
}

const EndCase kEndCases[] = {
    {"ExitZero", "print done\nexit 0", true, 0},  {"ExitThree", "exit 3", true, 3},
    {"EndOfScript", "print done", true, 0},       {"KilledBySignal9", "signal 9", false, 9},
    {"KilledBySignal15", "signal 15", false, 15},
};

class EndDetectionTest : public EncoderProcessTest,
                         public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndDetectionTest, StatusIsKeptOnceEnded) {
    const EndCase& endCase = GetParam();
    ASSERT_TRUE(Start(endCase.script));
    ASSERT_TRUE(WaitForEnd(process_));

    for (int again = 0; again < 3; ++again) {  // later answers must not wait or forget
        EXPECT_TRUE(process_.HasEnded());
        ASSERT_TRUE(process_.Status().has_value());
        EXPECT_EQ(process_.Status()->exitedNormally, endCase.exitedNormally);
        EXPECT_EQ(process_.Status()->code, endCase.code);
    }
    EXPECT_TRUE(process_.Started());

    process_.Terminate();  // already ended: must not touch the status
    EXPECT_EQ(process_.Status()->code, endCase.code);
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
    EXPECT_EQ(process_.Status()->code, 9);
    EXPECT_TRUE(NoChildLeft());
    process_.Terminate();  // a second time is harmless
    EXPECT_EQ(process_.Status()->code, 9);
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
// A host that ignores SIGCHLD

enum class ChildSignal { Ignored, NoChildWait };

// Sets SIGCHLD the way a program may inherit it from whatever started it
// (the kernel then reaps ended children by itself), and puts back what was
// there before.
class ChildSignalSetting {
public:
    explicit ChildSignalSetting(ChildSignal setting) {
        struct sigaction changed {};
        ::sigemptyset(&changed.sa_mask);
        changed.sa_handler = setting == ChildSignal::Ignored ? SIG_IGN : SIG_DFL;
        changed.sa_flags = setting == ChildSignal::NoChildWait ? SA_NOCLDWAIT : 0;
        set_ = ::sigaction(SIGCHLD, &changed, &saved_) == 0;
    }
    ~ChildSignalSetting() {
        if (set_) ::sigaction(SIGCHLD, &saved_, nullptr);
    }
    ChildSignalSetting(const ChildSignalSetting&) = delete;
    ChildSignalSetting& operator=(const ChildSignalSetting&) = delete;

    bool Set() const { return set_; }

private:
    struct sigaction saved_ {};
    bool set_ = false;
};

struct IgnoredChildCase {
    const char* name;
    ChildSignal setting;
    std::string script;  // "hang" is ended by Terminate
    bool exitedNormally;
    int code;
};

void PrintTo(const IgnoredChildCase& row, std::ostream* out) {
    *out << row.name;
}

const IgnoredChildCase kIgnoredChildCases[] = {
    {"IgnoredExitThree", ChildSignal::Ignored, "exit 3", true, 3},
    {"IgnoredExitZero", ChildSignal::Ignored, "print done\nexit 0", true, 0},
    {"IgnoredKilledBySignal9", ChildSignal::Ignored, "signal 9", false, 9},
    {"IgnoredTerminated", ChildSignal::Ignored, "hang", false, 9},
    {"NoChildWaitExitThree", ChildSignal::NoChildWait, "exit 3", true, 3},
    {"NoChildWaitExitZero", ChildSignal::NoChildWait, "exit 0", true, 0},
};

class IgnoredChildSignalTest : public EncoderProcessTest,
                               public ::testing::WithParamInterface<IgnoredChildCase> {};

// The exit status must still be there: without it every job would look failed.
TEST_P(IgnoredChildSignalTest, ExitStatusIsStillKept) {
    const IgnoredChildCase& row = GetParam();
    const ChildSignalSetting setting(row.setting);
    ASSERT_TRUE(setting.Set());

    ASSERT_TRUE(Start(row.script));
    if (row.script == "hang") process_.Terminate();
    ASSERT_TRUE(WaitForEnd(process_));
    ASSERT_TRUE(process_.Status().has_value());
    EXPECT_EQ(process_.Status()->exitedNormally, row.exitedNormally);
    EXPECT_EQ(process_.Status()->code, row.code);
    EXPECT_EQ(process_.Status()->Succeeded(), row.exitedNormally && row.code == 0);
    EXPECT_TRUE(NoChildLeft());
}

INSTANTIATE_TEST_SUITE_P(Settings, IgnoredChildSignalTest, ::testing::ValuesIn(kIgnoredChildCases),
                         [](const auto& row) { return std::string(row.param.name); });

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
};

void PrintTo(const LaunchFailureCase& row, std::ostream* out) {
    *out << row.name;
}

std::string MakeFile(const test::TempDir& dir, const std::string& content, mode_t mode) {
    const std::string path = dir.Write("encoder", content);
    ::chmod(path.c_str(), mode);
    return path;
}

const LaunchFailureCase kLaunchFailures[] = {
    {"MissingProgram", [](const test::TempDir& dir) { return dir.File("no-such-encoder"); }},
    {"NotExecutable",
     [](const test::TempDir& dir) { return MakeFile(dir, "#!/bin/sh\nexit 0\n", 0644); }},
    {"ExecutableWithoutInterpreterLine",  // a shell would run it; exec does not
     [](const test::TempDir& dir) { return MakeFile(dir, "exit 0\n", 0755); }},
    {"Directory", [](const test::TempDir& dir) { return dir.MakeDir("encoder"); }},
    {"EmptyPath", [](const test::TempDir&) { return std::string(); }},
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
    for (int attempt = 0; attempt < 20; ++attempt) {
        ASSERT_FALSE(test::Launch(process_, arguments));
        EXPECT_FALSE(process_.Started());
        EXPECT_FALSE(process_.HasEnded());
        EXPECT_FALSE(process_.Status().has_value());
        EXPECT_EQ(process_.ExitHandle(), -1);
        EXPECT_EQ(process_.ReadPipeText(), "");
    }
    // The earlier job's pipes and pidfd are gone too, hence at most as many.
    EXPECT_LE(OpenDescriptorCount(), descriptorsBefore);
    EXPECT_TRUE(NoChildLeft());

    // And the object still works.
    ASSERT_TRUE(Start("print fine"));
    EXPECT_EQ(test::ReadUntilEnd(process_), "fine");
}

INSTANTIATE_TEST_SUITE_P(Programs, LaunchFailureTest, ::testing::ValuesIn(kLaunchFailures),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(EncoderProcessTest, EmptyArgumentVectorIsALaunchFailure) {
    EXPECT_FALSE(process_.Launch({}, ""));
    EXPECT_FALSE(process_.Started());
}

// ---------------------------------------------------------------------------
// Descriptors

// Descriptors the test process holds without close-on-exec, as a host
// program (Qt, a test runner) may.
class InheritableDescriptors {
public:
    InheritableDescriptors() {
        fds_.push_back(::open("/dev/null", O_RDONLY));
        int ends[2];
        if (::pipe(ends) == 0) fds_.insert(fds_.end(), {ends[0], ends[1]});
        fds_.push_back(::dup2(fds_.front(), 777));  // far above the others
    }
    ~InheritableDescriptors() {
        for (const int fd : fds_) {
            if (fd >= 0) ::close(fd);
        }
    }
    InheritableDescriptors(const InheritableDescriptors&) = delete;
    InheritableDescriptors& operator=(const InheritableDescriptors&) = delete;

    bool Valid() const {
        for (const int fd : fds_) {
            if (fd < 0 || (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0) return false;
        }
        return fds_.size() == 4;
    }

private:
    std::vector<int> fds_;
};

TEST_F(EncoderProcessTest, ChildHasOnlyItsThreeStandardStreams) {
    const InheritableDescriptors extra;
    ASSERT_TRUE(extra.Valid());
    EncoderProcess otherJob;  // another child's pipes and pidfd must not leak in either
    ASSERT_TRUE(jobs_.Start(otherJob, "hang"));

    const std::string list = Marker("fds");
    ASSERT_TRUE(Start("fds " + list));
    ASSERT_TRUE(WaitForEnd(process_));
    EXPECT_EQ(ReadFile(list), "0\n1\n2\n");
}

// With the host's own stdin and stdout closed, new pipes land on 0 and 1;
// the child must still get the right ends as its 0, 1 and 2.
TEST_F(EncoderProcessTest, WorksWhenTheHostHasNoStandardStreams) {
    const std::string list = Marker("fds");
    const std::string script = jobs_.WriteScript("stdout one\nprint two\nfds " + list);

    // Either stream may be closed already (a runner without standard input):
    // then it simply stays closed.
    const int savedIn = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    const int savedOut = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (savedIn >= 0) ::close(STDIN_FILENO);
    if (savedOut >= 0) ::close(STDOUT_FILENO);
    const bool launched = jobs_.StartOn(process_, script);
    const bool ended = launched && WaitForEnd(process_);
    // Back before any assertion can print.
    if (savedIn >= 0) {
        ::dup2(savedIn, STDIN_FILENO);
        ::close(savedIn);
    }
    if (savedOut >= 0) {
        ::dup2(savedOut, STDOUT_FILENO);
        ::close(savedOut);
    }

    ASSERT_TRUE(launched);
    ASSERT_TRUE(ended);
    EXPECT_EQ(process_.ReadPipeText(), "onetwo");
    EXPECT_EQ(ReadFile(list), "0\n1\n2\n");
    EXPECT_EQ(process_.Status()->code, 0);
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
    EXPECT_EQ(process_.Status()->code, 9);
    EXPECT_TRUE(NoChildLeft());
}

// ---------------------------------------------------------------------------
// Exit handle

bool Readable(std::intptr_t handle, int timeoutMs) {
    pollfd watched{static_cast<int>(handle), POLLIN, 0};
    return ::poll(&watched, 1, timeoutMs) == 1 && (watched.revents & POLLIN) != 0;
}

// Whether this system (kernel, or a tool such as valgrind that stands between)
// hands out pidfds at all; without them ExitHandle() is -1 by design.
bool SystemHasPidFds() {
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, ::getpid(), 0U);
    if (fd < 0) return false;
    ::close(static_cast<int>(fd));
    return true;
#else
    return false;
#endif
}

TEST_F(EncoderProcessTest, ExitHandleBecomesReadableWhenTheChildEnds) {
    if (!SystemHasPidFds()) GTEST_SKIP() << "no pidfd on this system";
    ASSERT_TRUE(Start("hang"));
    const std::intptr_t running = process_.ExitHandle();
    ASSERT_GE(running, 0);
    EXPECT_NE(::fcntl(static_cast<int>(running), F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_FALSE(Readable(running, 0));

    ASSERT_TRUE(Start("print x\nexit 0"));
    const std::intptr_t ending = process_.ExitHandle();
    ASSERT_GE(ending, 0);
    EXPECT_TRUE(Readable(ending, 10000));  // the bound only guards against a hang
    EXPECT_TRUE(WaitForEnd(process_));

    process_.Release();
    EXPECT_EQ(process_.ExitHandle(), -1);
}

}  // namespace
}  // namespace quillon
