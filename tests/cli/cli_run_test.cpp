// quillon-cli run as a real program, with the fake encoder beside it.

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "cli_fixture.h"
#include "polling.h"
#include "process_test_support.h"
#include "temp_dir.h"

namespace quillon::test {
namespace {

using Kind = JsonValue::Kind;

// Runs quillon-cli as a child process on small script files that stand in for videos, and checks
// what a caller can observe: exit status, both output streams, JSON lines and the files left in
// the output folder. A test first writes its sources through the fixture, then runs the program,
// mostly through Cli, and compares the result. Where it must act while the program is still
// running, it uses Child directly and marker files to keep in step. Wrong command lines are
// table-driven through CliUsageTest. Across the tests, status 0 stands for success, 1 for a video
// that failed or could not be added, 2 for a usage mistake and 3 for an encoder that is absent or
// cannot start.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own, apart from the
// tests written directly on CliFixture.
class CliRunTest : public CliFixture {};

// ---------------------------------------------------------------------------
// What goes where

TEST_F(CliRunTest, StandardOutputHoldsOnlyTheOutputsMade) {
    const std::string a = Source("a.avi", kGoodScript);
    // The bad video stands between two good ones, so the test also shows that a failure does not
    // end the run.
    const std::string b = Source("b.avi", kBadScript);
    const std::string c = Source("c.avi", kGoodScript);

    const ChildResult run = Cli({"-o", outputs, a, b, c});

    // One failure is enough for status 1, even though two of the three videos were converted.
    EXPECT_EQ(run.code, 1) << run.errorText;
    // The whole text is compared, so any extra line on standard output, such as a message about b,
    // would fail here.
    EXPECT_EQ(run.output, Output("a.wmv") + "\n" + Output("c.wmv") + "\n");
    EXPECT_EQ(NamesIn(outputs), (std::vector<std::string>{"a.wmv", "c.wmv"}));
    // Each video's line, and the encoder's reason for the failed one (tried
    // twice: AVI to WMV gets a second attempt).
    EXPECT_TRUE(
        Contains(run.errorText, "quillon-cli: converted: " + a + " -> " + Output("a.wmv") + "\n"))
        << run.errorText;
    EXPECT_TRUE(Contains(run.errorText, "quillon-cli: failed twice: " + b +
                                            ": Invalid data found when processing input\n"))
        << run.errorText;
    EXPECT_TRUE(Contains(run.errorText, "quillon-cli: 2 converted, 0 warned, 1 failed"))
        << run.errorText;
    // The engine's box about the failed video is its line, not another one.
    EXPECT_FALSE(Contains(run.errorText, "Can't convert")) << run.errorText;
    // Nothing of the encoder's text reaches either stream.
    EXPECT_FALSE(Contains(run.output + run.errorText, "encoder text")) << run.errorText;
}

TEST_F(CliRunTest, EveryVideoConvertedExitsZero) {
    const std::string a = Source("a.avi", kGoodScript);
    const std::string b = Source("b.avi", kGoodScript);

    // Given in reverse name order on purpose: the expected lines below follow the command line,
    // not the alphabet.
    const ChildResult run = Cli({"-o", outputs, b, a});

    EXPECT_EQ(run.code, 0) << run.errorText;
    EXPECT_EQ(Lines(run.output), (std::vector<std::string>{Output("b.wmv"), Output("a.wmv")}));
    // 100 bytes is what the good script makes the encoder write;
    // OnExistsSkipConvertsOnlyWhatIsMissing relies on the same size.
    EXPECT_EQ(ReadFile(Output("a.wmv")).size(), 100u);
}

TEST_F(CliRunTest, WmvToAviAndAFolderOfVideos) {
    Source("x.wmv", kGoodScript);
    Source("y.wmv", kGoodScript);
    Source("z.avi", kGoodScript);  // not of this direction: a folder leaves it out

    // The last argument is the folder itself, not a file in it, so the program has to pick the
    // videos. Their outputs are expected in name order, x before y.
    const ChildResult run = Cli({"--to", "avi", "--aspect", "16:9", "-o", outputs, sources});

    EXPECT_EQ(run.code, 0) << run.errorText;
    EXPECT_EQ(Lines(run.output), (std::vector<std::string>{Output("x.avi"), Output("y.avi")}));
}

TEST_F(CliRunTest, RelativePathsAreTakenFromTheCurrentFolder) {
    Source("a.avi", kGoodScript);

    // Both the output folder and the source are relative here, yet the printed path has to be the
    // same Output path as in the other tests.
    const ChildResult run = Cli({"-o", "out", "videos/a.avi"});

    EXPECT_EQ(run.code, 0) << run.errorText;
    EXPECT_EQ(run.output, Output("a.wmv") + "\n");
}

TEST_F(CliRunTest, APathThatCannotBeAddedFailsTheRun) {
    const std::string a = Source("a.avi", kGoodScript);
    // Only the name is made; no file is written there.
    const std::string missing = dir.File("videos/missing.avi");

    // The missing path comes first, so a program that gave up at the first bad path would leave a
    // unconverted.
    const ChildResult run = Cli({"-o", outputs, missing, a});

    EXPECT_EQ(run.code, 1) << run.errorText;
    EXPECT_EQ(run.output, Output("a.wmv") + "\n");
    EXPECT_TRUE(Contains(run.errorText, "not added: " + missing + ": ")) << run.errorText;
    // The path counts as not added and not as failed, so status 1 has to come from the "not added"
    // count alone.
    EXPECT_TRUE(Contains(run.errorText, "0 failed, 0 skipped, 0 stopped, 1 not added in "))
        << run.errorText;
}

// ---------------------------------------------------------------------------
// --json

// A source with a duration and several position reports in pieces of their
// own, so that the progress is followed.
std::string ProgressScript() {
    // The doubled backslashes reach the script as the two characters \r and \n, for the encoder to
    // print; the real newline at the end closes the script line.
    std::string script = "print Duration: 00:00:10.00, start: 0.0\\r\\n\n";
    // Nine reports, from second 1 to second 9 of a 10 second video, which is about 10 to 90
    // percent. The second must stay a single digit, since it is put straight after "00:00:0".
    for (int second = 1; second < 10; ++second) {
        script += "sleep 120\nprint frame= 1 time=00:00:0" + std::to_string(second) +
                  ".00 bitrate= 1kbits/s\\r\n";
    }
    return script + "output 100\n";
}

TEST_F(CliRunTest, JsonLinesTellEachVideoAndEndWithTheSummary) {
    // One source for each way a video can end here: a converts with progress, b fails, and the
    // missing path is never added.
    const std::string a = Source("a.avi", ProgressScript());
    const std::string b = Source("b.avi", kBadScript);
    const std::string missing = dir.File("videos/missing.avi");

    const ChildResult run = Cli({"--json", "-o", outputs, a, missing, b});

    EXPECT_EQ(run.code, 1) << run.errorText;
    const std::vector<JsonValue> lines = JsonLines(run.output);
    ASSERT_FALSE(lines.empty());
    // Checked with ASSERT before anything else, because the rest of the test picks lines by their
    // event name.
    for (const JsonValue& line : lines) {
        ASSERT_EQ(line.kind, Kind::Object);
        ASSERT_EQ(line["event"].kind, Kind::String);
    }

    // The summary comes last, once.
    const JsonValue& summary = lines.back();
    EXPECT_EQ(summary["event"].text, "summary");
    EXPECT_EQ(summary["converted"].number, 1);
    EXPECT_EQ(summary["warned"].number, 0);
    EXPECT_EQ(summary["failed"].number, 1);
    // The path that could not be added has no output: it is not "skipped".
    EXPECT_EQ(summary["skipped"].number, 0);
    EXPECT_EQ(summary["stopped"].number, 0);
    EXPECT_EQ(summary["not_added"].number, 1);
    EXPECT_EQ(summary["seconds"].kind, Kind::Number);
    EXPECT_GE(summary["seconds"].number, 0);
    // Looking at the last line alone would not notice a second summary earlier in the output.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const JsonValue& line) { return line["event"].text == "summary"; }),
              1);

    // Per source: its events in order, start first and done last.
    std::map<std::string, std::vector<const JsonValue*>> bySource;
    // Progress lines are matched by row number and not by source. This map, filled from the start
    // lines, leads from the row back to the source.
    std::map<int, std::string> rowSource;
    for (const JsonValue& line : lines) {
        if (line["event"].text == "summary") continue;
        if (line["event"].text == "progress") {
            // A row that is not known yet means progress was told before its start. Without the
            // check, the lookup below would quietly file the line under an empty source.
            ASSERT_EQ(rowSource.count(static_cast<int>(line["row"].number)), 1u)
                << "progress before its start";
            bySource[rowSource[static_cast<int>(line["row"].number)]].push_back(&line);
            continue;
        }
        if (line["event"].text == "start") {
            rowSource[static_cast<int>(line["row"].number)] = line["source"].text;
        }
        // Start and done lines both end up here. The done line of a path that was not added has a
        // null row, so the source is the only key that fits every case.
        bySource[line["source"].text].push_back(&line);
    }

    const auto& aEvents = bySource[a];
    // Demands at least one progress line; with only a start and a done, the loop below would pass
    // without checking anything.
    ASSERT_GE(aEvents.size(), 3u) << "start, some progress, done";
    EXPECT_EQ((*aEvents.front())["event"].text, "start");
    EXPECT_EQ((*aEvents.front())["output"].text, Output("a.wmv"));
    const JsonValue& aDone = *aEvents.back();
    EXPECT_EQ(aDone["event"].text, "done");
    EXPECT_EQ(aDone["status"].text, "converted");
    EXPECT_EQ(aDone["output"].text, Output("a.wmv"));
    EXPECT_EQ(aDone["reason"].text, "");
    // Below any percentage, so that a first report of 0 is accepted too.
    int last = -1;
    // Leaves out the first and last event, which are start and done: with five events it visits 1,
    // 2 and 3.
    for (std::size_t i = 1; i + 1 < aEvents.size(); ++i) {
        const JsonValue& progress = *aEvents[i];
        EXPECT_EQ(progress["event"].text, "progress");
        EXPECT_GT(progress["percent"].number, last);  // only changes are told
        EXPECT_LT(progress["percent"].number, 100);
        last = static_cast<int>(progress["percent"].number);
    }

    const auto& bEvents = bySource[b];
    // Exactly two, so the second attempt must not show as another start, and the bad script must
    // not produce progress.
    ASSERT_EQ(bEvents.size(), 2u) << "one start for both tries, then done";
    EXPECT_EQ((*bEvents[0])["event"].text, "start");
    EXPECT_EQ((*bEvents[1])["status"].text, "failed");
    // Null and not an empty text, since a failed video leaves no output file to name.
    EXPECT_TRUE((*bEvents[1])["output"].IsNull());
    EXPECT_TRUE(Contains((*bEvents[1])["reason"].text, "Invalid data found"));

    const auto& missingEvents = bySource[missing];
    ASSERT_EQ(missingEvents.size(), 1u);
    EXPECT_EQ((*missingEvents[0])["event"].text, "done");
    // It never became a row of the run, so it has no number and no start line either.
    EXPECT_TRUE((*missingEvents[0])["row"].IsNull());
    EXPECT_EQ((*missingEvents[0])["status"].text, "not_added");
    EXPECT_FALSE((*missingEvents[0])["reason"].text.empty());

    // With --json the events belong on standard output only; none may turn up among the messages.
    EXPECT_FALSE(Contains(run.errorText, "{\"event\"")) << run.errorText;
}

// The report of a run's log says what the run said: a path it could not add
// is "not added" there too, and the report's exit status is the run's.
TEST_F(CliRunTest, SummarizeCountsAPathNotAddedAsTheRunDid) {
    const std::string a = Source("a.avi", kGoodScript);
    const std::string missing = dir.File("videos/missing.avi");
    const ChildResult run = Cli({"--json", "-o", outputs, missing, a});
    // Stops here if the first run went differently, because the report would then be checked
    // against the wrong log.
    ASSERT_EQ(run.code, 1) << run.errorText;
    // Standard output of the first run is the log as it stands; nothing is added or taken out.
    const std::string log = dir.Write("run.jsonl", run.output);

    const ChildResult report = Cli({"--summarize", log});

    EXPECT_EQ(report.code, 1) << report.errorText;
    // Both streams are searched together, so the test does not fix which one the report uses.
    EXPECT_TRUE(Contains(report.output + report.errorText,
                         "1 converted, 0 warned, 0 failed, 0 skipped, 0 stopped, 1 not added; "))
        << report.output << report.errorText;
}

// File names whose bytes are no JSON on their own still give valid lines.
TEST_F(CliRunTest, JsonOfAwkwardNamesParses) {
    // Quotes, backslashes and control characters must be escaped in JSON, but Windows does not
    // allow them in file names. The other name therefore makes do with an apostrophe, spaces and
    // bytes outside ASCII.
    const std::string name = PerPlatform<std::string>("quote\" back\\slash\ttab.avi",
                                                      "quote' caf\xC3\xA9 \xE2\x82\xAC.avi");
    const std::string a = Source(name, kGoodScript);

    const ChildResult run = Cli({"--json", "-o", outputs, a});

    EXPECT_EQ(run.code, 0) << run.errorText;
    const std::vector<JsonValue> lines = JsonLines(run.output);
    // A start, a done and the summary at the least. Progress lines may come in between, so the
    // done line is found from the end, just before the summary.
    ASSERT_GE(lines.size(), 3u);
    // Compared after parsing, so the escaping has to give back the name byte for byte.
    EXPECT_EQ(lines[0]["source"].text, a);
    EXPECT_EQ(lines[lines.size() - 2]["status"].text, "converted");
}

// ---------------------------------------------------------------------------
// Exit statuses

struct UsageCase {
    std::string name;
    std::vector<std::string> arguments;  // {out}, {src}, {dir} stand for the fixture's paths
    std::string reason;                  // a part of the one-line reason
};

void PrintTo(const UsageCase& row, std::ostream* out) {
    *out << row.name;
}

// Each row holds a single mistake and is otherwise in order, so the reason found can only belong
// to that mistake. A new mistake needs just a new row.
const UsageCase kUsageCases[] = {
    {"UnknownOption", {"--bogus", "-o", "{out}", "{src}"}, "unknown option '--bogus'"},
    {"MissingOutputFolder", {"{src}"}, "-o DIR"},
    {"OutputFolderDoesNotExist", {"-o", "{dir}/nowhere", "{src}"}, "does not exist"},
    {"OutputFolderIsAFile", {"-o", "{src}", "{src}"}, "is not a folder"},
    {"TooManyJobs", {"-j", "65", "-o", "{out}", "{src}"}, "invalid value '65'"},
    {"BadDirection", {"--to", "mkv", "-o", "{out}", "{src}"}, "invalid value 'mkv'"},
    {"ListFileMissing", {"--files-from", "{dir}/no-list.txt", "-o", "{out}"}, "cannot read"},
    {"NoVideos", {"-o", "{out}"}, "no videos"},
};

class CliUsageTest : public CliFixture, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CliUsageTest, ExitsTwoWithOneLineAndTheHint) {
    const std::string src = Source("a.avi", kGoodScript);
    std::vector<std::string> arguments;
    // Taken by value because the marks are replaced in it; the table itself is const and shared by
    // the cases.
    for (std::string argument : GetParam().arguments) {
        for (const auto& [mark, value] : std::map<std::string, std::string>{
                 {"{out}", outputs}, {"{src}", src}, {"{dir}", dir.Path()}}) {
            // Only the first occurrence of each mark is replaced, which is enough for this table:
            // "{dir}/nowhere" becomes the temporary folder's path followed by "/nowhere".
            // Arguments without a mark, such as "--bogus", pass through unchanged.
            const std::size_t at = argument.find(mark);
            if (at != std::string::npos) argument.replace(at, mark.size(), value);
        }
        arguments.push_back(argument);
    }

    const ChildResult run = Cli(arguments);

    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.output, "");
    const std::vector<std::string> lines = Lines(run.errorText);
    // ASSERT, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u) << run.errorText;
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(lines[0].rfind("quillon-cli: ", 0), 0u) << lines[0];
    EXPECT_TRUE(Contains(lines[0], GetParam().reason)) << lines[0];
    EXPECT_TRUE(Contains(lines[1], "Try 'quillon-cli --help'")) << lines[1];
    // The source is a good one, so an empty folder shows that the mistake was noticed before any
    // conversion began.
    EXPECT_EQ(NamesIn(outputs), std::vector<std::string>{});
}

// Runs the test body once for each row of the table, as a test of its own.
INSTANTIATE_TEST_SUITE_P(Mistakes, CliUsageTest, ::testing::ValuesIn(kUsageCases), CaseName());

TEST_F(CliRunTest, HelpGoesToStandardOutput) {
    // No output folder and no video are given, which would otherwise be mistakes with status 2;
    // help must win over both.
    const ChildResult run = Cli({"--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.output.rfind("Usage: quillon-cli ", 0), 0u) << run.output;
    EXPECT_TRUE(Contains(run.output, "--files-from"));
    EXPECT_EQ(run.errorText, "");
}

TEST_F(CliRunTest, VersionIsTheProjectsOwn) {
    const ChildResult run = Cli({"--version"});
    EXPECT_EQ(run.code, 0);
    // The version is a macro that has to expand to a string literal, since it is joined with its
    // neighbours at compile time.
    EXPECT_EQ(run.output, "quillon-cli " QUILLON_PROJECT_VERSION "\n");
    EXPECT_EQ(run.errorText, "");
}

TEST_F(CliRunTest, NoEncoderExitsThree) {
    const std::string a = Source("a.avi", kGoodScript);
    // The source stays valid, so the encoder is the only thing the run lacks.
    RemoveEncoder();

    const ChildResult run = Cli({"-o", outputs, a});

    EXPECT_EQ(run.code, 3);
    EXPECT_EQ(run.output, "");
    // The message has to name the program that is needed; the rest of its wording is left open.
    EXPECT_TRUE(Contains(run.errorText, "ffmpeg")) << run.errorText;
    EXPECT_EQ(NamesIn(outputs), std::vector<std::string>{});
}

TEST_F(CliRunTest, AnEncoderThatCannotStartExitsThree) {
    const std::string a = Source("a.avi", kGoodScript);
    const std::string b = Source("b.avi", kGoodScript);
    // Unlike RemoveEncoder in the test above, this is about an encoder that is found but fails to
    // start, so the run gets under way and still owes a summary.
    BreakEncoder();

    const ChildResult run = Cli({"--json", "-o", outputs, a, b});

    EXPECT_EQ(run.code, 3) << run.errorText;
    const std::vector<JsonValue> lines = JsonLines(run.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["event"].text, "summary");
    // The reason for the end is told in the summary, as standard output is all that a reader of
    // the JSON sees.
    EXPECT_EQ(lines.back()["end"].text, "cannot-start");
    EXPECT_EQ(lines.back()["converted"].number, 0);
    EXPECT_EQ(NamesIn(outputs), std::vector<std::string>{});  // no temporary file left
}

// ---------------------------------------------------------------------------
// --dry-run, --on-exists, --files-from, -j

TEST_F(CliRunTest, DryRunShowsThePlanAndCreatesNothing) {
    // The path handed to the script's args command in both sources. If an encoder ran, this file
    // would appear, so its absence below proves that none did.
    const std::string ran = Marker("ran");
    const std::string a = Source("a.avi", "args " + ran + "\noutput 100\n");
    const std::string b = Source("b.avi", "args " + ran + "\noutput 100\n");
    // Takes the name a.wmv before the run, so the plan has to move on to a-1.wmv.
    dir.Write("out/a.wmv", "there before");

    const ChildResult run = Cli({"--dry-run", "-o", outputs, a, b});

    EXPECT_EQ(run.code, 0) << run.errorText;
    const std::vector<std::string> lines = Lines(run.output);
    // Two lines for each video: the source with its planned output, then the encoder command.
    ASSERT_EQ(lines.size(), 4u) << run.output;
    EXPECT_EQ(lines[0], a + " -> " + Output("a-1.wmv"));  // a.wmv is taken
    EXPECT_TRUE(Contains(lines[1], encoder)) << lines[1];
    EXPECT_TRUE(Contains(lines[1], a)) << lines[1];
    EXPECT_EQ(lines[2], b + " -> " + Output("b.wmv"));
    EXPECT_FALSE(std::filesystem::exists(PathOf(ran)));  // no encoder ran
    EXPECT_EQ(NamesIn(outputs), std::vector<std::string>{"a.wmv"});

    // The same plan once more as JSON. The first dry run created nothing, so b must still get
    // b.wmv and not a numbered name.
    const ChildResult json = Cli({"--dry-run", "--json", "-o", outputs, a, b});
    EXPECT_EQ(json.code, 0);
    const std::vector<JsonValue> plan = JsonLines(json.output);
    // One object for each video and no summary after them, unlike a real run.
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[1]["event"].text, "plan");
    EXPECT_EQ(plan[1]["source"].text, b);
    EXPECT_EQ(plan[1]["output"].text, Output("b.wmv"));
    EXPECT_TRUE(Contains(plan[1]["command"].text, encoder));
    EXPECT_EQ(NamesIn(outputs), std::vector<std::string>{"a.wmv"});
}

TEST_F(CliRunTest, OnExistsSkipConvertsOnlyWhatIsMissing) {
    const std::string a = Source("a.avi", kGoodScript);
    // A real first run makes the a.wmv that the later runs have to skip.
    ASSERT_EQ(Cli({"-o", outputs, a}).code, 0);
    const std::string b = Source("b.avi", kGoodScript);
    // The source now asks for 200 bytes instead of 100. If a were converted again, the size check
    // below would show it.
    Source("a.avi", "print Duration: 00:00:02.00, start\\n\noutput 200\n");

    const ChildResult run = Cli({"--on-exists", "skip", "-o", outputs, a, b});

    EXPECT_EQ(run.code, 0) << run.errorText;
    EXPECT_EQ(run.output, Output("b.wmv") + "\n");
    EXPECT_TRUE(Contains(run.errorText, "skipped: " + a)) << run.errorText;
    EXPECT_EQ(NamesIn(outputs), (std::vector<std::string>{"a.wmv", "b.wmv"}));
    EXPECT_EQ(ReadFile(Output("a.wmv")).size(), 100u);  // the first run's

    // Now both outputs exist, so nothing is left to convert. The option is also given in its other
    // form, with an equals sign.
    const ChildResult json = Cli({"--json", "--on-exists=skip", "-o", outputs, a, b});
    EXPECT_EQ(json.code, 0);
    const std::vector<JsonValue> lines = JsonLines(json.output);
    // Two done lines and the summary: a skipped video gets no start line.
    ASSERT_EQ(lines.size(), 3u) << json.output;
    EXPECT_EQ(lines[0]["status"].text, "skipped");
    EXPECT_EQ(lines[1]["status"].text, "skipped");
    EXPECT_EQ(lines[2]["skipped"].number, 2);
    EXPECT_EQ(NamesIn(outputs), (std::vector<std::string>{"a.wmv", "b.wmv"}));

    // Without it, a taken name gets a number.
    EXPECT_EQ(Cli({"-o", outputs, a}).output, Output("a-1.wmv") + "\n");
}

TEST_F(CliRunTest, FilesFromStandardInputWithNulSeparators) {
    const std::string spaced = "a b.avi";
    // A name with a newline in it can be listed only with NUL separators. Windows does not allow
    // such a name, so there one with bytes outside ASCII takes its place.
    const std::string odd = PerPlatform<std::string>("new\nline.avi", "caf\xC3\xA9.avi");
    Source(spaced, kGoodScript);
    Source(odd, kGoodScript);
    Source("c.avi", kGoodScript);
    // The NULs are added as characters, because inside a literal they would cut the text short
    // when it is turned into a string. The last entry ends with one too.
    const std::string list = "videos/" + spaced + '\0' + "videos/" + odd + '\0';

    // The "-" makes the program read the list from standard input, and Cli's second argument
    // supplies it.
    const ChildResult run = Cli({"--files-from", "-", "-0", "-o", "out", "videos/c.avi"}, list);

    // The outputs are compared as one text below and not split by Lines, since one of the names
    // may itself contain a newline. Taking 4 characters off that name removes ".avi".
    EXPECT_EQ(run.code, 0) << run.errorText;
    // The list first, then the command line's paths.
    EXPECT_EQ(run.output, Output("a b.wmv") + "\n" +
                              Output(odd.substr(0, odd.size() - 4) + ".wmv") + "\n" +
                              Output("c.wmv") + "\n");
}

TEST_F(CliRunTest, FilesFromAListFileWithWindowsLineEnds) {
    const std::string a = Source("a.avi", kGoodScript);
    const std::string b = Source("b.avi", kGoodScript);
    // Blank lines at the start and in the middle must be passed over, and the carriage return must
    // not become part of a name. One entry is relative, the other is the path that Source
    // returned.
    dir.Write("list.txt", "\r\nvideos/b.avi\r\n\r\n" + a + "\r\n");

    const ChildResult run = Cli({"--files-from", "list.txt", "-o", outputs});

    EXPECT_EQ(run.code, 0) << run.errorText;
    EXPECT_EQ(Lines(run.output), (std::vector<std::string>{Output("b.wmv"), Output("a.wmv")}));
}

TEST_F(CliRunTest, AnEmptyListConvertsNothingAndSucceeds) {
    // An empty list is a valid request with nothing to do, so the status is 0. Giving neither a
    // list nor a video is a mistake with status 2, as the NoVideos case shows.
    const ChildResult run = Cli({"--json", "--files-from", "-", "-o", outputs}, "");

    EXPECT_EQ(run.code, 0) << run.errorText;
    const std::vector<JsonValue> lines = JsonLines(run.output);
    // The summary still comes, so a reader of the JSON can count on a last line even when nothing
    // was converted.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"].text, "summary");
    EXPECT_EQ(lines[0]["converted"].number, 0);
}

// Two encoders at once with -j 2: each waits until both have started.
TEST_F(CliRunTest, JobsRunSimultaneously) {
    const std::string go = Marker("go");
    // The script first writes its own marker and then holds until the go file exists, so the
    // encoder cannot finish before the test allows it.
    const auto script = [&](const std::string& name) {
        return "pid " + Marker(name) + "\nwait-file " + go + "\n" + kGoodScript;
    };
    const std::string a = Source("a.avi", script("a-started"));
    const std::string b = Source("b.avi", script("b-started"));
    // A third video for two places; it has no marker and simply has to be converted as well.
    const std::string c = Source("c.avi", kGoodScript);

    // Child and not Cli, because the test has to act while the program is still running.
    Child child;
    ASSERT_TRUE(child.Start(cli, Options({"-j", "2", "-o", outputs, a, b, c})))
        << child.StartError();
    ASSERT_TRUE(WaitForFile(Marker("a-started")));
    // This is the real check. Run one at a time, a would wait for the go file, b would never
    // start, and its marker would not appear.
    ASSERT_TRUE(WaitForFile(Marker("b-started")));
    // Lets both encoders go on. It may be written only after both markers were seen, or a could
    // finish first and the test would prove nothing.
    dir.Write("go", "");
    const ChildResult run = child.Wait();

    EXPECT_EQ(run.code, 0) << run.errorText;
    EXPECT_EQ(NamesIn(outputs), (std::vector<std::string>{"a.wmv", "b.wmv", "c.wmv"}));
}

TEST_F(CliRunTest, OnePerCoreConvertsEverything) {
    const std::string a = Source("a.avi", kGoodScript);
    const std::string b = Source("b.avi", kGoodScript);

    // With 0 the number of encoders depends on the machine, so the test looks only at the files
    // made and not at how many ran at once.
    const ChildResult run = Cli({"-j", "0", "-o", outputs, a, b});

    EXPECT_EQ(run.code, 0) << run.errorText;
    EXPECT_EQ(NamesIn(outputs), (std::vector<std::string>{"a.wmv", "b.wmv"}));
}

}  // namespace
}  // namespace quillon::test
