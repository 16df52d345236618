// Every direction's profile, whatever directions there are: each must be
// whole and unlike the others, and every room that acts on the direction
// must act on the profile's values. A direction added to the table is
// checked here without a line of this file changing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "choices/direction.h"
#include "choices/settings.h"
#include "kept/kept_list.h"
#include "run/encoder_command.h"
#include "run/output_name.h"

namespace quillon {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// An extension as the folder's listing and the dialog compare them.
bool PlainExtension(const std::string& extension) {
    // Lower case, with no dot or separator: "avi" passes, while ".avi", "AVI" and an empty string
    // do not. Only ASCII capitals are turned down.
    return !extension.empty() && std::none_of(extension.begin(), extension.end(), [](char c) {
        return c == '.' || c == '/' || c == '\\' || (c >= 'A' && c <= 'Z');
    });
}

// Answers the direction word and nothing else, so the direction that ReadChoices reports can be
// traced to that one word. Other reads find no value, and writes are dropped.
class SettingsWordStore : public SettingsStore {
public:
    std::string direction;
    std::optional<bool> ReadFlag(std::string_view) const override { return std::nullopt; }
    std::optional<std::int64_t> ReadNumber(std::string_view) const override { return std::nullopt; }
    std::optional<std::string> ReadWord(std::string_view key) const override {
        if (key == kDirectionKey) return direction;
        return std::nullopt;
    }
    void WriteFlag(std::string_view, bool) override {}
    void WriteNumber(std::string_view, std::int64_t) override {}
    void WriteWord(std::string_view, const std::string&) override {}
};

TEST(DirectionProfiles, EachIsFoundByItsDirectionAndItsWords) {
    // With an empty table the loop below would pass without having checked anything.
    ASSERT_FALSE(DirectionProfiles().empty());
    std::set<ConvertDirection> directions;
    std::set<DirectionName> names;
    std::set<std::string> settingsWords;
    std::set<std::string> cliWords;
    for (const DirectionProfile& profile : DirectionProfiles()) {
        // Names the profile in each failure message of this round, since the same checks run for
        // every profile.
        SCOPED_TRACE(profile.settingsWord);
        // insert() gives false in second when the value is already in the set, so a duplicate
        // fails at the later of the two profiles that share it.
        EXPECT_TRUE(directions.insert(profile.direction).second);
        EXPECT_TRUE(names.insert(profile.name).second);
        EXPECT_TRUE(settingsWords.insert(profile.settingsWord).second);
        EXPECT_TRUE(cliWords.insert(profile.cliWord).second);
        EXPECT_FALSE(profile.settingsWord.empty());
        EXPECT_FALSE(profile.cliWord.empty());
        // Compares addresses, so the lookup has to return the table's own entry and not an equal
        // copy. The loop variable must stay a reference for this to hold.
        EXPECT_EQ(&ProfileOf(profile.direction), &profile);
        EXPECT_EQ(DirectionFromSettingsWord(profile.settingsWord), profile.direction);
        EXPECT_EQ(DirectionFromCliWord(profile.cliWord), profile.direction);

        // Kept between starts by its word: in the settings and the kept list.
        SettingsWordStore store;
        store.direction = profile.settingsWord;
        EXPECT_EQ(ReadChoices(store).choices.direction, profile.direction);
        KeptList list;
        list.direction = profile.direction;
        // A round trip through text: the writer and the reader must agree on each direction. A
        // text that cannot be read ends the test here, before its list is looked at.
        const KeptListRead read = ReadKeptList(KeptListText(list));
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.list.direction, profile.direction);
    }
}

TEST(DirectionProfiles, EachTakesVideosOfItsOwnAndMakesAnother) {
    for (const DirectionProfile& profile : DirectionProfiles()) {
        SCOPED_TRACE(profile.settingsWord);
        ASSERT_FALSE(profile.inputExtensions.empty());
        // The set drops repeats, so avi, mp4, avi would give 2 against 3 and fail.
        const std::set<std::string> inputs(profile.inputExtensions.begin(),
                                           profile.inputExtensions.end());
        EXPECT_EQ(inputs.size(), profile.inputExtensions.size()) << "an input named twice";
        for (const std::string& extension : profile.inputExtensions) {
            EXPECT_TRUE(PlainExtension(extension)) << extension;
        }
        EXPECT_TRUE(PlainExtension(profile.outputExtension)) << profile.outputExtension;
        // An output of its own kind would be listed again by a folder add.
        EXPECT_FALSE(Contains(profile.inputExtensions, profile.outputExtension));
        // Zero passes, for a direction that is not tried again; only a negative count is refused.
        EXPECT_GE(profile.retriesWithoutOutput, 0);
    }
}

TEST(DirectionProfiles, TheOpenDialogShowsEveryInputAndThenEveryFile) {
    for (const DirectionProfile& profile : DirectionProfiles()) {
        SCOPED_TRACE(profile.settingsWord);
        const std::vector<FileFilter>& filters = profile.openFilters;
        // One filter for inputs and the one for all files are the least there can be. The check is
        // fatal because front() and back() below need entries.
        ASSERT_GE(filters.size(), 2u);
        // The first filter's first extension is the dialog's default.
        EXPECT_FALSE(filters.front().extensions.empty());
        EXPECT_EQ(filters.back().kind, FilterKind::AllFiles);
        EXPECT_TRUE(filters.back().extensions.empty());
        std::vector<std::string> shown;
        std::set<FilterKind> kinds;
        for (const FileFilter& filter : filters) {
            EXPECT_TRUE(kinds.insert(filter.kind).second) << "a filter offered twice";
            // Holds both ways: the all-files filter lists no extensions, and every other filter
            // lists at least one. As no kind may repeat, all-files then appears just once, at the
            // end.
            EXPECT_EQ(filter.kind == FilterKind::AllFiles, filter.extensions.empty());
            shown.insert(shown.end(), filter.extensions.begin(), filter.extensions.end());
        }
        // Together the two loops make the shown extensions and the inputs the same set. An
        // extension may still appear under more than one filter.
        for (const std::string& extension : profile.inputExtensions) {
            EXPECT_TRUE(Contains(shown, extension)) << extension << " has no filter";
        }
        for (const std::string& extension : shown) {
            EXPECT_TRUE(Contains(profile.inputExtensions, extension))
                << extension << " is shown but a folder add would leave it out";
        }
    }
}

TEST(DirectionProfiles, OutputsAreNamedWithTheOutputExtension) {
    for (const DirectionProfile& profile : DirectionProfiles()) {
        SCOPED_TRACE(profile.settingsWord);
        // front() needs at least one input extension, a rule that
        // EachTakesVideosOfItsOwnAndMakesAnother checks.
        const std::string source = "/v/clip." + profile.inputExtensions.front();
        // The source's extension is replaced, not added to, and number 0 leaves the name bare.
        // With clip.avi and an output extension of wmv, 0 gives /out/clip.wmv and 2 gives
        // /out/clip-2.wmv.
        EXPECT_EQ(OutputCandidate(source, "/out", profile.direction, PathStyle::Posix, 0),
                  "/out/clip." + profile.outputExtension);
        EXPECT_EQ(OutputCandidate(source, "/out", profile.direction, PathStyle::Posix, 2),
                  "/out/clip-2." + profile.outputExtension);
    }
}

TEST(DirectionProfiles, TheEncoderCommandCarriesTheDirectionsArgumentsBeforeTheOutput) {
    for (const DirectionProfile& profile : DirectionProfiles()) {
        SCOPED_TRACE(profile.settingsWord);
        const std::string output = "/out/clip." + profile.outputExtension;
        const EncoderCommand command = BuildEncoderCommand(
            "ffmpeg", "/v/clip." + profile.inputExtensions.front(), output, profile.direction,
            AspectChoice::Ratio16x9, OutputQuality::Balanced);
        // ... <quality> <direction's> "<output>", in both forms.
        std::vector<std::string> tail = QualityArguments(OutputQuality::Balanced);
        tail.insert(tail.end(), profile.encoderArguments.begin(), profile.encoderArguments.end());
        tail.push_back(output);
        // Fatal, since stepping back from end() by more than the vector holds would be undefined.
        ASSERT_GE(command.arguments.size(), tail.size());
        // Just the last tail.size() arguments are compared, so what comes before the quality
        // arguments is left open here.
        EXPECT_EQ(std::vector<std::string>(
                      command.arguments.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      command.arguments.end()),
                  tail);
        std::string shownTail;
        // Stops one short of the end, because the last element is the output, which is added in
        // quotes afterwards. A tail of -a, 1, out gives -a 1 "out" with a space in front.
        for (std::size_t i = 0; i + 1 < tail.size(); ++i) shownTail += " " + tail[i];
        shownTail += " \"" + output + "\"";
        // The leading space keeps the match from starting in the middle of an argument.
        EXPECT_TRUE(command.commandLine.ends_with(shownTail)) << command.commandLine;
    }
}

}  // namespace
}  // namespace quillon
