#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "encoder_command.h"

namespace quillon {
namespace {

struct CommandCase {
    const char* name;
    AspectChoice aspect;
    const char* commandLine;
    std::vector<std::string> arguments;
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

class EncoderCommandTest : public ::testing::TestWithParam<CommandCase> {};

// Paths with spaces everywhere: each must arrive as one argument.
constexpr const char* kEncoder = "/opt/my tools/ffmpeg";
constexpr const char* kInput = "/home/u/My Videos/a b.avi";
constexpr const char* kOutput = "/out dir/a b.wmv";

TEST_P(EncoderCommandTest, BuildsTheShownLineAndTheArgumentsFromTheSamePieces) {
    const CommandCase& c = GetParam();
    const EncoderCommand command = BuildEncoderCommand(kEncoder, kInput, kOutput, c.aspect);
    EXPECT_EQ(command.commandLine, c.commandLine);
    EXPECT_EQ(command.arguments, c.arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Aspects, EncoderCommandTest,
    ::testing::Values(
        // Two spaces after the input's closing quote in every case.
        CommandCase{
            "NoChange",
            AspectChoice::NoChange,
            R"("/opt/my tools/ffmpeg" -y -i "/home/u/My Videos/a b.avi"  -qscale 0 "/out dir/a b.wmv")",
            {kEncoder, "-y", "-i", kInput, "-qscale", "0", kOutput}},
        CommandCase{
            "Ratio4x3",
            AspectChoice::Ratio4x3,
            R"("/opt/my tools/ffmpeg" -y -i "/home/u/My Videos/a b.avi"  -aspect 4:3 -qscale 0 "/out dir/a b.wmv")",
            {kEncoder, "-y", "-i", kInput, "-aspect", "4:3", "-qscale", "0", kOutput}},
        CommandCase{
            "Ratio16x10",
            AspectChoice::Ratio16x10,
            R"("/opt/my tools/ffmpeg" -y -i "/home/u/My Videos/a b.avi"  -aspect 16:10 -qscale 0 "/out dir/a b.wmv")",
            {kEncoder, "-y", "-i", kInput, "-aspect", "16:10", "-qscale", "0", kOutput}},
        CommandCase{
            "Ratio16x9",
            AspectChoice::Ratio16x9,
            R"("/opt/my tools/ffmpeg" -y -i "/home/u/My Videos/a b.avi"  -aspect 16:9 -qscale 0 "/out dir/a b.wmv")",
            {kEncoder, "-y", "-i", kInput, "-aspect", "16:9", "-qscale", "0", kOutput}}),
    test::CaseName());

}  // namespace
}  // namespace quillon
