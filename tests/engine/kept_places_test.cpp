// The rows' places kept beside the list: written and read back whatever
// their bytes; lines that are not ours, and places that would lead out of
// the output folder, are left out; and the decisions of a watch before it
// touches anything (which output folder to leave alone, the record's name).

#include <gtest/gtest.h>

#include <string>

#include "kept/kept_places.h"
#include "watch/watch_plan.h"

namespace quillon {
namespace {

// Tabs separate the fields of a line and a newline ends it, so a path or place holding either
// comes back whole only if writing escapes it and reading undoes that. The second row has a tab in
// both its path and its place, and a newline in its path. The third has an empty place, which must
// come back as a row and not count as skipped.
TEST(KeptPlaces, ReadBackAsWritten) {
    std::string text = KeptPlacesHeader();
    AppendKeptPlace(text, "/v/a/x.avi", KeptPlace{"a", false});
    AppendKeptPlace(text, "/v/tab\there/new\nline.avi", KeptPlace{"tab\there/b", true});
    AppendKeptPlace(text, "/w/y.avi", KeptPlace{"", true});
    const KeptPlacesRead read = ReadKeptPlaces(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.skippedLines, 0);
    ASSERT_EQ(read.places.size(), 3u);
    EXPECT_EQ(read.places.at("/v/a/x.avi"), (KeptPlace{"a", false}));
    EXPECT_EQ(read.places.at("/v/tab\there/new\nline.avi"), (KeptPlace{"tab\there/b", true}));
    EXPECT_EQ(read.places.at("/w/y.avi"), (KeptPlace{"", true}));
}

TEST(KeptPlaces, SkipsWhatIsNotOursAndWhatWouldLeadOut) {
    // One good line, then seven that each fail in one way: a place that climbs with "..", an
    // absolute place, a flag other than 0 or 1, an empty path, an unknown kind of line, an unknown
    // escape (a backslash and q in the text), and a missing place field. A bad line costs only
    // itself: the read stays ok.
    const std::string text = KeptPlacesHeader() +
                             "place\t0\t/v/ok.avi\ta/b\n"
                             "place\t0\t/v/up.avi\t../etc\n"
                             "place\t1\t/v/abs.avi\t/etc\n"
                             "place\t2\t/v/flag.avi\ta\n"
                             "place\t0\t\ta\n"
                             "later-kind\tof\tline\n"
                             "place\t0\t/v/bad\\q.avi\ta\n"
                             "place\t0\t/v/short.avi\n";
    const KeptPlacesRead read = ReadKeptPlaces(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.skippedLines, 7);
    ASSERT_EQ(read.places.size(), 1u);
    EXPECT_EQ(read.places.at("/v/ok.avi").place, "a/b");
}

TEST(KeptPlaces, AnotherVersionOrKindIsNotRead) {
    // Empty text has no header at all, the second has another version number, and the third is the
    // header of another kind of file. Each must fail as a whole with a reason, unlike a bad line
    // under a good header.
    for (const char* text : {"", "quillon-places\t2\n", "quillon-list\t1\tavi-to-wmv\n"}) {
        const KeptPlacesRead read = ReadKeptPlaces(text);
        EXPECT_FALSE(read.ok) << text;
        EXPECT_NE(read.error, "") << text;
        EXPECT_TRUE(read.places.empty()) << text;
    }
}

// Both slashes count as separators on every system. An empty place is safe, but an empty part
// inside one ("a//b", "a/") is not. A colon is refused anywhere, while "..." passes because only
// "." and ".." are special.
TEST(KeptPlaces, SafePlacesStayBelowTheOutputFolder) {
    const struct {
        const char* place;
        bool safe;
    } cases[] = {
        {"", true},        {"a", true},    {"a/b", true},         {"a\\b", true}, {"..", false},
        {"a/../b", false}, {"./a", false}, {"/a", false},         {"\\a", false}, {"a//b", false},
        {"a/", false},     {"C:a", false}, {"a/b:stream", false}, {"...", true},
    };
    for (const auto& c : cases) EXPECT_EQ(SafePlace(c.place), c.safe) << c.place;
}

// The match must end at a folder boundary: "/wout" begins with "/w" but lies beside it. A root
// such as "/" or "C:\" already ends in its separator, and a trailing slash is dropped from the
// result.
TEST(WatchPlan, LeavesAloneOnlyAnOutputFolderInsideTheWatchedOne) {
    const struct {
        PathStyle style;
        const char* watched;
        const char* output;
        const char* excluded;
    } cases[] = {
        {PathStyle::Posix, "/w", "/w/out", "/w/out"},
        {PathStyle::Posix, "/w/", "/w/out/", "/w/out"},
        {PathStyle::Posix, "/w", "/w/a/b/out", "/w/a/b/out"},
        // The watched folder itself holds outputs of the other type only:
        // nothing of it may be left out.
        {PathStyle::Posix, "/w", "/w", ""},
        {PathStyle::Posix, "/w", "/w/", ""},
        {PathStyle::Posix, "/w", "/wout", ""},
        {PathStyle::Posix, "/w/in", "/w", ""},
        {PathStyle::Posix, "/w", "/elsewhere", ""},
        {PathStyle::Posix, "/", "/out", "/out"},
        {PathStyle::Windows, "C:\\w", "C:\\w\\out", "C:\\w\\out"},
        {PathStyle::Windows, "C:\\", "C:\\out", "C:\\out"},
        {PathStyle::Windows, "C:\\w", "D:\\w\\out", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExcludedOutputFolder(c.watched, c.output, c.style), c.excluded)
            << c.watched << " " << c.output;
    }
}

TEST(WatchPlan, EachFolderHasARecordOfItsOwn) {
    EXPECT_EQ(SeenRecordName("/home/u/Videos"), SeenRecordName("/home/u/Videos"));
    EXPECT_NE(SeenRecordName("/home/u/Videos"), SeenRecordName("/home/u/Video"));
    // The literal serves only for its length: 8 characters of prefix, 16 of digits and 5 of ending
    // make 29.
    EXPECT_EQ(SeenRecordName("/w").size(), std::string("watched-0123456789abcdef.seen").size());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(SeenRecordName("/w").rfind("watched-", 0), 0u);
}

}  // namespace
}  // namespace quillon
