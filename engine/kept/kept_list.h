#pragma once

// The list as Quillon keeps it between starts: each row's source, its
// output, and its state and reason as the last run left them; the text of
// the file that holds it; and what becomes of each kept row at the next
// start.
//
// The file is UTF-8 text, one line a row, so that a person can read it and
// a tool can mend it:
//
//   quillon-list <TAB> 1 <TAB> avi-to-wmv
//   row <TAB> state <TAB> bytes <TAB> source <TAB> output <TAB> reason <TAB> number <TAB> path
//   <TAB> detail
//   ...
//   end <TAB> rows
//
// A name may hold any byte a file system allows, tabs and line breaks
// included: in a field, "\\", "\t", "\n", "\r" and "\0" stand for a
// backslash, a tab, a line feed, a carriage return and a NUL. The last line
// counts the rows, so that a file cut short at a line's end is told from a
// whole one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "choices/choices.h"
#include "run/outcome_reason.h"
#include "run/run_outcome.h"

namespace quillon {

// The version this program writes, and the only one it reads.
inline constexpr int kKeptListVersion = 1;

struct KeptRow {
    std::string source;
    std::string output;  // the output the last run made of it, if any
    RowState state = RowState::Waiting;
    Reason reason;
    std::uint64_t bytes = 0;  // the source's size when it was listed
    friend bool operator==(const KeptRow&, const KeptRow&) = default;
};

struct KeptList {
    ConvertDirection direction = ConvertDirection::AviToWmv;
    std::vector<KeptRow> rows;
};

// The file's text. Any row may be written, whatever its bytes.
std::string KeptListText(const KeptList& list);
// Appends one row's line to text (the writer builds the file this way, in
// one buffer, so that a hundred thousand rows cost one allocation or two).
void AppendKeptRow(std::string& text, const KeptRow& row);
void AppendKeptRow(std::string& text, RowState state, std::uint64_t bytes, std::string_view source,
                   std::string_view output, const Reason& reason);
std::string KeptListHeader(ConvertDirection direction);
std::string KeptListEnd(std::size_t rows);

// What a file holds, or why it cannot be read ("line 3: no such state
// \"done\""): a file that is not whole, of another version, or with any
// line out of place is not read at all. Never throws, whatever the text.
struct KeptListRead {
    bool ok = false;
    KeptList list;
    std::string error;  // when not ok
};
KeptListRead ReadKeptList(std::string_view text);

// ---- At the next start --------------------------------------------------------

// The file whose existence decides whether a kept row keeps its outcome:
// the output of a converted row, the name that made a row skipped; empty
// for the others.
std::string KeptOutputOf(const KeptRow& row);

// What a kept row becomes, given what is on the disk now: sourceProblem is
// why its source cannot be converted (empty when it can), outputExists
// whether KeptOutputOf(row) still names a file.
//   - A converted row (warned too) keeps its output and state while the
//     output exists, whatever became of its source: removing the sources
//     once they are converted is common, and the row's work is done.
//   - A skipped row stays skipped while the name that made it so exists.
//   - A failed row keeps its failure and reason: the user sees what went
//     wrong where they left it, and the next run tries it again anyway.
//   - Everything else is Waiting again: a row the run was converting when
//     Quillon ended, a stopped row (a stop ends a run, not a video: after a
//     new start it is simply still to do, as if Quillon had been killed),
//     and a converted or skipped row whose output is gone.
//   - A row whose source cannot be converted any more, and that is not
//     converted with its output still there, fails with the reason.
struct RestoredRow {
    RowState state = RowState::Waiting;
    std::string output;
    Reason reason;
    friend bool operator==(const RestoredRow&, const RestoredRow&) = default;
};
RestoredRow RestoreKeptRow(const KeptRow& row, const Reason& sourceProblem, bool outputExists);

}  // namespace quillon
