// The core's words: each message and reason kind with its English text
// (the program's own texts, odd spelling included), and the settings
// schema reading what a store holds.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "choices/settings.h"
#include "paths.h"
#include "words/message.h"
#include "words/product.h"

namespace quillon::test {
namespace {

// Takes the path by value and moves it in, so a literal or a temporary is not copied again. What
// else a text needs, such as counts, direction or reason, the caller sets on the returned message.
Message With(MessageKind kind, std::string path = {}) {
    Message message(kind);
    message.path = std::move(path);
    return message;
}

// Messages that need more than a kind and a path are built first, then copied into the table
// beside their text. Each text is compared whole, so "\r\n", quotes and full stops count as much
// as the words.
TEST(EnglishText, EveryMessageKindHasTheProgramsWords) {
    // A warned video counts as converted too: 3 converted and 1 warned read as "4 videos
    // converted, 1 short", with the 2 failed counted apart.
    Message failures(MessageKind::RunFailures);
    failures.summary.converted = 3;
    failures.summary.warned = 1;
    failures.summary.failed = 2;
    // With one converted the noun is singular, and with no warned video the "short" part is left
    // out rather than written as "0 short".
    Message oneConverted(MessageKind::RunFailures);
    oneConverted.summary.converted = 1;
    oneConverted.summary.failed = 1;
    // The direction is the one being switched to, and the total is the length of the list that
    // would be lost. Totals of 12 and 1 cover "videos" and "video".
    Message switchMany(MessageKind::SwitchDirectionQuestion);
    switchMany.direction = ConvertDirection::WmvToAvi;
    switchMany.total = 12;
    Message switchOne(MessageKind::SwitchDirectionQuestion);
    switchOne.direction = ConvertDirection::AviToWmv;
    switchOne.total = 1;
    // Counts shown to the user are grouped in thousands: 40000 reads "40,000".
    Message adding(MessageKind::Adding);
    adding.done = 40000;
    adding.total = 100000;
    Message restored(MessageKind::ListRestored);
    restored.total = 12;
    Message restoredOne(MessageKind::ListRestored);
    restoredOne.total = 1;
    // The two parts of this message end up on two lines: the reason after the colon on the first,
    // the message's own path on the second. The quotes inside the reason come through as they are.
    Message setAside = With(MessageKind::KeptListSetAside, "/s/Quillon/kept-list.bad");
    setAside.reason = SystemReason("line 3: no such state \"done\"");
    // Two paths meet in one sentence here: the message's is the watched folder "/in", the reason's
    // is the record file "/s/w.seen". The detail comes last, after a colon.
    Message unreadable = With(MessageKind::WatchFailed, "/in");
    unreadable.reason = Reason(ReasonKind::SeenRecordUnreadable, "/s/w.seen", "line 1: not ours");
    Message unwritable = With(MessageKind::WatchFailed, "/in");
    unwritable.reason =
        Reason(ReasonKind::SeenRecordUnwritable, "/s/w.seen", "No space left on device");
    // A limit's reason carries the setting's name, its present value as text and the value to
    // raise it to. That last number is written without grouping, 524288 and not "524,288", because
    // it stands inside a command the user can paste.
    Message partial = With(MessageKind::WatchPartial, "/in");
    partial.reason = Reason(ReasonKind::WatchLimit, "fs.inotify.max_user_watches", "8192", 524288);
    // An empty detail means the present value is not known: the " = value" part is dropped and the
    // name stands alone in the brackets, while the advice with 1024 stays whole.
    Message limitUnknown = With(MessageKind::WatchFailed, "/in");
    limitUnknown.reason = Reason(ReasonKind::WatchLimit, "fs.inotify.max_user_instances", "", 1024);
    const struct {
        Message message;
        std::string text;
    } cases[] = {
        {With(MessageKind::NoVideoSelected), "Please select one video."},
        {With(MessageKind::EncoderMissing), "Deocder files missed, software need re-install."},
        {With(MessageKind::FolderMissing, "/no/where"), "Directory \"/no/where\" don't exists."},
        {With(MessageKind::CannotStart), "Can't start convert process."},
        {With(MessageKind::CannotConvert, "/v/a b.avi"), "Can't convert \"/v/a b.avi\"."},
        {With(MessageKind::RunSucceeded),
         "Success conversion, output videos save in output folder."},
        {failures,
         "4 videos converted, 1 short, 2 failed.\r\nEncoder Output on a failed row says why it "
         "failed."},
        {oneConverted,
         "1 video converted, 1 failed.\r\nEncoder Output on a failed row says why it failed."},
        {With(MessageKind::StopQuestion),
         "Stop converting? The video being converted now is discarded."},
        {With(MessageKind::QuitQuestion),
         "Stop converting and quit? The video being converted now is discarded."},
        {switchMany, "Switching to WMV to AVI empties the list of 12 videos. Switch?"},
        {switchOne, "Switching to AVI to WMV empties the list of 1 video. Switch?"},
        {With(MessageKind::FolderTitle), "Please select a output folder"},
        {adding, "Adding 40,000 of 100,000 ..."},
        // The file's name alone, by the platform's path rules.
        {With(MessageKind::Converting, JoinPath("videos", "my clip.avi", kNativePathStyle)),
         "\"my clip.avi\" converting"},
        {restored, "Restored 12 videos from the last session"},
        {restoredOne, "Restored 1 video from the last session"},
        {setAside,
         "The list of the last session could not be read: line 3: no such state \"done\"\r\n"
         "The file is kept as \"/s/Quillon/kept-list.bad\"."},
        {With(MessageKind::Watching, "/home/u/Incoming"), "Watching /home/u/Incoming"},
        {unreadable,
         "\"/in\" is not watched: cannot read the record of converted videos \"/s/w.seen\": "
         "line 1: not ours"},
        {unwritable,
         "\"/in\" is not watched: cannot write the record of converted videos \"/s/w.seen\": "
         "No space left on device"},
        // The limit by its name and value, and how to raise it and keep it raised.
        {partial,
         "Not all of \"/in\" is watched: the system's limit on watched folders is reached "
         "(fs.inotify.max_user_watches = 8192); raise it with \"sudo sysctl "
         "fs.inotify.max_user_watches=524288\", and keep it with a line "
         "\"fs.inotify.max_user_watches=524288\" in a file of /etc/sysctl.d/"},
        {limitUnknown,
         "\"/in\" is not watched: the system's limit on watched folders is reached "
         "(fs.inotify.max_user_instances); raise it with \"sudo sysctl "
         "fs.inotify.max_user_instances=1024\", and keep it with a line "
         "\"fs.inotify.max_user_instances=1024\" in a file of /etc/sysctl.d/"},
    };
    // The kind is an enum class and has no printed form of its own, so its number marks the
    // failing row. Rows that share a kind, as the two direction questions do, are told apart by
    // the texts in the failure.
    for (const auto& c : cases) {
        EXPECT_EQ(EnglishText(c.message), c.text) << static_cast<int>(c.message.kind);
    }
}

// Two lists are tried: one path, for the singular heading, and 13, which is past the limit of ten.
// Lines are parted by "\r\n", and nothing follows the last one.
TEST(EnglishText, RefusedPathsAreNamedUpToTenThenCounted) {
    Message one(MessageKind::PathsNotAdded);
    one.skipped = {{"/v/pipe.avi", Reason(ReasonKind::NotRegularFile)}};
    EXPECT_EQ(EnglishText(one), "This path was not added:\r\n/v/pipe.avi: not a regular file");

    Message many(MessageKind::PathsNotAdded);
    // Makes "/v/0" to "/v/12". The first ten, 0 to 9, are to be named, and the other 13 - 10 = 3
    // only counted.
    for (int i = 0; i < 13; ++i) {
        many.skipped.push_back({"/v/" + std::to_string(i), SystemReason("Permission denied")});
    }
    const std::string text = EnglishText(many);
    // rfind from position 0 can match at the very start only, so this checks how the text begins
    // without searching the rest of it.
    EXPECT_EQ(text.rfind("13 paths were not added:\r\n/v/0: Permission denied\r\n", 0), 0u);
    // The colon and space close the path, so a longer name that merely starts the same cannot
    // match. "/v/9" is the tenth and last path named, "/v/10" the first one left out.
    EXPECT_NE(text.find("/v/9: "), std::string::npos);
    EXPECT_EQ(text.find("/v/10: "), std::string::npos);
    // "and 3 more" is ten characters long, so this also shows that no line end comes after it.
    EXPECT_EQ(text.substr(text.size() - 10), "and 3 more");
}

// A reason is given as kind, path, detail and number, in that order, and {} skips a field the kind
// does not use. A default reason gives an empty text, while the system's and the encoder's own
// words pass through unchanged.
TEST(EnglishText, EveryReasonKindSaysWhy) {
    const struct {
        Reason reason;
        const char* text;
    } cases[] = {
        {Reason(), ""},
        {SystemReason("No such file or directory"), "No such file or directory"},
        {Reason(ReasonKind::EncoderSaid, {}, "a.avi: Invalid data"), "a.avi: Invalid data"},
        {Reason(ReasonKind::NotRegularFile), "not a regular file"},
        {Reason(ReasonKind::NulInPath), "not a valid path (it holds a NUL byte)"},
        {Reason(ReasonKind::ListLocked), "the list cannot change during a run"},
        {Reason(ReasonKind::CannotListFolder, {}, "Permission denied"),
         "cannot list the folder: Permission denied"},
        {Reason(ReasonKind::NoFreeName), "no free output name"},
        {Reason(ReasonKind::EncoderNotStarted, {}, "Exec format error (errno 8)"),
         "the encoder could not be started: Exec format error (errno 8)"},
        {Reason(ReasonKind::EncoderHung, {}, {}, 60), "the encoder wrote nothing for 60 s"},
        {Reason(ReasonKind::EncoderExitCode, {}, {}, 1), "the encoder failed (exit code 1)"},
        {Reason(ReasonKind::EncoderSignal, {}, {}, 9), "the encoder failed (signal 9)"},
        {Reason(ReasonKind::NoOutput), "the encoder wrote no output"},
        {Reason(ReasonKind::ShortOutput), "the output came out clearly shorter than the source"},
        {Reason(ReasonKind::StoppedByUser), "stopped by the user"},
        {Reason(ReasonKind::RunEndedFirst), "not started: the run ended first"},
        {Reason(ReasonKind::OutputExists, "/o/a.wmv"), "\"/o/a.wmv\" exists"},
        {Reason(ReasonKind::NothingToName), "there is no file to name"},
        {Reason(ReasonKind::CannotFlush, "/o/.t", "EIO"),
         "cannot flush \"/o/.t\" to the disk: EIO"},
        {Reason(ReasonKind::CannotName, "/o/a.wmv", "EPERM"),
         "cannot name the output \"/o/a.wmv\": EPERM"},
        {Reason(ReasonKind::CannotCreate, "/o/.t", "EROFS"),
         "cannot write in the output folder: cannot create \"/o/.t\": EROFS"},
        {Reason(ReasonKind::NoTemporaryName, "/o"),
         "cannot write in the output folder: no free temporary name in \"/o\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnglishText(c.reason), c.text) << static_cast<int>(c.reason.kind);
    }
}

// A store in memory, as the settings file or the registry would hold it.
class MapStore : public SettingsStore {
public:
    // Kept as text, so a test can put in values that the Write methods would not produce.
    // std::less<> lets find take a string_view without building a std::string for each lookup.
    std::map<std::string, std::string, std::less<>> values;

    // Only the exact words "true" and "false" are flags. A missing key and a word such as "maybe"
    // both give nullopt, which leaves the choice of a default to ReadChoices.
    std::optional<bool> ReadFlag(std::string_view key) const override {
        const auto found = values.find(key);
        if (found == values.end() || (found->second != "true" && found->second != "false")) {
            return std::nullopt;
        }
        return found->second == "true";
    }
    std::optional<std::int64_t> ReadNumber(std::string_view key) const override {
        const auto found = values.find(key);
        if (found == values.end()) return std::nullopt;
        // std::stoll throws both when there is no number at the start and when the number does not
        // fit. Either way the entry reads as if it were missing, and no exception reaches
        // ReadChoices.
        try {
            return std::stoll(found->second);
        } catch (...) {
            return std::nullopt;
        }
    }
    // Returns whatever word is there, known or not. Whether "mp4-to-mkv" names a direction is for
    // ReadChoices to judge, as the store knows nothing of the schema.
    std::optional<std::string> ReadWord(std::string_view key) const override {
        const auto found = values.find(key);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    // Writes just the two words that ReadFlag accepts. The key is copied into a std::string
    // because the map's operator[] takes its own key type; a value already there is replaced.
    void WriteFlag(std::string_view key, bool value) override {
        values[std::string(key)] = value ? "true" : "false";
    }
    // Plain decimal, with a minus sign where needed, so ReadNumber gets the same number back over
    // the whole 64-bit range.
    void WriteNumber(std::string_view key, std::int64_t value) override {
        values[std::string(key)] = std::to_string(value);
    }
    void WriteWord(std::string_view key, const std::string& value) override {
        values[std::string(key)] = value;
    }
};

// First a store with no keys at all, then one whose keys are right but whose values mean nothing
// to the schema. Both must lead to the same defaults.
TEST(SettingsSchema, AFirstStartHasTheDefaultsAndUnknownValuesReadAsThem) {
    // Being const, the store offers its readers only: ReadChoices cannot write the defaults back
    // into it.
    const MapStore empty;
    const StoredChoices first = ReadChoices(empty);
    EXPECT_EQ(first.choices.direction, ConvertDirection::AviToWmv);
    EXPECT_EQ(first.choices.aspect, AspectChoice::NoChange);
    EXPECT_EQ(first.choices.quality, OutputQuality::Highest);
    EXPECT_EQ(first.choices.onExists, OnExists::Rename);
    EXPECT_FALSE(first.choices.keepGoing);
    EXPECT_FALSE(first.choices.keepSourceDates);
    EXPECT_EQ(first.simultaneousChoice, 1);
    EXPECT_TRUE(first.rememberList) << "the list is kept unless the user says otherwise";

    MapStore odd;
    // These values are turned away at two levels. "maybe" already fails in ReadFlag, while "3" is
    // a good number and "best" a good word for the store, so ReadChoices itself has to refuse
    // them.
    odd.values = {{"SimultaneousConversions", "3"}, {"OutputQuality", "best"},
                  {"Direction", "mp4-to-mkv"},      {"AspectRatio", "21:9"},
                  {"IfOutputExists", "overwrite"},  {"KeepGoingAfterFailures", "maybe"}};
    const StoredChoices read = ReadChoices(odd);
    // A number that is not on offer goes back to the default 1; it is not moved to some nearest
    // choice.
    EXPECT_EQ(read.simultaneousChoice, 1);
    EXPECT_EQ(read.choices.quality, OutputQuality::Highest);
    EXPECT_EQ(read.choices.direction, ConvertDirection::AviToWmv);
    EXPECT_EQ(read.choices.aspect, AspectChoice::NoChange);
    EXPECT_EQ(read.choices.onExists, OnExists::Rename) << "never an overwrite by a stray word";
    EXPECT_FALSE(read.choices.keepGoing);
}

// Each stored value differs from the default checked in the test above. A key that was ignored or
// spelt differently would therefore show up as its default and fail here.
TEST(SettingsSchema, WhatIsStoredIsReadBack) {
    MapStore store;
    store.values = {{"SimultaneousConversions", "0"}, {"OutputQuality", "smallest"},
                    {"Direction", "wmv-to-avi"},      {"AspectRatio", "16:10"},
                    {"IfOutputExists", "skip"},       {"KeepGoingAfterFailures", "true"},
                    {"KeepSourceDates", "true"},      {"RememberList", "false"}};
    const StoredChoices read = ReadChoices(store);
    EXPECT_FALSE(read.rememberList);
    // Zero is a stored value with a meaning of its own, not a missing one: it reads as
    // kOnePerCore.
    EXPECT_EQ(read.simultaneousChoice, kOnePerCore);
    EXPECT_EQ(read.choices.quality, OutputQuality::Smallest);
    EXPECT_EQ(read.choices.direction, ConvertDirection::WmvToAvi);
    EXPECT_EQ(read.choices.aspect, AspectChoice::Ratio16x10);
    EXPECT_EQ(read.choices.onExists, OnExists::Skip);
    EXPECT_TRUE(read.choices.keepGoing);
    EXPECT_TRUE(read.choices.keepSourceDates);
}

}  // namespace
}  // namespace quillon::test

namespace quillon::test {
namespace {

// The version is the word after "ffmpeg version ", ended by a space, a line end or the end of the
// text. A match on a later line does not count, and an empty result means no version was
// recognised.
TEST(EncoderVersion, IsReadFromTheFirstLineOnly) {
    // The last two rows hold control bytes and a byte pair outside ASCII. Such a version is
    // dropped whole, not cut back to the readable "5" or "5.1".
    const struct {
        std::string text;
        std::string version;
    } cases[] = {
        {"ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
         "built with gcc 12\n",
         "5.1.9-0+deb12u1"},
        {"ffmpeg version n7.0\r\n", "n7.0"},
        {"ffmpeg version 6.0", "6.0"},
        // Not FFmpeg's words: nothing is claimed.
        {"", ""},
        {"avconv version 12\n", ""},
        {"built with gcc\nffmpeg version 5.1\n", ""},
        {"ffmpeg version \n", ""},
        {std::string("ffmpeg version 5\x01\x02 x"), ""},
        {"ffmpeg version 5.1\xc3\xa9", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(EncoderVersion(c.text), c.version) << c.text;
}

// The user guide is looked for beside the program, then under the prefix a
// Unix program is installed in.
TEST(UserGuidePlaces, BesideTheProgramThenTheInstallsDataFolder) {
    // The program's folder comes with its closing separator. The second place replaces its last
    // part, whatever that is called: "/usr/bin/" gives "/usr/share/quillon/", and "build/app/"
    // gives "build/share/quillon/". The root "/" has no last part to replace, so it has one place
    // only.
    const struct {
        std::string programFolder;
        PathStyle style;
        std::vector<std::string> places;
    } cases[] = {
        {"/usr/bin/",
         PathStyle::Posix,
         {"/usr/bin/quillon-guide.html", "/usr/share/quillon/quillon-guide.html"}},
        {"/home/u/src/quillon/build/app/",
         PathStyle::Posix,
         {"/home/u/src/quillon/build/app/quillon-guide.html",
          "/home/u/src/quillon/build/share/quillon/quillon-guide.html"}},
        {"/bin/",
         PathStyle::Posix,
         {"/bin/quillon-guide.html", "/share/quillon/quillon-guide.html"}},
        {"/", PathStyle::Posix, {"/quillon-guide.html"}},
        // Windows keeps it beside quillon.exe alone.
        {"C:\\Users\\u\\AppData\\Local\\Programs\\Quillon\\",
         PathStyle::Windows,
         {"C:\\Users\\u\\AppData\\Local\\Programs\\Quillon\\quillon-guide.html"}},
    };
    // The style is passed in and not taken from the platform, so the Windows row is checked on
    // Unix too. Comparing vectors checks the order as well, which is the order of preference.
    for (const auto& c : cases) {
        EXPECT_EQ(UserGuidePlaces(c.programFolder, c.style), c.places) << c.programFolder;
    }
}

}  // namespace
}  // namespace quillon::test
