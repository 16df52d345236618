/*
 * Reads and writes go straight to the registry by key path, with no handle held open and nothing
 * cached, so a read sees what is stored at that moment. Flags and numbers share ReadDword and
 * WriteDword, while text and bytes are read in two calls, one for the size and one for the data. A
 * failed read comes back as nullopt; writes report nothing to the caller.
 */
#include "registry_store.h"

#include <algorithm>

#include "utf16.h"

namespace quillon::win32 {

namespace {

std::wstring ValueName(std::string_view key) {
    return WideFromUtf8(std::string(key));
}

}  // namespace

std::optional<DWORD> RegistryStore::ReadDword(std::string_view key) const {
    DWORD value = 0;
    DWORD size = sizeof value;
    // The type filter makes the call fail for a value that is not a REG_DWORD.
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), ValueName(key).c_str(), RRF_RT_REG_DWORD,
                     nullptr, &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

void RegistryStore::WriteDword(std::string_view key, DWORD value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), ValueName(key).c_str(), REG_DWORD, &value,
                    sizeof value);
}

std::optional<bool> RegistryStore::ReadFlag(std::string_view key) const {
    const std::optional<DWORD> value = ReadDword(key);
    if (!value) return std::nullopt;
    // Any nonzero number counts as true, not just the 1 that WriteFlag stores.
    return *value != 0;
}

std::optional<std::int64_t> RegistryStore::ReadNumber(std::string_view key) const {
    const std::optional<DWORD> value = ReadDword(key);
    if (!value) return std::nullopt;
    // DWORD is unsigned, so 0xFFFFFFFF widens to 4294967295, not -1.
    return static_cast<std::int64_t>(*value);
}

std::optional<std::string> RegistryStore::ReadWord(std::string_view key) const {
    const std::wstring name = ValueName(key);
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The size is in bytes: "abc" with its NUL takes 8, giving 4 characters plus one spare.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    // The second call reads size as the buffer's capacity in bytes, so it must cover the spare
    // character too.
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr,
                     text.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The size counts the terminating NUL.
    text.resize(wcsnlen(text.c_str(), text.size()));
    return Utf8FromWide(text);
}

void RegistryStore::WriteFlag(std::string_view key, bool value) {
    WriteDword(key, value ? 1 : 0);
}

// For example, -5 is stored as 0 and 5000000000 as 4294967295.
void RegistryStore::WriteNumber(std::string_view key, std::int64_t value) {
    // The schema's numbers are small; anything out of a DWORD's range would
    // read back as another number, so it is kept at the nearest end.
    WriteDword(key, static_cast<DWORD>(std::clamp<std::int64_t>(value, 0, 0xFFFFFFFF)));
}

void RegistryStore::WriteWord(std::string_view key, const std::string& value) {
    const std::wstring text = WideFromUtf8(value);
    // The byte count includes the terminating NUL, which REG_SZ data should carry.
    RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), ValueName(key).c_str(), REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

std::optional<std::vector<BYTE>> RegistryStore::ReadBytes(std::string_view key) const {
    const std::wstring name = ValueName(key);
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name.c_str(), RRF_RT_REG_BINARY, nullptr,
                     nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<BYTE> bytes(size);
    if (RegGetValueW(HKEY_CURRENT_USER, key_.c_str(), name.c_str(), RRF_RT_REG_BINARY, nullptr,
                     bytes.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The value may have shrunk between the calls, so only the bytes copied are kept; one that
    // grew fails the second call.
    bytes.resize(size);
    return bytes;
}

void RegistryStore::WriteBytes(std::string_view key, const std::vector<BYTE>& value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key_.c_str(), ValueName(key).c_str(), REG_BINARY,
                    value.data(), static_cast<DWORD>(value.size()));
}

}  // namespace quillon::win32
