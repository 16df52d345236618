/*
 * Gives the scripted encoder its arguments, streams and endings through Win32 calls. Arguments
 * come from the wide command line and become UTF-8; bytes pass through the standard handles with
 * no C runtime translation, so a newline stays one byte. A failed read or write ends its loop
 * without a report to the caller.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "fake_encoder_platform.h"

namespace fake {

namespace {

std::string Narrow(const wchar_t* wide) {
    // With length -1 the count includes the NUL: "é" gives 3, an empty string 1, a failure 0.
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return std::string();
    std::string text(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
    text.pop_back();  // the terminating NUL
    return text;
}

}  // namespace

std::vector<std::string> Arguments(int, char**) {
    // The narrow argv is in the ANSI code page: names outside it would be lost.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide != nullptr && i < count; ++i) arguments.push_back(Narrow(wide[i]));
    // One block holds the array and its strings, so a single LocalFree releases both, after Narrow
    // has copied the text.
    if (wide != nullptr) ::LocalFree(wide);
    return arguments;
}

void WriteAll(Stream stream, const std::string& bytes) {
    const HANDLE handle =
        ::GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                         &written, nullptr) ||
            written == 0) {
            return;
        }
        done += written;
    }
}

void ReadInputToEnd() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    char buffer[4096];
    DWORD got = 0;
    // A pipe closed by its writer makes ReadFile fail, while a file's end succeeds with 0 bytes;
    // both end the loop.
    while (::ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    }
}

void Hang() {
    for (;;) ::Sleep(INFINITE);
}

void EndBySignal(int number) {
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(number));
    ::ExitProcess(static_cast<UINT>(number));
}

// False sends the script's fds command on to the unknown-command branch, which exits with 2.
bool ListDescriptors(const std::string&) {
    return false;
}

long long ProcessId() {
    return static_cast<long long>(::GetCurrentProcessId());
}

}  // namespace fake
