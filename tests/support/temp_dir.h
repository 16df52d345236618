#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace quillon::test {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // UTF-8, in the platform's separators.
    const std::string& Path() const { return path_; }
    // Path() + separator + name ("/" in name becomes the platform's separator).
    std::string File(const std::string& name) const;
    // Writes a file of the given content; returns its path.
    std::string Write(const std::string& name, const std::string& content) const;
    // Makes a sub-folder; returns its path.
    std::string MakeDir(const std::string& name) const;

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);

// A UTF-8 path as the platform's own (wide on Windows, where a narrow string
// would be read in the ANSI code page), and back.
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

}  // namespace quillon::test
