/*
 * Turns a job's choices into one encoder call. Small helpers map the aspect, the quality and the
 * job count to option text or a thread count, and BuildEncoderCommand joins the first two with the
 * paths and the caller's thread count. It writes the result twice, as a quoted string and as
 * separate arguments, so an option added to one form has to be added to the other at the same
 * place. Nothing here keeps state or starts a process.
 */
#include "run/encoder_command.h"

#include <algorithm>

#include "choices/direction.h"

namespace quillon {

std::string AspectRatio(AspectChoice aspect) {
    switch (aspect) {
        case AspectChoice::Ratio4x3:
            return "4:3";
        case AspectChoice::Ratio16x10:
            return "16:10";
        case AspectChoice::Ratio16x9:
            return "16:9";
        case AspectChoice::NoChange:
            break;
    }
    return std::string();
}

std::vector<std::string> QualityArguments(OutputQuality quality) {
    switch (quality) {
        case OutputQuality::Balanced:
            return {"-qscale:v", "4"};
        case OutputQuality::Smallest:
            return {"-qscale:v", "10"};
        case OutputQuality::Highest:
            break;
    }
    // Highest leaves the switch to get here, and so would a value outside the enum.
    return {"-qscale", "0"};
}

int ThreadsPerJob(int simultaneous, int processors) {
    if (simultaneous <= 1) return 0;
    // Rounds down: 8 processors for 3 jobs give 2 each. 2 processors for 4 jobs give 0, which is
    // raised to 1 because 0 would tell the builder to set no limit.
    return std::max(1, processors / simultaneous);
}

EncoderCommand BuildEncoderCommand(const std::string& encoderPath, const std::string& input,
                                   const std::string& output, ConvertDirection direction,
                                   AspectChoice aspect, OutputQuality quality, int threads) {
    const std::string ratio = AspectRatio(aspect);
    const std::string aspectOption = ratio.empty() ? "" : " -aspect " + ratio;
    // The same count for the source's decoder (before the input) and for the
    // output's encoder and filters (before the output).
    std::vector<std::string> threadArguments;
    if (threads > 0) threadArguments = {"-threads", std::to_string(threads)};
    std::string threadOptions;
    for (const std::string& argument : threadArguments) threadOptions += " " + argument;
    EncoderCommand command;
    // Two spaces after the input's closing quote: one of its own, one that
    // begins the next option.
    const std::string sourceOptions = std::string(" -y -nostdin -protocol_whitelist file") +
                                      " -format_whitelist " + kSourceFormats + threadOptions +
                                      " -i ";
    std::vector<std::string> outputArguments = QualityArguments(quality);
    const std::vector<std::string>& directionArguments = ProfileOf(direction).encoderArguments;
    outputArguments.insert(outputArguments.end(), directionArguments.begin(),
                           directionArguments.end());
    // FFmpeg applies options to the next file named, so these must stay ahead of the output path.
    outputArguments.insert(outputArguments.end(), threadArguments.begin(), threadArguments.end());
    std::string outputOptions;
    for (const std::string& argument : outputArguments) outputOptions += " " + argument;
    // Quotes belong to this form only; in the vector each path is already one argument, and quotes
    // would become part of the name.
    command.commandLine = "\"" + encoderPath + "\"" + sourceOptions + "\"" + input + "\"" + " " +
                          aspectOption + outputOptions + " " + "\"" + output + "\"";
    command.arguments = {encoderPath,           "-y",   "-nostdin",
                         "-protocol_whitelist", "file", "-format_whitelist",
                         kSourceFormats};
    command.arguments.insert(command.arguments.end(), threadArguments.begin(),
                             threadArguments.end());
    command.arguments.insert(command.arguments.end(), {"-i", input});
    // Skipped without a ratio, since an empty string would still count as an argument.
    if (!ratio.empty()) command.arguments.insert(command.arguments.end(), {"-aspect", ratio});
    command.arguments.insert(command.arguments.end(), outputArguments.begin(),
                             outputArguments.end());
    command.arguments.push_back(output);
    return command;
}

}  // namespace quillon
