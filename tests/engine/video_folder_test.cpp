#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "choices/direction.h"
#include "list/video_folder.h"
#include "paths.h"
#include "temp_dir.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// mingw's library cannot make symbolic links: the link rows are POSIX only.
constexpr bool kLinks = kNativePathStyle == PathStyle::Posix;
const std::string kSeparator = kNativePathStyle == PathStyle::Windows ? "\\" : "/";

// One folder with what users keep beside their videos: other types, upper
// case names, a hidden file, a folder named like a video, links, and a video
// one level down that a folder add must not reach.
class VideoFolderFixture {
public:
    VideoFolderFixture() {
        for (const char* name : {"b.avi", "a.mp4", "C.AVI", "d.mpeg", "e.wmv", "F.Wmv", "g.mpg",
                                 "h.avi.txt", "notes.txt", "noextension", ".avi", "z.mpeg"}) {
            dir_.Write(name, "x");
        }
        dir_.MakeDir("folder.avi");
        dir_.MakeDir("sub");
        dir_.Write("sub/inner.avi", "x");
        if (kLinks) {
            fs::create_symlink(dir_.File("b.avi"), dir_.File("link.avi"));
            fs::create_symlink(dir_.File("gone.avi"), dir_.File("dangling.avi"));
        }
    }
    const std::string& Path() const { return dir_.Path(); }

private:
    test::TempDir dir_;
};

struct FolderCase {
    std::string name;
    ConvertDirection direction;
    std::vector<std::string> expected;  // file names, in order
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class VideoFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(VideoFolderTest, ListsTheDirectionsVideosDirectlyInsideSortedByName) {
    const FolderCase& c = GetParam();
    const VideoFolderFixture folder;
    std::vector<std::string> expected;
    for (const std::string& name : c.expected) {
        if (name == "link.avi" && !kLinks) continue;
        expected.push_back(folder.Path() + kSeparator + name);
    }
    EXPECT_EQ(VideoFilesInFolder(folder.Path(), ProfileOf(c.direction).inputExtensions), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, VideoFolderTest,
    ::testing::Values(
        // Byte order puts upper case first; a link counts by its target.
        FolderCase{"AviToWmv",
                   ConvertDirection::AviToWmv,
                   {"C.AVI", "a.mp4", "b.avi", "d.mpeg", "link.avi", "z.mpeg"}},
        FolderCase{"WmvToAvi", ConvertDirection::WmvToAvi, {"F.Wmv", "e.wmv"}}),
    test::CaseName());

TEST(VideoFolder, FolderGivenWithATrailingSeparatorGivesPlainPaths) {
    const test::TempDir dir;
    dir.Write("a.avi", "x");
    EXPECT_EQ(VideoFilesInFolder(dir.Path() + kSeparator, {"avi"}),
              std::vector<std::string>{dir.Path() + kSeparator + "a.avi"});
}

TEST(VideoFolder, MissingOrUnreadableFolderGivesNothing) {
    const test::TempDir dir;
    const std::string file = dir.Write("a.avi", "x");
    EXPECT_TRUE(VideoFilesInFolder(dir.File("missing"), {"avi"}).empty());
    EXPECT_TRUE(VideoFilesInFolder(file, {"avi"}).empty());
    EXPECT_TRUE(VideoFilesInFolder("", {"avi"}).empty());
}

}  // namespace
}  // namespace quillon
