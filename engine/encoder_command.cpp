#include "encoder_command.h"

namespace quillon {

std::string AspectOption(AspectChoice aspect) {
    switch (aspect) {
        case AspectChoice::Ratio4x3:
            return " -aspect 4:3";
        case AspectChoice::Ratio16x10:
            return " -aspect 16:10";
        case AspectChoice::Ratio16x9:
            return " -aspect 16:9";
        case AspectChoice::NoChange:
            break;
    }
    return std::string();
}

EncoderCommand BuildEncoderCommand(const std::string& encoderPath, const std::string& input,
                                   const std::string& output, AspectChoice aspect) {
    const std::string aspectOption = AspectOption(aspect);
    EncoderCommand command;
    command.commandLine = "\"" + encoderPath + "\"" + " -y -i " + "\"" + input + "\"" + " " +
                          aspectOption + " -qscale 0 " + "\"" + output + "\"";
    command.arguments = {encoderPath, "-y", "-i", input};
    if (!aspectOption.empty()) {
        command.arguments.push_back("-aspect");
        command.arguments.push_back(aspectOption.substr(aspectOption.rfind(' ') + 1));
    }
    command.arguments.insert(command.arguments.end(), {"-qscale", "0", output});
    return command;
}

}  // namespace quillon
