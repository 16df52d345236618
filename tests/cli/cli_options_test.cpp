// The command line read into options: every form of every option, and every
// way it can be wrong.

#include "cli_options.h"

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "choices/direction.h"

namespace quillon::cli {
namespace {

// Makes two option sets comparable with one ==. The tuple holds references into o and copies
// nothing, so o must outlive the result. A field left out of the list is not compared by the table
// test at all.
auto Fields(const CliOptions& o) {
    // A mismatch is printed as a row of values without names, so this order is what a reader
    // counts along: the fourth value is jobs.
    return std::tie(o.direction, o.aspect, o.outputFolder, o.jobs, o.onExists, o.quality,
                    o.keepSourceDates, o.json, o.dryRun, o.hasFilesFrom, o.filesFrom,
                    o.nulSeparated, o.failedOnly, o.paths, o.watch, o.settle, o.settleGiven,
                    o.recursive);
}

// The options of "-o out a.avi", changed by change.
CliOptions With(const std::function<void(CliOptions&)>& change = {}) {
    // Whatever no row changes stays at the defaults of CliOptions, so each expectation also checks
    // that the parser leaves fields alone that the arguments do not mention.
    CliOptions options;
    options.outputFolder = "out";
    options.paths = {"a.avi"};
    // An empty std::function tests false, and calling it would throw. It runs last, so a row can
    // replace or clear the folder and path set above.
    if (change) change(options);
    return options;
}

// One command line and what must come of it. The helpers below fill it, and the command decides
// which of the last two fields the test looks at.
struct OptionCase {
    std::string name;
    // The arguments start after the program's name: the first one is already an option or a path.
    std::vector<std::string> arguments;
    CliCommand command;
    // Compared for Summarize too; for the other commands it stays at its defaults and is not
    // looked at.
    CliOptions expected;  // for Run
    std::string error;    // for UsageError: a part of the reason
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OptionCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const OptionCase& row, std::ostream* out) {
    *out << row.name;
}

// A command line that is accepted: all the listed options are compared, and the error must be
// empty.
OptionCase Run(std::string name, std::vector<std::string> arguments, CliOptions expected) {
    return {std::move(name), std::move(arguments), CliCommand::Run, std::move(expected), {}};
}
// A command line that is refused. The error is a fragment, so a row pins the telling words and
// leaves the rest of the sentence free to change.
OptionCase Fails(std::string name, std::vector<std::string> arguments, std::string error) {
    return {std::move(name), std::move(arguments), CliCommand::UsageError, {}, std::move(error)};
}
// --summarize with these logs, changed by change.
OptionCase Summarizes(std::string name, std::vector<std::string> arguments,
                      std::vector<std::string> logs,
                      const std::function<void(CliOptions&)>& change = {}) {
    // Starts from plain defaults and not from With(), because a summary has no output folder:
    // "out" would be a difference here. The logs are expected in paths, the same field that holds
    // the videos of a run.
    CliOptions expected;
    expected.paths = std::move(logs);
    if (change) change(expected);
    return {std::move(name), std::move(arguments), CliCommand::Summarize, std::move(expected), {}};
}
// For Help and Version, where the command alone is checked. That is why "--version" may be
// followed by an "-o" without its value: the row only asks that Version wins.
OptionCase Gives(std::string name, std::vector<std::string> arguments, CliCommand command) {
    return {std::move(name), std::move(arguments), command, {}, {}};
}

// Rows that expect a bare With() although they give an option pin the defaults: "--to=wmv",
// "--on-exists=rename" and a last "--quality highest" must all equal options that were never
// given. LastValueWins works the same way, as "avi" and "x" must leave no trace.
const OptionCase kCases[] = {
    Run("Defaults", {"-o", "out", "a.avi"}, With()),
    Run("OutputJoined", {"-oout", "a.avi"}, With()),
    Run("OutputLong", {"--output", "out", "a.avi"}, With()),
    Run("OutputLongWithEquals", {"--output=out", "a.avi"}, With()),
    Run("PathsBeforeOptions", {"a.avi", "-o", "out"}, With()),
    Run("OutputKeepsItsText", {"-o", "my out/../x", "a.avi"},
        With([](CliOptions& o) { o.outputFolder = "my out/../x"; })),
    Run("ToAvi", {"--to", "avi", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.direction = ConvertDirection::WmvToAvi; })),
    Run("ToWmvWithEquals", {"--to=wmv", "-o", "out", "a.avi"}, With()),
    Run("LastValueWins", {"--to", "avi", "--to", "wmv", "-o", "x", "-o", "out", "a.avi"}, With()),
    Run("Aspect4x3", {"--aspect", "4:3", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.aspect = AspectChoice::Ratio4x3; })),
    Run("Aspect16x10", {"--aspect=16:10", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.aspect = AspectChoice::Ratio16x10; })),
    Run("Aspect16x9", {"--aspect", "16:9", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.aspect = AspectChoice::Ratio16x9; })),
    Run("JobsZeroIsOnePerCore", {"-j", "0", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.jobs = 0; })),
    Run("JobsJoined", {"-j4", "-o", "out", "a.avi"}, With([](CliOptions& o) { o.jobs = 4; })),
    Run("JobsLong", {"--jobs=3", "-o", "out", "a.avi"}, With([](CliOptions& o) { o.jobs = 3; })),
    Run("JobsMost", {"-j", "64", "-o", "out", "a.avi"}, With([](CliOptions& o) { o.jobs = 64; })),
    Run("JobsLeadingZero", {"-j", "02", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.jobs = 2; })),
    Run("OnExistsSkip", {"--on-exists", "skip", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.onExists = OnExists::Skip; })),
    Run("OnExistsRename", {"--on-exists=rename", "-o", "out", "a.avi"}, With()),
    Run("QualityBalanced", {"--quality", "balanced", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.quality = OutputQuality::Balanced; })),
    Run("QualitySmallestJoined", {"--quality=smallest", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.quality = OutputQuality::Smallest; })),
    Run("QualityHighestLastWins",
        {"--quality", "smallest", "--quality", "highest", "-o", "out", "a.avi"}, With()),
    Run("KeepDates", {"--keep-dates", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.keepSourceDates = true; })),
    Run("Json", {"--json", "-o", "out", "a.avi"}, With([](CliOptions& o) { o.json = true; })),
    Run("DryRun", {"--dry-run", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.dryRun = true; })),
    Run("FilesFromAlone", {"--files-from", "list.txt", "-o", "out"}, With([](CliOptions& o) {
            // With() has put "a.avi" there, but this command line names no path; the list alone is
            // enough to avoid the "no videos" error.
            o.paths.clear();
            o.hasFilesFrom = true;
            o.filesFrom = "list.txt";
        })),
    Run("FilesFromStandardInputNul", {"--files-from=-", "-0", "-o", "out"}, With([](CliOptions& o) {
            o.paths.clear();
            o.hasFilesFrom = true;
            // The dash is expected as plain text, just as given. As a path of its own it is
            // refused, as the LoneDash row shows.
            o.filesFrom = "-";
            // Set by "-0" here and by "--null" in the next row. Without a list, the same flag is
            // an error (NulWithoutList).
            o.nulSeparated = true;
        })),
    Run("FilesFromAndPaths", {"--files-from", "l", "--null", "-o", "out", "a.avi", "b"},
        With([](CliOptions& o) {
            // Paths and a list may come together, and neither replaces the other.
            o.paths = {"a.avi", "b"};
            o.hasFilesFrom = true;
            o.filesFrom = "l";
            o.nulSeparated = true;
        })),
    Run("PathsInOrder", {"-o", "out", "c.avi", "a.avi", "folder"}, With([](CliOptions& o) {
            // Given out of alphabetical order on purpose: a parser that sorted the paths would
            // fail here.
            o.paths = {"c.avi", "a.avi", "folder"};
        })),
    Run("DashesEndOptions", {"-o", "out", "--", "-j", "--json", "-"}, With([](CliOptions& o) {
            // After "--" nothing is an option: "-j" does not ask for a value, "--json" leaves json
            // alone, and "-" is a path like the others.
            o.paths = {"-j", "--json", "-"};
        })),
    Run("ValueMayStartWithDash", {"-o", "-out", "a.avi"},
        With([](CliOptions& o) { o.outputFolder = "-out"; })),
    Run("EmptyPathIsKept", {"-o", "out", ""}, With([](CliOptions& o) { o.paths = {""}; })),
    Run("Everything",
        {"--to", "avi", "--aspect", "16:9", "-o", "out", "-j", "2", "--on-exists", "skip", "--json",
         "--dry-run", "--files-from", "list", "-0", "a.avi"},
        With([](CliOptions& o) {
            // The folder and the path already come from With(). Quality and source dates are not
            // on this command line, so they are expected at their defaults.
            o.direction = ConvertDirection::WmvToAvi;
            o.aspect = AspectChoice::Ratio16x9;
            o.jobs = 2;
            o.onExists = OnExists::Skip;
            o.json = true;
            o.dryRun = true;
            o.hasFilesFrom = true;
            o.filesFrom = "list";
            o.nulSeparated = true;
        })),

    Gives("Help", {"--help"}, CliCommand::Help),
    Gives("HelpShort", {"-h"}, CliCommand::Help),
    Gives("HelpWithoutOutput", {"a.avi", "--help"}, CliCommand::Help),
    Gives("HelpBeforeABadOption", {"--help", "--bogus"}, CliCommand::Help),
    Gives("Version", {"--version"}, CliCommand::Version),
    Gives("VersionAfterOptions", {"-j", "2", "--version", "-o"}, CliCommand::Version),

    Fails("NothingAtAll", {}, "-o DIR"),
    Fails("MissingOutput", {"a.avi"}, "-o DIR"),
    Fails("OutputWithoutValue", {"a.avi", "-o"}, "'-o' needs a value"),
    Fails("OutputEmpty", {"-o", "", "a.avi"}, "empty"),
    Fails("OutputEmptyWithEquals", {"--output=", "a.avi"}, "empty"),
    Fails("NoVideos", {"-o", "out"}, "no videos"),
    Fails("UnknownLong", {"--bogus", "-o", "out", "a.avi"}, "unknown option '--bogus'"),
    Fails("UnknownShort", {"-x", "-o", "out", "a.avi"}, "unknown option '-x'"),
    // The reason stays one readable line, whatever the argument holds.
    Fails("ControlCharactersShownEscaped", {"--x\ny\x1b[2J", "-o", "out", "a.avi"},
          "unknown option '--x\\x0ay\\x1b[2J'"),
    Fails("LongNeedsItsWholeName", {"--out", "x", "-o", "out", "a.avi"}, "unknown option '--out'"),
    Fails("LongPrefixIsNoOption", {"--tox=wmv", "-o", "out", "a.avi"},
          "unknown option '--tox=wmv'"),
    Fails("FlagTakesNoValue", {"--json=yes", "-o", "out", "a.avi"}, "unknown option '--json=yes'"),
    Fails("LoneDash", {"-o", "out", "-"}, "--files-from -"),
    Fails("ToUnknown", {"--to", "mp4", "-o", "out", "a.avi"},
          "invalid value 'mp4' for --to (wmv or avi)"),
    // The settings file's words are not the command line's.
    Fails("ToSettingsWord", {"--to", "avi-to-wmv", "-o", "out", "a.avi"},
          "invalid value 'avi-to-wmv'"),
    Fails("ToUpperCase", {"--to", "WMV", "-o", "out", "a.avi"}, "invalid value 'WMV'"),
    Fails("ToWithoutValue", {"-o", "out", "a.avi", "--to"}, "'--to' needs a value"),
    Fails("AspectUnknown", {"--aspect", "21:9", "-o", "out", "a.avi"},
          "invalid value '21:9' for --aspect (4:3, 16:10 or 16:9)"),
    // Unchanged is the default, not a value to give (though the settings file has a word for it).
    Fails("AspectNone", {"--aspect", "none", "-o", "out", "a.avi"}, "invalid value 'none'"),
    Fails("AspectEmpty", {"--aspect=", "-o", "out", "a.avi"}, "invalid value ''"),
    Fails("JobsTooMany", {"-j", "65", "-o", "out", "a.avi"}, "invalid value '65' for -j"),
    Fails("JobsNegative", {"-j", "-1", "-o", "out", "a.avi"}, "invalid value '-1'"),
    Fails("JobsNotANumber", {"-j", "two", "-o", "out", "a.avi"}, "invalid value 'two'"),
    Fails("JobsTrailingText", {"-j", "2x", "-o", "out", "a.avi"}, "invalid value '2x'"),
    Fails("JobsHuge", {"--jobs", "99999999999999999999", "-o", "out", "a.avi"}, "invalid value"),
    Fails("JobsEmpty", {"--jobs=", "-o", "out", "a.avi"}, "invalid value ''"),
    Fails("JobsWithoutValue", {"-o", "out", "a.avi", "-j"}, "'-j' needs a value"),
    Fails("QualityUnknown", {"--quality", "best", "-o", "out", "a.avi"},
          "invalid value 'best' for --quality (highest, balanced or smallest)"),
    Fails("OnExistsUnknown", {"--on-exists", "replace", "-o", "out", "a.avi"},
          "invalid value 'replace' for --on-exists (rename or skip)"),
    Fails("FilesFromEmpty", {"--files-from=", "-o", "out"}, "empty"),
    Fails("NulWithoutList", {"-0", "-o", "out", "a.avi"}, "--files-from"),
    Summarizes("SummarizeLogsInOrder", {"b.jsonl", "--summarize", "a.jsonl"},
               {"b.jsonl", "a.jsonl"}),
    Summarizes("SummarizeFailedOnlyNul", {"--summarize", "--failed-only", "-0", "--", "-x.jsonl"},
               {"-x.jsonl"}, [](CliOptions& o) { o.failedOnly = o.nulSeparated = true; }),
    Fails("SummarizeWithoutLogs", {"--summarize", "--failed-only"}, "needs the logs"),
    Fails("SummarizeTakesNoRunOption", {"--summarize", "-o", "out", "a.jsonl"},
          "'-o' does not apply"),
    Fails("SummarizeTakesNoJson", {"--json", "--summarize", "a.jsonl"}, "'--json' does not apply"),
    Fails("SummarizeNulWithoutFailedOnly", {"--summarize", "-0", "a.jsonl"}, "--failed-only"),
    Fails("FailedOnlyWithoutSummarize", {"--failed-only", "-o", "out", "a.avi"}, "--summarize"),
    Fails("FirstErrorIsTold", {"--to", "x", "--aspect", "y", "-o", "out", "a.avi"}, "'x'"),
    // Trees and watched folders.
    Run("Recursive", {"-r", "-o", "out", "a.avi"}, With([](CliOptions& o) { o.recursive = true; })),
    Run("RecursiveLong", {"--recursive", "-o", "out", "a.avi"},
        With([](CliOptions& o) { o.recursive = true; })),
    Run("Watch", {"--watch", "-o", "out", "a.avi"}, With([](CliOptions& o) { o.watch = true; })),
    Run("WatchSettleSeconds", {"--watch", "--settle", "2", "-r", "-o", "out", "a.avi"},
        With([](CliOptions& o) {
            o.watch = true;
            o.recursive = true;
            // The field is also given milliseconds and hours in the rows below; chrono converts a
            // coarser unit to a finer one by itself, without loss.
            o.settle = std::chrono::seconds(2);
            // Kept apart from the value, which cannot tell whether the option was given or merely
            // has that value by default.
            o.settleGiven = true;
        })),
    Run("WatchSettleDecimals", {"--watch", "--settle=0.3", "-o", "out", "a.avi"},
        With([](CliOptions& o) {
            o.watch = true;
            // 0.3 seconds must come out as exactly 300 milliseconds. Three decimals are the finest
            // step taken: "0.0001" is refused below.
            o.settle = std::chrono::milliseconds(300);
            o.settleGiven = true;
        })),
    Run("WatchSettleZero", {"--watch", "--settle", "0", "-o", "out", "a.avi"},
        With([](CliOptions& o) {
            o.watch = true;
            // Zero is the lowest wait accepted, while "-1" is an invalid value.
            o.settle = std::chrono::milliseconds(0);
            o.settleGiven = true;
        })),
    Run("WatchSettleMost", {"--watch", "--settle", "86400.000", "-o", "out", "a.avi"},
        With([](CliOptions& o) {
            o.watch = true;
            // The upper limit is itself allowed: 86400.000 seconds are 24 hours of 3600 seconds,
            // and one millisecond more, "86400.001", is refused.
            o.settle = std::chrono::hours(24);
            o.settleGiven = true;
        })),
    Fails("SettleWithoutWatch", {"--settle", "1", "-o", "out", "a.avi"}, "applies to --watch"),
    Fails("SettleNegative", {"--watch", "--settle", "-1", "-o", "out", "a.avi"}, "invalid value"),
    Fails("SettleTooLong", {"--watch", "--settle", "86400.001", "-o", "out", "a.avi"},
          "invalid value"),
    Fails("SettleFourDecimals", {"--watch", "--settle", "0.0001", "-o", "out", "a.avi"},
          "invalid value"),
    Fails("SettleBarePoint", {"--watch", "--settle", "1.", "-o", "out", "a.avi"}, "invalid value"),
    Fails("SettleNoDigitsFirst", {"--watch", "--settle", ".5", "-o", "out", "a.avi"},
          "invalid value"),
    Fails("SettleWords", {"--watch", "--settle", "5s", "-o", "out", "a.avi"}, "invalid value"),
    Fails("WatchWithoutFolders", {"--watch", "-o", "out"}, "needs the folders"),
    Fails("WatchWithFilesFrom", {"--watch", "--files-from", "l", "-o", "out", "d"},
          "--files-from does not apply"),
    Fails("WatchWithDryRun", {"--watch", "--dry-run", "-o", "out", "d"}, "--dry-run"),
    Fails("SummarizeTakesNoWatch", {"--summarize", "--watch", "a.jsonl"}, "'--watch'"),
};

// Holds no state. Each row runs as a test of its own, so one that fails does not stop the others.
class ParseArgumentsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ParseArgumentsTest, ReadsTheCommandLine) {
    const OptionCase& row = GetParam();
    // The outcome comes back as a value with command, options and error, so refused command lines
    // can be examined here without starting a process.
    const ParsedArguments parsed = ParseArguments(row.arguments);
    // With the wrong command the other fields mean nothing, so the row ends here; the parser's own
    // reason is printed to show why it refused.
    ASSERT_EQ(parsed.command, row.command) << parsed.error;
    // Help, Version and UsageError make no promise about the options, so those are compared only
    // for the two commands that use them.
    if (row.command == CliCommand::Run || row.command == CliCommand::Summarize) {
        EXPECT_EQ(Fields(parsed.options), Fields(row.expected));
        EXPECT_EQ(parsed.error, "");
    }
    // The fragment may stand anywhere in the reason. An empty one would be found at position 0 of
    // any text, so a Fails row needs real words to prove more than the command.
    if (row.command == CliCommand::UsageError) {
        EXPECT_NE(parsed.error.find(row.error), std::string::npos) << parsed.error;
        // One line: it is printed between the program's name and the hint.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
    }
}

// GoogleTest needs the names made for the rows to be unique in this suite and to hold only
// letters, digits and underscores. Two rows of the same name would stop the program at startup.
INSTANTIATE_TEST_SUITE_P(Arguments, ParseArgumentsTest, ::testing::ValuesIn(kCases),
                         test::CaseName());

// Each direction is --to its word, and the help and the error name it.
TEST(DirectionWordsTest, EveryDirectionHasItsWord) {
    // "?" is no direction's word, so this must be refused with an error that lists the accepted
    // ones. It is parsed once and searched for every direction in the loop.
    const ParsedArguments unknown = ParseArguments({"--to", "?", "-o", "out", "a.avi"});
    // Goes through the table itself, so a direction added there is tested without a change here.
    for (const DirectionProfile& profile : DirectionProfiles()) {
        const ParsedArguments parsed =
            ParseArguments({"--to", profile.cliWord, "-o", "out", "a.avi"});
        // Leaves the whole test, not just this direction, so later ones go unchecked until this
        // one parses.
        ASSERT_EQ(parsed.command, CliCommand::Run) << parsed.error;
        // The round trip: the word taken from a profile must lead back to that profile's
        // direction, so two directions cannot share a word.
        EXPECT_EQ(parsed.options.direction, profile.direction) << profile.cliWord;
        // The colon asks for the word's own entry in the help, as in "avi:"; a mention in passing,
        // such as a file name, is not enough.
        EXPECT_NE(UsageText().find(profile.cliWord + ":"), std::string::npos) << profile.cliWord;
        EXPECT_NE(unknown.error.find(profile.cliWord), std::string::npos) << unknown.error;
    }
}

// A run takes the options as they are, and what a console does anyway: it
// goes on past failures and leaves the windows' kept list alone.
TEST(RunChoicesTest, TheOptionsAndAConsolesOwn) {
    // Each value given here differs from its default (wmv, unchanged aspect, highest, rename,
    // dates not kept), so a choice that RunChoices failed to carry over would show.
    const ParsedArguments parsed =
        ParseArguments({"--to", "avi", "--aspect", "16:10", "--quality", "smallest", "--on-exists",
                        "skip", "--keep-dates", "-o", "out", "a.wmv"});
    // Options are worth converting only after a successful parse; otherwise the checks below would
    // report differences that have nothing to do with RunChoices.
    ASSERT_EQ(parsed.command, CliCommand::Run) << parsed.error;
    const StoredChoices stored = RunChoices(parsed.options);
    EXPECT_EQ(stored.choices.direction, ConvertDirection::WmvToAvi);
    EXPECT_EQ(stored.choices.aspect, AspectChoice::Ratio16x10);
    EXPECT_EQ(stored.choices.quality, OutputQuality::Smallest);
    EXPECT_EQ(stored.choices.onExists, OnExists::Skip);
    EXPECT_TRUE(stored.choices.keepSourceDates);
    // No argument above asks for this or for the list setting below: RunChoices has to supply both
    // by itself.
    EXPECT_TRUE(stored.choices.keepGoing);
    EXPECT_FALSE(stored.rememberList);
    // The counterpart without "--keep-dates": it shows that the true value above came from the
    // option and is not fixed.
    EXPECT_FALSE(
        RunChoices(ParseArguments({"-o", "out", "a.avi"}).options).choices.keepSourceDates);
}

// The help names every option, so that none is left undocumented.
TEST(UsageTextTest, NamesEveryOption) {
    const std::string usage = UsageText();
    // The names are written out by hand, so a new option is covered only once it is added to this
    // list.
    for (const char* option :
         {"--to", "--aspect", "-o", "--output", "-j", "--jobs", "--on-exists", "--quality",
          "--keep-dates", "--json", "--dry-run", "--files-from", "-0", "--null", "--help",
          "--version", "--summarize", "--failed-only"}) {
        // An EXPECT lets the loop go on, so one run reports all the names that are missing, each
        // by its own text.
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace quillon::cli
