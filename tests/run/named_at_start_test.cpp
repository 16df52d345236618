// Paths named when the program starts (its command line, a file manager's
// "Open with") go by stricter rules than a dialog's: nobody looked at them,
// so only videos of the direction in force are listed, and every path left
// out is refused with its reason. The same paths picked in a dialog list any
// file and pass over a typed name that is not there.

#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "choices/direction.h"
#include "engine_fixture.h"

namespace quillon::test {
namespace {

struct NamedCase {
    const char* name;
    ConvertDirection direction;
    AddedAs as;
    std::vector<std::string> listed;   // under the test's folder, in order
    std::vector<std::string> refused;  // "path: reason", in order
};

void PrintTo(const NamedCase& c, std::ostream* os) {
    *os << c.name;
}

class NamedAtStartTest : public EngineFixture, public ::testing::WithParamInterface<NamedCase> {
protected:
    NamedAtStartTest() {
        for (const char* folder : {"v", "avis", "wmvs", "empty"}) dir.MakeDir(folder);
        dir.Write("v/a.avi", "x");
        dir.Write("v/B.MP4", "x");
        dir.Write("v/w1.wmv", "x");
        dir.Write("v/notes.txt", "x");
        dir.Write("avis/c.avi", "x");
        dir.Write("wmvs/d.wmv", "x");
        EXPECT_EQ(mkfifo(dir.File("v/pipe.avi").c_str(), 0600), 0);
    }

    // Every kind of path, as a user might name them.
    std::vector<std::string> Named() const {
        std::vector<std::string> paths;
        for (const char* name : {"v/pipe.avi", "v/a.avi", "v/nothere.avi", "v/w1.wmv", "v/B.MP4",
                                 "v/notes.txt", "empty", "avis", "wmvs"}) {
            paths.push_back(dir.File(name));
        }
        return paths;
    }
};

TEST_P(NamedAtStartTest, ListsVideosOfTheDirectionAndNamesTheRestWithReasons) {
    const NamedCase& c = GetParam();
    engine.SetDirection(c.direction);
    engine.Add(Named(), c.as);
    while (!engine.AddStep(std::chrono::hours(1)).finished) {
    }

    std::vector<std::string> listed;
    for (const VideoRow& row : engine.Videos().Rows()) listed.push_back(row.source);
    std::vector<std::string> expected;
    for (const std::string& name : c.listed) expected.push_back(dir.File(name));
    EXPECT_EQ(listed, expected);

    std::vector<std::string> refused;
    if (const std::optional<Message> message = engine.TakeRefusals()) {
        EXPECT_EQ(message->kind, MessageKind::PathsNotAdded);
        for (const SkippedPath& path : message->skipped)
            refused.push_back(path.path + ": " + EnglishText(path.reason));
    }
    std::vector<std::string> expectedRefused;
    for (const std::string& line : c.refused) expectedRefused.push_back(dir.File(line));
    EXPECT_EQ(refused, expectedRefused);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NamedAtStartTest,
    ::testing::Values(NamedCase{"NamedAviToWmv",
                                ConvertDirection::AviToWmv,
                                AddedAs::Named,
                                {"v/a.avi", "v/B.MP4", "avis/c.avi"},
                                {"v/pipe.avi: not a regular file",
                                 "v/nothere.avi: No such file or directory (errno 2)",
                                 "v/w1.wmv: not a video of the direction AVI to WMV",
                                 "v/notes.txt: not a video of the direction AVI to WMV",
                                 "empty: no videos of the direction AVI to WMV in the folder",
                                 "wmvs: no videos of the direction AVI to WMV in the folder"}},
                      NamedCase{"NamedWmvToAvi",
                                ConvertDirection::WmvToAvi,
                                AddedAs::Named,
                                {"v/w1.wmv", "wmvs/d.wmv"},
                                {"v/pipe.avi: not a regular file",
                                 "v/a.avi: not a video of the direction WMV to AVI",
                                 "v/nothere.avi: No such file or directory (errno 2)",
                                 "v/B.MP4: not a video of the direction WMV to AVI",
                                 "v/notes.txt: not a video of the direction WMV to AVI",
                                 "empty: no videos of the direction WMV to AVI in the folder",
                                 "avis: no videos of the direction WMV to AVI in the folder"}},
                      // Picked in a dialog (through "All Files") or dropped, a file of any
                      // type is listed, a typed name that is not there is no news, and a
                      // folder without videos adds nothing.
                      NamedCase{"ChosenAviToWmv",
                                ConvertDirection::AviToWmv,
                                AddedAs::Chosen,
                                {"v/a.avi", "v/w1.wmv", "v/B.MP4", "v/notes.txt", "avis/c.avi"},
                                {"v/pipe.avi: not a regular file"}}),
    CaseName());

}  // namespace
}  // namespace quillon::test
