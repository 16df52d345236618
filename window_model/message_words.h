#pragma once

// The words of the core's messages and reasons in a window's language, put
// together once for both windows. The sentences are the translations'
// (translations/quillon_de.ts, from which each window reads them: the Qt
// window through its translator, the Win32 window through a table made
// from the same file when it is built), so that German is written once and
// both windows say the same. Words that are not the program's own (the
// system's error text, the encoder's last line) are shown as they come.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "choices/direction.h"
#include "words/message.h"

namespace quillon {

// A window's language: the translation of each text, and its numbers.
class Words {
public:
    virtual ~Words() = default;
    // The text for source in context (the translations' contexts) in this
    // language; with n >= 0 the form for that count, with "%n" replaced by
    // n and "%Ln" by n in the language's digits grouping. Named as the
    // translation tools find such calls.
    virtual std::string translate(const char* context, const char* source,
                                  const char* disambiguation = nullptr, int n = -1) const = 0;
    // 40000 as "40,000" (English) or "40.000" (German).
    virtual std::string Number(std::int64_t value) const = 0;
};

// format with %1 .. %9 replaced by the arguments in order, in one pass (an
// argument that holds "%2" stays as it is).
std::string Arg(std::string_view format, std::initializer_list<std::string_view> arguments);

std::string ReasonWords(const Reason& reason, const Words& words);
// The whole text, lines separated by "\n".
std::string MessageWords(const Message& message, const Words& words);
// "Waiting", "Converted", ... as a row's state.
std::string StateWords(RowState state, const Words& words);
// A direction's name: "AVI to WMV".
std::string DirectionWords(DirectionName name, const Words& words);
// An open-dialog filter: "AVI Videos (*.avi)"; all files as "All Files (*)".
std::string FilterWords(FilterKind kind, const Words& words);
// A run's tally, its parts joined by separator ("2 converted, 1 failed";
// with videos, "2 videos converted, 1 failed").
std::string TallyWords(const RunSummary& summary, const Words& words, std::string_view separator,
                       bool videos = false);
// The status bar's line after a run: "5 converted · 1 failed · 2 min 3 s".
std::string SummaryWords(const RunSummary& summary, const Words& words);

}  // namespace quillon
