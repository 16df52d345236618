#pragma once

#include <cstdint>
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

    const std::string& Path() const { return path_; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;
    // Writes a file of the given content; returns its path.
    std::string Write(const std::string& name, const std::string& content) const;
    // Makes a sub-folder; returns its path.
    std::string MakeDir(const std::string& name) const;

private:
    std::string path_;
};

std::string ReadFile(const std::string& path);

}  // namespace quillon::test
