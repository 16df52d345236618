/*
 * Checks the record of sources already converted, which ties each path to the size and time the
 * file had then. The tests follow it outwards: first the record in memory, then its text form
 * written by Text and read by ReadSeenRecord, then the file behind StoreSeenRecord and
 * LoadSeenRecord. Reading is forgiving within a text that starts with the right first line, where
 * a bad line costs only itself, and strict about that first line, without which nothing is taken.
 * Tests on disk work in a temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "temp_dir.h"
#include "watch/seen_record.h"

namespace quillon {
namespace {

// The time has more digits than a double can hold exactly, so a loss of precision on the way would
// make the tests that differ by one fail.
constexpr FileStamp kStamp{1000, 1700000000123456789};

TEST(SeenRecord, ASourceCountsAsConvertedOnlyWithTheStampItWasConvertedWith) {
    SeenRecord record;
    record.Add("/w/a.avi", kStamp);
    EXPECT_TRUE(record.Converted("/w/a.avi", kStamp));
    // Replaced by another file of the same name: new.
    EXPECT_FALSE(record.Converted("/w/a.avi", FileStamp{kStamp.size + 1, kStamp.modified}));
    // The same size with a time one unit later is enough to count as new: stamps must be equal,
    // not just close.
    EXPECT_FALSE(record.Converted("/w/a.avi", FileStamp{kStamp.size, kStamp.modified + 1}));
    EXPECT_FALSE(record.Converted("/w/b.avi", kStamp));
    // The new one converted in its turn takes the old one's place.
    record.Add("/w/a.avi", FileStamp{5, -7});
    // Times are signed, so -7 is as good as any other. Adding a known path replaces its stamp,
    // which is why a single Forget then leaves the record empty.
    EXPECT_TRUE(record.Converted("/w/a.avi", FileStamp{5, -7}));
    EXPECT_FALSE(record.Converted("/w/a.avi", kStamp));
    record.Forget("/w/a.avi");
    EXPECT_EQ(record.Size(), 0u);
}

// A folder gone takes what is under it, and nothing whose name only starts
// like it.
TEST(SeenRecord, ForgettingAFolderForgetsWhatIsUnderItOnly) {
    struct Case {
        PathStyle style;
        std::string folder;
        std::vector<std::string> under;
        std::vector<std::string> beside;
    };
    // The neighbours are chosen around the separator. In byte order "-" and "." come just before
    // "/" and "2" after it, and "]" comes right after "\", so a range cut slightly wrong would
    // catch one of them. The path "/w/sub" itself is not under the folder and stays. A closing
    // separator on the folder makes no difference.
    const std::vector<Case> cases = {
        {PathStyle::Posix,
         "/w/sub",
         {"/w/sub/a.avi", "/w/sub/deep/b.avi"},
         {"/w/sub", "/w/sub.avi", "/w/sub2/c.avi", "/w/su/b.avi", "/w/a.avi", "/w/sub-x/d.avi"}},
        {PathStyle::Posix, "/w/sub/", {"/w/sub/a.avi"}, {"/w/sub2/a.avi"}},
        {PathStyle::Windows,
         "C:\\w\\sub",
         {"C:\\w\\sub\\a.avi", "C:\\w\\sub\\deep\\b.avi"},
         {"C:\\w\\sub2\\a.avi", "C:\\w\\sub.avi", "C:\\w\\sub]\\e.avi"}},
    };
    for (const Case& c : cases) {
        SeenRecord record;
        for (const std::string& path : c.under) record.Add(path, kStamp);
        for (const std::string& path : c.beside) record.Add(path, kStamp);
        // The result is the number of entries removed, so a second call for the same folder finds
        // none and returns 0.
        EXPECT_EQ(record.ForgetUnder(c.folder, c.style), c.under.size()) << c.folder;
        for (const std::string& path : c.under)
            EXPECT_FALSE(record.Converted(path, kStamp)) << path;
        for (const std::string& path : c.beside)
            EXPECT_TRUE(record.Converted(path, kStamp)) << path;
        EXPECT_EQ(record.ForgetUnder(c.folder, c.style), 0u);
    }
    SeenRecord record;
    record.Add("/w/a.avi", kStamp);
    // Forget returns whether the path was there, so a second call for the same path is harmless
    // and gives false.
    EXPECT_FALSE(record.Forget("/w/b.avi"));
    EXPECT_TRUE(record.Forget("/w/a.avi"));
    EXPECT_FALSE(record.Forget("/w/a.avi"));
}

TEST(SeenRecord, NamesOfAnyBytesComeBackFromTheText) {
    // Tab and line feed divide the text into fields and lines, so inside a name they have to be
    // escaped, and so does the backslash. A real backslash followed by "t" must not come back as a
    // tab. The name with a NUL is given its length, 17, because the literal would otherwise end at
    // the NUL.
    const std::vector<std::string> names = {"/w/plain.avi",
                                            "/w/tab\there.avi",
                                            "/w/line\nfeed.avi",
                                            "/w/back\\slash\\t.avi",
                                            std::string("/w/nul\0inside.avi", 17),
                                            "/w/r\r.avi",
                                            "/w/\xc3\xa9t\xc3\xa9.avi",
                                            "/w/\xff\xfe not utf-8.avi"};
    SeenRecord record;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each name gets its own stamp, with sizes from 0 and times from -3 to 4, so swapped
        // entries, a zero or a lost minus sign would show.
        record.Add(names[i], FileStamp{i, static_cast<std::int64_t>(i) - 3});
    }
    const SeenRecordRead read = ReadSeenRecord(record.Text());
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.skippedLines, 0);
    EXPECT_EQ(read.record.Size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(read.record.Converted(names[i], FileStamp{i, static_cast<std::int64_t>(i) - 3}))
            << i;
    }
    // Writing what was read gives the same bytes again, so order and escaping do not drift from
    // one save to the next.
    EXPECT_EQ(read.record.Text(), record.Text());
}

// Outside text after a good first line: each bad line skipped, the good kept.
struct HostileCase {
    std::string name;
    // Without its line end, which the test adds.
    std::string line;
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class SeenRecordHostileLineTest : public ::testing::TestWithParam<HostileCase> {};

// The bad line stands between two good ones, so reading has to pick up again right after it. It
// must count as exactly one skipped line.
TEST_P(SeenRecordHostileLineTest, IsSkippedAndTheOthersRead) {
    const std::string text =
        "quillon-seen\t1\nseen\t1\t2\t/w/a.avi\n" + GetParam().line + "\nseen\t3\t4\t/w/b.avi\n";
    const SeenRecordRead read = ReadSeenRecord(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.skippedLines, 1);
    EXPECT_EQ(read.record.Size(), 2u);
    EXPECT_TRUE(read.record.Converted("/w/a.avi", FileStamp{1, 2}));
    EXPECT_TRUE(read.record.Converted("/w/b.avi", FileStamp{3, 4}));
}

// Each row spoils one thing in a line of word, size, time and path, parted by tabs. The size with
// 23 digits fits no 64-bit number and must not wrap round to a small one. The binary row has three
// tabs and so the right number of fields, which leaves its contents as the ground for refusing it.
INSTANTIATE_TEST_SUITE_P(
    Lines, SeenRecordHostileLineTest,
    ::testing::Values(HostileCase{"UnknownWord", "done\t1\t2\t/w/c.avi"},
                      HostileCase{"TooFewFields", "seen\t1\t/w/c.avi"},
                      HostileCase{"TooManyFields", "seen\t1\t2\t/w/c.avi\textra"},
                      HostileCase{"NegativeSize", "seen\t-1\t2\t/w/c.avi"},
                      HostileCase{"SizeBeyondItsType",
                                  "seen\t99999999999999999999999\t2\t/w/c.avi"},
                      HostileCase{"TimeNotANumber", "seen\t1\tnoon\t/w/c.avi"},
                      HostileCase{"NumberWithSpace", "seen\t 1\t2\t/w/c.avi"},
                      HostileCase{"EmptyNumber", "seen\t\t2\t/w/c.avi"},
                      HostileCase{"EmptyPath", "seen\t1\t2\t"},
                      HostileCase{"EscapeNotOurs", "seen\t1\t2\t/w/\\q.avi"},
                      HostileCase{"EscapeCutShort", "seen\t1\t2\t/w/c.avi\\"},
                      HostileCase{"BinaryBytes", std::string("\0\xff\x01\t\t\t", 6)}),
    test::CaseName());

struct ForeignCase {
    std::string name;
    std::string text;
};

void PrintTo(const ForeignCase& c, std::ostream* out) {
    *out << c.name;
}

class SeenRecordForeignTextTest : public ::testing::TestWithParam<ForeignCase> {};

// Without a first line that names this format and version, nothing is kept, not even well-formed
// "seen" lines further down, and the error says why.
TEST_P(SeenRecordForeignTextTest, IsReadAsNothingWithWhy) {
    const SeenRecordRead read = ReadSeenRecord(GetParam().text);
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.error.empty());
    EXPECT_EQ(read.record.Size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SeenRecordForeignTextTest,
    ::testing::Values(ForeignCase{"Empty", ""},
                      ForeignCase{"NoFirstLine", "seen\t1\t2\t/w/a.avi\n"},
                      ForeignCase{"KeptListInstead", "quillon-list\t1\tavi-to-wmv\nend\t0\n"},
                      ForeignCase{"LaterVersion", "quillon-seen\t2\nseen\t1\t2\t/w/a.avi\n"},
                      ForeignCase{"VersionNotANumber", "quillon-seen\tone\n"}),
    test::CaseName());

// A missing file is a normal first start and reads as an empty record, unlike an empty text, which
// is refused above.
TEST(SeenRecordFile, KeepsTheRecordAcrossStartsAndAMissingFileIsAnEmptyRecord) {
    const test::TempDir dir;
    const std::string file = dir.File("watched-seen");
    const SeenRecordRead first = LoadSeenRecord(file);
    EXPECT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.record.Size(), 0u);

    SeenRecord record;
    record.Add("/w/a.avi", kStamp);
    ASSERT_TRUE(StoreSeenRecord(file, record));
    record.Add("/w/b.avi", FileStamp{2, 3});
    // The second store replaces the file rather than adding to it: at the end the file holds the
    // text of the full record and nothing more.
    ASSERT_TRUE(StoreSeenRecord(file, record));

    const SeenRecordRead again = LoadSeenRecord(file);
    ASSERT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(again.record.Converted("/w/a.avi", kStamp));
    EXPECT_TRUE(again.record.Converted("/w/b.avi", FileStamp{2, 3}));
    EXPECT_EQ(test::ReadFile(file), record.Text());
}

TEST(SeenRecordFile, FailuresSayWhy) {
    const test::TempDir dir;
    // A folder where the file should be: it cannot be read or replaced.
    const std::string folder = dir.MakeDir("watched-seen");
    const SeenRecordRead read = LoadSeenRecord(folder);
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.error.empty());
    // The folder "missing" was not made, and storing does not create it. The outcome then reads as
    // false and carries the reason.
    const FileOutcome stored = StoreSeenRecord(dir.File("missing/watched-seen"), SeenRecord());
    EXPECT_FALSE(stored);
    EXPECT_FALSE(stored.error.empty());
}

}  // namespace
}  // namespace quillon
