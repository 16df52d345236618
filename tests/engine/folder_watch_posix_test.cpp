// The folder watch with inotify, on real files the tests make in a folder of
// their own; and a watched file's way to "ready" through the settle table,
// on a clock the test moves.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "file_system.h"
#include "folder_watch.h"
#include "polling.h"
#include "temp_dir.h"
#include "watch/file_stamp.h"
#include "watch/settle.h"
#include "watch/watched_folder.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using Kind = FolderEventKind;

// Everything a watch told, gathered over as many polls as it takes.
class Gathered {
public:
    explicit Gathered(FolderWatch& watch) : watch_(watch) {}

    void Poll() {
        FolderChanges changes = watch_.Poll();
        for (FolderEvent& event : changes.events) events_.push_back(std::move(event));
        for (std::string& problem : changes.problems) problems_.push_back(std::move(problem));
    }
    // Polls until kind has been told of path (false when it never is).
    bool WaitFor(Kind kind, const std::string& path) {
        return test::PollUntil([&] {
            Poll();
            return Count(kind, path) > 0;
        });
    }
    int Count(Kind kind, const std::string& path) const {
        return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const auto& e) {
            return e.kind == kind && e.path == path;
        }));
    }
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    FolderWatch& watch_;
    std::vector<FolderEvent> events_;
    std::vector<std::string> problems_;
};

TEST(FolderWatch, TellsFilesAlreadyThereAsFoundAndFollowsSubfolders) {
    const test::TempDir dir;
    const std::string a = dir.Write("a.avi", "x");
    dir.MakeDir("sub");
    const std::string b = dir.Write("sub/b.avi", "x");
    FolderWatch watch;
    ASSERT_EQ(watch.Start(dir.Path(), true), "");
    EXPECT_EQ(watch.FolderCount(), 2u);
    Gathered told(watch);
    told.Poll();
    EXPECT_EQ(told.Count(Kind::Found, a), 1);
    EXPECT_EQ(told.Count(Kind::Found, b), 1);

    // Without recursion the subfolder is neither watched nor read.
    FolderWatch flat;
    ASSERT_EQ(flat.Start(dir.Path(), false), "");
    EXPECT_EQ(flat.FolderCount(), 1u);
    Gathered flatTold(flat);
    flatTold.Poll();
    EXPECT_EQ(flatTold.Count(Kind::Found, a), 1);
    EXPECT_EQ(flatTold.Count(Kind::Found, b), 0);
}

TEST(FolderWatch, BurstOfFilesEachClosedOnceAndGoneWhenDeleted) {
    const test::TempDir dir;
    FolderWatch watch;
    ASSERT_EQ(watch.Start(dir.Path(), true), "");
    std::vector<std::string> paths;
    for (int i = 0; i < 200; ++i)
        paths.push_back(dir.Write("clip" + std::to_string(i) + ".avi", std::string(1000, 'v')));
    Gathered told(watch);
    ASSERT_TRUE(told.WaitFor(Kind::Closed, paths.back()));
    for (const std::string& path : paths) {
        EXPECT_EQ(told.Count(Kind::Created, path), 1) << path;
        EXPECT_EQ(told.Count(Kind::Closed, path), 1) << path;
    }
    fs::remove(paths.front());
    EXPECT_TRUE(told.WaitFor(Kind::Gone, paths.front()));
    EXPECT_TRUE(told.Problems().empty());
}

TEST(FolderWatch, FileMovedInAndMovedAway) {
    const test::TempDir dir;
    const test::TempDir elsewhere;
    const std::string outside = elsewhere.Write("whole.avi", "video");
    FolderWatch watch;
    ASSERT_EQ(watch.Start(dir.Path(), true), "");
    const std::string inside = dir.File("whole.avi");
    fs::rename(outside, inside);
    Gathered told(watch);
    ASSERT_TRUE(told.WaitFor(Kind::MovedIn, inside));
    EXPECT_EQ(told.Count(Kind::Closed, inside), 0);
    fs::rename(inside, elsewhere.File("back.avi"));
    EXPECT_TRUE(told.WaitFor(Kind::Gone, inside));
}

TEST(FolderWatch, SubfoldersMadeOrMovedInWhileWatchingAreWatched) {
    const test::TempDir dir;
    const test::TempDir elsewhere;
    FolderWatch watch;
    ASSERT_EQ(watch.Start(dir.Path(), true), "");
    Gathered told(watch);

    // Made, then written into once it is watched.
    dir.MakeDir("new");
    ASSERT_TRUE(test::PollUntil([&] {
        told.Poll();
        return watch.FolderCount() == 2;
    }));
    const std::string later = dir.Write("new/later.avi", "x");
    EXPECT_TRUE(told.WaitFor(Kind::Closed, later));

    // Made and filled before the watch saw it: its files are found.
    dir.MakeDir("quick");
    dir.MakeDir("quick/deeper");
    const std::string early = dir.Write("quick/deeper/early.avi", "x");
    EXPECT_TRUE(told.WaitFor(Kind::Found, early));

    // A whole folder moved in: its files are whole.
    elsewhere.MakeDir("tree");
    elsewhere.Write("tree/moved.avi", "x");
    fs::rename(elsewhere.File("tree"), dir.File("tree"));
    EXPECT_TRUE(told.WaitFor(Kind::MovedIn, dir.File("tree/moved.avi")));
    const std::string inTree = dir.Write("tree/after.avi", "x");
    EXPECT_TRUE(told.WaitFor(Kind::Closed, inTree));

    // A folder taken away is told as one, and no longer watched.
    const std::size_t before = watch.FolderCount();
    fs::rename(dir.File("tree"), elsewhere.File("tree"));
    EXPECT_TRUE(told.WaitFor(Kind::FolderGone, dir.File("tree")));
    EXPECT_EQ(watch.FolderCount(), before - 1);
    EXPECT_TRUE(told.Problems().empty());
}

TEST(FolderWatch, LinksThatLoopAreFollowedOnce) {
    const test::TempDir dir;
    dir.MakeDir("a");
    fs::create_directory_symlink(dir.Path(), dir.File("a/up"));
    fs::create_directory_symlink(dir.File("a"), dir.File("again"));
    FolderWatch watch;
    ASSERT_EQ(watch.Start(dir.Path(), true), "");
    // The folder and a; the links reach them again and add nothing.
    EXPECT_EQ(watch.FolderCount(), 2u);
    Gathered told(watch);
    told.Poll();
    EXPECT_TRUE(told.Problems().empty());
    // A link made while watching, to a folder of the tree, too.
    fs::create_directory_symlink(dir.Path(), dir.File("a/up2"));
    const std::string file = dir.Write("a/x.avi", "x");
    ASSERT_TRUE(told.WaitFor(Kind::Closed, file));
    EXPECT_EQ(watch.FolderCount(), 2u);
}

TEST(FolderWatch, FolderThatCannotBeWatchedSaysWhy) {
    const test::TempDir dir;
    FolderWatch watch;
    const std::string missing = watch.Start(dir.File("missing"), true);
    EXPECT_NE(missing.find("missing"), std::string::npos) << missing;
    EXPECT_NE(missing.find("errno"), std::string::npos) << missing;
    EXPECT_FALSE(watch.Watching());
    const std::string file = dir.Write("file.avi", "x");
    EXPECT_NE(watch.Start(file, true), "");
}

TEST(FolderWatch, TheLimitOnWatchesIsNamedWithHowToRaiseIt) {
    const std::string text = WatchLimitText("/w", "8192");
    EXPECT_NE(text.find("fs.inotify.max_user_watches = 8192"), std::string::npos) << text;
    EXPECT_NE(text.find("sudo sysctl fs.inotify.max_user_watches="), std::string::npos) << text;
    EXPECT_NE(text.find("/etc/sysctl.d/"), std::string::npos) << text;
}

// A file written in two halves: the watch tells its making, the table waits
// through the open writer, and the file is ready once closed and quiet.
TEST(FolderWatchSettle, HalfWrittenFileIsReadyOnlyClosedAndSettled) {
    const test::TempDir dir;
    FolderWatch watch;
    ASSERT_EQ(watch.Start(dir.Path(), true), "");
    SettleRules rules;
    rules.extensions = {"avi"};
    SettleTable table(rules);
    SettleTable::Clock::time_point now{};
    // One tick of a watching front end: the watch's news, then a look at
    // each candidate. Whether path's close came with it.
    const auto feed = [&](const std::string& path) {
        bool closed = false;
        for (const FolderEvent& event : watch.Poll().events) {
            switch (event.kind) {
                case Kind::Created:
                    table.Noted(event.path, WriterSign::Writing, now);
                    break;
                case Kind::Closed:
                    table.Noted(event.path, WriterSign::Closed, now);
                    closed = closed || event.path == path;
                    break;
                case Kind::MovedIn:
                    table.Noted(event.path, WriterSign::MovedIn, now);
                    break;
                case Kind::Found:
                    table.Noted(event.path, WriterSign::Found, now);
                    break;
                case Kind::Gone:
                    table.Gone(event.path);
                    break;
                case Kind::FolderGone:
                    table.GoneUnder(event.path);
                    break;
                case Kind::Overflow:
                    break;
            }
        }
        for (const std::string& candidate : table.Candidates()) {
            table.Looked(candidate, ReadFileStamp(candidate), now);
        }
        return closed;
    };
    const std::string path = dir.File("half.avi");
    std::ofstream writer(path, std::ios::binary);
    writer << "the first half" << std::flush;
    ASSERT_TRUE(writer);
    ASSERT_TRUE(test::PollUntil([&] {
        feed(path);
        return table.Size() == 1;
    }));
    now += std::chrono::minutes(1);
    feed(path);
    EXPECT_TRUE(table.TakeReady(now).empty()) << "ready while its writer has it open";

    writer << " and the second" << std::flush;
    writer.close();
    now += std::chrono::seconds(1);
    ASSERT_TRUE(test::PollUntil([&] { return feed(path); }));
    EXPECT_TRUE(table.TakeReady(now + std::chrono::milliseconds(4999)).empty());
    EXPECT_EQ(table.TakeReady(now + std::chrono::seconds(5)), std::vector<std::string>{path});
    // Told once: a later tick with no news brings nothing.
    feed(path);
    EXPECT_TRUE(table.TakeReady(now + std::chrono::minutes(10)).empty());
}

// Whether this file system gives this user leases (some do not: then the
// system cannot say whether a writer has a file open).
bool LeasesHere(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool taken = ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    if (taken) ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    return taken;
}

TEST(OpenForWriting, ToldWhileAWriterHasTheFileOpenAndNotForReaders) {
    const test::TempDir dir;
    const std::string path = dir.Write("a.avi", "some bytes");
    if (!LeasesHere(path)) GTEST_SKIP() << "no leases on " << dir.Path();
    EXPECT_FALSE(OpenForWritingElsewhere(path));
    {
        std::ifstream reader(path, std::ios::binary);
        ASSERT_TRUE(reader);
        EXPECT_FALSE(OpenForWritingElsewhere(path));
    }
    {
        std::ofstream writer(path, std::ios::binary | std::ios::app);
        ASSERT_TRUE(writer);
        EXPECT_TRUE(OpenForWritingElsewhere(path));
    }
    EXPECT_FALSE(OpenForWritingElsewhere(path));
    EXPECT_FALSE(OpenForWritingElsewhere(dir.File("none.avi")));
}

// Files found by the watch (there at its start, or in a folder made while
// watching, before its watch) tell nothing of their writer: a copy that
// stalls with the file open is not started, however long it stays quiet.
TEST(WatchedFolderSettle, FoundFileAWriterHoldsOpenIsOfferedOnlyOnceClosedAndSettled) {
    const test::TempDir dir;
    const std::string early = dir.File("early.avi");
    std::ofstream earlyWriter(early, std::ios::binary);
    earlyWriter << "half of a video" << std::flush;
    ASSERT_TRUE(earlyWriter);
    if (!LeasesHere(dir.Write("probe.txt", "x"))) GTEST_SKIP() << "no leases on " << dir.Path();

    WatchedFolder::Options options;
    options.folder = dir.Path();
    options.rules.extensions = {"avi"};
    options.rules.settle = std::chrono::seconds(5);
    WatchedFolder folder(options);
    ASSERT_EQ(folder.Start(), "");
    WatchedFolder::Clock::time_point now{};
    std::vector<std::string> offered;
    const auto tick = [&](std::chrono::seconds later) {
        const WatchedFolder::Tick got = folder.Poll(now += later);
        EXPECT_TRUE(got.problems.empty()) << got.problems.front();
        offered.insert(offered.end(), got.ready.begin(), got.ready.end());
    };
    tick(std::chrono::seconds(1));
    // Made with its file before the watch hears of the folder: found.
    dir.MakeDir("sub");
    const std::string late = dir.File("sub/late.avi");
    std::ofstream lateWriter(late, std::ios::binary);
    lateWriter << "half of another" << std::flush;
    ASSERT_TRUE(lateWriter);
    for (int i = 0; i < 6; ++i) tick(std::chrono::seconds(10));
    EXPECT_TRUE(offered.empty()) << offered.front();
    ASSERT_EQ(folder.Watch().FolderCount(), 2u);

    lateWriter << " and its end" << std::flush;
    lateWriter.close();
    ASSERT_TRUE(test::PollUntil([&] {
        tick(std::chrono::seconds(10));
        return !offered.empty();
    }));
    EXPECT_EQ(offered, std::vector<std::string>{late});
    earlyWriter.close();
    offered.clear();
    ASSERT_TRUE(test::PollUntil([&] {
        tick(std::chrono::seconds(10));
        return !offered.empty();
    }));
    EXPECT_EQ(offered, std::vector<std::string>{early});
}

// The system drops events (its queue overflows), and the watch cannot be
// started again: it is broken, with why, and says so, instead of watching
// nothing from then on in silence.
TEST(WatchedFolderSettle, AWatchThatCannotStartAgainAfterLostEventsIsBroken) {
    std::ifstream limit("/proc/sys/fs/inotify/max_queued_events");
    long queued = 0;
    if (!(limit >> queued) || queued <= 0 || queued > 200000) {
        GTEST_SKIP() << "the queue of events is too long to fill";
    }
    const test::TempDir dir;
    const std::string root = dir.MakeDir("watched");
    WatchedFolder::Options options;
    options.folder = root;
    options.rules.extensions = {"avi"};
    WatchedFolder folder(options);
    ASSERT_EQ(folder.Start(), "");
    WatchedFolder::Clock::time_point now{};
    EXPECT_EQ(folder.Poll(now).broken, "");
    // Each file made tells its making and its close: the queue overflows.
    for (long i = 0; i <= queued / 2; ++i) {
        std::ofstream(root + "/" + std::to_string(i) + ".txt");
    }
    // What would start the watch again fails: a file in the folder's place
    // (its removal is lost with the rest).
    fs::remove_all(test::PathOf(root));
    std::ofstream(root) << "not a folder";
    const WatchedFolder::Tick tick = folder.Poll(now += std::chrono::seconds(1));
    EXPECT_NE(tick.broken.find(root), std::string::npos) << tick.broken;
    EXPECT_TRUE(folder.Broken());
    EXPECT_EQ(folder.BrokenReason(), tick.broken);
    EXPECT_EQ(tick.problems.back(), tick.broken);
    // Nothing more to wait on, nor to tell.
    EXPECT_EQ(folder.Watch().WaitHandle(), -1);
    const WatchedFolder::Tick later = folder.Poll(now += std::chrono::seconds(1));
    EXPECT_TRUE(later.ready.empty());
    EXPECT_EQ(later.broken, "");
    EXPECT_TRUE(folder.Broken());
}

}  // namespace
}  // namespace quillon
