// What a screen reader gets from the window: a name for every control (and
// a description where it helps), the list's column headers, the status
// panels' words, and the batch panel's changes told during a run, no more
// often than the announcement rule lets them be, and its last words always.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "form_fixture.h"

namespace quillon::test {
namespace {

std::string Text(QAccessibleInterface* control, QAccessible::Text kind) {
    return control ? control->text(kind).toStdString() : std::string("(no interface)");
}

struct NameCase {
    const char* object;
    QAccessible::Role role;
    const char* name;
    // Empty: the name says it all.
    const char* description;
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.object;
}

class ControlNameTest : public FormTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ControlNameTest, HasItsNameRoleAndDescription) {
    const NameCase& c = GetParam();
    QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Find<QWidget>(c.object));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->role(), c.role);
    EXPECT_EQ(Text(control, QAccessible::Name), c.name);
    EXPECT_EQ(Text(control, QAccessible::Description), c.description);
}

INSTANTIATE_TEST_SUITE_P(
    Window, ControlNameTest,
    ::testing::Values(
        NameCase{"AddToolButton", QAccessible::Button, "Add Video", "Adds video files to the list"},
        NameCase{"DeleteToolButton", QAccessible::Button, "Remove Video",
                 "Removes the selected videos from the list"},
        NameCase{"ConvertToolButton", QAccessible::Button, "Convert",
                 "Converts the waiting videos into a folder you choose"},
        NameCase{"StopToolButton", QAccessible::Button, "Stop",
                 "Stops converting; the video being converted now is discarded"},
        NameCase{"AVItoWMVRadioButton", QAccessible::RadioButton, "AVI to WMV",
                 "Conversion direction: converts AVI videos into WMV videos. Changing it empties "
                 "the list"},
        NameCase{"WMVtoAVIRadioButton", QAccessible::RadioButton, "WMV to AVI",
                 "Conversion direction: converts WMV videos into AVI videos. Changing it empties "
                 "the list"},
        NameCase{"ListView", QAccessible::Table, "Videos",
                 "The videos to convert: file name, size and output of each, with how its "
                 "conversion went"},
        NameCase{"StatusPanel", QAccessible::Client, "Status bar", ""},
        NameCase{"StatusPanel1", QAccessible::StaticText, "Status", "What is being done now"},
        NameCase{"ProgressBar", QAccessible::ProgressBar, "Progress of the video converting", ""},
        NameCase{"BatchPanel", QAccessible::StaticText, "Batch",
                 "How far the conversion is, or how the last one went"}),
    [](const auto& testInfo) { return std::string(testInfo.param.object); });

TEST_F(FormTest, ColumnHeadersHaveNamesAndDescriptions) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(List());
    ASSERT_NE(list, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* child = list->child(i);
        if (!child || child->role() != QAccessible::ColumnHeader) continue;
        names.push_back(Text(child, QAccessible::Name));
        EXPECT_FALSE(child->text(QAccessible::Description).isEmpty()) << names.back();
    }
    EXPECT_EQ(names, std::vector<std::string>({"File Name", "File Size", "Output File"}));
}

TEST_F(FormTest, StatusPanelsReadTheirNameAndWords) {
    auto* batch = Find<QLabel>("BatchPanel");
    QAccessibleInterface* panel = QAccessible::queryAccessibleInterface(batch);
    ASSERT_NE(panel, nullptr);
    // Qt's own label interface would read only "Batch", whatever it shows.
    batch->setText(QStringLiteral("2 of 5"));
    EXPECT_EQ(Text(panel, QAccessible::Name), "Batch: 2 of 5");
    batch->clear();
    EXPECT_EQ(Text(panel, QAccessible::Name), "Batch");
}

class AnnouncementTest : public FormWithEncoderTest {
protected:
    // Three videos, each of which changes the batch panel.
    void RunThreeVideos() {
        for (const char* name : {"one.avi", "two.avi", "three.avi"}) {
            AddThroughDialog(dir.Write(name, "sleep 200\noutput 10\nexit 0\n"));
        }
        QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->ConvertEnabled(); }, 20000));
        QCoreApplication::processEvents();
    }

    std::string Shown() const { return Find<QLabel>("BatchPanel")->text().toStdString(); }

    // What the window told a screen reader about the batch panel.
    std::vector<std::string> Told() const {
        std::vector<std::string> names;
        for (const QString& name : form->toldNames) names.push_back(name.toStdString());
        return names;
    }
};

TEST_F(AnnouncementTest, ARunTellsItsFirstChangeAndItsEndWithinTheInterval) {
    // No change after the first is ever due: what is told is the rule's
    // doing, never the machine's speed.
    form->SetAnnounceInterval(std::chrono::hours(1));
    RunThreeVideos();
    const std::vector<std::string> names = Told();
    ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
    EXPECT_THAT(names[0], ::testing::StartsWith("Batch: 1 of 3"));
    EXPECT_EQ(names[1], "Batch: " + Shown());
    EXPECT_THAT(Shown(), ::testing::StartsWith("3 converted"));
}

TEST_F(AnnouncementTest, WithoutAnIntervalEveryChangeIsTold) {
    form->SetAnnounceInterval(std::chrono::milliseconds(0));
    RunThreeVideos();
    const std::vector<std::string> names = Told();
    for (const char* position : {"Batch: 1 of 3", "Batch: 2 of 3", "Batch: 3 of 3"}) {
        EXPECT_THAT(names, ::testing::Contains(::testing::StartsWith(position)));
    }
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "Batch: " + Shown());
}

TEST_F(AnnouncementTest, EachRunStartsAfresh) {
    form->SetAnnounceInterval(std::chrono::hours(1));
    RunThreeVideos();
    form->toldNames.clear();
    AddThroughDialog(dir.Write("four.avi", "sleep 200\noutput 10\nexit 0\n"));
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->ConvertEnabled(); }, 20000));
    QCoreApplication::processEvents();
    // The second run's first change is told although the first run's end
    // was told only a moment ago.
    const std::vector<std::string> names = Told();
    ASSERT_EQ(names.size(), 2u) << ::testing::PrintToString(names);
    // The second run converts the one video not done yet.
    EXPECT_THAT(names[0], ::testing::MatchesRegex("Batch: 1 of 1.*"));
    EXPECT_EQ(names[1], "Batch: " + Shown());
}

}  // namespace
}  // namespace quillon::test
