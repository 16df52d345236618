// The folder watch on every system, on real files the tests make: what
// both bodies tell alike. What only inotify tells (closes, each folder's
// watch, links) is in folder_watch_posix_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "folder_watch.h"
#include "polling.h"
#include "temp_dir.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;
using Kind = FolderEventKind;

class Told {
public:
    explicit Told(FolderWatch& watch) : watch_(watch) {}
    bool WaitFor(const std::vector<Kind>& kinds, const std::string& path) {
        return test::PollUntil([&] {
            const FolderChanges changes = watch_.Poll();
            for (const std::string& problem : changes.problems) ADD_FAILURE() << problem;
            events_.insert(events_.end(), changes.events.begin(), changes.events.end());
            return std::any_of(events_.begin(), events_.end(), [&](const FolderEvent& e) {
                return e.path == path &&
                       std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end();
            });
        });
    }

private:
    FolderWatch& watch_;
    std::vector<FolderEvent> events_;
};

TEST(FolderWatchEverywhere, FoundMadeMovedInAndGone) {
    const test::TempDir dir;
    const test::TempDir elsewhere;
    dir.MakeDir("sub");
    const std::string there = dir.Write("sub/there.avi", "x");
    FolderWatch watch;
    ASSERT_EQ(watch.Start(dir.Path(), true), "");
    EXPECT_TRUE(watch.Watching());
    Told told(watch);
    EXPECT_TRUE(told.WaitFor({Kind::Found}, there));

    const std::string made = dir.Write("sub/made.avi", "made while watching");
    EXPECT_TRUE(told.WaitFor({Kind::Created, Kind::Closed}, made));

    const std::string moved = dir.File("moved.avi");
    fs::rename(test::PathOf(elsewhere.Write("moved.avi", "whole")), test::PathOf(moved));
    // Windows tells a file moved in from outside the tree as made.
    EXPECT_TRUE(told.WaitFor({Kind::MovedIn, Kind::Created}, moved));

    fs::remove(test::PathOf(made));
    EXPECT_TRUE(told.WaitFor({Kind::Gone}, made));

    // A folder made while watching is watched.
    dir.MakeDir("new");
    const std::string inNew = dir.Write("new/inside.avi", "x");
    EXPECT_TRUE(told.WaitFor({Kind::Created, Kind::Closed, Kind::Found}, inNew));

    watch.Stop();
    EXPECT_FALSE(watch.Watching());
    EXPECT_TRUE(watch.Poll().events.empty());
}

TEST(FolderWatchEverywhere, FolderThatCannotBeWatchedSaysWhy) {
    const test::TempDir dir;
    FolderWatch watch;
    const std::string problem = watch.Start(dir.File("missing"), true);
    EXPECT_NE(problem.find("missing"), std::string::npos) << problem;
    EXPECT_FALSE(watch.Watching());
}

}  // namespace
}  // namespace quillon
