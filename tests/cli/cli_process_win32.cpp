// Child processes for the command-line tests on Windows: CreateProcessW with
// pipes for the three standard streams, read by threads.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cwchar>
#include <mutex>
#include <thread>

#include "cli_process.h"
#include "os_error.h"
#include "process_test_support.h"
#include "utf16.h"

namespace quillon::test {

// Runs a program on Windows with its standard streams on pipes and collects its output and exit
// code. Start makes the pipes, builds the command line and environment, creates the process and
// hands our pipe ends to two reader threads and a writer thread. Wait joins the writer, waits for
// the process, closes its handle and joins the readers before it copies the texts. The state they
// share lives in Impl: the mutex guards the texts while the readers run, and the waited flag keeps
// the process handle from being waited on and closed twice.
struct Child::Impl {
    HANDLE process = nullptr;
    HANDLE input = nullptr;
    std::thread writer;
    std::thread readers[2];
    mutable std::mutex mutex;
    std::string texts[2];
    std::string error;
    bool waited = false;
    ChildResult result;
};

namespace {

// The handle is reset so that Wait can call this again after the writer thread has closed the
// input.
void CloseIfOpen(HANDLE& handle) {
    if (handle != nullptr) ::CloseHandle(handle);
    handle = nullptr;
}

void Drain(Child::Impl& impl, HANDLE pipe, int which) {
    char buffer[65536];
    DWORD got = 0;
    // ReadFile fails with a broken pipe once the last writing end is closed, which is the normal
    // way out of this loop.
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        const std::lock_guard<std::mutex> lock(impl.mutex);
        impl.texts[which].append(buffer, got);
    }
    ::CloseHandle(pipe);
}

// A pipe whose child end only is inherited.
bool MakePipe(HANDLE& ours, HANDLE& theirs, bool childReads) {
    SECURITY_ATTRIBUTES security{};
    security.nLength = static_cast<DWORD>(sizeof security);
    // CreatePipe applies this to both ends, so both start out inheritable and ours has to be taken
    // back below. A child that inherited the writing end of its own input would never see that
    // input end.
    security.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &security, 0)) return false;
    ours = childReads ? writeEnd : readEnd;
    theirs = childReads ? readEnd : writeEnd;
    ::SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
    return true;
}

// This process's environment with PATH replaced, as a block for CreateProcessW.
std::wstring EnvironmentWith(const std::string& searchPath) {
    std::wstring block;
    wchar_t* strings = ::GetEnvironmentStringsW();
    // The block is a row of NUL-terminated entries closed by an empty one, so each step skips the
    // text and its NUL.
    for (const wchar_t* entry = strings; entry != nullptr && *entry != L'\0';
         entry += std::wcslen(entry) + 1) {
        // Windows ignores case in variable names and often spells this one "Path", so an exact
        // comparison would leave the old value in.
        if (::_wcsnicmp(entry, L"PATH=", 5) == 0) continue;
        block += entry;
        block += L'\0';
    }
    if (strings != nullptr) ::FreeEnvironmentStringsW(strings);
    block += L"PATH=" + WideFromUtf8(searchPath);
    block += L'\0';
    // The first NUL ends the PATH entry, this second one ends the block.
    block += L'\0';
    return block;
}

}  // namespace

Child::Child() : impl_(std::make_unique<Impl>()) {}

Child::~Child() {
    // Without this, Wait would block until the child ended by itself. After a failed start there
    // is no process, and Wait returns at once.
    if (impl_->process != nullptr && !impl_->waited) ::TerminateProcess(impl_->process, 1);
    Wait();
}

bool Child::Start(const std::string& program, const ChildOptions& options) {
    HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
    HANDLE ourOut = nullptr, ourErr = nullptr;
    if (!MakePipe(impl_->input, childIn, true) || !MakePipe(ourOut, childOut, false) ||
        !MakePipe(ourErr, childErr, false)) {
        impl_->error = LastOsErrorText();
        return false;
    }
    STARTUPINFOW startup{};
    startup.cb = static_cast<DWORD>(sizeof startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = childErr;

    std::vector<std::string> arguments = {program};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    // CreateProcessW takes one line instead of a list of arguments, so the quoting that keeps them
    // apart has to come from DisplayLine. The function may write into the buffer, which is why the
    // string is not const.
    std::wstring line = WideFromUtf8(DisplayLine(arguments));
    line.push_back(L'\0');
    std::wstring environment;
    // Left empty when no PATH is given; CreateProcessW then gets a null block and the child
    // inherits this process's environment.
    if (options.searchPath) environment = EnvironmentWith(*options.searchPath);
    const std::wstring folder = WideFromUtf8(options.workingFolder);
    PROCESS_INFORMATION created{};
    const BOOL ok = ::CreateProcessW(
        nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
        options.searchPath ? environment.data() : nullptr,
        options.workingFolder.empty() ? nullptr : folder.c_str(), &startup, &created);
    // The error text is taken before the handles are closed, since a later call may replace the
    // last error. Our copies of the child's ends are closed either way: while one stayed open
    // here, the readers would never see the end of the output.
    if (!ok) impl_->error = LastOsErrorText();
    ::CloseHandle(childIn);
    ::CloseHandle(childOut);
    ::CloseHandle(childErr);
    if (!ok) {
        CloseIfOpen(impl_->input);
        ::CloseHandle(ourOut);
        ::CloseHandle(ourErr);
        return false;
    }
    ::CloseHandle(created.hThread);
    impl_->process = created.hProcess;
    impl_->readers[0] = std::thread(Drain, std::ref(*impl_), ourOut, 0);
    impl_->readers[1] = std::thread(Drain, std::ref(*impl_), ourErr, 1);
    // The thread keeps its own copy of the text, because the caller's options need not outlive
    // Start.
    impl_->writer =
        std::thread([impl = impl_.get(), text = options.input, close = options.closeInput] {
            std::size_t done = 0;
            while (done < text.size()) {
                DWORD written = 0;
                if (!::WriteFile(impl->input, text.data() + done,
                                 static_cast<DWORD>(text.size() - done), &written, nullptr) ||
                    written == 0) {
                    // A child that has stopped reading makes the write fail; the rest of the input
                    // is dropped and the run goes on.
                    break;
                }
                done += written;
            }
            if (close) CloseIfOpen(impl->input);
        });
    return true;
}

const std::string& Child::StartError() const {
    return impl_->error;
}

std::string Child::OutputSoFar() const {
    const std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->texts[0];
}

long Child::Pid() const {
    return impl_->process != nullptr ? static_cast<long>(::GetProcessId(impl_->process)) : -1;
}

bool Child::Signal(int) {
    return false;
}

ChildResult Child::Wait() {
    if (impl_->process == nullptr) {
        impl_->result.error = impl_->error;
        return impl_->result;
    }
    if (impl_->waited) return impl_->result;
    // Joined before the close, so that the handle is not closed under a running write.
    if (impl_->writer.joinable()) impl_->writer.join();
    CloseIfOpen(impl_->input);
    ::WaitForSingleObject(impl_->process, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(impl_->process, &code);
    ::CloseHandle(impl_->process);
    impl_->waited = true;
    for (std::thread& reader : impl_->readers) {
        if (reader.joinable()) reader.join();
    }
    ChildResult& result = impl_->result;
    result.started = true;
    // Windows has no death by signal, so even a terminated child counts as exited, with the code
    // given to TerminateProcess.
    result.exitedNormally = true;
    // Codes above the int range come out negative: 0xC0000005, an access violation, becomes
    // -1073741819.
    result.code = static_cast<int>(code);
    result.output = impl_->texts[0];
    result.errorText = impl_->texts[1];
    return result;
}

ChildResult RunChild(const std::string& program, const ChildOptions& options) {
    Child child;
    if (!child.Start(program, options)) {
        ChildResult failed;
        failed.error = child.StartError();
        return failed;
    }
    return child.Wait();
}

}  // namespace quillon::test
