#pragma once

// The engine's settings kept in the Windows registry, under a key of
// HKEY_CURRENT_USER (Software\Quillon for the program): flags and numbers
// as REG_DWORD, words as REG_SZ, each value named by the schema's key. A
// value of another type reads as missing, which the schema takes as its
// default.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "choices/settings.h"

namespace quillon::win32 {

class RegistryStore : public SettingsStore {
public:
    explicit RegistryStore(std::wstring key) : key_(std::move(key)) {}

    std::optional<bool> ReadFlag(std::string_view key) const override;
    std::optional<std::int64_t> ReadNumber(std::string_view key) const override;
    std::optional<std::string> ReadWord(std::string_view key) const override;
    void WriteFlag(std::string_view key, bool value) override;
    void WriteNumber(std::string_view key, std::int64_t value) override;
    void WriteWord(std::string_view key, const std::string& value) override;

    // What only the window keeps (its placement, its columns): REG_BINARY.
    std::optional<std::vector<BYTE>> ReadBytes(std::string_view key) const;
    void WriteBytes(std::string_view key, const std::vector<BYTE>& value);

private:
    std::optional<DWORD> ReadDword(std::string_view key) const;
    void WriteDword(std::string_view key, DWORD value);

    std::wstring key_;
};

}  // namespace quillon::win32
