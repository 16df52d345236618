/*
 * Pins down the encoder command that a conversion builds, in both of its forms: the single line of
 * text and the argument vector. The table cases keep the encoder, input and output paths fixed and
 * vary aspect and quality; each row's own arguments are appended to a shared prefix that ends with
 * the input. The later tests cover where a thread count is inserted, how processors are divided
 * among simultaneous jobs, and the words for the qualities.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "run/encoder_command.h"

namespace quillon {
namespace {

struct CommandCase {
    const char* name;
    AspectChoice aspect;
    const char* commandLine;
    // Holds just what follows the input path, since the arguments up to it are the same for each
    // row.
    std::vector<std::string> argumentsAfterInput;
    // Comes last with a default so that the aspect rows can leave it out; those rows expect
    // "-qscale 0".
    OutputQuality quality = OutputQuality::Highest;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CommandCase; a failing row then prints its name instead of raw bytes.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

class EncoderCommandTest : public ::testing::TestWithParam<CommandCase> {};

// Paths with spaces everywhere: each must arrive as one argument.
constexpr const char* kEncoder = "/opt/my tools/ffmpeg";
// The expected command lines spell these paths out literally, so a changed path must be changed in
// each row too.
constexpr const char* kInput = "/home/u/My Videos/a b.avi";
constexpr const char* kOutput = "/out dir/a b.wmv";

// Every call limits what the encoder may read to the source itself.
const std::vector<std::string> kArgumentsToInput = {
    kEncoder,
    "-y",
    "-nostdin",
    "-protocol_whitelist",
    "file",
    "-format_whitelist",
    "avi,asf,mov,matroska,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,nut,dv,mxf,rm",
    "-i",
    kInput};

// Quotes belong to the text line alone; in the vector a path is one bare element. For Ratio4x3 the
// 9 shared arguments plus the row's 5 make 14.
TEST_P(EncoderCommandTest, BuildsTheShownLineAndTheArgumentsFromTheSamePieces) {
    const CommandCase& c = GetParam();
    const EncoderCommand command = BuildEncoderCommand(
        kEncoder, kInput, kOutput, ConvertDirection::AviToWmv, c.aspect, c.quality);
    EXPECT_EQ(command.commandLine, c.commandLine);
    std::vector<std::string> arguments = kArgumentsToInput;
    arguments.insert(arguments.end(), c.argumentsAfterInput.begin(), c.argumentsAfterInput.end());
    EXPECT_EQ(command.arguments, arguments);
}

// With NoChange the aspect option is missing altogether, not passed with an empty value. Where it
// is present it comes before the quality option.
INSTANTIATE_TEST_SUITE_P(
    Aspects, EncoderCommandTest,
    ::testing::Values(
        // Two spaces after the input's closing quote in every case.
        CommandCase{
            "NoChange",
            AspectChoice::NoChange,
            R"("/opt/my tools/ffmpeg" -y -nostdin -protocol_whitelist file -format_whitelist avi,asf,mov,matroska,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,nut,dv,mxf,rm -i "/home/u/My Videos/a b.avi"  -qscale 0 "/out dir/a b.wmv")",
            {"-qscale", "0", kOutput}},
        CommandCase{
            "Ratio4x3",
            AspectChoice::Ratio4x3,
            R"("/opt/my tools/ffmpeg" -y -nostdin -protocol_whitelist file -format_whitelist avi,asf,mov,matroska,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,nut,dv,mxf,rm -i "/home/u/My Videos/a b.avi"  -aspect 4:3 -qscale 0 "/out dir/a b.wmv")",
            {"-aspect", "4:3", "-qscale", "0", kOutput}},
        CommandCase{
            "Ratio16x10",
            AspectChoice::Ratio16x10,
            R"("/opt/my tools/ffmpeg" -y -nostdin -protocol_whitelist file -format_whitelist avi,asf,mov,matroska,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,nut,dv,mxf,rm -i "/home/u/My Videos/a b.avi"  -aspect 16:10 -qscale 0 "/out dir/a b.wmv")",
            {"-aspect", "16:10", "-qscale", "0", kOutput}},
        CommandCase{
            "Ratio16x9",
            AspectChoice::Ratio16x9,
            R"("/opt/my tools/ffmpeg" -y -nostdin -protocol_whitelist file -format_whitelist avi,asf,mov,matroska,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,nut,dv,mxf,rm -i "/home/u/My Videos/a b.avi"  -aspect 16:9 -qscale 0 "/out dir/a b.wmv")",
            {"-aspect", "16:9", "-qscale", "0", kOutput}},
        // The smaller qualities set the video's quantizer alone; the audio keeps its default.
        CommandCase{
            "Balanced",
            AspectChoice::NoChange,
            R"("/opt/my tools/ffmpeg" -y -nostdin -protocol_whitelist file -format_whitelist avi,asf,mov,matroska,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,nut,dv,mxf,rm -i "/home/u/My Videos/a b.avi"  -qscale:v 4 "/out dir/a b.wmv")",
            {"-qscale:v", "4", kOutput},
            OutputQuality::Balanced},
        CommandCase{
            "SmallestWithAnAspect",
            AspectChoice::Ratio4x3,
            R"("/opt/my tools/ffmpeg" -y -nostdin -protocol_whitelist file -format_whitelist avi,asf,mov,matroska,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,nut,dv,mxf,rm -i "/home/u/My Videos/a b.avi"  -aspect 4:3 -qscale:v 10 "/out dir/a b.wmv")",
            {"-aspect", "4:3", "-qscale:v", "10", kOutput},
            OutputQuality::Smallest}),
    test::CaseName());

// Several at once, each encoder gets a share of the threads, for its
// decoder (before the input) and its encoder (before the output); the rest
// of the command is as it is one at a time.
TEST(EncoderThreadsTest, AShareOfThreadsGoesBeforeTheInputAndBeforeTheOutput) {
    const EncoderCommand command =
        BuildEncoderCommand(kEncoder, kInput, kOutput, ConvertDirection::AviToWmv,
                            AspectChoice::Ratio16x9, OutputQuality::Highest, 2);
    EXPECT_EQ(
        command.commandLine,
        R"("/opt/my tools/ffmpeg" -y -nostdin -protocol_whitelist file -format_whitelist avi,asf,mov,matroska,mpeg,mpegts,mpegvideo,m4v,h264,hevc,flv,ogg,nut,dv,mxf,rm -threads 2 -i "/home/u/My Videos/a b.avi"  -aspect 16:9 -qscale 0 -threads 2 "/out dir/a b.wmv")");
    std::vector<std::string> arguments = kArgumentsToInput;
    // The prefix ends with "-i" and the input, so two before the end is just ahead of "-i". This
    // must happen before the append below, which moves the end.
    arguments.insert(arguments.end() - 2, {"-threads", "2"});
    // The encoder applies an option to the next file named, so the count is repeated here for the
    // output.
    arguments.insert(arguments.end(),
                     {"-aspect", "16:9", "-qscale", "0", "-threads", "2", kOutput});
    EXPECT_EQ(command.arguments, arguments);
    // No count (one at a time) is the plain command.
    EXPECT_EQ(BuildEncoderCommand(kEncoder, kInput, kOutput, ConvertDirection::AviToWmv,
                                  AspectChoice::Ratio16x9, OutputQuality::Highest, 0)
                  .arguments,
              BuildEncoderCommand(kEncoder, kInput, kOutput, ConvertDirection::AviToWmv,
                                  AspectChoice::Ratio16x9)
                  .arguments);
}

// A result of 0 means no count is passed. From two jobs up, the expected share is processors
// divided by jobs, rounded down but at least 1: 8 processors for 3 jobs give 2, and 4 for 16 give
// 1.
TEST(EncoderThreadsTest, OneAtATimeTheEncoderPicksSeveralShareTheProcessors) {
    struct Case {
        int simultaneous, processors, threads;
    };
    for (const Case c :
         {Case{1, 2, 0}, Case{1, 16, 0}, Case{0, 8, 0}, Case{2, 2, 1}, Case{4, 2, 1}, Case{2, 1, 1},
          Case{2, 8, 4}, Case{4, 8, 2}, Case{3, 8, 2}, Case{8, 8, 1}, Case{16, 4, 1}}) {
        // All rows run inside one test, so the message has to say which one failed.
        EXPECT_EQ(ThreadsPerJob(c.simultaneous, c.processors), c.threads)
            << c.simultaneous << " at once on " << c.processors << " processors";
    }
}

// The words the settings and the command line keep a quality under.
TEST(QualityWordsTest, EachQualityHasOneWordAndOtherWordsNameNone) {
    for (const OutputQuality quality :
         {OutputQuality::Highest, OutputQuality::Balanced, OutputQuality::Smallest}) {
        // An unrecognized word gives an empty optional, which also compares unequal here.
        EXPECT_EQ(QualityFromName(QualityName(quality)), quality) << QualityName(quality);
    }
    // The round trip above would still pass if a word were respelled on both sides, so one
    // spelling is fixed literally.
    EXPECT_STREQ(QualityName(OutputQuality::Balanced), "balanced");
    // Matching is exact: a capital letter, a trailing space or a mere beginning of a word is
    // enough to be refused.
    for (const char* other : {"", "Highest", "best", "balanced ", "small"}) {
        EXPECT_EQ(QualityFromName(other), std::nullopt) << "'" << other << "'";
    }
}

}  // namespace
}  // namespace quillon
