/*
 * Runs the engine's POSIX file functions against real entries in temporary folders: the search
 * along a path, the questions about one entry, the state folder, the durable replacement of a file
 * and the bounded read. The two table-driven suites build a fresh set of entries for each case,
 * ask, and compare with the row's expected values. The other tests go through their steps in
 * order, with later checks relying on what earlier steps left on disk. The search suite changes
 * the working folder and the state folder test changes HOME; both belong to the whole process, so
 * neither may run beside other tests on another thread.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "case_name.h"
#include "file_system.h"
#include "state_home.h"
#include "temp_dir.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// Folders, each holding an "ffmpeg" of a different kind, and a working folder
// with an executable "ffmpeg" of its own, which no search may find.
class SearchPathFixture {
public:
    // The change of working folder comes last: work must exist by then, and the old folder must
    // already be saved. From then on "." means work and "sub" means work/sub.
    SearchPathFixture() {
        // Nobody may execute this one, so it is a regular file of the right name that the search
        // has to pass over.
        MakeEncoder("plain", fs::perms::owner_read | fs::perms::owner_write);
        // A directory named ffmpeg. Execute bits on a directory mean that it may be searched, so a
        // test of those bits alone would take it for a program.
        dir_.MakeDir("folder/ffmpeg");
        for (const char* name : {"first", "second"}) MakeEncoder(name, kExecutable);
        MakeEncoder("work", kExecutable);
        MakeEncoder("work/sub", kExecutable);
        saved_ = fs::current_path();
        fs::current_path(dir_.File("work"));
    }
    // The destructor's body runs before its members are destroyed, so the process has left the
    // temporary folder by the time dir_ goes.
    ~SearchPathFixture() { fs::current_path(saved_); }
    // A copy would set the working folder back a second time, at a moment of its own.
    SearchPathFixture(const SearchPathFixture&) = delete;
    SearchPathFixture& operator=(const SearchPathFixture&) = delete;

    // The folder of that name, "" and relative names as they stand.
    std::string Folder(const std::string& name) const {
        // These go into the path as they are spelled, because the spelling is what the case tests;
        // other names are placed under the temporary folder.
        if (name.empty() || name == "." || name == "sub") return name;
        return dir_.File(name);
    }

private:
    static constexpr fs::perms kExecutable =
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;

    // The mode is set after the write and replaces the old one whole, so the umask has no say in
    // it.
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
    // Separators stand between entries, with none after the last: {"first", ""} ends in ":", and
    // {"", ".", "sub", "second"} begins with ":.:sub:".
    for (std::size_t i = 0; i < c.folders.size(); ++i) {
        if (i > 0) searchPath += ':';
        searchPath += fixture.Folder(c.folders[i]);
    }
    // A null found asks for an empty string, which is how the search reports that it found
    // nothing.
    const std::string expected = c.found ? fixture.Folder(c.found) + "/ffmpeg" : "";
    EXPECT_EQ(FindOnSearchPath("ffmpeg", searchPath), expected) << searchPath;
}

// POSIX lets an empty entry in a search path mean the working folder. These cases require that it
// is skipped, like "." and "sub", although an executable ffmpeg waits in each of those places.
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
    // Doubles as the file name looked up in the test's folder, so it must match an entry made
    // there; Missing is the one that is not made.
    const char* name;
    bool fileExists;
    bool directoryExists;
    // No value when the name leads to nothing; a directory counts as 0, which is not the same.
    std::optional<std::uint64_t> entrySize;
    // The ok of RemoveFile, which does not prove that something was deleted: it is true for
    // Missing as well.
    bool removed;
};

void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.name;
}

class EntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTest, AnswersByKindOfEntry) {
    const EntryCase& c = GetParam();
    test::TempDir dir;
    // Five bytes, the size expected of File and of LinkToFile too, since a link is measured by its
    // target.
    dir.Write("File", "12345");
    dir.MakeDir("Folder");
    fs::create_symlink(dir.File("File"), dir.File("LinkToFile"));
    fs::create_symlink(dir.File("Folder"), dir.File("LinkToFolder"));
    // A symbolic link can be made before its target exists, and this target never does.
    fs::create_symlink(dir.File("Missing"), dir.File("Dangling"));
    const std::string path = dir.File(c.name);
    EXPECT_EQ(FileExists(path), c.fileExists);
    EXPECT_EQ(DirectoryExists(path), c.directoryExists);
    EXPECT_EQ(EntrySize(path), c.entrySize);
    // Comes after the three questions, as it takes away the entry they ask about. A link is
    // removed itself, not its target, so LinkToFolder succeeds where Folder is refused.
    EXPECT_EQ(RemoveFile(path).ok, c.removed);
    // symlink_status does not follow links, so a dangling link left behind would count as present.
    // Only Folder gives true here (true and not false); for LinkToFolder it is true and not true,
    // so the link must be gone.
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

// The state folder: $XDG_STATE_HOME/Quillon when that is absolute, else
// ~/.local/state/Quillon; what is missing on the way is made, private to
// the user, and what exists keeps its mode.
TEST(UserStateFolder, FollowsXdgStateHomeAndMakesWhatIsMissingPrivate) {
    test::TempDir dir;
    // Stands before the first call, with a mode other than 0700, so the check after the loop can
    // tell a kept mode from a changed one.
    const std::string home = dir.MakeDir("home");
    ::chmod(home.c_str(), 0755);
    // Copied into a string before setenv runs, because setenv may invalidate the pointer getenv
    // returned.
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);
    const struct {
        std::optional<std::string> xdg;
        std::string expected;
    } cases[] = {
        {dir.File("state/deep"), dir.File("state/deep/Quillon")},
        {dir.File("state/deep/"), dir.File("state/deep/Quillon")},
        // Relative or empty: ignored, as XDG says.
        {std::string("relative/state"), home + "/.local/state/Quillon"},
        {std::string(), home + "/.local/state/Quillon"},
    };
    // Each round asks twice, first to look and then to make, and needs a disk without the expected
    // folder. Two cases share each expected path, so the clean-up at the end of a round is what
    // lets the next one start.
    for (const auto& c : cases) {
        const test::StateHome state(c.xdg ? *c.xdg : std::string());
        const StateFolder looked = UserStateFolder(false);
        EXPECT_EQ(looked.path, c.expected);
        EXPECT_FALSE(fs::exists(c.expected)) << "only looked: nothing is made";
        const StateFolder made = UserStateFolder(true);
        // A mismatch must end the test: the loop below climbs until it meets the temporary folder
        // or home, and from an unrelated path it could reach "/", whose parent is "/" again.
        ASSERT_EQ(made.path, c.expected) << made.error;
        ASSERT_TRUE(fs::is_directory(made.path));
        // Visits the folders the call had to make: Quillon, deep and state in the XDG cases,
        // Quillon, state and .local under home.
        for (std::string folder = made.path; folder != dir.Path() && folder != home;
             folder = fs::path(folder).parent_path().string()) {
            struct stat entry {};
            ASSERT_EQ(::stat(folder.c_str(), &entry), 0) << folder;
            EXPECT_EQ(entry.st_mode & 0777, 0700u) << folder;
        }
        // Both trees are removed whichever one the case made; remove_all on a missing path is no
        // error.
        fs::remove_all(dir.File("state"));
        fs::remove_all(home + "/.local");
    }
    struct stat entry {};
    ASSERT_EQ(::stat(home.c_str(), &entry), 0);
    EXPECT_EQ(entry.st_mode & 0777, 0755u) << "a folder that was there keeps its mode";
    // A file where the folder would be: no folder, and why.
    const test::StateHome blocked(dir.Write("blocked", "a file"));
    const StateFolder refused = UserStateFolder(true);
    EXPECT_TRUE(refused.path.empty());
    EXPECT_NE(refused.error.find("blocked/Quillon"), std::string::npos) << refused.error;
    ::setenv("HOME", savedHome.c_str(), 1);
}

// A replaced file is the new one whole, and nothing else is left beside
// it; one that cannot be written leaves the old one as it was.
TEST(ReplaceFileDurably, LeavesTheNewFileWholeAndNothingBeside) {
    test::TempDir dir;
    const std::string path = dir.Write("kept-list", "old");
    // The length is given because a bare literal would end at its first NUL: 3 + 1 + 10 + 1 = 15.
    // With the long tail the file has 200015 bytes, so a write that stops early shows.
    const std::string content = std::string("new\0with a NUL\n", 15) + std::string(200000, 'x');
    const FileOutcome replaced = ReplaceFileDurably(path, content);
    ASSERT_TRUE(replaced) << replaced.error;
    EXPECT_EQ(test::ReadFile(path), content);
    // Exactly one entry means that kept-list is there and no temporary file stayed beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    struct stat entry {};
    ASSERT_EQ(::stat(path.c_str(), &entry), 0);
    // 0077 picks the bits of group and others; the owner's own are not checked here.
    EXPECT_EQ(entry.st_mode & 0077, 0u) << "the user's list is the user's alone";

    const FileOutcome refused = ReplaceFileDurably(dir.File("no-folder/kept-list"), "x");
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("No such file or directory"), std::string::npos) << refused.error;
    EXPECT_EQ(test::ReadFile(path), content);
}

TEST(ReadWholeFile, ReadsEveryByteOrSaysWhyNot) {
    test::TempDir dir;
    // 3 + 100000 = 100003 bytes: below the first limit of 1 << 20 (1048576) and above the second
    // of 1000, so one file serves both reads.
    const std::string content = std::string("a\0b", 3) + std::string(100000, 'y');
    const std::string path = dir.Write("file", content);
    const FileText read = ReadWholeFile(path, 1 << 20);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.text, content);

    const FileText tooLarge = ReadWholeFile(path, 1000);
    EXPECT_FALSE(tooLarge.ok);
    EXPECT_NE(tooLarge.error.find("larger than 1000 bytes"), std::string::npos);
    const FileText missing = ReadWholeFile(dir.File("none"), 1000);
    EXPECT_FALSE(missing.ok);
    // Set apart from ok, so a caller can tell a file that is not there from one that cannot be
    // read; for the folder below it stays false.
    EXPECT_TRUE(missing.notFound);
    const FileText folder = ReadWholeFile(dir.MakeDir("folder"), 1000);
    EXPECT_FALSE(folder.ok);
    EXPECT_FALSE(folder.notFound);
    EXPECT_EQ(folder.error, "not a regular file");
}

}  // namespace
}  // namespace quillon
