// Paths of the command line made absolute against the current folder.

#include "absolute_path.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "case_name.h"
#include "process_test_support.h"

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
    {"DotDotKept", "../a.avi", "/home/me", "/home/me/../a.avi"},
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
    {"DotDotKept", "..\\a.avi", "C:\\Users\\me", "C:\\Users\\me\\..\\a.avi"},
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

}  // namespace
}  // namespace quillon::cli
