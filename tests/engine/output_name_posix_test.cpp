// Output naming on a real POSIX folder: entries of every kind (symbolic
// links and named pipes among them, which mingw's library cannot make on
// Windows) stand at the candidate's place.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "case_name.h"
#include "file_system.h"
#include "run/output_name.h"
#include "temp_dir.h"

namespace quillon {
namespace {

// What may stand at a candidate's place. Any entry at all keeps the name, and
// so does a name that cannot be looked up.
enum class Blocker {
    None,
    File,
    Directory,
    NamedPipe,
    SymlinkToFile,
    SymlinkToDirectory,
    DanglingSymlink,
};

void MakeBlocker(Blocker kind, const std::string& path, const test::TempDir& dir) {
    namespace fs = std::filesystem;
    switch (kind) {
        case Blocker::None:
            break;
        case Blocker::File:
            std::ofstream(path) << "old";
            break;
        case Blocker::Directory:
            fs::create_directory(path);
            break;
        case Blocker::NamedPipe:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Blocker::SymlinkToFile:
            fs::create_symlink(dir.Write("target.bin", "x"), path);
            break;
        case Blocker::SymlinkToDirectory:
            fs::create_directory_symlink(dir.MakeDir("folder"), path);
            break;
        case Blocker::DanglingSymlink:
            fs::create_symlink(dir.File("missing.bin"), path);
            break;
    }
}

struct RealCase {
    const char* name;
    Blocker firstCandidate;  // what stands at out/holiday.wmv
    const char* expected;    // file name in out/
};

void PrintTo(const RealCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputNameOnDiskTest : public ::testing::TestWithParam<RealCase> {
protected:
    test::TempDir dir_;
};

TEST_P(OutputNameOnDiskTest, AnyEntryBlocksAName) {
    const RealCase& c = GetParam();
    const std::string out = dir_.MakeDir("out");
    MakeBlocker(c.firstCandidate, out + "/holiday.wmv", dir_);
    EXPECT_EQ(MakeOutputFileName(dir_.File("src/holiday.avi"), out, ConvertDirection::AviToWmv,
                                 PathStyle::Posix, NameTaken),
              out + "/" + c.expected);
}

// Renaming a finished output never replaces what stands at the name: the
// file keeps its temporary name, and the caller tries the next one.
TEST_P(OutputNameOnDiskTest, RenameNeverReplacesAnEntry) {
    const RealCase& c = GetParam();
    const std::string out = dir_.MakeDir("out");
    const std::string target = out + "/holiday.wmv";
    MakeBlocker(c.firstCandidate, target, dir_);
    const std::string temporary = dir_.Write("out/.quillon-test.part.wmv", "video");
    const bool free = c.firstCandidate == Blocker::None;
    EXPECT_EQ(RenameNoReplace(temporary, target).result,
              free ? NewNameResult::Done : NewNameResult::Taken);
    EXPECT_EQ(std::filesystem::exists(temporary), !free);
    if (free) {
        EXPECT_EQ(test::ReadFile(target), "video");
    }
    EXPECT_EQ(CreateNewFile(target).result, NewNameResult::Taken) << "now taken either way";
}

INSTANTIATE_TEST_SUITE_P(
    Posix, OutputNameOnDiskTest,
    ::testing::Values(RealCase{"Nothing", Blocker::None, "holiday.wmv"},
                      RealCase{"File", Blocker::File, "holiday-1.wmv"},
                      RealCase{"Directory", Blocker::Directory, "holiday-1.wmv"},
                      RealCase{"NamedPipe", Blocker::NamedPipe, "holiday-1.wmv"},
                      RealCase{"SymlinkToFile", Blocker::SymlinkToFile, "holiday-1.wmv"},
                      RealCase{"SymlinkToDirectory", Blocker::SymlinkToDirectory, "holiday-1.wmv"},
                      RealCase{"DanglingSymlink", Blocker::DanglingSymlink, "holiday-1.wmv"}),
    test::CaseName());

// A name that cannot be looked up is not known to be free: with a file name
// too long for the system, no candidate is, and the job gets no name.
TEST(OutputNameOnDisk, NameTooLongIsNeverFree) {
    test::TempDir dir;
    const std::string out = dir.MakeDir("out");
    const std::string longName(300, 'v');
    EXPECT_TRUE(NameTaken(out + "/" + longName + ".wmv"));
    EXPECT_FALSE(NameTaken(out + "/short.wmv"));
    EXPECT_EQ(MakeOutputFileName(dir.File("src/" + longName + ".avi"), out,
                                 ConvertDirection::AviToWmv, PathStyle::Posix, NameTaken),
              "");
}

TEST(OutputNameOnDisk, FolderThatCannotBeSearchedHasNoFreeName) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may search any folder";
    test::TempDir dir;
    const std::string out = dir.MakeDir("out");
    std::filesystem::permissions(out, std::filesystem::perms::owner_read);
    EXPECT_TRUE(NameTaken(out + "/holiday.wmv"));
    std::filesystem::permissions(out, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace quillon
