// quillon-cli's process and console on Windows.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "console_io.h"
#include "os_error.h"
#include "utf16.h"

namespace quillon::cli {

namespace {

// Reads handle until its end; a pipe whose writer has gone has ended too.
ReadText ReadAll(HANDLE handle) {
    ReadText read;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(handle, buffer, sizeof buffer, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
            read.error = OsErrorText(static_cast<int>(error));
            return read;
        }
        if (got == 0) break;
        read.text.append(buffer, got);
    }
    read.ok = true;
    return read;
}

bool WriteAll(DWORD which, std::string_view bytes) {
    const HANDLE handle = ::GetStdHandle(which);
    // Started without this stream: nobody reads it, and nobody went away.
    if (handle == nullptr) return true;
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode)) {
        // A console shows UTF-16 as it is, whatever its code page; changing
        // the code page instead would outlive this program in the console.
        const std::wstring wide = WideFromUtf8(std::string(bytes));
        DWORD written = 0;
        return wide.empty() || ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                               &written, nullptr);
    }
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 20));
        if (!::WriteFile(handle, bytes.data(), size, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide != nullptr && i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
    if (wide != nullptr) ::LocalFree(wide);
    return arguments;
}

std::string ExecutablePath(std::string& error) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) {
            error = LastOsErrorText();
            return {};
        }
        if (length < size) {
            path.resize(length);
            return Utf8FromWide(path);
        }
        path.resize(path.size() * 2);  // cut short: a longer path
    }
}

std::string SearchPathVariable() {
    const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(L"PATH", value.data(), size);
    value.resize(length < size ? length : 0);
    return Utf8FromWide(value);
}

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool StandardOutputIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool TerminalErasesLines() {
    // An older console prints escape sequences as they are: spaces work in all.
    return false;
}

int TerminalColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

ReadText ReadStandardInput() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) {
        return ReadText{true, {}, {}};  // no standard input: an empty list
    }
    return ReadAll(input);
}

ReadText ReadWholeFile(const std::string& path) {
    const HANDLE file =
        ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return ReadText{false, {}, LastOsErrorText()};
    ReadText read = ReadAll(file);
    ::CloseHandle(file);
    return read;
}

bool WriteStandardOutput(std::string_view bytes) {
    return WriteAll(STD_OUTPUT_HANDLE, bytes);
}

bool WriteStandardError(std::string_view bytes) {
    return WriteAll(STD_ERROR_HANDLE, bytes);
}

}  // namespace quillon::cli
