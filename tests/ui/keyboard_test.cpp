// The window with the keyboard alone: Tab goes through the controls in
// reading order, the control that has the focus shows it, and a whole run
// (add, direction, Convert, output folder, Stop) is done with keys.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "icon_contrast.h"

namespace quillon::test {
namespace {

// Fusion's focus frame is an outline in the highlight colour, lighter than
// an icon against its background.
constexpr int kFocusShows = 40;

std::string FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName().toStdString() : std::string("(none)");
}

// Presses a key where the keyboard's input goes now.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "no window takes the keys";
    QTest::keyClick(target, key, modifiers);
}

class KeyboardTest : public FormWithEncoderTest {
protected:
    void SetUp() override {
        FormWithEncoderTest::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // A closed dialog gives the keys back to the window: the window
    // manager's doing, which the offscreen platform leaves undone.
    void BackToTheWindow() {
        if (QApplication::activeWindow() == form.get()) return;
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // The controls Tab (or Shift+Tab) stops on, from first round to first.
    std::vector<std::string> Chain(const char* first, Qt::KeyboardModifiers modifiers) {
        Find<QWidget>(first)->setFocus(Qt::TabFocusReason);
        std::vector<std::string> names{FocusName()};
        for (int step = 0; step < 20; ++step) {
            Press(Qt::Key_Tab, modifiers);
            if (FocusName() == first) break;
            names.push_back(FocusName());
        }
        return names;
    }
};

enum class Stage { Idle, Running, Finished };

struct ChainCase {
    const char* name;
    Stage stage;
    std::vector<std::string> order;
};

void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << c.name;
}

class TabOrderTest : public KeyboardTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(TabOrderTest, TabGoesThroughTheControlsInReadingOrderAndShiftTabBack) {
    const ChainCase& c = GetParam();
    const bool running = c.stage == Stage::Running;
    AddThroughDialog(dir.Write("clip.avi", running ? "output 10\nhang\n" : "output 10\n"));
    form->Engine().Select(0);
    if (c.stage != Stage::Idle) {
        form->Engine().SetAskBeforeStopAfter(std::chrono::hours(1));
        QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
        ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";
    }
    if (c.stage == Stage::Finished) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->ConvertEnabled(); }, 20000));
        BackToTheWindow();
    }
    const char* first = c.order.front().c_str();
    EXPECT_EQ(Chain(first, Qt::NoModifier), c.order);
    std::vector<std::string> back(c.order.rbegin(), c.order.rend() - 1);
    back.insert(back.begin(), c.order.front());
    EXPECT_EQ(Chain(first, Qt::ShiftModifier), back);
    if (running) {
        form->Engine().Stop();
        ASSERT_TRUE(QTest::qWaitFor([this] { return form->ConvertEnabled(); }, 20000));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Window, TabOrderTest,
    ::testing::Values(
        // Only the direction in force takes Tab; the arrow keys move between
        // the two. The status panel has nothing to say yet: no Tab stop.
        ChainCase{"Idle",
                  Stage::Idle,
                  {"AddToolButton", "DeleteToolButton", "AVItoWMVRadioButton", "ConvertToolButton",
                   "ListView"}},
        // What a run locks is passed over; the batch panel shows and takes Tab.
        ChainCase{"Running",
                  Stage::Running,
                  {"StopToolButton", "ListView", "StatusPanel1", "BatchPanel"}},
        // The summary is there to be read out; the status panel, empty again,
        // is passed over.
        ChainCase{"Finished",
                  Stage::Finished,
                  {"AddToolButton", "DeleteToolButton", "AVItoWMVRadioButton", "ConvertToolButton",
                   "ListView", "BatchPanel"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(KeyboardTest, EveryControlShowsThatItHasTheFocus) {
    AddThroughDialog(dir.Write("clip.avi", "x"));
    form->Engine().Select(0);
    // A panel with words in it, as after a run.
    Find<QLabel>("StatusPanel1")->setText(QStringLiteral("1 video"));
    // Each control as drawn with the focus reached by Tab, from the last
    // control round to the first and on, then as drawn without it.
    Find<QWidget>("StatusPanel1")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab);
    std::map<std::string, QImage> focused;
    std::vector<std::string> order;
    for (int step = 0; step < 12 && focused.count(FocusName()) == 0; ++step) {
        QWidget* widget = QApplication::focusWidget();
        ASSERT_NE(widget, nullptr);
        order.push_back(FocusName());
        focused[FocusName()] = widget->grab().toImage();
        Press(Qt::Key_Tab);
    }
    ASSERT_GE(order.size(), 5u) << ::testing::PrintToString(order);
    // None of them has the focus now.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QApplication::focusWidget()->clearFocus();
    for (const std::string& name : order) {
        SCOPED_TRACE(name);
        const QImage unfocused = Find<QWidget>(name.c_str())->grab().toImage();
        // A frame around the control or its text, in the style's colours.
        EXPECT_GT(PixelsStandingOut(focused[name], unfocused, kFocusShows), 40);
    }
}

// Answers the window's dialogs with keys: the file and folder choosers get a
// path typed into their name field and Enter, a question Y (its Yes).
class KeyAnswers {
public:
    KeyAnswers(QStringList files, QString folder)
        : files_(std::move(files)),
          folder_(std::move(folder)),
          handler_([this](QWidget* modal) { Answer(modal); }) {}

    QStringList questions;

private:
    void Answer(QWidget* modal) {
        // Keys go where the user's would: wait until the dialog has them.
        if (!modal->isActiveWindow()) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (questions.size() == 0 || questions.back() != box->text()) {
                questions.append(box->text());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y);
            }
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!dialog || !field || (dialog->fileMode() != QFileDialog::Directory && files_.empty())) {
            ADD_FAILURE() << "a dialog the keys cannot answer: "
                          << modal->metaObject()->className();
            modal->close();
            return;
        }
        const QString path =
            dialog->fileMode() == QFileDialog::Directory ? folder_ : files_.takeFirst();
        field->selectAll();
        QTest::keyClicks(field, path);
        QTest::keyClick(field, Qt::Key_Return);
        // A completion list over the field takes the first Enter.
        if (dialog->isVisible()) QTest::keyClick(field, Qt::Key_Return);
    }

    QStringList files_;
    QString folder_;
    ModalHandler handler_;
};

TEST_F(KeyboardTest, ARunFromTheFirstVideoToStopWithKeysAlone) {
    form->realFileDialog = true;
    form->realFolderDialog = true;
    form->realQuestions = true;
    // The question before a stop comes however soon the user stops.
    form->Engine().SetAskBeforeStopAfter(std::chrono::milliseconds(0));
    const std::string first = dir.Write("first.wmv", "output 10\nexit 0\n");
    const std::string second = dir.Write("second.wmv", "output 10\nhang\n");
    KeyAnswers answers({Q(first), Q(second)}, Q(out));

    // The direction first: switching it later would empty the list.
    for (int step = 0; step < 10 && FocusName() != "AVItoWMVRadioButton"; ++step) {
        Press(Qt::Key_Tab);
    }
    ASSERT_EQ(FocusName(), "AVItoWMVRadioButton");
    Press(Qt::Key_Right);
    EXPECT_EQ(form->Direction(), ConvertDirection::WmvToAvi);
    EXPECT_EQ(FocusName(), "WMVtoAVIRadioButton");

    Press(Qt::Key_O, Qt::ControlModifier);
    BackToTheWindow();
    Press(Qt::Key_O, Qt::ControlModifier);
    BackToTheWindow();
    ASSERT_EQ(Captions(), std::vector<std::string>({first, second}));

    Press(Qt::Key_Return, Qt::ControlModifier);
    BackToTheWindow();
    ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";
    EXPECT_EQ(form->folderRequests.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->Engine().Videos().Row(1).state == RowState::Converting; }, 20000));

    Press(Qt::Key_Escape);
    BackToTheWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ConvertEnabled(); }, 20000));
    EXPECT_EQ(answers.questions,
              QStringList({"Stop converting? The video being converted now is discarded."}));

    // As a screen reader reads the rows.
    const auto row = [this](int index) {
        return List()
            ->model()
            ->index(index, 0)
            .data(Qt::AccessibleTextRole)
            .toString()
            .toStdString();
    };
    EXPECT_EQ(row(0), "first.wmv, Converted");
    EXPECT_THAT(row(1), ::testing::StartsWith("second.wmv, Stopped"));
    EXPECT_EQ(Cell(0, 2), out + "/first.avi");
}

}  // namespace
}  // namespace quillon::test
