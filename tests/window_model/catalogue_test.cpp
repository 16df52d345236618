// The words both windows read from the one catalogue, the translations: every
// message kind, reason and state has its German, and the English forms of
// the texts that count come out right. (That the Qt window's translator says
// the very same is checked with the Qt window's German tests.)

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "catalogue_words.h"
#include "message_samples.h"

namespace quillon::test {
namespace {

// The set folds samples of the same kind into one entry, so a kind may have several samples and
// still count once. The German test below walks the same samples, and a kind left out of them
// would pass there unnoticed; this count is what catches it.
TEST(CatalogueTest, TheSamplesCoverEveryMessageKind) {
    std::set<MessageKind> kinds;
    for (const Message& message : MessageSamples()) kinds.insert(message.kind);
    EXPECT_EQ(static_cast<int>(kinds.size()), kMessageKindCount);
}

// Works through the catalogue's own count of failed lookups: each text is asked for once, and the
// count must not move.
TEST(CatalogueTest, EveryKindHasItsGerman) {
    const CatalogueWords german("de");
    for (const Message& message : MessageSamples()) {
        // Misses() keeps adding up over the life of the object, so the count is taken afresh
        // before each sample. Compared with zero instead, one missing text would also fail every
        // sample after it.
        const int before = german.Misses();
        const std::string words = MessageWords(message, german);
        EXPECT_EQ(german.Misses(), before)
            << "kind " << static_cast<int>(message.kind) << " has no German: " << words;
    }
    for (const Reason& reason : ReasonSamples()) {
        const int before = german.Misses();
        // The words themselves are dropped; the call is made for what it does to the miss count.
        ReasonWords(reason, german);
        EXPECT_EQ(german.Misses(), before) << "reason " << static_cast<int>(reason.kind);
    }
    // The loop casts every integer from 0 to Skipped, so it counts on the states being numbered
    // without gaps, and a state placed after Skipped would not be visited.
    for (int state = 0; state <= static_cast<int>(RowState::Skipped); ++state) {
        StateWords(static_cast<RowState>(state), german);
    }
    // The same holds for filters, with AllFiles as the upper end.
    for (int kind = 0; kind <= static_cast<int>(FilterKind::AllFiles); ++kind) {
        FilterWords(static_cast<FilterKind>(kind), german);
    }
    // States and filters have no check inside their loops, so a miss among them shows up only
    // here.
    EXPECT_EQ(german.Misses(), 0);
}

// Each direction is named alike by the command line's English and the
// windows' English, and has its German; no two share a name.
TEST(CatalogueTest, EveryDirectionHasItsNameInBothLanguages) {
    const CatalogueWords english("en");
    const CatalogueWords german("de");
    std::set<std::string> englishNames;
    std::set<std::string> germanNames;
    for (const DirectionProfile& profile : DirectionProfiles()) {
        const std::string name = EnglishText(profile.name);
        EXPECT_FALSE(name.empty()) << profile.settingsWord;
        EXPECT_EQ(DirectionWords(profile.name, english), name);
        // insert() reports false in second when the name is already in the set, so the later of
        // two directions sharing a name is the one that fails.
        EXPECT_TRUE(englishNames.insert(name).second) << name;
        const std::string germanName = DirectionWords(profile.name, german);
        // Equal words are taken as a missing translation, so a direction spelled the same in both
        // languages would fail here too.
        EXPECT_NE(germanName, name) << "no German for " << name;
        EXPECT_TRUE(germanNames.insert(germanName).second) << germanName;
        // The question before a switch names the direction switched to.
        Message question(MessageKind::SwitchDirectionQuestion);
        question.direction = profile.direction;
        question.total = 2;
        // The name may stand anywhere in the question; npos means it does not occur at all.
        EXPECT_NE(EnglishText(question).find(name), std::string::npos) << EnglishText(question);
        EXPECT_EQ(MessageWords(question, english), EnglishText(question));
        EXPECT_NE(MessageWords(question, german).find(germanName), std::string::npos)
            << MessageWords(question, german);
    }
    EXPECT_EQ(german.Misses(), 0);
    EXPECT_EQ(english.Misses(), 0);
}

// The Qt window's open dialog filters by the patterns in a filter's words:
// they must be the profile's extensions, in both languages.
TEST(CatalogueTest, EveryDirectionsFiltersNameTheirPatterns) {
    for (const char* language : {"en", "de"}) {
        const CatalogueWords words(language);
        for (const DirectionProfile& profile : DirectionProfiles()) {
            for (const FileFilter& filter : profile.openFilters) {
                const std::string name = FilterWords(filter.kind, words);
                std::string patterns;
                for (const std::string& extension : filter.extensions) {
                    // The space goes before every pattern but the first: the extensions avi and
                    // wmv would give "*.avi *.wmv". The extensions are expected without their dot,
                    // which is added here.
                    patterns += (patterns.empty() ? "" : " ") + ("*." + extension);
                }
                // A filter that lists no extensions must end in " (*)".
                if (patterns.empty()) patterns = "*";
                // The words before the bracket are free, but the patterns must close the text, in
                // the profile's order and with single spaces between them.
                EXPECT_TRUE(name.ends_with(" (" + patterns + ")")) << language << ": " << name;
            }
        }
        EXPECT_EQ(words.Misses(), 0) << language;
    }
}

TEST(CatalogueTest, WordsInBothLanguages) {
    const CatalogueWords english("en");
    const CatalogueWords german("de");
    // Only a stopped run gets videos left over, always 3: tally(2, 0, Stopped) must read "2
    // converted, 3 not converted", with the zero skipped not mentioned.
    const auto tally = [](int converted, int skipped, RunEnd end) {
        Message message(MessageKind::RunTally);
        message.summary.converted = converted;
        message.summary.skipped = skipped;
        message.summary.stopped = end == RunEnd::Stopped ? 3 : 0;
        message.summary.end = end;
        return message;
    };
    Message restored(MessageKind::ListRestored);
    // Five digits, so that the grouping mark shows: a comma in English, a point in German.
    restored.total = 12345;
    Message converting(MessageKind::Converting);
    converting.path = "bad.avi";
    const struct {
        Message message;
        const char* english;
        const char* german;
    } cases[] = {
        {tally(1, 0, RunEnd::Finished), "1 converted", "1 konvertiert"},
        {tally(2, 1, RunEnd::Finished), "2 converted, 1 skipped", "2 konvertiert, 1 übersprungen"},
        {tally(2, 0, RunEnd::Stopped), "Stopped: 2 converted, 3 not converted",
         "Angehalten: 2 konvertiert, 3 nicht konvertiert"},
        // The count in the language's digits.
        {restored, "Restored 12,345 videos from the last session",
         "12.345 Videos aus der letzten Sitzung wiederhergestellt"},
        // Typographic German quotes at both ends.
        {converting, "\"bad.avi\" converting", "\u201ebad.avi\u201c wird konvertiert"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageWords(c.message, english), c.english);
        EXPECT_EQ(MessageWords(c.message, german), c.german);
    }
    EXPECT_EQ(english.Misses(), 0);
}

// Each kind comes once with a detail and once without. With an empty detail the colon must go as
// well, and a detail that is given appears unchanged in both languages.
TEST(CatalogueTest, AReasonWithoutTheSystemsWordsEndsBeforeThem) {
    const CatalogueWords english("en");
    const CatalogueWords german("de");
    const struct {
        ReasonKind kind;
        const char* detail;
        const char* english;
        const char* german;
    } cases[] = {
        {ReasonKind::CannotListFolder, "", "cannot list the folder",
         "der Ordner lässt sich nicht lesen"},
        {ReasonKind::CannotListFolder, "denied", "cannot list the folder: denied",
         "der Ordner lässt sich nicht lesen: denied"},
        {ReasonKind::EncoderNotStarted, "", "the encoder could not be started",
         "der Encoder ließ sich nicht starten"},
        {ReasonKind::EncoderNotStarted, "no such file",
         "the encoder could not be started: no such file",
         "der Encoder ließ sich nicht starten: no such file"},
    };
    for (const auto& c : cases) {
        // The path is filled in to show that it stays out of these words: none of the expected
        // texts contains it.
        const Reason reason(c.kind, "/o.wmv", c.detail);
        EXPECT_EQ(ReasonWords(reason, english), c.english);
        EXPECT_EQ(ReasonWords(reason, german), c.german);
    }
    EXPECT_EQ(german.Misses(), 0);
}

// A path named at start and left out says which direction's videos were
// wanted, in the direction's own words.
TEST(CatalogueTest, ARefusalForTheDirectionNamesTheDirection) {
    const CatalogueWords english("en");
    const CatalogueWords german("de");
    const struct {
        ReasonKind kind;
        DirectionName direction;
        const char* english;
        const char* german;
    } cases[] = {
        {ReasonKind::NotOfDirection, DirectionName::AviToWmv,
         "not a video of the direction AVI to WMV", "kein Video der Richtung AVI nach WMV"},
        {ReasonKind::NotOfDirection, DirectionName::WmvToAvi,
         "not a video of the direction WMV to AVI", "kein Video der Richtung WMV nach AVI"},
        {ReasonKind::NoVideosInFolder, DirectionName::WmvToAvi,
         "no videos of the direction WMV to AVI in the folder",
         "keine Videos der Richtung WMV nach AVI im Ordner"},
    };
    for (const auto& c : cases) {
        // The direction travels as the reason's number, the fourth argument, so it has to be cast
        // from the enum; path and detail stay empty.
        const Reason reason(c.kind, {}, {}, static_cast<std::int64_t>(c.direction));
        EXPECT_EQ(ReasonWords(reason, english), c.english);
        EXPECT_EQ(EnglishText(reason), c.english);
        EXPECT_EQ(ReasonWords(reason, german), c.german);
    }
    EXPECT_EQ(german.Misses(), 0);
}

TEST(CatalogueTest, ArgumentsGoInOncePlaceholdersInThemStay) {
    // The first argument contains "%2" itself. Filling in one placeholder after the other over the
    // whole text would turn it into "/v/full.wmv"; the expected text keeps it as it was given.
    EXPECT_EQ(Arg("cannot name \"%1\": %2", {"/v/%2.wmv", "full"}),
              "cannot name \"/v/%2.wmv\": full");
    // The number picks the argument, not the place in the text.
    EXPECT_EQ(Arg("%2 before %1", {"a", "b"}), "b before a");
    // A percent sign without a digit after it is plain text, and "%3" stays because only one
    // argument is given.
    EXPECT_EQ(Arg("100% sure: %3", {"a"}), "100% sure: %3");
}

}  // namespace
}  // namespace quillon::test
