#include <gtest/gtest.h>

#include <string>

#include "paths.h"

namespace quillon {
namespace {

constexpr PathStyle W = PathStyle::Windows;
constexpr PathStyle P = PathStyle::Posix;

// One path in, one text out, for a given style.
struct PathCase {
    PathStyle style;
    const char* path;
    const char* expected;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << (c.style == W ? "Windows " : "Posix ") << '"' << c.path << '"';
}

class FileNamePartTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(FileNamePartTest, IsWhatFollowsTheLastDelimiter) {
    EXPECT_EQ(FileNamePart(GetParam().path, GetParam().style), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileNamePartTest,
    ::testing::Values(PathCase{W, R"(C:\Videos\a.avi)", "a.avi"},
                      PathCase{W, R"(C:a.avi)", "a.avi"},
                      PathCase{W, R"(\\server\share\a b.avi)", "a b.avi"},
                      PathCase{W, R"(C:\Videos\)", ""}, PathCase{W, "a.avi", "a.avi"},
                      PathCase{W, "/v/a.avi", "/v/a.avi"},  // "/" is no delimiter there
                      PathCase{P, "/v/a.avi", "a.avi"}, PathCase{P, "/a.avi", "a.avi"},
                      PathCase{P, R"(/v/C:\x.avi)", R"(C:\x.avi)"},  // nor ":" and "\" here
                      PathCase{P, "/v/", ""}, PathCase{P, "a.avi", "a.avi"}));

class IsAbsolutePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(IsAbsolutePathTest, NamesAPlaceFromARoot) {
    EXPECT_EQ(IsAbsolutePath(GetParam().path, GetParam().style) ? "yes" : "no",
              std::string(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Paths, IsAbsolutePathTest,
                         ::testing::Values(PathCase{W, R"(C:\Program Files\)", "yes"},
                                           PathCase{W, R"(\\server\share\)", "yes"},
                                           PathCase{W, R"(C:bin\)", "no"},
                                           PathCase{W, R"(in\)", "no"}, PathCase{W, "", "no"},
                                           PathCase{P, "/usr/bin/", "yes"},
                                           PathCase{P, "bin/", "no"}, PathCase{P, "", "no"},
                                           PathCase{P, R"(C:in\)", "no"}));

class FolderPartTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(FolderPartTest, DropsTheLastSeparatorUnlessItIsTheRoots) {
    EXPECT_EQ(FolderPart(GetParam().path, GetParam().style), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FolderPartTest,
    ::testing::Values(PathCase{W, R"(C:\Videos\a.avi)", R"(C:\Videos)"},
                      PathCase{W, R"(C:\a.avi)", R"(C:\)"},
                      PathCase{W, R"(\\server\share\a.avi)", R"(\\server\share)"},
                      PathCase{W, R"(\a.avi)", R"(\)"}, PathCase{W, R"(C:a.avi)", "C:"},
                      PathCase{W, R"(C:\Videos\Sub\a.avi)", R"(C:\Videos\Sub)"},
                      PathCase{W, "a.avi", ""}, PathCase{P, "/a.avi", "/"},
                      PathCase{P, "/v/a.avi", "/v"}, PathCase{P, "/v/w/a.avi", "/v/w"},
                      PathCase{P, "//a.avi", "//"}, PathCase{P, "a.avi", ""},
                      PathCase{P, R"(C:\a.avi)", ""}));

class DirectoryWithSeparatorTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(DirectoryWithSeparatorTest, KeepsTheLastDelimiter) {
    EXPECT_EQ(DirectoryWithSeparator(GetParam().path, GetParam().style), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DirectoryWithSeparatorTest,
    ::testing::Values(PathCase{W, R"(C:\Program Files\Q\q.exe)", R"(C:\Program Files\Q\)"},
                      PathCase{W, R"(C:q.exe)", "C:"}, PathCase{W, "q.exe", ""},
                      PathCase{P, "/usr/bin/quillon", "/usr/bin/"}, PathCase{P, "/quillon", "/"},
                      PathCase{P, "quillon", ""}));

struct ExtensionCase {
    PathStyle style;
    const char* name;
    const char* extension;
    const char* expected;
};

void PrintTo(const ExtensionCase& c, std::ostream* out) {
    *out << (c.style == W ? "Windows " : "Posix ") << '"' << c.name << "\" + " << c.extension;
}

class ChangeFileExtTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ChangeFileExtTest, ReplacesOnlyTheLastExtensionOfTheFileName) {
    const ExtensionCase& c = GetParam();
    EXPECT_EQ(ChangeFileExt(c.name, c.extension, c.style), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ChangeFileExtTest,
    ::testing::Values(ExtensionCase{W, R"(D:\out\holiday.avi)", ".wmv", R"(D:\out\holiday.wmv)"},
                      ExtensionCase{W, R"(D:\out\clip)", ".wmv", R"(D:\out\clip.wmv)"},
                      ExtensionCase{W, R"(D:\out\a.b.avi)", ".wmv", R"(D:\out\a.b.wmv)"},
                      ExtensionCase{W, R"(D:\out\a.b.avi)", "-1.wmv", R"(D:\out\a.b-1.wmv)"},
                      ExtensionCase{W, R"(D:\v.d\clip)", ".wmv", R"(D:\v.d\clip.wmv)"},
                      ExtensionCase{W, R"(D:.d:clip)", ".avi", R"(D:.d:clip.avi)"},
                      ExtensionCase{W, R"(D:\out\clip.)", ".wmv", R"(D:\out\clip.wmv)"},
                      ExtensionCase{W, R"(D:\out\.hidden)", ".wmv", R"(D:\out\.wmv)"},
                      ExtensionCase{P, "/out/holiday.avi", ".wmv", "/out/holiday.wmv"},
                      ExtensionCase{P, "/out/clip", ".wmv", "/out/clip.wmv"},
                      ExtensionCase{P, "/out/a.b.avi", ".wmv", "/out/a.b.wmv"},
                      ExtensionCase{P, "/v.d/clip", ".wmv", "/v.d/clip.wmv"},
                      // In POSIX style "\" is part of the name, so the dot before it counts.
                      ExtensionCase{P, R"(/out/a.b\clip)", ".wmv", "/out/a.wmv"}));

struct JoinCase {
    PathStyle style;
    const char* folder;
    const char* name;
    const char* expected;
};

void PrintTo(const JoinCase& c, std::ostream* out) {
    *out << (c.style == W ? "Windows " : "Posix ") << '"' << c.folder << "\" + \"" << c.name << '"';
}

class JoinPathTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinPathTest, PutsOneSeparatorBetween) {
    const JoinCase& c = GetParam();
    EXPECT_EQ(JoinPath(c.folder, c.name, c.style), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, JoinPathTest,
                         ::testing::Values(JoinCase{W, R"(D:\out)", "a.avi", R"(D:\out\a.avi)"},
                                           JoinCase{W, R"(D:\)", "a.avi", R"(D:\a.avi)"},
                                           JoinCase{W, R"(D:\out\)", "a.avi", R"(D:\out\a.avi)"},
                                           JoinCase{W, "D:", "a.avi", R"(D:\a.avi)"},
                                           JoinCase{W, R"(\\server\share)", "a.avi",
                                                    R"(\\server\share\a.avi)"},
                                           JoinCase{P, "/out", "a.avi", "/out/a.avi"},
                                           JoinCase{P, "/", "a.avi", "/a.avi"},
                                           JoinCase{P, "/out/", "a.avi", "/out/a.avi"}));

}  // namespace
}  // namespace quillon
