#include "encoder_process.h"

#include "pipe_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace quillon {

namespace {

// A kernel handle that closes itself when it goes.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }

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

std::wstring Widen(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int size = static_cast<int>(utf8.size());
    const int wide = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (wide <= 0) return std::wstring();
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), wide);
    return text;
}

// Both ends are made non-inheritable; the child's ends are handed over
// through an explicit handle list, so the encoder gets those two and nothing
// else of this program (not the program's own ends, not an earlier job's).
bool MakePipe(Handle& readEnd, Handle& writeEnd) {
    SECURITY_ATTRIBUTES security{};
    security.nLength = static_cast<DWORD>(sizeof security);
    security.bInheritHandle = FALSE;
    return ::CreatePipe(readEnd.Out(), writeEnd.Out(), &security, 0) != FALSE;
}

bool MakeInheritable(const Handle& handle) {
    return ::SetHandleInformation(handle.Get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) != FALSE;
}

}  // namespace

struct EncoderProcess::Impl {
    bool started = false;
    bool ended = false;
    std::optional<ExitStatus> status;
    Handle process;
    Handle outputRead;  // the child's stdout and stderr come out here
    Handle inputWrite;  // kept open and never written, so the child never sees end of input

    bool HasEnded() {
        if (!started) return false;
        if (ended) return true;
        DWORD code = 0;
        if (!::GetExitCodeProcess(process.Get(), &code)) {
            ended = true;  // a failed query counts as ended, with no status
            return true;
        }
        // An encoder that exits with 259 itself cannot be told from a running one.
        if (code == STILL_ACTIVE) return false;
        ended = true;
        status = ExitStatus{true, static_cast<int>(code)};
        return true;
    }

    void Terminate() {
        if (!started || ended) return;
        ::TerminateProcess(process.Get(), kTerminatedExitCode);  // failures are ignored
        // Termination completes asynchronously; wait so that the end is
        // known as soon as this returns.
        ::WaitForSingleObject(process.Get(), 5000);
        ended = true;
        status = ExitStatus{false, static_cast<int>(kTerminatedExitCode)};
    }

    void Release() {
        Terminate();
        outputRead.Reset();
        inputWrite.Reset();
        process.Reset();
    }
};

EncoderProcess::EncoderProcess() : impl_(std::make_unique<Impl>()) {}

EncoderProcess::~EncoderProcess() {
    impl_->Release();
}

bool EncoderProcess::Launch(const std::vector<std::string>& arguments,
                            const std::string& commandLine) {
    (void)arguments;  // Windows takes the one command line; it holds the same call
    impl_->Release();
    impl_->started = false;
    impl_->ended = false;
    impl_->status.reset();

    Handle outputRead, outputWrite, inputRead, inputWrite;
    if (!MakePipe(outputRead, outputWrite) || !MakePipe(inputRead, inputWrite)) return false;
    if (!MakeInheritable(outputWrite) || !MakeInheritable(inputRead)) return false;

    HANDLE inherited[] = {outputWrite.Get(), inputRead.Get()};
    SIZE_T listSize = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<unsigned char> listMemory(listSize);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listMemory.data());
    if (!::InitializeProcThreadAttributeList(list, 1, 0, &listSize)) return false;
    struct ListCleanup {
        LPPROC_THREAD_ATTRIBUTE_LIST list;
        ~ListCleanup() { ::DeleteProcThreadAttributeList(list); }
    } cleanup{list};
    if (!::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                     sizeof inherited, nullptr, nullptr)) {
        return false;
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
    std::wstring line = Widen(commandLine);
    line.push_back(L'\0');
    PROCESS_INFORMATION created{};
    ::SetLastError(0);
    const BOOL ok = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                     CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr,
                                     nullptr, &startup.StartupInfo, &created);
    if (!ok) return false;
    ::CloseHandle(created.hThread);

    impl_->process.Reset(created.hProcess);
    impl_->outputRead = std::move(outputRead);
    impl_->inputWrite = std::move(inputWrite);
    impl_->started = true;
    return true;  // the child's ends close here; the child holds its own copies
}

std::string EncoderProcess::ReadPipeText() {
    std::string text;
    const HANDLE pipe = impl_->outputRead.Get();
    if (pipe == nullptr) return text;

    char buffer[ReadBuffer];
    for (;;) {
        DWORD waiting = 0;
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) break;

        DWORD got = 0;
        if (!::ReadFile(pipe, buffer, ReadBuffer, &got, nullptr) || got == 0) break;

        // FFmpeg writes UTF-8 here: the bytes are kept as they are.
        detail::AppendPipeRead(text, buffer, static_cast<std::size_t>(got));
        if (got != ReadBuffer) break;
    }
    return text;
}

bool EncoderProcess::HasEnded() {
    return impl_->HasEnded();
}

void EncoderProcess::Terminate() {
    impl_->Terminate();
}

bool EncoderProcess::Started() const {
    return impl_->started;
}

std::optional<ExitStatus> EncoderProcess::Status() const {
    return impl_->status;
}

std::intptr_t EncoderProcess::ExitHandle() const {
    const HANDLE process = impl_->process.Get();
    return process != nullptr ? reinterpret_cast<std::intptr_t>(process) : -1;
}

void EncoderProcess::Release() {
    impl_->Release();
}

}  // namespace quillon
