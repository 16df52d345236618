/*
 * Checks how an output file name is chosen from a source path, an output folder and a conversion
 * direction. The table tests hand MakeOutputFileName a callback that looks candidates up in a set
 * of taken names, so no disk is touched and Windows paths can be tested on any platform. The last
 * test uses a real temporary folder and NameTaken, in the platform's own path style. Both expect
 * the plain name first, then -1, -2 and so on up to the limit, and an empty string when nothing is
 * free.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "file_system.h"
#include "paths.h"
#include "run/output_name.h"
#include "temp_dir.h"

namespace quillon {
namespace {

// stem + "-N" + extension for N in first..last.
std::vector<std::string> Numbered(const std::string& stem, const std::string& extension, int first,
                                  int last) {
    std::vector<std::string> names;
    // Both ends are included: 1 to 99999 gives 99,999 names, the first ending in -1 and the last
    // in -99999.
    for (int n = first; n <= last; ++n) names.push_back(stem + "-" + std::to_string(n) + extension);
    return names;
}

// Takes the first list by value, so it can be extended and returned without changing the caller's.
// Here it puts the plain name in front of the numbered ones.
std::vector<std::string> Plus(std::vector<std::string> names,
                              const std::vector<std::string>& more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

struct NamingCase {
    const char* name;
    const char* folder;
    const char* source;
    ConvertDirection direction;
    std::vector<std::string> taken;  // files that exist
    // An empty string means that no name is free.
    const char* expected;
};

// gtest finds this overload by argument lookup and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const NamingCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputNameTest : public ::testing::TestWithParam<NamingCase> {};

TEST_P(OutputNameTest, ChoosesTheFirstFreeName) {
    const NamingCase& c = GetParam();
    // A set keeps the fullest case quick. With 100,001 names taken, searching the vector for one
    // candidate after another would need about five billion comparisons.
    const std::set<std::string> taken(c.taken.begin(), c.taken.end());
    int asked = 0;
    // Captures by reference, so that asked still holds the number of lookups after the call
    // returns.
    const auto exists = [&](const std::string& path) {
        ++asked;
        return taken.count(path) > 0;
    };
    EXPECT_EQ(MakeOutputFileName(c.source, c.folder, c.direction, PathStyle::Windows, exists),
              c.expected);
    // Never more than the plain name and the 100,000 numbered ones.
    EXPECT_LE(asked, kMaxOutputNumber + 1);
}

constexpr auto kToWmv = ConvertDirection::AviToWmv;
constexpr auto kToAvi = ConvertDirection::WmvToAvi;

INSTANTIATE_TEST_SUITE_P(
    Windows, OutputNameTest,
    ::testing::Values(
        NamingCase{"Free", R"(D:\out)", R"(C:\v\holiday.avi)", kToWmv, {}, R"(D:\out\holiday.wmv)"},
        NamingCase{"PlainTaken",
                   R"(D:\out)",
                   R"(C:\v\holiday.avi)",
                   kToWmv,
                   {R"(D:\out\holiday.wmv)"},
                   R"(D:\out\holiday-1.wmv)"},
        NamingCase{"OneTaken",
                   R"(D:\out)",
                   R"(C:\v\holiday.avi)",
                   kToWmv,
                   {R"(D:\out\holiday.wmv)", R"(D:\out\holiday-1.wmv)"},
                   R"(D:\out\holiday-2.wmv)"},
        // A numbered name that is free is used even when the plain one is not taken.
        NamingCase{"OnlyNumberedTaken",
                   R"(D:\out)",
                   R"(C:\v\holiday.avi)",
                   kToWmv,
                   {R"(D:\out\holiday-1.wmv)"},
                   R"(D:\out\holiday.wmv)"},
        NamingCase{"DriveRoot", R"(D:\)", R"(C:\v\holiday.avi)", kToWmv, {}, R"(D:\holiday.wmv)"},
        NamingCase{"DriveRootTaken",
                   R"(D:\)",
                   R"(C:\v\holiday.avi)",
                   kToWmv,
                   {R"(D:\holiday.wmv)"},
                   R"(D:\holiday-1.wmv)"},
        NamingCase{"SeveralDots", R"(D:\out)", R"(C:\v\a.b.avi)", kToWmv, {}, R"(D:\out\a.b.wmv)"},
        NamingCase{"SeveralDotsTaken",
                   R"(D:\out)",
                   R"(C:\v\a.b.avi)",
                   kToWmv,
                   {R"(D:\out\a.b.wmv)"},
                   R"(D:\out\a.b-1.wmv)"},
        NamingCase{"NoExtension", R"(D:\out)", R"(C:\v\clip)", kToWmv, {}, R"(D:\out\clip.wmv)"},
        NamingCase{"NoExtensionTaken",
                   R"(D:\out)",
                   R"(C:\v\clip)",
                   kToWmv,
                   {R"(D:\out\clip.wmv)"},
                   R"(D:\out\clip-1.wmv)"},
        NamingCase{
            "DotInFolderOnly", R"(D:\o.ut)", R"(C:\v.d\clip)", kToWmv, {}, R"(D:\o.ut\clip.wmv)"},
        NamingCase{"WmvToAvi", R"(D:\out)", R"(C:\v\talk.wmv)", kToAvi, {}, R"(D:\out\talk.avi)"},
        NamingCase{"SourceIsItsOwnFirstCandidate",
                   R"(C:\v)",
                   R"(C:\v\x.wmv)",
                   kToWmv,
                   {R"(C:\v\x.wmv)"},
                   R"(C:\v\x-1.wmv)"},
        NamingCase{"AllButTheLastTaken", R"(D:\out)", R"(C:\v\holiday.avi)", kToWmv,
                   Plus({R"(D:\out\holiday.wmv)"}, Numbered(R"(D:\out\holiday)", ".wmv", 1, 99999)),
                   R"(D:\out\holiday-100000.wmv)"},
        NamingCase{
            "AllTaken", R"(D:\out)", R"(C:\v\holiday.avi)", kToWmv,
            Plus({R"(D:\out\holiday.wmv)"}, Numbered(R"(D:\out\holiday)", ".wmv", 1, 100000)), ""}),
    test::CaseName());

// On the platform's own disk, in its own path style (run on Windows too).
TEST(OutputNameOnDisk, SourceInTheOutputFolderWithTheTargetExtensionIsNeverItsOwnOutput) {
    test::TempDir dir;
    // The source already has the target extension and lies in the output folder, so the plain
    // candidate x.wmv is the source itself. Accepting it would make the conversion write over its
    // own input.
    const std::string source = dir.Write("x.wmv", "source");
    const std::string separator = kNativePathStyle == PathStyle::Windows ? "\\" : "/";
    // Folders that end in a separator must not double it either.
    EXPECT_EQ(MakeOutputFileName(source, dir.Path(), ConvertDirection::AviToWmv, kNativePathStyle,
                                 NameTaken),
              dir.File("x-1.wmv"));
    // Getting x-1.wmv a second time also shows that choosing a name leaves no file behind under
    // it.
    EXPECT_EQ(MakeOutputFileName(source, dir.Path() + separator, ConvertDirection::AviToWmv,
                                 kNativePathStyle, NameTaken),
              dir.File("x-1.wmv"));
    // Now x.wmv and x-1.wmv both exist, which moves the next answer on to x-2.wmv.
    dir.Write("x-1.wmv", "taken");
    EXPECT_EQ(MakeOutputFileName(source, dir.Path(), ConvertDirection::AviToWmv, kNativePathStyle,
                                 NameTaken),
              dir.File("x-2.wmv"));
}

}  // namespace
}  // namespace quillon
