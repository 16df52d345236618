// Fuzz target: the path rules of both platforms, the naming of outputs and
// the test for a video's extension. Paths come from outside (the open
// dialog, dropped files, the command line, a folder's listing) and may be
// anything a file system allows, in either platform's style.
//
// Input: one control byte (the direction, modulo their number), then lines:
// a path (also the source), a folder, an extension, the answers of the
// name-taken test (one a byte, taken when odd; free once they run out), and
// the extensions of the video test, one a line. A folder where every name is taken costs a hundred
// thousand tries; that case runs once, at the start.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "choices/choices.h"
#include "choices/direction.h"
#include "fuzz_support.h"
#include "list/video_folder.h"
#include "paths.h"
#include "run/output_name.h"

namespace {

using quillon::ConvertDirection;
using quillon::PathStyle;

char Separator(PathStyle style) {
    return style == PathStyle::Windows ? '\\' : '/';
}

bool HasDelimiter(std::string_view text, PathStyle style) {
    return std::any_of(text.begin(), text.end(),
                       [style](char c) { return quillon::IsPathDelimiter(c, style); });
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void CheckPathParts(const std::string& path, PathStyle style) {
    const char separator = Separator(style);
    FUZZ_CHECK(quillon::IsPathDelimiter(separator, style));

    const std::string name = quillon::FileNamePart(path, style);
    const std::string directory = quillon::DirectoryWithSeparator(path, style);
    FUZZ_CHECK(!HasDelimiter(name, style));
    FUZZ_CHECK(directory + name == path);
    FUZZ_CHECK(directory.empty() == !HasDelimiter(path, style));
    FUZZ_CHECK(directory.empty() || quillon::IsPathDelimiter(directory.back(), style));

    // The folder drops the last separator, unless it is a root's: the first
    // character, or one right after another delimiter (C:\, \\server).
    const std::string folder = quillon::FolderPart(path, style);
    const bool drops = directory.size() >= 2 && directory.back() == separator &&
                       !quillon::IsPathDelimiter(directory[directory.size() - 2], style);
    FUZZ_CHECK(folder == (drops ? directory.substr(0, directory.size() - 1) : directory));
    // The folder and the name give the path back, when a separator ends the
    // folder part ("C:a.avi" has none to give back).
    if (!directory.empty() && directory.back() == separator) {
        FUZZ_CHECK(quillon::JoinPath(folder, name, style) == path);
    }
    if (quillon::IsAbsolutePath(path, style)) {
        FUZZ_CHECK(quillon::IsAbsolutePath(directory, style));
        FUZZ_CHECK(quillon::IsAbsolutePath(folder, style));
        FUZZ_CHECK(quillon::IsAbsolutePath(quillon::JoinPath(folder, name, style), style));
    }
    // "/..."; "C:\...", "\\server\...".
    const bool absolute =
        style == PathStyle::Posix
            ? StartsWith(path, "/")
            : (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || StartsWith(path, "\\\\");
    FUZZ_CHECK(quillon::IsAbsolutePath(path, style) == absolute);
}

void CheckJoin(const std::string& folder, const std::string& name, PathStyle style) {
    const std::string joined = quillon::JoinPath(folder, name, style);
    const bool hasSeparator = !folder.empty() && folder.back() == Separator(style);
    FUZZ_CHECK(joined == folder + (hasSeparator ? "" : std::string(1, Separator(style))) + name);
}

// The cut part is the last extension: nothing, or a dot and what follows it
// in the last component, with no other dot.
void CheckChangeFileExt(const std::string& name, const std::string& extension, PathStyle style) {
    const std::string changed = quillon::ChangeFileExt(name, extension, style);
    FUZZ_CHECK(EndsWith(changed, extension));
    const std::string_view kept =
        std::string_view(changed).substr(0, changed.size() - extension.size());
    FUZZ_CHECK(StartsWith(name, kept));
    const std::string_view cut = std::string_view(name).substr(kept.size());
    if (cut.empty()) {
        FUZZ_CHECK(quillon::FileNamePart(name, style).find('.') == std::string::npos);
    } else {
        FUZZ_CHECK(cut[0] == '.' && cut.find('.', 1) == std::string_view::npos);
        FUZZ_CHECK(!HasDelimiter(cut, style));
    }
}

// The name-taken test as the input tells it, and what it was asked.
struct TakenAnswers {
    std::string_view answers;
    bool allTaken = false;
    std::size_t asked = 0;
    bool askedInOrder = true;
    const std::string* source = nullptr;
    const std::string* folder = nullptr;
    ConvertDirection direction{};
    PathStyle style{};

    bool operator()(const std::string& candidate) {
        // Each name asked for is the next candidate: the first ones compared
        // whole (with every name taken, there are a hundred thousand), all of
        // them by the number before the extension.
        if (asked < 64) {
            askedInOrder = askedInOrder &&
                           candidate == quillon::OutputCandidate(*source, *folder, direction, style,
                                                                 static_cast<int>(asked));
        }
        const std::string extension = "." + quillon::ProfileOf(direction).outputExtension;
        askedInOrder =
            askedInOrder &&
            EndsWith(candidate, asked == 0 ? extension : "-" + std::to_string(asked) + extension);
        const std::size_t at = asked++;
        if (allTaken) return true;
        return at < answers.size() && (static_cast<unsigned char>(answers[at]) & 1) != 0;
    }
};

void CheckOutputName(const std::string& source, const std::string& folder,
                     ConvertDirection direction, PathStyle style, std::string_view answers,
                     bool allTaken) {
    const std::string extension = "." + quillon::ProfileOf(direction).outputExtension;
    const std::string name = quillon::FileNamePart(source, style);
    const std::string base = quillon::JoinPath(folder, name, style);
    std::vector<std::string> candidates;
    for (const int n : {0, 1, 2, 3, 10, 99, 12345, quillon::kMaxOutputNumber}) {
        const std::string candidate = quillon::OutputCandidate(source, folder, direction, style, n);
        const std::string suffix = n == 0 ? extension : "-" + std::to_string(n) + extension;
        FUZZ_CHECK(EndsWith(candidate, suffix));
        FUZZ_CHECK(candidate == quillon::ChangeFileExt(base, suffix, style));
        // Only the file name changes; the folder stays as joined.
        FUZZ_CHECK(quillon::FileNamePart(candidate, style) ==
                   quillon::ChangeFileExt(name, suffix, style));
        FUZZ_CHECK(quillon::DirectoryWithSeparator(candidate, style) ==
                   quillon::DirectoryWithSeparator(base, style));
        FUZZ_CHECK(std::find(candidates.begin(), candidates.end(), candidate) == candidates.end());
        candidates.push_back(candidate);
    }

    TakenAnswers taken{answers, allTaken, 0, true, &source, &folder, direction, style};
    const quillon::OutputChoice choice = quillon::ChooseOutputName(
        source, folder, direction, style, [&taken](const std::string& c) { return taken(c); });
    FUZZ_CHECK(taken.askedInOrder);
    if (choice.name.empty()) {
        // Only when every candidate, the plain name and all numbers, was taken.
        FUZZ_CHECK(taken.asked == static_cast<std::size_t>(quillon::kMaxOutputNumber) + 1);
        FUZZ_CHECK(allTaken ||
                   answers.size() > static_cast<std::size_t>(quillon::kMaxOutputNumber));
    } else {
        FUZZ_CHECK(choice.number >= 0 && choice.number <= quillon::kMaxOutputNumber);
        FUZZ_CHECK(taken.asked == static_cast<std::size_t>(choice.number) + 1);
        FUZZ_CHECK(choice.name ==
                   quillon::OutputCandidate(source, folder, direction, style, choice.number));
        // The first free answer.
        for (std::size_t i = 0; i < taken.asked; ++i) {
            const bool answeredTaken =
                i < answers.size() && (static_cast<unsigned char>(answers[i]) & 1) != 0;
            FUZZ_CHECK(answeredTaken == (i + 1 < taken.asked));
        }
    }
    if (!allTaken) {
        TakenAnswers again{answers, false, 0, true, &source, &folder, direction, style};
        FUZZ_CHECK(quillon::MakeOutputFileName(
                       source, folder, direction, style,
                       [&again](const std::string& c) { return again(c); }) == choice.name);
    }
}

// "Ends in a dot and one of the extensions", letters in any case; a name
// that is nothing but the extension is a hidden file.
bool ModelHasVideoExtension(std::string_view name, const std::vector<std::string>& extensions) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return std::any_of(extensions.begin(), extensions.end(), [&lower](const std::string& e) {
        return lower.size() >= e.size() + 2 && EndsWith(lower, "." + e);
    });
}

void CheckVideoExtension(const std::string& name, const std::vector<std::string>& extensions) {
    const bool has = quillon::HasVideoExtension(name, extensions);
    FUZZ_CHECK(has == ModelHasVideoExtension(name, extensions));
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(), AsciiUpper);
    FUZZ_CHECK(quillon::HasVideoExtension(upper, extensions) == has);
    FUZZ_CHECK(!quillon::HasVideoExtension(name, {}));
    for (const std::string& extension : extensions) {
        FUZZ_CHECK(quillon::HasVideoExtension(name + "." + extension, extensions) ==
                   !(name.empty()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
        CheckOutputName("C:\\My Videos\\clip.avi", "/home/u/out", ConvertDirection::AviToWmv, style,
                        {}, true);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quillon::fuzz::InputReader input(data, size);
    const std::uint8_t control = input.Byte();
    const auto profiles = quillon::DirectionProfiles();
    const ConvertDirection direction = profiles[control % profiles.size()].direction;

    std::vector<std::string> lines = quillon::fuzz::SplitAt(input.Rest(), '\n');
    lines.resize(std::max<std::size_t>(lines.size(), 4));
    const std::string& path = lines[0];
    const std::string& folder = lines[1];
    const std::string& extension = lines[2];
    const std::string_view answers = lines[3];
    // The video test's extensions are lower case and have no dot.
    std::vector<std::string> extensions;
    for (std::size_t i = 4; i < lines.size(); ++i) {
        std::string e = lines[i];
        e.erase(std::remove(e.begin(), e.end(), '.'), e.end());
        std::transform(e.begin(), e.end(), e.begin(), AsciiLower);
        extensions.push_back(e);
    }

    for (const PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
        CheckPathParts(path, style);
        CheckPathParts(folder, style);
        CheckJoin(folder, quillon::FileNamePart(path, style), style);
        CheckChangeFileExt(path, extension, style);
        CheckChangeFileExt(path, ".wmv", style);
        CheckOutputName(path, folder, direction, style, answers, false);
    }

    for (const quillon::DirectionProfile& profile : profiles) {
        const std::vector<std::string>& videoExtensions = profile.inputExtensions;
        FUZZ_CHECK(!videoExtensions.empty());
        for (const std::string& e : videoExtensions) {
            FUZZ_CHECK(!e.empty() && e.find('.') == std::string::npos);
            FUZZ_CHECK(
                std::none_of(e.begin(), e.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
        }
        CheckVideoExtension(path, videoExtensions);
    }
    CheckVideoExtension(path, extensions);
    CheckVideoExtension(quillon::FileNamePart(path, quillon::kNativePathStyle), extensions);
    return 0;
}
