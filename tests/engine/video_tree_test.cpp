// A folder added with its subfolders: every video of the tree with its
// place below the folder, links followed, a loop of links ended; and the
// place of a path below a folder, in both systems' styles.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "case_name.h"
#include "list/video_tree.h"
#include "paths.h"
#include "temp_dir.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

constexpr bool kLinks = kNativePathStyle == PathStyle::Posix;

struct Listed {
    std::string path;  // below the folder, "/" separated
    std::string place;
    friend bool operator==(const Listed&, const Listed&) = default;
};

std::vector<Listed> Below(const test::TempDir& dir, const std::vector<TreeVideo>& videos) {
    std::vector<Listed> listed;
    for (const TreeVideo& video : videos) {
        std::string below = video.path.substr(dir.Path().size() + 1);
        for (char& c : below) c = c == '\\' ? '/' : c;
        std::string place = video.place;
        for (char& c : place) c = c == '\\' ? '/' : c;
        listed.push_back({below, place});
    }
    return listed;
}

TEST(VideoTree, ListsTheTreeWithEachVideosPlace) {
    test::TempDir dir;
    for (const char* name : {"top.avi", "notes.txt", "a/x.avi", "a/b/y.AVI", "a/b/c/z.avi",
                             "a/b/c/z.wmv", "d/e/f/deep.avi"}) {
        fs::create_directories(test::PathOf(dir.File(name)).parent_path());
        dir.Write(name, "x");
    }
    dir.MakeDir("empty");
    dir.MakeDir("named.avi");  // a folder, not a video
    std::string error;
    const std::vector<TreeVideo> videos = VideoFilesInTree(dir.Path(), {"avi"}, &error);
    EXPECT_EQ(error, "");
    const std::vector<Listed> expected = {
        {"a/b/c/z.avi", "a/b/c"},    {"a/b/y.AVI", "a/b"}, {"a/x.avi", "a"},
        {"d/e/f/deep.avi", "d/e/f"}, {"top.avi", ""},
    };
    EXPECT_EQ(Below(dir, videos), expected);
}

TEST(VideoTree, FollowsLinksAndEndsALoopOfThem) {
    if (!kLinks) GTEST_SKIP() << "mingw's library makes no symbolic links";
    test::TempDir dir;
    dir.MakeDir("tree");
    dir.MakeDir("tree/a");
    dir.Write("tree/a/x.avi", "x");
    dir.MakeDir("elsewhere");
    dir.Write("elsewhere/far.avi", "x");
    // A link up to the top (a loop), a link sideways out of the tree, and a
    // second way to a folder already in it.
    fs::create_directory_symlink(dir.File("tree"), dir.File("tree/a/up"));
    fs::create_directory_symlink(dir.File("elsewhere"), dir.File("tree/out"));
    fs::create_directory_symlink(dir.File("tree/a"), dir.File("tree/z-again"));
    std::string error;
    const std::vector<TreeVideo> videos = VideoFilesInTree(dir.File("tree"), {"avi"}, &error);
    EXPECT_EQ(error, "");
    std::vector<std::string> paths;
    for (const TreeVideo& video : videos) paths.push_back(video.path.substr(dir.Path().size()));
    // Each folder once, by the first way that reached it.
    EXPECT_EQ(paths, (std::vector<std::string>{"/tree/a/x.avi", "/tree/out/far.avi"}));
}

TEST(VideoTree, AFolderThatCannotBeReadSaysWhy) {
    test::TempDir dir;
    std::string error;
    EXPECT_TRUE(VideoFilesInTree(dir.File("missing"), {"avi"}, &error).empty());
    EXPECT_NE(error, "");
}

struct PlaceCase {
    const char* name;
    PathStyle style;
    const char* root;
    const char* path;
    const char* place;
};

class PlaceBelowTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceBelowTest, IsThePathsFolderBelowTheRoot) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PlaceBelow(c.root, c.path, c.style), c.place);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, PlaceBelowTest,
    ::testing::Values(
        PlaceCase{"DirectlyInside", PathStyle::Posix, "/w", "/w/x.avi", ""},
        PlaceCase{"OneDown", PathStyle::Posix, "/w", "/w/a/x.avi", "a"},
        PlaceCase{"Deeper", PathStyle::Posix, "/w", "/w/a/b/x.avi", "a/b"},
        PlaceCase{"RootWithSeparator", PathStyle::Posix, "/w/", "/w/a/x.avi", "a"},
        PlaceCase{"TheFileSystemsRoot", PathStyle::Posix, "/", "/a/x.avi", "a"},
        PlaceCase{"APrefixIsNoParent", PathStyle::Posix, "/w", "/wx/a/x.avi", ""},
        PlaceCase{"NotBelow", PathStyle::Posix, "/w", "/v/a/x.avi", ""},
        PlaceCase{"WindowsOneDown", PathStyle::Windows, "C:\\w", "C:\\w\\a\\x.avi", "a"},
        PlaceCase{"WindowsDrive", PathStyle::Windows, "C:\\", "C:\\a\\b\\x.avi", "a\\b"},
        PlaceCase{"WindowsShare", PathStyle::Windows, "\\\\s\\v", "\\\\s\\v\\a\\x.avi", "a"}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillon
