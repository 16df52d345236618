// Paths of the command line made absolute against the current folder.

#include "absolute_path.h"

#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "process_test_support.h"
#include "temp_dir.h"

namespace quillon::cli {
namespace {

struct PathCase {
    std::string name;
    std::string path;
    std::string current;
    std::string expected;
};

void PrintTo(const PathCase& row, std::ostream* out) {
    *out << row.name;
}

const PathCase kPosixCases[] = {
    {"Relative", "a.avi", "/home/me", "/home/me/a.avi"},
    {"RelativeInFolder", "videos/a.avi", "/home/me", "/home/me/videos/a.avi"},
    {"DotDropped", "./a.avi", "/home/me", "/home/me/a.avi"},
    {"DotsInsideDropped", "videos/./x/./a.avi", "/home/me", "/home/me/videos/x/a.avi"},
    {"DoubleSlashes", "videos//a.avi", "/home/me", "/home/me/videos/a.avi"},
    {"DotDotOfAFolderNotThereKept", "../a.avi", "/home/me", "/home/me/../a.avi"},
    {"Absolute", "/srv/a.avi", "/home/me", "/srv/a.avi"},
    {"AbsoluteWithDot", "/srv/./a.avi", "/home/me", "/srv/a.avi"},
    {"TrailingSlashDropped", "videos/", "/home/me", "/home/me/videos"},
    {"Dot", ".", "/home/me", "/home/me"},
    {"RootCurrent", "a.avi", "/", "/a.avi"},
    {"Spaces", "my clip .avi", "/home/me", "/home/me/my clip .avi"},
    {"Utf8", "caf\xC3\xA9.avi", "/home/\xC3\xA9t\xC3\xA9",
     "/home/\xC3\xA9t\xC3\xA9/caf\xC3\xA9.avi"},
    {"Backslash", "a\\b.avi", "/home/me", "/home/me/a\\b.avi"},
};

const PathCase kWindowsCases[] = {
    {"Relative", "a.avi", "C:\\Users\\me", "C:\\Users\\me\\a.avi"},
    {"ForwardSlashes", "videos/a.avi", "C:\\Users\\me", "C:\\Users\\me\\videos\\a.avi"},
    {"DotDropped", ".\\a.avi", "C:\\Users\\me", "C:\\Users\\me\\a.avi"},
    // Windows itself takes ".." off the text before it looks at the disk.
    {"DotDotTakenOffAsWindowsDoes", "..\\a.avi", "C:\\Users\\me", "C:\\Users\\a.avi"},
    {"Absolute", "D:\\v\\a.avi", "C:\\Users\\me", "D:\\v\\a.avi"},
    {"RootOfTheCurrentDrive", "\\v\\a.avi", "C:\\Users\\me", "C:\\v\\a.avi"},
    {"SameDriveRelative", "C:a.avi", "C:\\Users\\me", "C:\\Users\\me\\a.avi"},
    {"Share", "\\\\server\\share\\a.avi", "C:\\Users\\me", "\\\\server\\share\\a.avi"},
    {"ShareWithForwardSlashes", "//server/share/a.avi", "C:\\Users\\me",
     "\\\\server\\share\\a.avi"},
    {"DriveRoot", "a.avi", "C:\\", "C:\\a.avi"},
};

class AbsolutePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(AbsolutePathTest, JoinsToTheCurrentFolder) {
    const PathCase& row = GetParam();
    EXPECT_EQ(AbsolutePath(row.path, row.current), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AbsolutePathTest,
    ::testing::ValuesIn(test::kOnWindows ? std::begin(kWindowsCases) : std::begin(kPosixCases),
                        test::kOnWindows ? std::end(kWindowsCases) : std::end(kPosixCases)),
    test::CaseName());

// ".." is taken as the system takes it, so a source is named once, without
// it, in every line and log: clips/../vids/a.avi is vids/a.avi, and behind a
// link the parent is the target's.
TEST(AbsolutePathOnDisk, ParentStepsResolvedAsTheSystemDoes) {
    const test::TempDir dir;
    dir.MakeDir("clips");
    dir.MakeDir("vids");
    dir.MakeDir("real");
    dir.MakeDir("real/inner");
    const std::string root = test::Utf8Of(std::filesystem::canonical(test::PathOf(dir.Path())));
    const auto under = [&root](const std::string& name) {
        return test::Utf8Of(test::PathOf(root) / test::PathOf(name).make_preferred());
    };
    struct Row {
        const char* path;
        std::string expected;
    };
    const Row rows[] = {
        {"clips/../vids/a.avi", under("vids/a.avi")},
        {"vids/..", root},
        {"clips/../vids/../clips/b.avi", under("clips/b.avi")},
        // The folder is not there: on POSIX the system's refusal will name
        // it as given; Windows takes ".." off the text before it looks.
        {"missing/../a.avi", test::kOnWindows ? under("a.avi") : dir.File("missing/../a.avi")},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AbsolutePath(row.path, dir.Path()), row.expected) << row.path;
    }
    if (!test::kOnWindows) {
        std::filesystem::create_directory_symlink(test::PathOf(dir.File("real/inner")),
                                                  test::PathOf(dir.File("link")));
        EXPECT_EQ(AbsolutePath("link/../x.avi", dir.Path()), under("real/x.avi"));
    }
}

}  // namespace
}  // namespace quillon::cli
