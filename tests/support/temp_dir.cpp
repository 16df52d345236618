/*
 * Gives a test its own scratch folder and the means to fill it. Paths travel as UTF-8 strings and
 * become filesystem paths only where the library needs them, through PathOf and Utf8Of.
 */
#include "temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace quillon::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / ("quillon-test-" + std::to_string(random()));
        // False means the name is already taken, so another number is tried; other errors throw.
        if (fs::create_directory(candidate)) {
            path_ = Utf8Of(candidate);
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir() {
    // Taking the error here keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(PathOf(path_), error);
}

std::string TempDir::File(const std::string& name) const {
    // An absolute name would replace the folder instead of being joined to it.
    return Utf8Of((PathOf(path_) / PathOf(name)).make_preferred());
}

std::string TempDir::Write(const std::string& name, const std::string& content) const {
    const std::string path = File(name);
    std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

std::string TempDir::MakeDir(const std::string& name) const {
    const std::string path = File(name);
    // Makes missing parents too, and accepts a folder that already exists.
    fs::create_directories(PathOf(path));
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path PathOf(const std::string& utf8) {
    // The char8_t string is what tells the path its text is UTF-8.
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace quillon::test
