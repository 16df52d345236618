// The encoder process on POSIX only: signal dispositions, descriptor
// numbers, pidfds, and the encoder's death with its parent.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "encoder_process.h"
#include "fake_encoder.h"
#include "process_test_support.h"
#include "temp_dir.h"

namespace quillon {
namespace {

using test::FakeJobs;
using test::NoChildLeft;
using test::ReadFile;
using test::WaitForEnd;
using test::WaitForFile;

class PosixProcessTest : public ::testing::Test {
protected:
    bool Start(const std::string& script) { return jobs_.Start(process_, script); }
    std::string Marker(const std::string& name) const { return jobs_.Dir().File(name); }

    FakeJobs jobs_;
    EncoderProcess process_;  // declared last: its child goes before the folder does
};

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

class IgnoredChildSignalTest : public PosixProcessTest,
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

TEST_F(PosixProcessTest, ChildHasOnlyItsThreeStandardStreams) {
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
TEST_F(PosixProcessTest, WorksWhenTheHostHasNoStandardStreams) {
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

TEST_F(PosixProcessTest, ExitHandleBecomesReadableWhenTheChildEnds) {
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

// ---------------------------------------------------------------------------
// Death with the parent

// Gone, or ended and waiting only for whoever adopted it to reap it.
bool ProcessGone(pid_t pid) {
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string id, name, state;
    stat >> id >> name >> state;  // the name is "(fake_encoder)": no spaces in it
    return !stat || state == "Z";
}

// Quillon killed with SIGKILL has no chance to stop its encoder: the kernel
// must end it. A forked stand-in for Quillon launches the fake encoder and
// is then killed.
TEST_F(PosixProcessTest, EncoderDiesWhenItsParentIsKilled) {
    const std::string pidFile = Marker("encoder.pid");
    const std::string input = jobs_.WriteScript("pid " + pidFile + "\nhang");
    const std::vector<std::string> arguments =
        test::FakeEncoderArguments(input, jobs_.OutputPath());

    const pid_t host = ::fork();
    ASSERT_GE(host, 0);
    if (host == 0) {
        EncoderProcess encoder;
        if (!test::Launch(encoder, arguments)) ::_exit(1);
        for (;;) ::pause();
    }
    const bool launched = WaitForFile(pidFile);
    ::kill(host, SIGKILL);
    int hostStatus = 0;
    ASSERT_EQ(::waitpid(host, &hostStatus, 0), host);
    ASSERT_TRUE(launched);
    ASSERT_TRUE(WIFSIGNALED(hostStatus));

    const auto encoder = static_cast<pid_t>(std::stol(ReadFile(pidFile)));
    ASSERT_GT(encoder, 0);
    const bool gone = test::PollUntil([&] { return ProcessGone(encoder); });
    if (!gone) ::kill(encoder, SIGKILL);  // do not leave it behind for the next test
    EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace quillon
