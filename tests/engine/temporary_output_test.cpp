// The job's temporary file: its name, its single end (committed or removed),
// and the leftovers of a Quillon that is gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "run/temporary_output.h"
#include "temp_dir.h"
#include "words/message.h"

namespace quillon {
namespace {

struct NameCase {
    const char* name;
    const char* fileName;
    // The answer expected from IsTemporaryOutputName, where true marks a name that may be treated
    // as a leftover.
    bool ours;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class TemporaryNameTest : public ::testing::TestWithParam<NameCase> {};

// Only names of exactly our form may ever be taken for a leftover: a user's
// file that merely looks similar must never be deleted.
TEST_P(TemporaryNameTest, RecognisesOnlyOurOwnForm) {
    EXPECT_EQ(IsTemporaryOutputName(GetParam().fileName), GetParam().ours);
}

// The accepted form is a leading dot, quillon-, exactly eight lower case hex digits, .part and an
// optional extension. Seven or nine digits, upper case digits or .partial are each enough to
// refuse a name.
INSTANTIATE_TEST_SUITE_P(
    Names, TemporaryNameTest,
    ::testing::Values(NameCase{"Wmv", ".quillon-0123abcd.part.wmv", true},
                      NameCase{"Avi", ".quillon-ffffffff.part.avi", true},
                      NameCase{"NoExtension", ".quillon-00000000.part", true},
                      NameCase{"UpperCaseHex", ".quillon-0123ABCD.part.wmv", false},
                      NameCase{"ShortTag", ".quillon-0123abc.part.wmv", false},
                      NameCase{"LongTag", ".quillon-0123abcde.part.wmv", false},
                      NameCase{"NotHidden", "quillon-0123abcd.part.wmv", false},
                      NameCase{"NoPart", ".quillon-0123abcd.wmv", false},
                      NameCase{"PartThenMore", ".quillon-0123abcd.partial.wmv", false},
                      NameCase{"UsersVideo", "holiday.wmv", false}, NameCase{"Empty", "", false}),
    test::CaseName());

TEST(TemporaryOutputName, KeepsTheOutputsExtensionSoTheEncoderPicksItsContainer) {
    // The tag's hex digits are written lowest first, so 0x0123abcd becomes dcba3210, and its
    // leading zero is kept as the last digit. Of the output's name, just the extension remains.
    EXPECT_EQ(TemporaryOutputName("clip.wmv", 0x0123abcdu), ".quillon-dcba3210.part.wmv");
    // The function that makes names and the one that recognises them must agree on the form, or
    // our own files would not be known as ours.
    EXPECT_TRUE(IsTemporaryOutputName(TemporaryOutputName("a.b.avi", 0xffffffffu)));
}

class TemporaryOutputTest : public ::testing::Test {
protected:
    // The callback writes to the fixture's log through this. The TemporaryOutput objects are
    // locals of the test bodies, so they are destroyed before the fixture and may still log from
    // their destructors.
    LogFn Log() {
        return [this](const std::string& line) { log.push_back(line); };
    }
    test::TempDir dir;
    std::vector<std::string> log;
};

TEST_F(TemporaryOutputTest, CommitGivesTheFirstFreeNameAndEndsTheFile) {
    const std::string taken = dir.Write("clip.wmv", "user's");
    TemporaryOutput output;
    // An empty Reason means success. The path passed in is the wanted output, while the file made
    // has its own temporary name.
    ASSERT_TRUE(output.Create(dir.File("clip.wmv"), Log()).Empty());
    const std::string temporary = output.Path();
    { std::ofstream(test::PathOf(temporary), std::ios::binary) << "video"; }
    Reason reason;
    // Candidates are tried in order. The user's clip.wmv exists and must not be overwritten, so
    // the video gets the second name.
    EXPECT_EQ(output.Commit({taken, dir.File("clip-1.wmv")}, reason), dir.File("clip-1.wmv"));
    EXPECT_EQ(test::ReadFile(dir.File("clip-1.wmv")), "video");
    EXPECT_EQ(test::ReadFile(taken), "user's");
    EXPECT_FALSE(output.Exists());

    // Whatever later has the temporary name is not the job's to delete.
    dir.Write(std::filesystem::path(test::PathOf(temporary)).filename().string(), "other");
    // After a commit the object no longer owns the temporary name, so Remove must leave the new
    // file there alone.
    output.Remove();
    EXPECT_EQ(test::ReadFile(temporary), "other");
    EXPECT_TRUE(log.empty());
}

TEST_F(TemporaryOutputTest, RemovedOnceAndByTheDestructorWhenNotCommitted) {
    // Declared outside the block because the path is needed after the destructor of output has
    // run.
    std::string temporary;
    {
        TemporaryOutput output;
        ASSERT_TRUE(output.Create(dir.File("clip.avi"), Log()).Empty());
        temporary = output.Path();
        // Create puts the file on disk at once, before any video is written.
        EXPECT_TRUE(std::filesystem::exists(test::PathOf(temporary)));
    }
    EXPECT_FALSE(std::filesystem::exists(test::PathOf(temporary)));
    EXPECT_TRUE(log.empty());
}

TEST_F(TemporaryOutputTest, NameThatCannotBeGivenRemovesTheFileAndSaysWhy) {
    TemporaryOutput output;
    ASSERT_TRUE(output.Create(dir.File("clip.wmv"), Log()).Empty());
    const std::string temporary = output.Path();
    Reason reason;
    // The one candidate lies in a folder that does not exist, so no name can be given. Commit then
    // returns an empty string and fills in reason.
    EXPECT_EQ(output.Commit({dir.File("missing/clip.wmv")}, reason), "");
    EXPECT_EQ(reason.kind, ReasonKind::CannotName);
    EXPECT_EQ(reason.path, dir.File("missing/clip.wmv"));
    // output is still in scope here, so it was the failed Commit that removed the file and not the
    // destructor.
    EXPECT_FALSE(std::filesystem::exists(test::PathOf(temporary)));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], EnglishText(reason));
}

TEST_F(TemporaryOutputTest, FolderThatCannotTakeTheFileSaysWhy) {
    TemporaryOutput output;
    // A missing folder is reported as a reason and not created on the way.
    const Reason made = output.Create(dir.File("missing/clip.wmv"), Log());
    EXPECT_EQ(made.kind, ReasonKind::CannotCreate);
    EXPECT_NE(EnglishText(made).find("cannot create"), std::string::npos) << EnglishText(made);
    EXPECT_FALSE(output.Exists());
}

// A held file is a living Quillon's and stays; the same file let go is a
// leftover and goes. Files of other names are never looked at.
TEST_F(TemporaryOutputTest, LeftoversGoOnlyWhenTheirHolderIsGone) {
    const std::string userFile = dir.Write("clip.part.wmv", "user's");
    // XYZ is not eight hex digits, so this file must stay although its start and end match our
    // form.
    const std::string lookalike = dir.Write(".quillon-XYZ.part.wmv", "user's");
    TemporaryOutput living;
    ASSERT_TRUE(living.Create(dir.File("clip.wmv"), Log()).Empty());
    // The name has our form, but the file was written directly and no TemporaryOutput holds it,
    // which is what makes it a leftover.
    const std::string abandoned = dir.Write(".quillon-0000abcd.part.wmv", "left");

    RemoveLeftoverTemporaryFiles(dir.Path(), Log());
    EXPECT_TRUE(std::filesystem::exists(test::PathOf(living.Path())));
    EXPECT_FALSE(std::filesystem::exists(test::PathOf(abandoned)));
    EXPECT_EQ(test::ReadFile(userFile), "user's");
    EXPECT_EQ(test::ReadFile(lookalike), "user's");
    // Just the removed file is logged. The three that stay produce no line.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("0000abcd"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace quillon
