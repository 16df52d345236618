// The kept list's text (any name written reads back byte for byte; a file
// that is not whole or not ours is refused with its reason), and what each
// kept row becomes at the next start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kept/kept_list.h"

namespace quillon::test {
namespace {

// Sets the parts a case cares about and leaves the rest, such as bytes, as KeptRow has them.
KeptRow Row(std::string source, RowState state = RowState::Waiting, std::string output = {},
            Reason reason = {}) {
    KeptRow row;
    row.source = std::move(source);
    row.state = state;
    row.output = std::move(output);
    row.reason = std::move(reason);
    return row;
}

// Names a file system allows that a line- or tab-based file could mistake
// for its own structure.
std::vector<std::string> HostileNames() {
    std::string everyByte = "/v/";
    // Starts at 1 because a POSIX path cannot hold a NUL. The counter is an int since an unsigned
    // char would wrap from 255 to 0 and the loop would never end. The name comes to 3 + 255 = 258
    // bytes.
    for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
    return {
        "/v/tab\there.avi",
        "/v/line\nbreak.avi",
        "/v/carriage\rreturn.avi",
        "/v/ends in a backslash\\",
        "/v/a \\t that is no tab\\n.avi",
        "/v/\\\\server\\share.avi",
        "/v/row\tconverted\t1\t/x\t\tnone\t0\t\t\n.avi",
        "/v/end\t0\n",
        "quillon-list\t1\tavi-to-wmv\n",
        "C:\\Users\\\xC3\xA9milie\\\xE6\x98\xA0\xE7\x94\xBB.avi",
        " leading and trailing spaces .avi ",
        everyByte,
    };
}

// Sends one list through KeptListText and ReadKeptList and compares the two row by row, so writer
// and reader have to agree on the escaping.
TEST(KeptList, EveryRowReadsBackAsWritten) {
    KeptList list;
    list.direction = ConvertDirection::WmvToAvi;
    for (const std::string& name : HostileNames()) {
        // The name is used as source and, with a suffix, as output, so both path fields must
        // survive the same bytes.
        list.rows.push_back(Row(name, RowState::Done, name + ".out"));
    }
    // Every state, and reasons with every part filled, hostile bytes too.
    list.rows.push_back(Row("/v/w.wmv"));
    list.rows.push_back(Row("/v/c.wmv", RowState::Converting));
    list.rows.push_back(
        Row("/v/s.wmv", RowState::Warned, "/o/s.avi", Reason{ReasonKind::ShortOutput}));
    // A Reason is filled as kind, path, text and number. The text here holds a tab, a line break
    // and a closing backslash, so it needs the same escaping as a path.
    list.rows.push_back(Row("/v/f.wmv", RowState::Failed, {},
                            Reason{ReasonKind::EncoderSaid, {}, "bad\tdata\nhere\\", 0}));
    // The lowest value of a signed 32-bit integer: the number field has to keep its sign and all
    // its digits.
    list.rows.push_back(Row("/v/x.wmv", RowState::Failed, {},
                            Reason{ReasonKind::EncoderExitCode, {}, {}, -2147483648LL}));
    list.rows.push_back(Row("/v/n.wmv", RowState::Failed, {},
                            Reason{ReasonKind::CannotName, "/o/n\t.avi", "EPERM", 0}));
    list.rows.push_back(Row("/v/t.wmv", RowState::Stopped, {}, Reason{ReasonKind::StoppedByUser}));
    list.rows.push_back(
        Row("/v/k.wmv", RowState::Skipped, {}, Reason{ReasonKind::OutputExists, "/o/k.avi"}));
    // 2^64 - 1, the largest size 64 bits can hold; it would be lost on a way through a signed
    // number.
    list.rows.back().bytes = 18446744073709551615ULL;

    const std::string text = KeptListText(list);
    const KeptListRead read = ReadKeptList(text);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.list.direction, ConvertDirection::WmvToAvi);
    // Asserted, not merely expected, because the loop below uses one index for both lists.
    ASSERT_EQ(read.list.rows.size(), list.rows.size());
    for (std::size_t i = 0; i < list.rows.size(); ++i) {
        EXPECT_EQ(read.list.rows[i], list.rows[i]) << "row " << i;
    }
    // One line a row, between the header and the end, whatever the names hold.
    std::size_t lines = 0;
    // The comparison adds 1 or 0. The 12 hostile names and 8 further rows make 20 rows, so 22
    // lines; a line break left raw inside a name would raise the count.
    for (const char c : text) lines += c == '\n';
    EXPECT_EQ(lines, list.rows.size() + 2);
}

// A list without rows still has its header and its end line. That sets it apart from a file with
// no bytes, which the next test wants refused as "empty".
TEST(KeptList, AnEmptyListIsAListToo) {
    const KeptListRead read = ReadKeptList(KeptListText(KeptList{}));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_TRUE(read.list.rows.empty());
}

TEST(KeptList, AFileNotWholeOrNotOursIsRefusedWithWhy) {
    const std::string header = "quillon-list\t1\tavi-to-wmv\n";
    // Nine fields between eight tabs: the word row, state, size, source, output, kind of reason,
    // number, and the reason's two texts. Empty fields keep their tabs, so a tab too few or too
    // many changes the count to 8 or 10 and the line is refused.
    const std::string row = "row\twaiting\t10\t/v/a.avi\t\tnone\t0\t\t\n";
    // Two kinds of loss are told apart. Without its final line break a file is "cut short", even
    // when "end\t1" agrees with the one row above it; with whole lines but no end, it has "no end
    // line".
    const struct {
        // Lines end in "\n" alone: with "\r\n" the carriage return stays on the header's last
        // field, which then names no known direction. State words are the file's own too, so
        // "done" is refused although RowState has a Done.
        std::string text;
        // Looked for anywhere in the error, so a fragment such as "version" is enough.
        const char* why;
    } cases[] = {
        {"", "empty"},
        {header + row + "end\t1", "cut short"},
        {header + row, "no end line"},
        {header + row.substr(0, 20), "cut short"},
        {"quillon-list\t1\tavi-to-wmv\r\nend\t0\r\n", "direction"},
        {"#!/bin/sh\nrm -rf /\n", "line 1: not a list of Quillon's"},
        {"quillon-list\t2\tavi-to-wmv\nend\t0\n", "line 1: a list of version \"2\", not 1"},
        {"quillon-list\t01x\tavi-to-wmv\nend\t0\n", "version"},
        {"quillon-list\t1\tmp4-to-mkv\nend\t0\n", "line 1: no such direction"},
        {header + "end\t2\n", "line 2: 0 rows, where the end counts 2"},
        {header + row + "end\t0\n", "line 3: 1 rows, where the end counts 0"},
        {header + "end\t-1\n", "not a count"},
        {header + "end\t0\n" + row, "line 3: a line after the end"},
        {header + "row\tdone\t10\t/v/a.avi\t\tnone\t0\t\t\nend\t1\n", "line 2: no such state"},
        {header + "row\twaiting\t10\t/v/a.avi\t\tnone\t0\t\nend\t1\n", "line 2: 8 fields, not 9"},
        {header + "row\twaiting\t10\t/v/a.avi\t\tnone\t0\t\t\t\nend\t1\n", "10 fields"},
        {header + "row\twaiting\t-1\t/v/a.avi\t\tnone\t0\t\t\nend\t1\n", "not a size"},
        {header + "row\twaiting\t1e3\t/v/a.avi\t\tnone\t0\t\t\nend\t1\n", "not a size"},
        {header + "row\twaiting\t10\t/v/a\\x.avi\t\tnone\t0\t\t\nend\t1\n", "backslash"},
        {header + "row\twaiting\t10\t/v/a.avi\\\t\tnone\t0\t\t\nend\t1\n", "backslash"},
        {header + "row\twaiting\t10\t/v/a\\0.avi\t\tnone\t0\t\t\nend\t1\n", "not a valid path"},
        {header + "row\twaiting\t10\t\t\tnone\t0\t\t\nend\t1\n", "not a valid path"},
        {header + "row\tfailed\t10\t/v/a.avi\t\tsomething\t0\t\t\nend\t1\n", "no such reason"},
        {header + "row\tfailed\t10\t/v/a.avi\t\tnone\t99999999999999999999\t\t\nend\t1\n",
         "not a number"},
        {header + "\nend\t0\n", "line 2: no such line"},
        {header + std::string(1, '\0') + "\nend\t0\n", "line 2: no such line \"\\0\""},
    };
    // A backslash must begin a known escape: "\x", or one standing right before a tab, is refused
    // as such. "\0" gets past that rule and fails the next, that a source path is neither empty
    // nor holds a NUL. A number of twenty nines does not fit in 64 bits and is refused, not cut
    // down.
    for (const auto& c : cases) {
        const KeptListRead read = ReadKeptList(c.text);
        EXPECT_FALSE(read.ok) << c.text;
        EXPECT_NE(read.error.find(c.why), std::string::npos) << read.error << "\n" << c.text;
        EXPECT_TRUE(read.list.rows.empty() || !read.ok);
    }
}

// Done and Warned give the row's own output, Skipped gives the path in its reason, and the other
// four states give an empty string.
TEST(KeptList, TheOutputThatDecidesIsTheConvertedOneOrTheOneThatMadeARowSkipped) {
    EXPECT_EQ(KeptOutputOf(Row("/v/a.avi", RowState::Done, "/o/a.wmv")), "/o/a.wmv");
    EXPECT_EQ(KeptOutputOf(Row("/v/a.avi", RowState::Warned, "/o/a-1.wmv")), "/o/a-1.wmv");
    // A skipped row has no output of its own; the file that stood in its way is named only in the
    // reason.
    EXPECT_EQ(KeptOutputOf(Row("/v/a.avi", RowState::Skipped, {},
                               Reason{ReasonKind::OutputExists, "/o/a.wmv"})),
              "/o/a.wmv");
    // These rows are given an output on purpose: in these states it must be ignored.
    for (const RowState state :
         {RowState::Waiting, RowState::Converting, RowState::Failed, RowState::Stopped}) {
        EXPECT_EQ(KeptOutputOf(Row("/v/a.avi", state, "/o/a.wmv")), "") << StateName(state);
    }
}

// The order of the questions depends on the state. For a converted row the output comes first, so
// it stays Done with its source gone; for a skipped row the source comes first, so it turns Failed
// even while the output exists.
TEST(KeptList, EachKeptRowBecomesWhatItsFilesAllow) {
    const Reason none;
    const Reason gone = SystemReason("No such file or directory (errno 2)");
    // The underscore is needed because short is a keyword.
    const Reason short_{ReasonKind::ShortOutput};
    const Reason exitCode{ReasonKind::EncoderExitCode, {}, {}, 1};
    const Reason exists{ReasonKind::OutputExists, "/o/a.wmv"};
    const Reason stopped{ReasonKind::StoppedByUser};
    // A default RestoredRow is the expected result wherever a row is to be converted again: no
    // output and no reason are carried over.
    const RestoredRow waiting{};
    const struct {
        KeptRow kept;
        // Empty when the source can be used. Otherwise it becomes the restored row's reason, even
        // in place of an older one such as exitCode.
        Reason sourceProblem;
        bool outputExists;
        RestoredRow expected;
    } cases[] = {
        // Converted: its output and state while the output is there, even
        // once its source has been removed.
        {Row("a", RowState::Done, "/o/a.wmv"), none, true, {RowState::Done, "/o/a.wmv", none}},
        {Row("a", RowState::Done, "/o/a.wmv"), gone, true, {RowState::Done, "/o/a.wmv", none}},
        {Row("a", RowState::Warned, "/o/a.wmv", short_),
         none,
         true,
         {RowState::Warned, "/o/a.wmv", short_}},
        {Row("a", RowState::Done, "/o/a.wmv"), none, false, waiting},
        {Row("a", RowState::Warned, "/o/a.wmv", short_), none, false, waiting},
        {Row("a", RowState::Done, "/o/a.wmv"), gone, false, {RowState::Failed, "", gone}},
        // A converted row without an output name is no converted row.
        {Row("a", RowState::Done, ""), none, true, waiting},
        // What a run was doing when it ended is still to do.
        {Row("a", RowState::Converting), none, false, waiting},
        {Row("a", RowState::Waiting), none, false, waiting},
        {Row("a", RowState::Stopped, "", stopped), none, false, waiting},
        {Row("a", RowState::Converting), gone, false, {RowState::Failed, "", gone}},
        {Row("a", RowState::Waiting), gone, false, {RowState::Failed, "", gone}},
        {Row("a", RowState::Stopped, "", stopped), gone, false, {RowState::Failed, "", gone}},
        // A failure stays, with its reason, unless the source is gone now.
        {Row("a", RowState::Failed, "", exitCode), none, false, {RowState::Failed, "", exitCode}},
        {Row("a", RowState::Failed, "", exitCode), gone, false, {RowState::Failed, "", gone}},
        // Skipped while the name that made it so is taken.
        {Row("a", RowState::Skipped, "", exists), none, true, {RowState::Skipped, "", exists}},
        {Row("a", RowState::Skipped, "", exists), none, false, waiting},
        {Row("a", RowState::Skipped, "", exists), gone, true, {RowState::Failed, "", gone}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RestoreKeptRow(c.kept, c.sourceProblem, c.outputExists), c.expected)
            << StateName(c.kept.state) << ", source "
            << (c.sourceProblem.Empty() ? "there" : "gone") << ", output "
            << (c.outputExists ? "there" : "gone");
    }
}

}  // namespace
}  // namespace quillon::test
