/*
 * Builds one ffmpeg call in two forms, a quoted line and a list of separate arguments, from the
 * same paths and aspect choice. The two forms are spelled out separately, so an option added to
 * one has to be added to the other at the same place.
 */
#include "encoder_command.h"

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

EncoderCommand BuildEncoderCommand(const std::string& encoderPath, const std::string& input,
                                   const std::string& output, AspectChoice aspect) {
    const std::string ratio = AspectRatio(aspect);
    const std::string aspectOption = ratio.empty() ? "" : " -aspect " + ratio;
    EncoderCommand command;
    // Two spaces after the input's closing quote: one of its own, one that
    // begins the next option.
    const std::string sourceOptions = std::string(" -y -nostdin -protocol_whitelist file") +
                                      " -format_whitelist " + kSourceFormats + " -i ";
    command.commandLine = "\"" + encoderPath + "\"" + sourceOptions + "\"" + input + "\"" + " " +
                          aspectOption + " -qscale 0 " + "\"" + output + "\"";
    // The order matters to the encoder: options before -i apply to the input, those after it to
    // the output. Paths carry no quotes here, since each element is one argument.
    command.arguments = {encoderPath,           "-y",   "-nostdin",
                         "-protocol_whitelist", "file", "-format_whitelist",
                         kSourceFormats,        "-i",   input};
    if (!ratio.empty()) command.arguments.insert(command.arguments.end(), {"-aspect", ratio});
    command.arguments.insert(command.arguments.end(), {"-qscale", "0", output});
    return command;
}

}  // namespace quillon
