/*
 * Checks the text shown for a file size, from plain bytes up to megabytes, with the decimal
 * separator passed in by the caller. A table gives byte counts and separators, and one
 * parameterised test compares FormatFileSize with the exact text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "list/size_text.h"

namespace quillon {
namespace {

struct SizeCase {
    std::uint64_t bytes;
    const char* separator;
    const char* expected;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.bytes << " bytes, \"" << c.separator << '"';
}

class FormatFileSizeTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormatFileSizeTest, GivesTheSizeText) {
    const SizeCase& c = GetParam();
    EXPECT_EQ(FormatFileSize(c.bytes, c.separator), c.expected) << c.bytes << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Sizes, FormatFileSizeTest,
                         ::testing::Values(
                             // Bytes below 1,000.
                             SizeCase{0, ".", "0 Bytes"}, SizeCase{999, ".", "999 Bytes"},
                             // Kilobytes: decimal divisor, a third decimal of 5 rounds up.
                             SizeCase{1000, ".", "1.00 KB"}, SizeCase{1004, ".", "1.00 KB"},
                             SizeCase{1005, ".", "1.01 KB"}, SizeCase{1025, ".", "1.03 KB"},
                             SizeCase{1536, ".", "1.54 KB"}, SizeCase{1995, ".", "2.00 KB"},
                             SizeCase{999999, ".", "1000.00 KB"},
                             // Megabytes, the largest unit.
                             SizeCase{1000000, ".", "1.00 MB"}, SizeCase{1004999, ".", "1.00 MB"},
                             SizeCase{1005000, ".", "1.01 MB"}, SizeCase{5242880, ".", "5.24 MB"},
                             SizeCase{3000000000, ".", "3000.00 MB"},
                             SizeCase{std::numeric_limits<std::uint64_t>::max(), ".",
                                      "18446744073709.55 MB"},
                             // The regional separator is used as given.
                             SizeCase{1536, ",", "1,54 KB"}, SizeCase{5242880, ",", "5,24 MB"},
                             SizeCase{999, ",", "999 Bytes"}));

}  // namespace
}  // namespace quillon
