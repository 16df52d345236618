#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "case_name.h"
#include "file_system.h"
#include "temp_dir.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// Folders, each holding an "ffmpeg" of a different kind, and a working folder
// with an executable "ffmpeg" of its own, which no search may find.
class SearchPathFixture {
public:
    SearchPathFixture() {
        MakeEncoder("plain", fs::perms::owner_read | fs::perms::owner_write);
        dir_.MakeDir("folder/ffmpeg");
        for (const char* name : {"first", "second"}) MakeEncoder(name, kExecutable);
        MakeEncoder("work", kExecutable);
        MakeEncoder("work/sub", kExecutable);
        saved_ = fs::current_path();
        fs::current_path(dir_.File("work"));
    }
    ~SearchPathFixture() { fs::current_path(saved_); }
    SearchPathFixture(const SearchPathFixture&) = delete;
    SearchPathFixture& operator=(const SearchPathFixture&) = delete;

    // The folder of that name, "" and relative names as they stand.
    std::string Folder(const std::string& name) const {
        if (name.empty() || name == "." || name == "sub") return name;
        return dir_.File(name);
    }

private:
    static constexpr fs::perms kExecutable =
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;

    void MakeEncoder(const std::string& folder, fs::perms perms) {
        dir_.MakeDir(folder);
        const std::string path = dir_.Write(folder + "/ffmpeg", "#!/bin/sh\n");
        fs::permissions(path, perms);
    }

    test::TempDir dir_;
    fs::path saved_;
};

struct SearchCase {
    const char* name;
    std::vector<std::string> folders;  // joined with ":" into the search path
    const char* found;                 // folder whose ffmpeg is found, or nullptr
};

void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << c.name;
}

class FindOnSearchPathTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(FindOnSearchPathTest, FindsTheFirstExecutableInAnAbsoluteFolder) {
    const SearchCase& c = GetParam();
    SearchPathFixture fixture;
    std::string searchPath;
    for (std::size_t i = 0; i < c.folders.size(); ++i) {
        if (i > 0) searchPath += ':';
        searchPath += fixture.Folder(c.folders[i]);
    }
    const std::string expected = c.found ? fixture.Folder(c.found) + "/ffmpeg" : "";
    EXPECT_EQ(FindOnSearchPath("ffmpeg", searchPath), expected) << searchPath;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FindOnSearchPathTest,
    ::testing::Values(SearchCase{"FirstInOrder", {"first", "second"}, "first"},
                      SearchCase{"OrderIsKept", {"second", "first"}, "second"},
                      SearchCase{"SkipsNonExecutable", {"plain", "second"}, "second"},
                      SearchCase{"SkipsDirectory", {"folder", "second"}, "second"},
                      SearchCase{"SkipsEmptyAndRelative", {"", ".", "sub", "second"}, "second"},
                      SearchCase{"TrailingSeparator", {"first", ""}, "first"},
                      SearchCase{"OnlyRelative", {".", "sub", ""}, nullptr},
                      SearchCase{"NothingUsable", {"plain", "folder"}, nullptr},
                      SearchCase{"EmptyPath", {}, nullptr}),
    test::CaseName());

// What the engine asks about an entry: a file, a directory, its size, and
// whether it may delete it (a directory never: an output name can be one).
struct EntryCase {
    const char* name;
    bool fileExists;
    bool directoryExists;
    std::optional<std::uint64_t> entrySize;
    bool removed;
};

void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.name;
}

class EntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTest, AnswersByKindOfEntry) {
    const EntryCase& c = GetParam();
    test::TempDir dir;
    dir.Write("File", "12345");
    dir.MakeDir("Folder");
    fs::create_symlink(dir.File("File"), dir.File("LinkToFile"));
    fs::create_symlink(dir.File("Folder"), dir.File("LinkToFolder"));
    fs::create_symlink(dir.File("Missing"), dir.File("Dangling"));
    const std::string path = dir.File(c.name);
    EXPECT_EQ(FileExists(path), c.fileExists);
    EXPECT_EQ(DirectoryExists(path), c.directoryExists);
    EXPECT_EQ(EntrySize(path), c.entrySize);
    EXPECT_EQ(RemoveFile(path).ok, c.removed);
    EXPECT_EQ(fs::exists(fs::symlink_status(path)), c.directoryExists && !c.removed);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryTest,
                         ::testing::Values(EntryCase{"File", true, false, 5, true},
                                           EntryCase{"Folder", false, true, 0, false},
                                           EntryCase{"LinkToFile", true, false, 5, true},
                                           EntryCase{"LinkToFolder", false, true, 0, true},
                                           EntryCase{"Dangling", false, false, std::nullopt, true},
                                           // Nothing to delete is no failure.
                                           EntryCase{"Missing", false, false, std::nullopt, true}),
                         test::CaseName());

}  // namespace
}  // namespace quillon
