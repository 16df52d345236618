// Output naming on a real POSIX folder: symbolic links of every kind stand
// at the candidate's place (mingw's library cannot make them on Windows).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "case_name.h"
#include "file_system.h"
#include "output_name.h"
#include "temp_dir.h"

namespace quillon {
namespace {

// The same rules on a real folder, with the real existence test.
enum class Blocker {
    None,
    File,
    Directory,
    SymlinkToFile,
    SymlinkToDirectory,
    DanglingSymlink,
};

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

TEST_P(OutputNameOnDiskTest, OnlyFilesBlockAName) {
    namespace fs = std::filesystem;
    const RealCase& c = GetParam();
    const std::string out = dir_.MakeDir("out");
    const std::string candidate = out + "/holiday.wmv";
    const std::string elsewhere = dir_.Write("target.bin", "x");
    const std::string folder = dir_.MakeDir("folder");
    switch (c.firstCandidate) {
        case Blocker::None:
            break;
        case Blocker::File:
            dir_.Write("out/holiday.wmv", "old");
            break;
        case Blocker::Directory:
            dir_.MakeDir("out/holiday.wmv");
            break;
        case Blocker::SymlinkToFile:
            fs::create_symlink(elsewhere, candidate);
            break;
        case Blocker::SymlinkToDirectory:
            fs::create_directory_symlink(folder, candidate);
            break;
        case Blocker::DanglingSymlink:
            fs::create_symlink(dir_.File("missing.bin"), candidate);
            break;
    }
    EXPECT_EQ(MakeOutputFileName(dir_.File("src/holiday.avi"), out, ConvertDirection::AviToWmv,
                                 PathStyle::Posix, FileExists),
              out + "/" + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Posix, OutputNameOnDiskTest,
    ::testing::Values(RealCase{"Nothing", Blocker::None, "holiday.wmv"},
                      RealCase{"File", Blocker::File, "holiday-1.wmv"},
                      RealCase{"Directory", Blocker::Directory, "holiday.wmv"},
                      RealCase{"SymlinkToFile", Blocker::SymlinkToFile, "holiday-1.wmv"},
                      RealCase{"SymlinkToDirectory", Blocker::SymlinkToDirectory, "holiday.wmv"},
                      RealCase{"DanglingSymlink", Blocker::DanglingSymlink, "holiday.wmv"}),
    test::CaseName());

}  // namespace
}  // namespace quillon
