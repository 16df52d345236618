#include <windows.h>

#include "os_error.h"
#include "utf16.h"

namespace quillon {

std::string OsErrorText(int code) {
    const auto error = static_cast<DWORD>(code);
    wchar_t* message = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = length > 0 && message != nullptr ? std::wstring(message, length) : L"";
    if (message != nullptr) ::LocalFree(message);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    if (text.empty()) text = L"system error";
    return Utf8FromWide(text) + " (error " + std::to_string(error) + ")";
}

std::string LastOsErrorText() {
    return OsErrorText(static_cast<int>(::GetLastError()));
}

std::string OsErrorText(const std::error_code& error) {
    // The standard library's file calls report Windows error codes in the
    // system category, and C library errors in the generic one.
    if (error.category() == std::system_category()) return OsErrorText(error.value());
    return error.message() + " (errno " + std::to_string(error.value()) + ")";
}

}  // namespace quillon
