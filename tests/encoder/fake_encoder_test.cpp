// The fake encoder follows its script language exactly: the run tests of the
// engine and the window depend on it.

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "encoder_process.h"
#include "fake_encoder.h"
#include "process_test_support.h"
#include "temp_dir.h"

namespace quillon {
namespace {

using test::FakeJobs;

struct ScriptCase {
    const char* name;
    std::string script;
    std::string text;                      // everything written to the pipe
    int exitCode;                          // exit status
    std::optional<std::uintmax_t> output;  // size of OUTPUT, or no file at all
};

void PrintTo(const ScriptCase& row, std::ostream* out) {
    *out << row.name;
}

const ScriptCase kScripts[] = {
    {"Escapes", "print a\\tb\\r\\n\\\\ \\x41\\x7e \\q", "a\tb\r\n\\ A~ \\q", 0, std::nullopt},
    {"TextIsEverythingAfterOneSpace", "print  two  spaces ", " two  spaces ", 0, std::nullopt},
    {"NoNewlineAdded", "print a\nprint b", "ab", 0, std::nullopt},
    {"StdoutToo", "stdout out\nprint err", "outerr", 0, std::nullopt},
    {"Fill", "fill 3 z\nfill 0 y\nfill 2 w", "zzzww", 0, std::nullopt},
    {"CommentsAndBlankLines", "# print no\n\n   \nprint yes\n#print no", "yes", 0, std::nullopt},
    {"CrLfLines", "print a\r\nprint b\r\n", "ab", 0, std::nullopt},
    {"ExitStopsTheScript", "print a\nexit 7\nprint b", "a", 7, std::nullopt},
    {"EmptyOutput", "output 0", "", 0, 0},
    {"SizedOutput", "output 1000", "", 0, 1000},
    {"LastOutputWins", "output 1000\noutput 10", "", 0, 10},
    {"SleepGoesOn", "sleep 20\nprint after", "after", 0, std::nullopt},
    {"UnknownCommandFails", "print a\nexplode now\nprint b",
     "afake_encoder: unknown command: explode\n", 2, std::nullopt},
};

class FakeEncoderScriptTest : public ::testing::TestWithParam<ScriptCase> {
protected:
    FakeJobs jobs_;
    EncoderProcess process_;
};

TEST_P(FakeEncoderScriptTest, FollowsTheScript) {
    const ScriptCase& scriptCase = GetParam();
    ASSERT_TRUE(jobs_.Start(process_, scriptCase.script));

    EXPECT_EQ(test::ReadUntilEnd(process_), scriptCase.text);
    ASSERT_TRUE(process_.Status().has_value());
    EXPECT_TRUE(process_.Status()->exitedNormally);
    EXPECT_EQ(process_.Status()->code, scriptCase.exitCode);

    const std::filesystem::path output = jobs_.OutputPath();
    if (scriptCase.output) {
        ASSERT_TRUE(std::filesystem::is_regular_file(output));
        EXPECT_EQ(std::filesystem::file_size(output), *scriptCase.output);
    } else {
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, FakeEncoderScriptTest, ::testing::ValuesIn(kScripts),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(FakeEncoderTest, UnreadableInputFailsLikeAnEncoder) {
    FakeJobs jobs;
    EncoderProcess process;
    const std::string missing = jobs.Dir().File("missing clip.avi");
    ASSERT_TRUE(jobs.StartOn(process, missing));

    EXPECT_EQ(test::ReadUntilEnd(process), missing + ": No such file or directory\n");
    EXPECT_EQ(process.Status()->code, 1);
    EXPECT_FALSE(std::filesystem::exists(jobs.OutputPath()));
}

// "@K " lines belong to the K-th run on the same input, which is how a test
// scripts a failing first attempt and a succeeding second one.
TEST(FakeEncoderTest, NumberedLinesRunOnlyInTheirRun) {
    FakeJobs jobs;
    const std::string input =
        jobs.WriteScript("@1 print first\n@2 print second\nprint always\n@2 exit 4\n");
    const std::string expected[] = {"firstalways", "secondalways", "always"};
    const int codes[] = {0, 4, 0};
    for (int run = 0; run < 3; ++run) {
        EncoderProcess process;
        ASSERT_TRUE(jobs.StartOn(process, input));
        EXPECT_EQ(test::ReadUntilEnd(process), expected[run]) << "run " << run + 1;
        EXPECT_EQ(process.Status()->code, codes[run]) << "run " << run + 1;
    }
}

// "wait-file" holds the script until the test makes the file, then goes on.
TEST(FakeEncoderTest, WaitFileWaitsForTheFileThenGoesOn) {
    FakeJobs jobs;
    EncoderProcess process;
    const std::string waiting = jobs.Dir().File("waiting");
    const std::string go = jobs.Dir().File("go ahead");  // a space belongs to the path
    ASSERT_TRUE(jobs.Start(
        process, "print before\nargs " + waiting + "\nwait-file " + go + "\nprint after\nexit 6"));
    ASSERT_TRUE(test::WaitForFile(waiting));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(process.HasEnded());
    EXPECT_EQ(process.ReadPipeText(), "before");

    jobs.Dir().Write("go ahead", "");
    EXPECT_EQ(test::ReadUntilEnd(process), "after");
    ASSERT_TRUE(process.Status().has_value());
    EXPECT_EQ(process.Status()->code, 6);
}

// INPUT is the argument after -i and OUTPUT the last one, with -aspect or not.
TEST(FakeEncoderTest, FindsInputAndOutputAmongTheArguments) {
    FakeJobs jobs;
    const std::string input = jobs.WriteScript("print in\noutput 3");
    const std::string output = jobs.Dir().File("wide.wmv");
    EncoderProcess process;
    ASSERT_TRUE(test::Launch(process, {test::FakeEncoderPath(), "-y", "-i", input, "-aspect",
                                       "16:10", "-qscale", "0", output}));
    EXPECT_EQ(test::ReadUntilEnd(process), "in");
    EXPECT_EQ(std::filesystem::file_size(output), 3U);
}

}  // namespace
}  // namespace quillon
