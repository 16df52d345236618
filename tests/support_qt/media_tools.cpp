/*
 * Runs outside media programs for tests: finds them, makes a short clip with ffmpeg and reads a
 * file's properties back with ffprobe. MakeTestClip and ProbeMedia both go through RunProgram,
 * which waits for the child and gathers its exit state and output. Failures come back as text in
 * the result, not as exceptions.
 */
#include "media_tools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <filesystem>

#include "file_system.h"

namespace quillon::test {

namespace fs = std::filesystem;

namespace {

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    // Puts /usr/bin ahead of the user's PATH; an unset PATH counts as empty, as a string cannot be
    // built from a null pointer.
    return FindOnSearchPath(name, "/usr/bin:" + std::string(path == nullptr ? "" : path));
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         int timeoutMs) {
    QStringList list;
    for (const auto& argument : arguments) list << ToQString(argument);
    QProcess process;
    // A program that reads its input meets the end at once instead of waiting for a terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(ToQString(program), list);
    ProgramResult result;
    if (!process.waitForStarted()) {
        result.errors = "cannot start " + program;
        return result;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Waits for the killed child to be gone before the QProcess is destroyed.
        process.waitForFinished();
        result.errors = program + " did not end in time";
        return result;
    }
    // A crash leaves finished false; the exit code means something only after a normal exit.
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput().toStdString();
    result.errors = process.readAllStandardError().toStdString();
    return result;
}

// Returns an empty string on success, otherwise what went wrong. Both generated sources, a 25 fps
// picture and a 440 Hz tone, are endless, so -t, placed after the inputs, sets the length of the
// output; 2 seconds is passed as "2.000000".
std::string MakeTestClip(const std::string& ffmpeg, const std::string& path, double seconds,
                         const std::string& size) {
    const ProgramResult result =
        RunProgram(ffmpeg, {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=" + size + ":rate=25", "-f", "lavfi", "-i",
                            "sine=frequency=440", "-t", std::to_string(seconds), path});
    // A zero exit code is not enough: the file must exist too.
    if (result.finished && result.exitCode == 0 && fs::exists(path)) return std::string();
    return "making " + path + " failed: " + result.errors;
}

MediaInfo ProbeMedia(const std::string& ffprobe, const std::string& path) {
    MediaInfo info;
    const ProgramResult result =
        RunProgram(ffprobe, {"-v", "error", "-show_entries",
                             "format=format_name,duration:stream=codec_type,display_aspect_ratio",
                             "-of", "json", path});
    if (!result.finished || result.exitCode != 0) {
        info.error = "ffprobe failed on " + path + ": " + result.errors;
        return info;
    }
    QJsonParseError parseError{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.output), &parseError);
    // Also catches valid JSON whose top level is not an object.
    if (!document.isObject()) {
        info.error = "ffprobe's answer is not JSON: " + parseError.errorString().toStdString();
        return info;
    }
    const QJsonObject format = document.object().value("format").toObject();
    info.formatName = format.value("format_name").toString().toStdString();
    bool durationRead = false;
    // ffprobe writes the duration as a JSON string, so it is read as text and then converted; a
    // missing one gives empty text, which fails to convert.
    info.duration = format.value("duration").toString().toDouble(&durationRead);
    // Not a reason to return: the streams are still read, so error can be set beside filled-in
    // fields.
    if (!durationRead) info.error = "ffprobe gave no duration for " + path;
    for (const auto& value : document.object().value("streams").toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value("codec_type").toString();
        if (type == "video") {
            // Only the first video stream gives the aspect; with two, the count reaches 2 and the
            // second's ratio is passed over.
            if (info.videoStreams++ == 0) {
                info.videoAspect = stream.value("display_aspect_ratio").toString().toStdString();
            }
        } else if (type == "audio") {
            ++info.audioStreams;
        }
    }
    return info;
}

}  // namespace quillon::test
