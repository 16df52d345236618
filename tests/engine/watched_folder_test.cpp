// A watched folder over real files and the system's folder watch, on a
// clock the test moves: each video offered once, across a restart too, and
// again when a different file takes its name.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "polling.h"
#include "temp_dir.h"
#include "watch/watched_folder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

class Watching {
public:
    Watching(const test::TempDir& videos, const std::string& record) {
        WatchedFolder::Options options;
        options.folder = videos.Path();
        options.rules.extensions = {"avi"};
        options.rules.outputFolder = videos.File("out");
        options.recordFile = record;
        folder_ = std::make_unique<WatchedFolder>(options);
    }
    std::string Start() { return folder_->Start(); }
    // Ticks until the watch has told what happened (something is noted) and
    // then after the settle time: what was offered.
    std::vector<std::string> OfferedAfterSettling() {
        std::vector<std::string> offered;
        // A few ticks a test second apart, then the settle time.
        for (int i = 0; i < 3; ++i) Append(offered, folder_->Poll(now_ += seconds(1)));
        Append(offered, folder_->Poll(now_ += seconds(10)));
        return offered;
    }
    std::vector<std::string> Tick() {
        std::vector<std::string> offered;
        Append(offered, folder_->Poll(now_ += seconds(1)));
        return offered;
    }
    WatchedFolder& Folder() { return *folder_; }

private:
    void Append(std::vector<std::string>& offered, WatchedFolder::Tick tick) {
        EXPECT_TRUE(tick.problems.empty()) << tick.problems.front();
        offered.insert(offered.end(), tick.ready.begin(), tick.ready.end());
    }
    std::unique_ptr<WatchedFolder> folder_;
    WatchedFolder::Clock::time_point now_{};
};

TEST(WatchedFolder, EachVideoOfferedOnceAcrossARestartAndAgainWhenReplaced) {
    const test::TempDir videos;
    const test::TempDir state;
    const std::string record = state.File("seen");
    const std::string early = videos.Write("early.avi", "already there");
    videos.Write("notes.txt", "not a video");
    videos.MakeDir("out");
    videos.Write("out/made.avi", "an output");

    std::string late;
    {
        Watching watching(videos, record);
        ASSERT_EQ(watching.Start(), "");
        EXPECT_EQ(watching.OfferedAfterSettling(), std::vector<std::string>{early});
        ASSERT_TRUE(watching.Folder().Converted(early));
        late = videos.Write("late.avi", "written while watching");
        std::vector<std::string> offered;
        ASSERT_TRUE(test::PollUntil([&] {
            offered = watching.OfferedAfterSettling();
            return !offered.empty();
        }));
        EXPECT_EQ(offered, std::vector<std::string>{late});
        // Offered and not yet converted when the program ends.
    }
    {
        // Started again: what was converted is not offered; what was not, is.
        Watching watching(videos, record);
        ASSERT_EQ(watching.Start(), "");
        EXPECT_EQ(watching.OfferedAfterSettling(), std::vector<std::string>{late});
        ASSERT_TRUE(watching.Folder().Converted(late));
        EXPECT_TRUE(watching.Tick().empty());

        // Another file under a converted one's name is a new video.
        fs::remove(test::PathOf(early));
        videos.Write("early.avi", "another video, longer than the first");
        std::vector<std::string> offered;
        ASSERT_TRUE(test::PollUntil([&] {
            offered = watching.OfferedAfterSettling();
            return !offered.empty();
        }));
        EXPECT_EQ(offered, std::vector<std::string>{early});
    }
    {
        Watching watching(videos, record);
        ASSERT_EQ(watching.Start(), "");
        EXPECT_EQ(watching.OfferedAfterSettling(), std::vector<std::string>{early});
    }
}

// A file the watch tells again unchanged (its folder moved out and back in,
// as a rescan after lost events tells it) is not offered twice while the
// front end has it; another stamp, or the front end's word that it did not
// convert it, makes it new.
TEST(WatchedFolder, AFileToldAgainUnchangedIsOfferedOnceUntilItChangesOrIsNotConverted) {
    const test::TempDir videos;
    const test::TempDir aside;
    const test::TempDir state;
    videos.MakeDir("sub");
    const std::string clip = videos.Write("sub/a.avi", "a video");
    const fs::path inside = test::PathOf(videos.File("sub"));
    const fs::path outside = test::PathOf(aside.File("sub"));
    const auto outAndBack = [&] {
        fs::rename(inside, outside);
        fs::rename(outside, inside);
    };
    Watching watching(videos, state.File("seen"));
    ASSERT_EQ(watching.Start(), "");
    EXPECT_EQ(watching.OfferedAfterSettling(), std::vector<std::string>{clip});

    outAndBack();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(watching.OfferedAfterSettling().empty());

    videos.Write("sub/a.avi", "another video, longer");
    std::vector<std::string> offered;
    ASSERT_TRUE(test::PollUntil([&] {
        offered = watching.OfferedAfterSettling();
        return !offered.empty();
    }));
    EXPECT_EQ(offered, std::vector<std::string>{clip});

    EXPECT_TRUE(watching.Folder().NotConverted(clip));
    EXPECT_FALSE(watching.Folder().Offered(clip));
    EXPECT_FALSE(watching.Folder().NotConverted(clip));
    outAndBack();
    ASSERT_TRUE(test::PollUntil([&] {
        offered = watching.OfferedAfterSettling();
        return !offered.empty();
    }));
    EXPECT_EQ(offered, std::vector<std::string>{clip});
    ASSERT_TRUE(watching.Folder().Converted(clip));
    EXPECT_TRUE(watching.OfferedAfterSettling().empty());
}

// A drop folder whose sources are deleted once converted: the record keeps
// only what is there, and is written again only when it changed.
TEST(WatchedFolder, ConvertedSourcesDeletedAreForgottenFromTheRecord) {
    const test::TempDir videos;
    const test::TempDir state;
    const std::string record = state.File("seen");
    videos.MakeDir("sub");
    const std::string a = videos.Write("a.avi", "one video");
    const std::string b = videos.Write("sub/b.avi", "another");
    const std::string c = videos.Write("sub/c.avi", "a third");
    const std::string d = videos.Write("d.avi", "a fourth");
    const std::string kept = videos.Write("kept.avi", "stays");
    Watching watching(videos, record);
    ASSERT_EQ(watching.Start(), "");
    EXPECT_EQ(watching.OfferedAfterSettling(), (std::vector<std::string>{a, d, kept, b, c}));
    for (const std::string& path : {a, b, c, kept}) ASSERT_TRUE(watching.Folder().Converted(path));
    const auto onDisk = [&] {
        const SeenRecordRead read = LoadSeenRecord(record);
        EXPECT_TRUE(read.ok) << read.error;
        return read.record.Size();
    };
    ASSERT_EQ(onDisk(), 4u);

    fs::remove(test::PathOf(a));
    fs::remove_all(test::PathOf(videos.File("sub")));
    ASSERT_TRUE(test::PollUntil([&] {
        watching.Tick();
        return watching.Folder().Record().Size() == 1;
    }));
    EXPECT_EQ(onDisk(), 1u);
    EXPECT_TRUE(watching.Folder().Record().Converted(kept, *ReadFileStamp(kept)));

    // A source gone that was never recorded changes nothing: the file is
    // not written again (a line of someone else's would be gone).
    const std::string marked = test::ReadFile(record) + "a line of someone else's\n";
    state.Write("seen", marked);
    fs::remove(test::PathOf(d));
    for (int i = 0; i < 3; ++i) watching.Tick();
    EXPECT_EQ(test::ReadFile(record), marked);
}

TEST(WatchedFolder, ARecordThatCannotBeReadStopsTheStartAndIsKept) {
    const test::TempDir videos;
    const test::TempDir state;
    const std::string record = state.Write("seen", "not a record at all\n");
    Watching watching(videos, record);
    const std::string problem = watching.Start();
    EXPECT_NE(problem.find(record), std::string::npos) << problem;
    EXPECT_EQ(test::ReadFile(record), "not a record at all\n");
}

}  // namespace
}  // namespace quillon
