// The list of --files-from split into paths.

#include "file_list.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"

namespace quillon::cli {
namespace {

using namespace std::string_literals;

// The text is a std::string and not a C string because some lists hold NUL bytes, as separators or
// inside a line.
struct ListCase {
    std::string name;
    std::string text;
    ListSeparator separator;
    std::vector<std::string> paths;
};

void PrintTo(const ListCase& row, std::ostream* out) {
    *out << row.name;
}

constexpr ListSeparator kLine = ListSeparator::Line;
constexpr ListSeparator kNul = ListSeparator::Nul;

// Literals with a NUL inside need the s suffix, since a plain literal would end at its first NUL.
// The byte order mark stands in a literal of its own because a hex escape takes every hex digit
// after it, and the "a" of "a.avi" is one. In a line list one carriage return goes from the end
// before empty entries are dropped, so "\r\n" gives nothing and "a.avi\r\r\n" gives "a.avi\r". In
// a NUL list just the empty entries go; newlines and the mark stay.
const ListCase kCases[] = {
    {"Empty", "", kLine, {}},
    {"EmptyNul", "", kNul, {}},
    {"OneLineWithoutEnd", "a.avi", kLine, {"a.avi"}},
    {"OneLine", "a.avi\n", kLine, {"a.avi"}},
    {"LinesInOrder", "c.avi\na.avi\nb.avi\n", kLine, {"c.avi", "a.avi", "b.avi"}},
    {"WindowsLineEnds", "a.avi\r\nb.avi\r\n", kLine, {"a.avi", "b.avi"}},
    {"LastLineWithCarriageReturnOnly", "a.avi\r", kLine, {"a.avi"}},
    {"OnlyOneCarriageReturnGoes", "a.avi\r\r\n", kLine, {"a.avi\r"}},
    {"CarriageReturnInsideStays", "a\rb.avi\n", kLine, {"a\rb.avi"}},
    {"EmptyLinesSkipped", "\n\na.avi\n\n\nb.avi\n\n", kLine, {"a.avi", "b.avi"}},
    {"EmptyWindowsLinesSkipped", "\r\na.avi\r\n\r\n", kLine, {"a.avi"}},
    {"SpacesBelongToNames", " a.avi \n\t\n", kLine, {" a.avi ", "\t"}},
    {"ByteOrderMarkDropped",
     "\xEF\xBB\xBF"
     "a.avi\nb.avi\n",
     kLine,
     {"a.avi", "b.avi"}},
    {"ByteOrderMarkOnlyAtTheStart",
     "a.avi\n\xEF\xBB\xBF"
     "b.avi\n",
     kLine,
     {"a.avi",
      "\xEF\xBB\xBF"
      "b.avi"}},
    {"ByteOrderMarkAlone", "\xEF\xBB\xBF", kLine, {}},
    {"NulInALineListStays", "a\0b.avi\n"s, kLine, {"a\0b.avi"s}},
    {"Utf8AndOtherBytesKept",
     "caf\xC3\xA9.avi\n\xFF\xFE.avi\n",
     kLine,
     {"caf\xC3\xA9.avi", "\xFF\xFE.avi"}},
    {"NulSeparated", "a.avi\0b.avi\0"s, kNul, {"a.avi", "b.avi"}},
    {"NulLastWithoutEnd", "a.avi\0b.avi"s, kNul, {"a.avi", "b.avi"}},
    {"NulKeepsNewlinesInNames", "a\nb.avi\0c.avi\r\n\0"s, kNul, {"a\nb.avi", "c.avi\r\n"}},
    {"NulEmptyEntriesSkipped", "\0\0a.avi\0\0"s, kNul, {"a.avi"}},
    {"NulKeepsByteOrderMark",
     "\xEF\xBB\xBF"
     "a.avi\0"s,
     kNul,
     {"\xEF\xBB\xBF"
      "a.avi"}},
    {"NulOnlyNewlinesIsOneName", "\n\n"s, kNul, {"\n\n"}},
};

class SplitFileListTest : public ::testing::TestWithParam<ListCase> {};

// Whole vectors are compared, so a path that is missing, extra or out of order fails the row.
TEST_P(SplitFileListTest, GivesThePathsInOrder) {
    const ListCase& row = GetParam();
    EXPECT_EQ(SplitFileList(row.text, row.separator), row.paths);
}

INSTANTIATE_TEST_SUITE_P(Lists, SplitFileListTest, ::testing::ValuesIn(kCases), test::CaseName());

}  // namespace
}  // namespace quillon::cli
