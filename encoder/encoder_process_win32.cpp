// The encoder's child process on Windows: CreateProcessW, anonymous pipes,
// the process handle, a job object that ends the child with the program.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "os_error.h"
#include "process_platform.h"
#include "utf16.h"

namespace quillon::detail {

namespace {

// A kernel handle that closes itself when it goes.
class Handle {
public:
    Handle() = default;
    ~Handle() { Reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE Get() const { return handle_; }
    HANDLE* Out() {
        Reset();
        return &handle_;
    }
    void Reset(HANDLE handle = nullptr) {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

// Exit code given to a process that is ended from here: not 0, so that a
// stopped encoder never reads as one that finished.
constexpr UINT kTerminatedExitCode = 1;

// Linux's default pipe size: the encoder's text flows between ticks the same
// way on both platforms (a 4 KiB pipe stalls a verbose encoder).
constexpr DWORD kPipeSize = 65536;

// The one job of this program's encoders. Its handle is never closed here:
// Windows closes it when the program ends, however it ends, and then kills
// every process in the job. Null when no job could be made.
HANDLE EncoderJob(DWORD& error) {
    static const HANDLE job = [] {
        HANDLE made = ::CreateJobObjectW(nullptr, nullptr);
        if (made == nullptr) return made;
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!::SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits,
                                       static_cast<DWORD>(sizeof limits))) {
            ::CloseHandle(made);
            return HANDLE{nullptr};
        }
        return made;
    }();
    if (job == nullptr) error = ::GetLastError();
    return job;
}

// Both ends are made non-inheritable; the child's ends are handed over
// through an explicit handle list, so the encoder gets those two and nothing
// else of this program (not the program's own ends, not an earlier job's).
bool MakePipe(Handle& readEnd, Handle& writeEnd) {
    SECURITY_ATTRIBUTES security{};
    security.nLength = static_cast<DWORD>(sizeof security);
    security.bInheritHandle = FALSE;
    return ::CreatePipe(readEnd.Out(), writeEnd.Out(), &security, kPipeSize) != FALSE;
}

bool MakeInheritable(const Handle& handle) {
    return ::SetHandleInformation(handle.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != FALSE;
}

}  // namespace

struct ChildProcess {
    Handle process;
    Handle outputRead;  // the child's stdout and stderr come out here
    Handle inputWrite;  // kept open and never written, so the child never sees end of input
};

void ChildCloser::operator()(ChildProcess* child) const noexcept {
    std::default_delete<ChildProcess>()(child);
}

ChildPtr SpawnChild(const std::vector<std::string>& arguments, const std::string& commandLine,
                    std::string& error) {
    (void)arguments;  // Windows takes the one command line; it holds the same call
    auto fail = [&error](DWORD code) {
        error = OsErrorText(static_cast<int>(code));
        return nullptr;
    };
    DWORD jobError = 0;
    const HANDLE job = EncoderJob(jobError);
    if (job == nullptr) return fail(jobError);

    auto child = std::make_unique<ChildProcess>();
    Handle outputWrite, inputRead;  // the child's ends: closed here once it has its copies
    if (!MakePipe(child->outputRead, outputWrite) || !MakePipe(inputRead, child->inputWrite) ||
        !MakeInheritable(outputWrite) || !MakeInheritable(inputRead)) {
        return fail(::GetLastError());
    }

    HANDLE inherited[] = {outputWrite.Get(), inputRead.Get()};
    SIZE_T listSize = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<unsigned char> listMemory(listSize);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
    if (!::InitializeProcThreadAttributeList(list, 1, 0, &listSize)) {
        return fail(::GetLastError());
    }
    struct ListCleanup {
        LPPROC_THREAD_ATTRIBUTE_LIST list;
        ~ListCleanup() { ::DeleteProcThreadAttributeList(list); }
    } cleanup{list};
    if (!::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                     sizeof inherited, nullptr, nullptr)) {
        return fail(::GetLastError());
    }

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = static_cast<DWORD>(sizeof startup);
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.StartupInfo.wShowWindow = SW_HIDE;
    startup.StartupInfo.hStdInput = inputRead.Get();
    startup.StartupInfo.hStdOutput = outputWrite.Get();
    startup.StartupInfo.hStdError = outputWrite.Get();
    startup.lpAttributeList = list;

    // CreateProcessW may write into the command line: it gets its own copy.
    // Started suspended, so that it runs no instruction outside the job.
    std::wstring line = WideFromUtf8(commandLine);
    line.push_back(L'\0');
    PROCESS_INFORMATION created{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                          CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT,
                          nullptr, nullptr, &startup.StartupInfo, &created)) {
        return fail(::GetLastError());
    }
    Handle thread;
    thread.Reset(created.hThread);
    child->process.Reset(created.hProcess);
    if (!::AssignProcessToJobObject(job, created.hProcess) ||
        ::ResumeThread(created.hThread) == static_cast<DWORD>(-1)) {
        const DWORD code = ::GetLastError();
        ::TerminateProcess(created.hProcess, kTerminatedExitCode);
        ::WaitForSingleObject(created.hProcess, INFINITE);
        return fail(code);
    }
    return ChildPtr(child.release());
}

std::optional<ChildEnd> PollEnd(ChildProcess& child) {
    // The handle says whether the process has ended: its exit code cannot,
    // since an encoder may itself exit with 259 (STILL_ACTIVE).
    switch (::WaitForSingleObject(child.process.Get(), 0)) {
        case WAIT_TIMEOUT:
            return std::nullopt;
        case WAIT_OBJECT_0:
            break;
        default:
            return ChildEnd{};
    }
    DWORD code = 0;
    if (!::GetExitCodeProcess(child.process.Get(), &code)) return ChildEnd{};
    return ChildEnd{ExitStatus{true, static_cast<int>(code)}};
}

std::optional<ChildEnd> KillAndWait(ChildProcess& child) {
    // Termination completes asynchronously: the end counts only once the
    // process is seen to be gone.
    const bool killed = ::TerminateProcess(child.process.Get(), kTerminatedExitCode) != FALSE;
    if (::WaitForSingleObject(child.process.Get(), INFINITE) != WAIT_OBJECT_0) return std::nullopt;
    // Refused because it had already ended: its own exit code stands.
    if (!killed) return PollEnd(child);
    return ChildEnd{ExitStatus{false, static_cast<int>(kTerminatedExitCode)}};
}

std::size_t BytesWaiting(ChildProcess& child) {
    DWORD waiting = 0;
    if (!::PeekNamedPipe(child.outputRead.Get(), nullptr, 0, nullptr, &waiting, nullptr)) return 0;
    return waiting;
}

std::size_t ReadOutput(ChildProcess& child, char* buffer, std::size_t size) {
    // FFmpeg writes UTF-8 here: the bytes are kept as they are.
    DWORD got = 0;
    if (!::ReadFile(child.outputRead.Get(), buffer, static_cast<DWORD>(size), &got, nullptr)) {
        return 0;
    }
    return got;
}

std::intptr_t ExitHandle(const ChildProcess& child) {
    return reinterpret_cast<std::intptr_t>(child.process.Get());
}

}  // namespace quillon::detail
