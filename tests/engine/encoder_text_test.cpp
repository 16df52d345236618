/*
 * Pins down how the encoder's text becomes a duration, a progress percentage and a reason for
 * failure. The first tests take the steps singly: finding a marker, reading a time into whole
 * seconds, and rounding a percentage. The later ones feed text piece by piece to an
 * EncoderTextReader, whose state carries over between calls: it must settle the duration before
 * Take can report progress, and Reset starts it afresh. ExpectSourceEcho is called before the
 * first piece. The last group picks the line of the output that explains a failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"
#include "run/encoder_text.h"

namespace quillon {
namespace {

// Positions count from 1, which leaves 0 free to mean "not found", and from is inclusive: "b" in
// "abcb" gives 2 from 2 but 4 from 3. A start past the end gives 0. So does an empty sub, unlike
// std::string::find, which would report a match at once.
TEST(PosFrom, FindsTheFirstOccurrenceStartingAtOrAfterFrom) {
    const struct {
        const char* sub;
        const char* text;
        std::size_t from;
        std::size_t expected;
    } cases[] = {
        {"b", "abcb", 1, 2}, {"b", "abcb", 2, 2},     {"b", "abcb", 3, 4},  {"b", "abcb", 4, 4},
        {"b", "abcb", 5, 0}, {"b", "abcb", 99, 0},    {"cb", "abcb", 1, 3}, {"bc", "abcb", 3, 0},
        {"x", "abcb", 1, 0}, {"abcbx", "abcb", 1, 0}, {"b", "", 1, 0},      {"", "abcb", 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PosFrom(c.sub, c.text, c.from), c.expected)
            << '"' << c.sub << "\" in \"" << c.text << "\" from " << c.from;
    }
}

struct TimeCase {
    const char* text;
    std::optional<std::uint32_t> seconds;  // nullopt: does not read
};

// The quotes make leading and trailing blanks visible, which is all that sets some of the rows
// apart.
void PrintTo(const TimeCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class ReadEncoderTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ReadEncoderTimeTest, ReadsOnlyTheEncodersTimes) {
    const TimeCase& c = GetParam();
    const auto time = ReadEncoderTime(c.text);
    // This has to stop the test on a disagreement: once both sides agree, a time that was read
    // guarantees that c.seconds holds a value, so the dereference below is valid.
    ASSERT_EQ(time.has_value(), c.seconds.has_value());
    if (time) {
        EXPECT_EQ(TimeToSeconds(*time), *c.seconds);
    }
}

constexpr std::optional<std::uint32_t> kFails = std::nullopt;

// Fields are filled from the hours down, so "7" is 7 hours, 25200 seconds, and "01:30" is an hour
// and a half, 5400. The fraction is dropped, not rounded: 23.999 gives 23. Hours have no limit of
// their own, just the total: 1193046:28:15 is 4294965600 + 1680 + 15 = 4294967295, the largest
// 32-bit value. Leading zeros don't count towards overflow.
INSTANTIATE_TEST_SUITE_P(
    Valid, ReadEncoderTimeTest,
    ::testing::Values(TimeCase{"00:02:00.00", 120}, TimeCase{"23:59:59.99", 86399},
                      TimeCase{"24:00:00.00", 86400}, TimeCase{"25:00:00.00", 90000},
                      TimeCase{"00:00:00.50", 0}, TimeCase{"00:00:23.45", 23},
                      TimeCase{"00:00:23.999", 23}, TimeCase{"00:00:23.0999", 23},
                      TimeCase{"01:02:03", 3723}, TimeCase{"1:2:3", 3723}, TimeCase{"01:30", 5400},
                      TimeCase{"7", 25200}, TimeCase{" 00:01:00 ", 60},
                      TimeCase{"\t00:01:00\r\n", 60}, TimeCase{"00 : 01 :02 . 5", 62},
                      TimeCase{"  1  ", 3600}, TimeCase{"000000000000000000000001:00:00", 3600},
                      TimeCase{"1193046:28:15.999", 4294967295u}));

// One second more than the largest total fails instead of wrapping. The fraction is limited by its
// value, not its length: .0999 reads, .1000 does not, and it may follow seconds only. Spaces may
// surround a separator but not split a number, and a tab is accepted at the ends but not before a
// colon. The no-break space is a literal of its own because the hex escape would otherwise swallow
// the zeros that follow it.
INSTANTIATE_TEST_SUITE_P(
    Invalid, ReadEncoderTimeTest,
    ::testing::Values(TimeCase{"", kFails}, TimeCase{" \r\n", kFails}, TimeCase{"N/A", kFails},
                      TimeCase{"00:02:00,00", kFails}, TimeCase{"00:60:00", kFails},
                      TimeCase{"00:00:60", kFails}, TimeCase{"00:00:23.1000", kFails},
                      TimeCase{"1193046:28:16", kFails}, TimeCase{"1193047", kFails},
                      TimeCase{"99999999999999999999:00:00", kFails}, TimeCase{"00:01:", kFails},
                      TimeCase{":01:00", kFails}, TimeCase{"00::00", kFails},
                      TimeCase{"1.5", kFails}, TimeCase{"00:01.5", kFails},
                      TimeCase{"00:00:01.", kFails}, TimeCase{"00:00:01.5.0", kFails},
                      TimeCase{"1:2:3:4", kFails}, TimeCase{"-1:00:00", kFails},
                      TimeCase{"+1:00:00", kFails}, TimeCase{"00:00:01 AM", kFails},
                      TimeCase{"00:0 1:00", kFails}, TimeCase{"12:3a", kFails},
                      TimeCase{"00\t:01", kFails}, TimeCase{"00.00.01", kFails},
                      TimeCase{"\xC2\xA0"
                               "00:01:00",
                               kFails}));  // a no-break space

// expected is 64 bits wide because the percentage isn't capped: 4294967295 seconds of 1 gives
// 429496729500.
struct PercentCase {
    std::uint32_t seconds;
    std::uint32_t duration;
    std::int64_t expected;
};

void PrintTo(const PercentCase& c, std::ostream* out) {
    *out << c.seconds << " of " << c.duration;
}

class ProgressPercentTest : public ::testing::TestWithParam<PercentCase> {};

// The result is rounded three times: the quotient to a 64-bit significand, its product with 100
// again, and that to the nearest integer with ties to even. Merging steps changes results near a
// half.
TEST_P(ProgressPercentTest, RoundsLikeExtendedPrecision) {
    EXPECT_EQ(ProgressPercent(GetParam().seconds, GetParam().duration), GetParam().expected);
}

// 59 of 200 shows why exact arithmetic won't do: 29.5 is a tie and would go to the even 30, but
// the rounded quotient times 100 lands just below it and gives 29. 23 of 40 is 57.5 and gives 58,
// where double falls short and gives 57. Among true ties, 1 of 8 is 12.5 and goes down to 12,
// while 3 of 200 is 1.5 and goes up to 2.
INSTANTIATE_TEST_SUITE_P(
    Percents, ProgressPercentTest,
    ::testing::Values(
        // Near-halves where double precision gives the other neighbour.
        PercentCase{23, 40, 58}, PercentCase{59, 200, 29},
        // Plain values.
        PercentCase{30, 120, 25}, PercentCase{60, 120, 50}, PercentCase{1, 2, 50},
        PercentCase{43200, 86399, 50}, PercentCase{1, 400, 0},
        // Exact halves go to the even neighbour; a hair above a half goes up.
        PercentCase{1, 8, 12}, PercentCase{5, 8, 62}, PercentCase{7, 40, 18},
        PercentCase{1, 200, 0}, PercentCase{3, 200, 2}, PercentCase{27, 200, 14},
        // Past the end, unclamped.
        PercentCase{130, 120, 108}, PercentCase{5, 2, 250},
        PercentCase{4294967295u, 1, 429496729500}, PercentCase{4294967295u, 4294967295u, 100},
        PercentCase{1, 4294967295u, 0}));

// Checks the emulation against the x87 unit itself, where long double is the
// 80-bit format.
TEST(ProgressPercentNative, MatchesLongDoubleArithmetic) {
    // The test isn't a template, so the other branch must compile on each platform even where it
    // is discarded; the skip keeps the missing check visible in the results.
    if constexpr (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double has no 64-bit significand here";
    } else {
        const auto native = [](std::uint32_t s, std::uint32_t d) {
            // Divide first, then multiply. s * 100 / d would round differently: 5900 / 200 is
            // exactly 29.5 and goes to 30, not 29.
            const long double quotient = static_cast<long double>(s) / static_cast<long double>(d);
            const long double percent = quotient * 100.0L;
            return static_cast<std::int64_t>(std::llrint(percent));  // to nearest, ties to even
        };
        int mismatches = 0;
        const auto check = [&](std::uint32_t s, std::uint32_t d) {
            const std::int64_t expected = native(s, d);
            const std::int64_t actual = ProgressPercent(s, d);
            // The counter moves on each mismatch, but just the first ten are printed, so a broken
            // rounding doesn't flood the log. The total is checked at the end.
            if (actual != expected && ++mismatches <= 10) {
                ADD_FAILURE() << s << " of " << d << ": " << actual << ", native " << expected;
            }
        };
        // Tries all 80200 pairs with a duration up to 400 seconds, where exact halves are
        // frequent.
        for (std::uint32_t d = 1; d <= 400; ++d) {
            for (std::uint32_t s = 1; s <= d; ++s) check(s, d);
        }
        // The fixed seed makes a failure repeatable with the same standard library; the
        // distributions may draw other numbers under another one.
        std::mt19937 random(20240601);
        // Starting at 1 keeps zero out of the divisor.
        std::uniform_int_distribution<std::uint32_t> any(1,
                                                         std::numeric_limits<std::uint32_t>::max());
        std::uniform_int_distribution<std::uint32_t> hours(1, 360000);  // up to 100 hours
        for (int i = 0; i < 200000; ++i) {
            check(any(random), any(random));
            const std::uint32_t d = hours(random);
            // Positions run up to an eighth past the duration, so percentages above 100 are
            // compared too.
            check(std::uniform_int_distribution<std::uint32_t>(1, d + d / 8)(random), d);
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// One job's pieces, and what the reader gives for each.
struct ReaderCase {
    const char* name;
    std::vector<std::string> pieces;
    // nullopt means that the piece gave no progress, which is also the answer for the piece that
    // completes the duration.
    std::vector<std::optional<std::int64_t>> results;  // one per piece
    std::uint32_t duration;                            // DurationSecond at the end
};

void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.name;
}

class EncoderTextReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(EncoderTextReaderTest, FindsTheDurationOnceThenReportsProgress) {
    const ReaderCase& c = GetParam();
    // Stops here if a row is lopsided, since the loop indexes results by the position of the
    // piece.
    ASSERT_EQ(c.pieces.size(), c.results.size());
    EncoderTextReader reader;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        EXPECT_EQ(reader.Take(c.pieces[i]), c.results[i]) << "piece " << i;
    }
    EXPECT_EQ(reader.DurationSecond(), c.duration);
    // This holds because the rows are short; a longer text loses its oldest part, as
    // KeepsABoundedTailOfTheText shows.
    EXPECT_EQ(reader.VideoInfo(), c.pieces) << "every piece is kept as it came";
}

constexpr std::optional<std::int64_t> kNone = std::nullopt;
// With 120 seconds the percentages are easy to follow: 6 seconds give 5, 30 give 25 and 60 give
// 50.
const std::string kDuration120 = "Duration: 00:02:00.00, start: 0.000000, bitrate: 1000 kb/s";

// While the duration is sought, pieces act as if joined by line breaks. A break around the value
// is trimmed away, but one inside "Duration:" hides the marker, and one inside the value makes it
// unreadable. The first marker at a line's start decides for good, so a value of N/A or under one
// second leaves 0 and no progress ever follows. Afterwards each piece stands alone: its first
// "time=" is read up to the next "bitrate=", so "time=N/A" gives nothing even when a good report
// comes later in the piece.
INSTANTIATE_TEST_SUITE_P(
    Jobs, EncoderTextReaderTest,
    ::testing::Values(
        ReaderCase{"DurationPieceReportsNoProgress",
                   {"Input #0\r\n  " + kDuration120 + "\r\nframe= 1 time=00:00:30.00 bitrate= 1",
                    "time=00:00:30.00 bitrate= 1"},
                   {kNone, 25},
                   120},
        ReaderCase{"NearHalf",
                   {"Duration: 00:00:40.00, start", "time=00:00:23.00 bitrate="},
                   {kNone, 58},
                   40},
        ReaderCase{"ProgressAndPastTheEnd",
                   {kDuration120,
                    "frame=  100 fps= 25 q=2.0 size=  512kB time=00:00:30.00 bitrate= 139.8kbits/s",
                    "time=00:01:00.50 bitrate=", "time=00:02:10.00 bitrate="},
                   {kNone, 25, 50, 108},
                   120},
        ReaderCase{"NoBlankAfterMarker",
                   {"Duration:00:02:00.00,", "time=00:01:00.00 bitrate="},
                   {kNone, 50},
                   120},
        ReaderCase{"SplitBetweenValueAndComma",
                   {"Duration: 00:02:00.00", ", start: 0.000000", "time=00:01:00.00 bitrate="},
                   {kNone, kNone, 50},
                   120},
        ReaderCase{"ValueSpreadOverThreePieces",
                   {"Duration:", " 00:02:00.00 ", "\t, start", "time=00:01:00.00 bitrate="},
                   {kNone, kNone, kNone, 50},
                   120},
        ReaderCase{"CutInsideMarker",
                   {"Durat", "ion: 00:02:00.00, start", "time=00:01:00.00 bitrate="},
                   {kNone, kNone, kNone},
                   0},
        // The first marker's value is broken by the line break; a later
        // marker never counts.
        ReaderCase{"CutInsideValue",
                   {"Duration: 00:02", ":00.00, start", "Duration: 00:01:00.00, start",
                    "time=00:01:00.00 bitrate="},
                   {kNone, kNone, kNone, kNone},
                   0},
        ReaderCase{"NotAvailable",
                   {"Duration: N/A, start: 0.000000", "time=00:00:10.00 bitrate=",
                    "Duration: 00:01:00.00, start", "time=00:00:30.00 bitrate="},
                   {kNone, kNone, kNone, kNone},
                   0},
        ReaderCase{
            "EmptyValue", {"Duration: , start", "Duration: 00:01:00.00, start"}, {kNone, kNone}, 0},
        ReaderCase{"UnderOneSecond",
                   {"Duration: 00:00:00.50, start",
                    "time=00:00:00.40 bitrate=", "time=00:00:01.00 bitrate="},
                   {kNone, kNone, kNone},
                   0},
        ReaderCase{"LastSecondOfADay",
                   {"Duration: 23:59:59.99, start", "time=12:00:00.00 bitrate="},
                   {kNone, 50},
                   86399},
        ReaderCase{"MoreThanADay",
                   {"Duration: 25:00:00.00, start", "time=12:30:00.00 bitrate="},
                   {kNone, 50},
                   90000},
        ReaderCase{
            "NoMarkerYet",
            {"frame= 1 time=00:00:01.00 bitrate= 1", kDuration120, "time=00:00:06.00 bitrate="},
            {kNone, kNone, 5},
            120},
        ReaderCase{"TimeWithoutBitrate",
                   {kDuration120, "time=00:01:00.00 bitr", "time=00:01:00.00",
                    "bitrate= time=00:01:00.00"},
                   {kNone, kNone, kNone, kNone},
                   120},
        ReaderCase{"TimeOfZero", {kDuration120, "time=00:00:00.40 bitrate="}, {kNone, kNone}, 120},
        // The encoder echoes the source's name and tags; only its own report,
        // at the start of a line, gives the duration.
        ReaderCase{"MarkerInsideTheFileName",
                   {"Input #0, avi, from 'Duration: 1.avi':\n  Duration: 00:02:00.00, start",
                    "time=00:01:00.00 bitrate="},
                   {kNone, 50},
                   120},
        ReaderCase{"MarkerInsideATag",
                   {"Input #0, avi, from 'a.avi':\n  Metadata:\n"
                    "    title           : Duration: 00:00:02.00, really\n",
                    "  Duration: 00:02:00.00, start: 0.000000", "time=00:01:00.00 bitrate="},
                   {kNone, kNone, 50},
                   120},
        ReaderCase{"MarkerAfterTabsAndACarriageReturn",
                   {"frame= 1\r\t Duration: 00:02:00.00, start", "time=00:01:00.00 bitrate="},
                   {kNone, 50},
                   120},
        ReaderCase{
            "OnlyTheFirstTimeCounts",
            {kDuration120, "time=00:00:30.00 bitrate= 1\rframe= 2 time=00:01:00.00 bitrate= 2\r",
             "time=N/A bitrate= 1\rtime=00:01:00.00 bitrate= 2\r",
             "time=00:00:30.00 size= 1\rtime=00:01:00.00 bitrate= 2"},
            {kNone, 25, kNone, kNone},
            120}),
    test::CaseName());

// Whatever an encoder writes, about the last kKeptBytes of it are kept.
TEST(EncoderTextReader, KeepsABoundedTailOfTheText) {
    EncoderTextReader reader;
    // A single piece larger than the whole allowance must not be kept in full either.
    const std::string huge(3 * EncoderTextReader::kKeptBytes, 'x');
    // The reader isn't reset between sizes, so each run starts from what the last one left. The
    // strings are spelled out because the braced list needs elements of one type.
    for (const std::string& piece : {std::string(1000, 'a'), huge, std::string("tail")}) {
        for (int i = 0; i < 200; ++i) reader.Take(piece);
        std::size_t kept = 0;
        for (const std::string& p : reader.VideoInfo()) kept += p.size();
        // The allowance may be exceeded by a quarter, so trimming need not happen on each call.
        // The sum counts the pieces' own bytes, without line breaks.
        EXPECT_LE(kept, EncoderTextReader::kKeptBytes * 5 / 4) << piece.size();
    }
    EXPECT_EQ(reader.VideoInfo().back(), "tail");
    // Tail puts "\r\n" after each piece, so the last two pieces take 2 * (4 + 2) = 12 bytes.
    EXPECT_EQ(reader.Tail().substr(reader.Tail().size() - 12), "tail\r\ntail\r\n");
}

// How far the encoder got: its last complete report anywhere, also in the
// piece that held the duration (a short job's text often comes in one piece).
TEST(EncoderTextReader, LastPositionIsTheLastCompleteReport) {
    struct Case {
        std::vector<std::string> pieces;
        std::uint32_t last;
    };
    // Take looks at the first time in a piece, this position at the last. In the second row that
    // is 60 seconds, although the piece's progress comes from 30. The first row has a position of
    // 2 even though its only piece reports no progress. In the third the cut "bitr" leaves 01:10
    // incomplete, so 30 stands. Without a report the position is 0.
    const Case cases[] = {
        {{"  Duration: 00:00:06.00, start\nframe= 1 time=00:00:01.00 bitrate= 1\r"
          "frame= 2 time=00:00:02.00 bitrate= 1\r"},
         2},
        {{kDuration120, "time=00:00:30.00 bitrate= 1\rtime=00:01:00.00 bitrate= 2\r"}, 60},
        {{kDuration120, "time=00:00:30.00 bitrate= 1\r", "time=00:01:10.00 bitr"}, 30},
        {{kDuration120}, 0},
    };
    for (const Case& c : cases) {
        EncoderTextReader reader;
        for (const std::string& piece : c.pieces) reader.Take(piece);
        EXPECT_EQ(reader.LastPositionSecond(), c.last) << c.pieces.back();
    }
}

// A "Duration:" whose comma never comes keeps nothing waiting for it.
TEST(EncoderTextReader, BrokenDurationReportDoesNotPileUp) {
    EncoderTextReader reader;
    reader.Take("  Duration:");
    // Feeds about 400 kB with no comma, so the value after the first marker stays open throughout.
    for (int i = 0; i < 100; ++i) reader.Take(std::string(4096, ' ') + "no comma here");
    // The comma arrives at last, but it can't make this second marker count: the first one met
    // decides, even when it yields no duration.
    EXPECT_EQ(reader.Take("  Duration: 00:02:00.00, start"), kNone);
    EXPECT_EQ(reader.DurationSecond(), 0u) << "the first report decided: none";
}

TEST(EncoderTextReader, ResetStartsANewSearch) {
    EncoderTextReader reader;
    // Were this half kept, the next piece would extend it to "00:02", a line break and a second
    // marker, which doesn't read as a time, and the duration would be 0 instead of 60.
    reader.Take("Duration: 00:02");  // marker found, value half read
    reader.Reset();
    EXPECT_TRUE(reader.VideoInfo().empty());
    EXPECT_EQ(reader.Take("Duration: 00:01:00.00, start"), kNone);
    EXPECT_EQ(reader.DurationSecond(), 60u);
    EXPECT_EQ(reader.Take("time=00:00:30.00 bitrate="), 50);

    // This time a known duration is dropped. The time report that gave 50 above now gives nothing,
    // yet its piece is still kept in VideoInfo.
    reader.Reset();
    EXPECT_EQ(reader.DurationSecond(), 0u);
    EXPECT_EQ(reader.Take("time=00:00:30.00 bitrate="), kNone);
    EXPECT_EQ(reader.VideoInfo(), std::vector<std::string>{"time=00:00:30.00 bitrate="});
}

// A file name that breaks a line and holds a duration of its own must not
// pass for the encoder's report: the duration counts only after the echo of
// the source's name, even when a read cut that echo in two.
TEST(EncoderTextReader, DurationInTheSourcesNameIsNotTheReport) {
    // The name's second line looks just like a report and would give 9 hours, 32400 seconds, if it
    // were believed.
    const std::string name = "/v/spoof\n  Duration: 09:00:00.00, start: 0.0\n.avi";
    const std::string text = "Input #0, avi, from '" + name +
                             "':\n  Duration: 00:00:02.00, start: 0.000000, bitrate: 1 kb/s\n";
    // Cuts at every seventh position fall in the echoed name and in the real report alike;
    // starting at 1 keeps the first piece from being empty.
    for (std::size_t cut = 1; cut < text.size(); cut += 7) {
        EncoderTextReader reader;
        reader.ExpectSourceEcho(name);
        reader.Take(text.substr(0, cut));
        reader.Take(text.substr(cut));
        // A cut inside "Duration:" loses the report, as any piece boundary does.
        const std::uint32_t duration = reader.DurationSecond();
        EXPECT_TRUE(duration == 0 || duration == 2) << "cut at " << cut << ": " << duration;
    }
    // The loop above would also accept a reader that never finds a duration, so the uncut text
    // must give exactly 2.
    EncoderTextReader whole;
    whole.ExpectSourceEcho(name);
    whole.Take(text);
    EXPECT_EQ(whole.DurationSecond(), 2u);
    // The text holds no echo of the name at all, and the report still counts at once, because this
    // name has no line break.
    EncoderTextReader plainName;
    plainName.ExpectSourceEcho("/v/plain.avi");
    plainName.Take("  Duration: 00:00:03.00, start: 0\n");
    EXPECT_EQ(plainName.DurationSecond(), 3u) << "an ordinary name waits for nothing";
}

struct ReasonCase {
    const char* name;
    std::string text;
    std::string reason;
};

void PrintTo(const ReasonCase& c, std::ostream* out) {
    *out << c.name;
}

class LastErrorLineTest : public ::testing::TestWithParam<ReasonCase> {};

// Lines are taken from the end: blank ones, progress reports and the closing size statistics are
// passed over, and the first one left is returned without the blanks around it. If none is left,
// the reason is empty.
TEST_P(LastErrorLineTest, IsTheLastLineThatSaysSomething) {
    EXPECT_EQ(LastErrorLine(GetParam().text), GetParam().reason);
}

// In StatisticsAtTheEnd the blank line and the "video:82kB" line are skipped, which leaves
// "Conversion failed!". WhitelistRefusal has two telling lines, and the later one wins.
// LongLineIsCut fixes the length, not which end survives, as the line is all one letter, and it
// needs kMaxReasonBytes to be at most 1000.
INSTANTIATE_TEST_SUITE_P(
    Texts, LastErrorLineTest,
    ::testing::Values(
        ReasonCase{"WhitelistRefusal",
                   "Input #0 ...\r\n[hls @ 0x55] Format not on whitelist 'avi'\n"
                   "/v/trap.avi: Invalid argument\n",
                   "/v/trap.avi: Invalid argument"},
        ReasonCase{"ProgressAfterTheError",
                   "Error while decoding stream #0:0\nframe=  5 fps=0 q=2 size= 1kB "
                   "time=00:00:01.00 bitrate= 8kbits/s\r",
                   "Error while decoding stream #0:0"},
        ReasonCase{
            "StatisticsAtTheEnd",
            "Conversion failed!\r\nvideo:82kB audio:0kB subtitle:0kB other streams:0kB\n  \n",
            "Conversion failed!"},
        ReasonCase{"BlanksAroundTheLine", "  \t No space left on device \t\r\n\r\n",
                   "No space left on device"},
        ReasonCase{"OneLineWithoutBreak", "Killed", "Killed"},
        ReasonCase{"NothingButReports", "frame= 1 time=00:00:01.00 bitrate= 1k\n\n", ""},
        ReasonCase{"Empty", "", ""},
        ReasonCase{"LongLineIsCut", std::string(1000, 'x') + "\n",
                   std::string(kMaxReasonBytes, 'x')}),
    test::CaseName());

}  // namespace
}  // namespace quillon
