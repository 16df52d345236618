// The checks of the process tests that ask the system: Windows bodies.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which they need.
#include <tlhelp32.h>

#include <cstdint>
#include <cwchar>

#include "process_test_support.h"

namespace quillon::test {

namespace {

HANDLE AsHandle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

// Whether a process of this id is still running.
bool Running(DWORD id) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
    if (process == nullptr) return false;
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}

}  // namespace

int OpenDescriptorCount() {
    // Every handle value that names an open handle (Wine does not answer
    // GetProcessHandleCount). Values are multiples of 4; this range holds
    // far more than the tests ever open.
    int count = 0;
    for (std::uintptr_t value = 4; value < 4 * 8192; value += 4) {
        DWORD flags = 0;
        if (::GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

bool NoChildLeft() {
    const HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    const DWORD self = ::GetCurrentProcessId();
    bool none = true;
    PROCESSENTRY32W entry{};
    entry.dwSize = static_cast<DWORD>(sizeof entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more;
         more = ::Process32NextW(snapshot, &entry)) {
        // A console host that the system starts for us is not ours to end.
        if (entry.th32ParentProcessID == self &&
            std::wcscmp(entry.szExeFile, L"conhost.exe") != 0 && Running(entry.th32ProcessID)) {
            none = false;
        }
    }
    ::CloseHandle(snapshot);
    return none;
}

InheritablePipe::InheritablePipe() {
    SECURITY_ATTRIBUTES security{};
    security.nLength = static_cast<DWORD>(sizeof security);
    security.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &security, 0)) return;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);  // only the write end is offered
    read_ = reinterpret_cast<std::intptr_t>(readEnd);
    write_ = reinterpret_cast<std::intptr_t>(writeEnd);
}

InheritablePipe::~InheritablePipe() {
    CloseWriteEnd();
    if (read_ != -1) ::CloseHandle(AsHandle(read_));
}

bool InheritablePipe::Valid() const {
    DWORD flags = 0;
    return read_ != -1 && write_ != -1 && ::GetHandleInformation(AsHandle(write_), &flags) &&
           (flags & HANDLE_FLAG_INHERIT) != 0;
}

void InheritablePipe::CloseWriteEnd() {
    if (write_ != -1) ::CloseHandle(AsHandle(write_));
    write_ = -1;
}

bool InheritablePipe::WriterLeft() const {
    DWORD waiting = 0;
    // With no writer left, the pipe is broken.
    return ::PeekNamedPipe(AsHandle(read_), nullptr, 0, nullptr, &waiting, nullptr) != FALSE;
}

}  // namespace quillon::test
