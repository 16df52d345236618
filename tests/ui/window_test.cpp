// The main window outside a run, driven like a user would: what it shows at
// start, the list and its commands, the open dialog, direction and aspect,
// Help, message boxes and the folder chooser.

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "eliding_label.h"
#include "form_fixture.h"
#include "state_home.h"
#include "video_list_model.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

// ---- Right after start ----------------------------------------------------------

TEST_F(FormTest, EveryNamedPieceIsThereWithItsKind) {
    // className is compared with what the object's metaObject() reports, so it has to be the exact
    // class including any namespace. A base class does not match: a StatusPanel1 that became a
    // plain QLabel would fail here, although it would still show text.
    struct Piece {
        const char* name;
        const char* className;
    };
    const Piece pieces[] = {
        {"QuillonForm", "quillon::TQuillonForm"},
        {"ToolBar", "QToolBar"},
        {"AddToolButton", "QToolButton"},
        {"DeleteToolButton", "QToolButton"},
        {"ToolbarPanel", "QWidget"},
        {"AVItoWMVRadioButton", "QRadioButton"},
        {"WMVtoAVIRadioButton", "QRadioButton"},
        {"ToolButton3", "QFrame"},
        {"ConvertToolButton", "QToolButton"},
        {"ListView", "QTableView"},
        {"StatusPanel", "QWidget"},
        {"StatusPanel1", "ElidingLabel"},
        {"StatusPanel2", "QFrame"},
        {"ProgressBar", "QProgressBar"},
        {"MainMenu", "QMenuBar"},
        {"Video1", "QMenu"},
        {"Convert1", "QMenu"},
        {"OptionsMenuItem", "QMenu"},
        {"AspectRatioMenuItem", "QMenu"},
        {"Help1", "QMenu"},
        {"Timer", "QTimer"},
    };
    EXPECT_EQ(form->objectName(), "QuillonForm");
    for (const Piece& piece : pieces) {
        // The window's own row is passed over in the lookup, which is for the pieces inside it;
        // its object name is checked just above.
        if (std::string(piece.name) == "QuillonForm") continue;
        const QObject* object = form->Find<QObject>(piece.name);
        // ASSERT rather than EXPECT, because the next line calls through the pointer. A missing
        // piece ends the test with its name in the message instead of crashing the whole run.
        ASSERT_NE(object, nullptr) << piece.name;
        EXPECT_STREQ(object->metaObject()->className(), piece.className) << piece.name;
    }
}

TEST_F(FormTest, MenusHoldTheirItemsInOrderWithCaptionsAndMarks) {
    // One row for one menu entry. Rows of the same menu must stand in the order the menu shows
    // them, since the row's place among its menu's rows is the index that is checked. Rows of
    // different menus may be mixed freely. A submenu gets a row in its parent's list and rows of
    // its own for what it holds.
    struct Item {
        const char* menu;
        const char* name;
        const char* caption;  // nullptr: separator
        bool checkable;
        bool checked;
    };
    // The home page is the user guide, wherever this program finds it.
    const std::string homePage = "&HomePage - " + form->Engine().UserGuide();
    // The QuillonHomePage1 row keeps the pointer from homePage.c_str(), so homePage must stay
    // alive and unchanged as long as this table is read.
    const Item items[] = {
        {"Video1", "AddFile1", "&Add Video ...", false, false},
        {"Video1", "AddFolder1", "Add &Folder ...", false, false},
        {"Video1", "AddFolderTree1", "Add Folder with &Subfolders ...", false, false},
        {"Video1", "RemoveFile1", "&Remove Video", false, false},
        {"Video1", "N2", nullptr, false, false},
        {"Video1", "RemoveAllFiles1", "Remo&ve All Videos", false, false},
        {"Video1", "RemoveConverted1", "Remove &Converted Videos", false, false},
        {"Video1", "N4", nullptr, false, false},
        {"Video1", "PlayOutput1", "&Play Output", false, false},
        {"Video1", "ShowInFolder1", "Show &in Folder", false, false},
        {"Video1", "OpenOutputFolder1", "&Open Output Folder", false, false},
        {"Video1", "EncoderOutput1", "Encoder Ou&tput ...", false, false},
        {"Video1", "N1", nullptr, false, false},
        {"Video1", "Exit1", "E&xit", false, false},
        {"Convert1", "ConvertAVItoWMV1", "Convert &AVI to WMV", true, true},
        {"Convert1", "ConvertWMVtoAVI1", "Convert &WMV to AVI", true, false},
        {"Convert1", "N5", nullptr, false, false},
        {"Convert1", "StartConversion1", "&Convert", false, false},
        {"Convert1", "StopConversion1", "&Stop Conversion", false, false},
        {"Convert1", "ConvertAgain1", "Convert A&gain", false, false},
        {"OptionsMenuItem", "AspectRatioMenuItem", "&Aspect Ratio", false, false},
        {"OptionsMenuItem", "QualityMenuItem", "Output &Quality", false, false},
        {"OptionsMenuItem", "SimultaneousMenuItem", "&Simultaneous Conversions", false, false},
        {"OptionsMenuItem", "N6", nullptr, false, false},
        {"OptionsMenuItem", "OnExistsMenuItem", "If the Output &Exists", false, false},
        {"OptionsMenuItem", "KeepGoing1", "&Keep Going After Failures", true, false},
        {"OptionsMenuItem", "KeepSourceDates1", "Keep Source &Dates", true, false},
        {"OptionsMenuItem", "RememberList1", "&Remember the List", true, true},
        {"OptionsMenuItem", "N7", nullptr, false, false},
        {"OptionsMenuItem", "WatchFolder1", "Watch a &Folder ...", false, false},
        {"OptionsMenuItem", "StopWatching1", "S&top Watching", false, false},
        {"OptionsMenuItem", "N8", nullptr, false, false},
        {"OptionsMenuItem", "WhenDoneMenuItem", "&When Done", false, false},
        {"WhenDoneMenuItem", "WhenDoneNothing1", "Do &Nothing", true, true},
        {"WhenDoneMenuItem", "WhenDoneQuit1", "&Quit Quillon", true, false},
        {"WhenDoneMenuItem", "WhenDoneSuspend1", "&Suspend", true, false},
        {"WhenDoneMenuItem", "WhenDonePowerOff1", "&Power Off", true, false},
        {"OnExistsMenuItem", "OnExistsRename1", "&Number the New One", true, true},
        {"OnExistsMenuItem", "OnExistsSkip1", "&Skip the Video", true, false},
        {"AspectRatioMenuItem", "NoChangeMenuItem", "&No Change", true, true},
        {"AspectRatioMenuItem", "RatioMenuItem1", "&4 : 3", true, false},
        {"AspectRatioMenuItem", "RatioMenuItem2", "16 : 1&0", true, false},
        {"AspectRatioMenuItem", "RatioMenuItem3", "16 : &9", true, false},
        {"QualityMenuItem", "QualityHighest1", "&Highest", true, true},
        {"QualityMenuItem", "QualityBalanced1", "&Balanced", true, false},
        {"QualityMenuItem", "QualitySmallest1", "&Smallest", true, false},
        {"SimultaneousMenuItem", "Simultaneous1", "&1", true, true},
        {"SimultaneousMenuItem", "Simultaneous2", "&2", true, false},
        {"SimultaneousMenuItem", "Simultaneous4", "&4", true, false},
        {"SimultaneousMenuItem", "SimultaneousCores", "One per &core", true, false},
        {"Help1", "QuillonHomePage1", homePage.c_str(), false, false},
        {"Help1", "N3", nullptr, false, false},
        {"Help1", "About1", "&About", false, false},
    };
    // Counts the rows met so far for each menu. The first row of Video1 gets index 0, the next one
    // 1, and after the loop the entry holds 14, the number of rows for that menu, which is then
    // compared with the menu's real size.
    std::map<std::string, int> position;
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        const QMenu* menu = Find<QMenu>(item.menu);
        ASSERT_NE(menu, nullptr);
        const int at = position[item.menu]++;
        // Must come before at(), which requires an index inside the list. A menu with too few
        // items fails here with the row's name from SCOPED_TRACE.
        ASSERT_LT(at, menu->actions().size());
        const QAction* action = menu->actions().at(at);
        // A submenu is reached through its menu's own action.
        const QMenu* submenu = action->menu();
        // For an entry that opens a submenu the object name in the table is that of the QMenu, not
        // of the action standing for it in the parent. Ordinary items and separators carry the
        // name on the action itself.
        EXPECT_EQ(submenu ? submenu->objectName() : action->objectName(), item.name);
        // A null caption in the table stands for a separator, so this compares two truth values.
        // It also catches an ordinary item sitting where a separator belongs, and the reverse.
        EXPECT_EQ(action->isSeparator(), item.caption == nullptr);
        if (item.caption) {
            EXPECT_EQ(action->text(), item.caption);
        }
        EXPECT_EQ(action->isCheckable(), item.checkable);
        EXPECT_EQ(action->isChecked(), item.checked);
        // One-of choices are drawn and announced as radio items (an
        // exclusive group); the toggles of the Options menu stand alone.
        const bool oneOf = item.checkable && std::string(item.menu) != "OptionsMenuItem";
        EXPECT_EQ(action->actionGroup() != nullptr && action->actionGroup()->isExclusive(), oneOf);
    }
    // The loop above would not notice extra entries after the last expected one; equal counts
    // close that gap. A new menu item therefore needs a row in the table, at its place, before
    // this test passes again.
    for (const auto& [menu, count] : position) {
        EXPECT_EQ(Find<QMenu>(menu.c_str())->actions().size(), count) << menu;
    }
    const QStringList titles = {"&Video", "&Convert", "&Options", "&Help"};
    QStringList shown;
    for (const QAction* action : Find<QMenuBar>("MainMenu")->actions()) shown << action->text();
    EXPECT_EQ(shown, titles);
    // Every menu and item can be reached from the keyboard, each letter once per menu.
    for (const QMenu* menu : form->findChildren<QMenu*>()) {
        // Starts empty for each menu, because the same letter may serve in different menus: the A
        // of Add Video and the A of About do not clash.
        QSet<QChar> letters;
        for (const QAction* action : menu->actions()) {
            // Separators have no caption to carry a letter, and a hidden action cannot be reached
            // from the keyboard, so neither has to have an ampersand and neither takes a letter
            // from the others.
            if (action->isSeparator() || !action->isVisible()) continue;
            const QString text = action->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            ASSERT_GE(amp, 0) << menu->objectName().toStdString() << ": " << text.toStdString();
            // The access key is the character after the first ampersand, in lower case so that a
            // capital and a small letter count as the same key. "Remo&ve All Videos" gives v, and
            // "16 : 1&0" gives the digit 0. The caption must not end in its ampersand, or there is
            // no character to read.
            const QChar letter = text.at(amp + 1).toLower();
            EXPECT_FALSE(letters.contains(letter))
                << menu->objectName().toStdString() << ": " << text.toStdString();
            letters.insert(letter);
        }
    }
    EXPECT_EQ(Action("Exit1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    EXPECT_EQ(Action("AddFile1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // Convert and Stop are on the Convert menu too, with their keys; the
    // buttons name the keys in their tooltips.
    EXPECT_EQ(Action("StartConversion1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_EQ(Action("StopConversion1")->shortcut(), QKeySequence(Qt::Key_Escape));
    // Key names differ between platforms, so the expected tooltips are built with the same native
    // spelling instead of fixed text such as "Ctrl+O".
    const auto key = [](QKeySequence sequence) {
        return sequence.toString(QKeySequence::NativeText);
    };
    const std::pair<const char*, QString> tips[] = {
        {"AddToolButton", "Add Video (" + key(QKeySequence(Qt::CTRL | Qt::Key_O)) + ")"},
        {"DeleteToolButton", "Remove Video (" + key(QKeySequence::Delete) + ")"},
        {"ConvertToolButton", "Convert (" + key(QKeySequence(Qt::CTRL | Qt::Key_Return)) + ")"},
        {"StopToolButton", "Stop (" + key(QKeySequence(Qt::Key_Escape)) + ")"},
    };
    for (const auto& [button, tip] : tips) EXPECT_EQ(Find<QToolButton>(button)->toolTip(), tip);
    // Order counts in this comparison: Qt treats the first shortcut of the list as the primary
    // one, the one shortcut() returns. Delete must stay in front of Backspace, which also agrees
    // with the tooltip of the Remove button.
    EXPECT_EQ(
        Action("RemoveFile1")->shortcuts(),
        (QList<QKeySequence>{QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)}));
}

TEST_F(FormTest, EachMenuUsesEachAccessKeyOnce) {
    // Compared with an empty vector rather than tested for emptiness, so that a failure prints the
    // strings that came back.
    EXPECT_EQ(AccessKeysUsedTwice(Find<QMenuBar>("MainMenu")), std::vector<std::string>{});
    // As on every desktop: Alt+V, E must not quit.
    EXPECT_EQ(Action("Exit1")->text(), "E&xit");
}

TEST_F(FormTest, StartsIdleWithTheDefaultChoices) {
    EXPECT_EQ(form->windowTitle(), "Quillon");
    EXPECT_EQ(form->size(), QSize(606, 440));
    EXPECT_TRUE(form->ConvertEnabled());
    EXPECT_EQ(form->Direction(), ConvertDirection::AviToWmv);
    EXPECT_EQ(form->Aspect(), AspectChoice::NoChange);
    EXPECT_TRUE(Find<QRadioButton>("AVItoWMVRadioButton")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("WMVtoAVIRadioButton")->isChecked());
    // LastJob() stays null until a conversion has been started, so this shows that opening the
    // window launches nothing by itself.
    EXPECT_EQ(form->Engine().LastJob(), nullptr) << "no encoder started";
    EXPECT_EQ(form->Engine().AppPath(), dir.Path() + "/");
    // An override cursor replaces the pointer in the whole application. Null here means that no
    // busy cursor was left set while the window was being built.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const QTimer* timer = Find<QTimer>("Timer");
    // The interval of 100 milliseconds is already set although the timer stands still; starting it
    // later needs no further setup. isActive() is the state of the Qt timer, TimerEnabled() the
    // window's own answer, and both must agree.
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_FALSE(form->TimerEnabled());

    const QProgressBar* bar = Find<QProgressBar>("ProgressBar");
    // Hidden, yet with its range and position already in place: 0 to 100, standing at 0.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(form->ProgressPosition(), 0);
    const QLabel* status = Find<QLabel>("StatusPanel1");
    EXPECT_TRUE(status->text().isEmpty());
    EXPECT_EQ(status->alignment(), Qt::AlignCenter);
}

TEST_F(FormTest, ToolbarAndListLookAsDesigned) {
    struct Button {
        const char* name;
        const char* caption;
    };
    const Button buttons[] = {
        {"AddToolButton", "Add Video"},
        {"DeleteToolButton", "Remove Video"},
        {"ConvertToolButton", "Convert"},
    };
    for (const Button& button : buttons) {
        const QToolButton* tool = Find<QToolButton>(button.name);
        EXPECT_EQ(tool->text(), button.caption);
        EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // Asks for a real picture at 32 by 32 instead of asking the icon whether it is null: an
        // icon made from a file name can count as present even when no image can be loaded from
        // it.
        EXPECT_FALSE(tool->icon().pixmap(32, 32).isNull()) << button.name << ": image missing";
    }
    EXPECT_FALSE(TQuillonForm::ProgramIcon().pixmap(32, 32).isNull());
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_EQ(Find<QRadioButton>("AVItoWMVRadioButton")->text(), "AVI to WMV");
    EXPECT_EQ(Find<QRadioButton>("WMVtoAVIRadioButton")->text(), "WMV to AVI");
    // The direction panel has room for both choices.
    const QWidget* panel = Find<QWidget>("ToolbarPanel");
    for (const char* name : {"AVItoWMVRadioButton", "WMVtoAVIRadioButton"}) {
        const QRadioButton* choice = Find<QRadioButton>(name);
        EXPECT_TRUE(choice->isVisible()) << name;
        // mapTo() turns the button's top left corner into panel coordinates, so both rectangles
        // have the same origin. contains() then demands the whole button inside, and a caption
        // that pushes the button past the panel's edge fails.
        EXPECT_TRUE(
            panel->rect().contains(QRect(choice->mapTo(panel, QPoint(0, 0)), choice->size())))
            << name;
    }
    EXPECT_EQ(Action("StopConversion1")->shortcut(), QKeySequence(Qt::Key_Escape));
    // Toolbar order: Add, Remove, the direction panel, the separator, Convert, Stop.
    const QToolBar* bar = Find<QToolBar>("ToolBar");
    QStringList order;
    // Actions are read in the order the bar holds them, and the widget shown for each one gives
    // the name. This needs a widget behind every action of the bar, as the result is used without
    // a null check.
    for (QAction* action : bar->actions()) order << bar->widgetForAction(action)->objectName();
    EXPECT_EQ(order, QStringList({"AddToolButton", "DeleteToolButton", "ToolbarPanel",
                                  "ToolButton3", "ConvertToolButton", "StopToolButton"}));

    QTableView* list = List();
    const QStringList headers = {"File Name", "File Size", "Output File"};
    const int widths[] = {240, 80};
    // Checked first because the loop below reads three headers by index.
    ASSERT_EQ(list->model()->columnCount(), 3);
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
    }
    EXPECT_EQ(list->columnWidth(0), widths[0]);
    EXPECT_EQ(list->columnWidth(1), widths[1]);
    // A lower bound, not a fixed width, because the last column takes what is left. With the
    // window 606 wide and 240 + 80 already used, 286 remain, from which the frame and margins
    // still go.
    EXPECT_GE(list->columnWidth(2), 240);
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    // Several rows at once, with Shift and Ctrl.
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(list->verticalHeader()->isVisible());
}

TEST_F(FormTest, NoContextMenuCanHideTheToolbar) {
    QToolBar* bar = Find<QToolBar>("ToolBar");
    EXPECT_FALSE(bar->isMovable());
    EXPECT_FALSE(bar->isFloatable());
    // The toggle action is what Qt puts in its menu of bars to show and hide a toolbar. Keeping it
    // invisible takes that entry out of any menu built from it.
    EXPECT_FALSE(bar->toggleViewAction()->isVisible());
    // Whatever menu the window offers: every item the user could pick is picked.
    const auto pickEverything = [&](QMenu* menu) {
        // Triggers items as a user might, to see whether any of them hides something. Disabled and
        // hidden items are left out because a user could not pick them.
        for (QAction* item : menu->actions()) {
            if (item->isVisible() && item->isEnabled() && !item->isSeparator()) item->trigger();
        }
    };
    // createPopupMenu() hands the menu over to the caller, hence the unique_ptr. It may also
    // return null when there is nothing to offer, which is a good outcome here and is simply
    // passed over.
    const std::unique_ptr<QMenu> offered(form->createPopupMenu());
    if (offered) pickEverything(offered.get());
    // A right click over the toolbar and over the menu bar, where the main
    // window shows its menu of bars.
    for (QWidget* target :
         {static_cast<QWidget*>(bar), Find<QWidget>("ToolbarPanel"), Find<QWidget>("MainMenu")}) {
        const QPoint at = target->rect().center();
        // The event carries the position twice: relative to the target and on the screen. A menu
        // opened by its handler appears at the second one, so mapToGlobal() must be applied to the
        // same point.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &click);
        // An opened context menu is a top-level window of its own, not a child found through the
        // toolbar. sendEvent() returns after the handlers have run, so a menu they popped up is
        // already visible in this list.
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(shown);
            if (!menu || !menu->isVisible()) continue;
            ADD_FAILURE() << "a context menu over " << target->objectName().toStdString();
            // The test has failed by now, but the items are picked all the same, so that the last
            // two expectations tell whether the menu could really have taken the toolbar away.
            // Closing it afterwards keeps it from being found again for the next target.
            pickEverything(menu);
            menu->close();
        }
    }
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(Find<QToolButton>("ConvertToolButton")->isVisible());
}

// Whether the style can draw the caption of button whole: it cuts what is
// wider than the inside of the button's frame.
bool CaptionShowsWhole(const QToolButton* button) {
    // The frame is taken off on both sides. With a frame of 2 pixels, a button 100 pixels wide has
    // 96 left for its caption, and a caption of exactly 96 still counts as whole.
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    return button->fontMetrics().horizontalAdvance(button->text()) <= button->width() - 2 * frame;
}

TEST_F(FormTest, ToolbarCaptionsShrinkForAWideFontAndGrowBackWhenItFits) {
    const QToolButton* buttons[] = {Find<QToolButton>("AddToolButton"),
                                    Find<QToolButton>("DeleteToolButton"),
                                    Find<QToolButton>("ConvertToolButton")};
    // The captions share one font, so the longest one decides how far it has to shrink. That makes
    // this button the one to measure when asking whether the font became smaller than needed.
    const QToolButton* widest = Find<QToolButton>("DeleteToolButton");  // "Remove Video"
    const QFont start = form->font();
    // pointSizeF() is -1 for a font whose size was set in pixels. Scaling such a value would mean
    // nothing, so the test stops here.
    ASSERT_GT(start.pointSizeF(), 0);
    // The user changes the window's font, in this order.
    const struct {
        // The steps run on the same window, one after the other, but each scale applies to the
        // starting font and does not build on the step before. From 10 points they give 30, 6, 40
        // and 6. Going wide twice, with a small font after each, shows that a shrunken caption
        // font does not stick.
        const char* name;
        double scale;  // of the starting font
        bool shrunk;
    } steps[] = {
        {"ThreeTimesWide", 3.0, true},
        {"SmallAfterWide", 0.6, false},
        {"FourTimesWide", 4.0, true},
        {"SmallAgain", 0.6, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        QFont font = start;
        font.setPointSizeF(start.pointSizeF() * step.scale);
        form->setFont(font);
        // Read after setFont(), when the window has already adapted its captions. It serves as the
        // reference for all three buttons, and its size against the requested font tells whether
        // the captions were shrunk.
        const QFont used = buttons[0]->font();
        for (const QToolButton* button : buttons) {
            EXPECT_TRUE(CaptionShowsWhole(button)) << button->objectName().toStdString();
            EXPECT_EQ(button->font(), used) << "the captions share one font";
        }
        // Shrinking is checked from both sides: the font must be smaller than the one asked for,
        // yet the longest caption must still be wider than four fifths of its button. For a button
        // 100 pixels wide that means more than 80. Without the second check, a tiny font would
        // pass.
        if (step.shrunk) {
            EXPECT_LT(used.pointSizeF(), font.pointSizeF());
            // Not needlessly small: the longest caption still fills most of its button.
            EXPECT_GT(widest->fontMetrics().horizontalAdvance(widest->text()),
                      widest->width() * 4 / 5);
        } else {
            EXPECT_EQ(used.pointSizeF(), font.pointSizeF()) << "the window's own font";
        }
    }
}

TEST(FormStart, TheEncoderIsLookedForNextToTheRunningProgram) {
    // Built without arguments, unlike the other windows made here, so that the program's folder
    // comes from the running test program itself.
    const TestForm form;
    // In the platform's own separators: Windows' path rules would otherwise
    // take "C:" for the folder of "C:/Program Files/quillon.exe".
    EXPECT_EQ(form.Engine().AppPath(),
              QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/").toStdString());
}

// Files named on the command line (as a file manager's "Open with" passes
// them) go by the rules of a start: only videos of the direction are listed,
// and one box names each path left out with its reason. The box waits for
// the window: a box alone on the screen, before the window it belongs to,
// would be the first thing the user sees.
TEST(FormStart, FilesNamedAtStartListOnlyVideosOfTheDirectionAndTheRestAreNamedOnceShown) {
    TempDir dir;
    // The name ends in .avi, so the extension alone would let it into the list; it has to be
    // turned away by its file type. Nobody writes to this pipe, and opening such a pipe for
    // reading would normally block, so the type must be known before any reading.
    const std::string pipe = dir.File("pipe.avi");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string video = dir.Write("b.avi", "x");
    const std::string other = dir.Write("w1.wmv", "x");
    const std::string empty = dir.MakeDir("empty");
    TestForm form;
    // One good video among four paths that fail for different reasons. The box must name the four
    // in the order they are passed here, with the accepted one left out of both the count and the
    // text.
    form.AddVideos({QString::fromStdString(pipe), QString::fromStdString(video),
                    QString::fromStdString(dir.File("nothere.avi")), QString::fromStdString(other),
                    QString::fromStdString(empty)},
                   AddedAs::Named);
    // Runs the event loop for a while, so that a box queued for later would get its chance to
    // appear. Without the wait, the check below would pass even if the box came too early.
    QTest::qWait(100);
    // front() on an empty vector is not allowed, but the streamed part of an EXPECT is evaluated
    // only when the check fails, and then there is a message to show.
    EXPECT_TRUE(form.messages.empty()) << "a box before the window: " << form.messages.front();

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The box may come some time after the window is exposed, so this waits for it with Qt's time
    // limit instead of reading the messages at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.messages.empty(); }));
    ASSERT_EQ(form.Engine().Videos().Count(), 1);
    EXPECT_EQ(form.Engine().Videos().Row(0).source, video);
    EXPECT_EQ(form.messages.size(), 1u);
    EXPECT_EQ(form.messages.front(), "4 paths were not added:\n" + pipe + ": not a regular file\n" +
                                         dir.File("nothere.avi") +
                                         ": No such file or directory (errno 2)\n" + other +
                                         ": not a video of the direction AVI to WMV\n" + empty +
                                         ": no videos of the direction AVI to WMV in the folder");
}

// ---- The list -----------------------------------------------------------------------

TEST_F(FormTest, AddedFilesShowAsRowsWithTheirSizes) {
    // The two sizes fall on either side of the step from bytes to KB. 10 bytes show as a plain
    // count, while 1500 bytes show as 1.50 KB, which means division by 1000; by 1024 it would be
    // 1.46.
    const std::string small = dir.Write("small clip.avi", std::string(10, 'x'));
    const std::string large = dir.Write("large.avi", std::string(1500, 'x'));
    AddThroughDialog(small);
    AddThroughDialog(large);

    ASSERT_EQ(List()->model()->rowCount(), 2);
    // The decimal sign depends on the locale, so the expected text takes the one the window uses
    // and the test does not depend on the machine's language.
    const std::string point = form->DecimalSeparator();
    const std::string expected[2][3] = {{small, "10 Bytes", ""},
                                        {large, "1" + point + "50 KB", ""}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(Cell(row, column), expected[row][column]) << row << "," << column;
        }
    }
    // The row just added is selected, in the engine and in the view.
    EXPECT_EQ(form->Engine().Videos().Selected(), 1);
    EXPECT_EQ(ViewSelectedRow(), 1);
    EXPECT_EQ(form->Engine().FolderName(), dir.Path());

    // The same file again adds nothing and selects its row.
    AddThroughDialog(small);
    EXPECT_EQ(List()->model()->rowCount(), 2);
    EXPECT_EQ(ViewSelectedRow(), 0);

    // Cancelling the dialog adds nothing.
    QTest::mouseClick(Find<QToolButton>("AddToolButton"), Qt::LeftButton);
    EXPECT_EQ(List()->model()->rowCount(), 2);
}

TEST_F(FormTest, OpenDialogIsSetUpForTheDirectionAndKeepsTheLastFilter) {
    const QStringList aviFilters = {"AVI Videos (*.avi)", "MPEG4 Videos (*.mp4)",
                                    "MPEG1/2 Videos (*.mpeg)", "All Files (*)"};
    const QStringList wmvFilters = {"WMV Videos (*.wmv)", "All Files (*)"};

    form->filterToChoose = 2;
    AddThroughDialog(dir.Write("a.mpeg", "x"));
    form->filterToChoose = -1;
    AddThroughDialog(dir.Write("b.avi", "x"));
    form->answerYes = true;  // to emptying the list
    Action("ConvertWMVtoAVI1")->trigger();
    AddThroughDialog(dir.Write("c.wmv", "x"));
    // Add Video from the menu asks the same way.
    form->fileToChoose = Q(dir.Write("d.wmv", "x"));
    Action("AddFile1")->trigger();

    // Must hold before the loop, which runs over the requests but also indexes the expected table
    // of four rows.
    ASSERT_EQ(form->fileRequests.size(), 4u);
    const struct {
        QStringList filters;
        QString suffix;
        int filterIndex;
    } expected[] = {
        {aviFilters, "avi", 0},
        {aviFilters, "avi", 2},
        {wmvFilters, "wmv", 2},
        {wmvFilters, "wmv", 2},
    };
    for (std::size_t i = 0; i < form->fileRequests.size(); ++i) {
        EXPECT_EQ(form->fileRequests[i].filters, expected[i].filters) << i;
        EXPECT_EQ(form->fileRequests[i].defaultSuffix, expected[i].suffix) << i;
        EXPECT_EQ(form->fileRequests[i].filterIndex, expected[i].filterIndex) << i;
    }
    // The AVI and MPEG files are gone because switching the direction emptied the list; what
    // remains are the two WMV files, one added by the button and one from the menu.
    EXPECT_EQ(Captions(), std::vector<std::string>({dir.File("c.wmv"), dir.File("d.wmv")}));
}

// One direction with the filters and default extension its dialog should have. pick is an index
// into filters counted from 0 and must differ from 0, or the second dialog could not show that the
// choice was remembered.
struct OpenDialogCase {
    const char* name;
    ConvertDirection direction;
    QStringList filters;
    QString suffix;
    int pick;  // the filter the user switches to
};

// GoogleTest finds this function through the type's namespace, so it has to stay next to the
// struct. It makes a failure show the case by name.
void PrintTo(const OpenDialogCase& c, std::ostream* os) {
    *os << c.name;
}

// FormTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second copy of the test base class.
class OpenDialogTest : public FormTest, public ::testing::WithParamInterface<OpenDialogCase> {};

TEST_P(OpenDialogTest, AsksForOneFileOfTheDirectionAndOffersTheLastFilterFirst) {
    const OpenDialogCase& c = GetParam();
    // The list is still empty at this point, so the switch goes through without a question that
    // would need an answer.
    if (c.direction == ConvertDirection::WmvToAvi) Action("ConvertWMVtoAVI1")->trigger();
    const std::string clip = dir.Write("clip." + c.suffix.toStdString(), "x");
    form->realFileDialog = true;
    struct Seen {
        QFileDialog::FileMode mode;
        QFileDialog::AcceptMode acceptMode;
        QStringList filters;
        QString suffix, shownFilter;
    };
    std::vector<Seen> seen;
    // Must exist before the clicks below. A modal dialog holds up the click that opened it until
    // it closes, so the lambda does the user's part meanwhile, and each of its branches has to
    // close what it was given or the test would hang.
    const ModalHandler handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            ADD_FAILURE() << "not a file dialog";
            return;
        }
        // Taken before the lambda changes anything. The first entry therefore shows the dialog as
        // set up for a fresh window, and the second shows what the first visit left behind.
        seen.push_back({dialog->fileMode(), dialog->acceptMode(), dialog->nameFilters(),
                        dialog->defaultSuffix(), dialog->selectedNameFilter()});
        QDialog* asDialog = dialog;
        // The second dialog is opened just to be looked at. Cancelling it keeps the list at the
        // one clip, which the last expectation relies on.
        if (seen.size() > 1) {
            asDialog->reject();
            return;
        }
        // The user goes to the folder, switches the filter and types the name
        // without its extension.
        dialog->setDirectory(Q(dir.Path()));
        dialog->selectNameFilter(c.filters.at(c.pick));
        // fileNameEdit is the name Qt's own file dialog gives its input field. A dialog drawn by
        // the platform has no such child, and the else branch then reports it instead of leaving
        // the test without input.
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
            QTest::keyClicks(name, QStringLiteral("clip"));
        } else {
            ADD_FAILURE() << "no field to type a name into";
        }
        asDialog->accept();
    });
    // Two clicks for two dialogs: during the first the user changes the filter and picks the clip,
    // and the second tells whether that filter is offered again.
    QTest::mouseClick(Find<QToolButton>("AddToolButton"), Qt::LeftButton);
    QTest::mouseClick(Find<QToolButton>("AddToolButton"), Qt::LeftButton);

    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& dialog : seen) {
        // One file, which need not exist.
        EXPECT_EQ(dialog.mode, QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog.acceptMode, QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.filters, c.filters);
        EXPECT_EQ(dialog.suffix, c.suffix);
    }
    // In the AviToWmv case the first dialog shows the AVI filter and the second the MPEG1/2 one,
    // index 2. The typed "clip" still becomes clip.avi, since the extension comes from the default
    // suffix and not from the chosen filter.
    EXPECT_EQ(seen[0].shownFilter, c.filters.front());
    EXPECT_EQ(seen[1].shownFilter, c.filters.at(c.pick));
    // The default extension completed the typed name.
    EXPECT_EQ(Captions(), std::vector<std::string>({clip}));
}

// The lambda at the end turns the name field into the test's name, so names must be unique in the
// table and consist of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Directions, OpenDialogTest,
    ::testing::Values(OpenDialogCase{"AviToWmv",
                                     ConvertDirection::AviToWmv,
                                     {"AVI Videos (*.avi)", "MPEG4 Videos (*.mp4)",
                                      "MPEG1/2 Videos (*.mpeg)", "All Files (*)"},
                                     "avi",
                                     2},
                      OpenDialogCase{"WmvToAvi",
                                     ConvertDirection::WmvToAvi,
                                     {"WMV Videos (*.wmv)", "All Files (*)"},
                                     "wmv",
                                     1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FormTest, SelectionIsSharedBetweenTheViewAndTheEngine) {
    for (const char* name : {"a.avi", "b.avi", "c.avi"}) AddThroughDialog(dir.Write(name, "x"));

    // Nothing selected in the view: Remove asks for a selection.
    List()->clearSelection();
    EXPECT_EQ(form->Engine().Videos().Selected(), -1);
    // The view's empty selection reached the engine as -1, so the button has no row to work on and
    // must ask, leaving all three rows in place.
    QTest::mouseClick(Find<QToolButton>("DeleteToolButton"), Qt::LeftButton);
    EXPECT_EQ(form->messages, std::vector<std::string>({"Please select one video."}));
    EXPECT_EQ(List()->model()->rowCount(), 3);

    // A click on the middle row selects it for the engine; removing it selects the row above.
    const QRect middle = List()->visualRect(List()->model()->index(1, 0));
    // visualRect() is in coordinates of the viewport, the area below the header, so the click has
    // to go there too. Sent to the table itself, it would be off by the header's height.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, middle.center());
    EXPECT_EQ(form->Engine().Videos().Selected(), 1);
    Action("RemoveFile1")->trigger();
    EXPECT_EQ(Captions(), std::vector<std::string>({dir.File("a.avi"), dir.File("c.avi")}));
    EXPECT_EQ(form->Engine().Videos().Selected(), 0);
    EXPECT_EQ(ViewSelectedRow(), 0);
    EXPECT_EQ(Cell(1, 0), dir.File("c.avi"));

    Action("RemoveAllFiles1")->trigger();
    EXPECT_EQ(List()->model()->rowCount(), 0);
    EXPECT_EQ(ViewSelectedRow(), -1);
    // With an empty list Remove says nothing; the columns keep their widths.
    QTest::mouseClick(Find<QToolButton>("DeleteToolButton"), Qt::LeftButton);
    // Still the single message from the first part of the test, when rows were there but none was
    // selected. A second one would mean that the empty list is treated like a missing selection.
    EXPECT_EQ(form->messages.size(), 1u);
    EXPECT_EQ(List()->columnWidth(0), 240);
}

TEST_F(FormTest, ShiftAndCtrlSelectSeveralRowsAndRemoveTakesThemAll) {
    for (const char* name : {"a.avi", "b.avi", "c.avi", "d.avi", "e.avi", "f.avi"}) {
        AddThroughDialog(dir.Write(name, "x"));
    }
    const auto click = [this](int row, Qt::KeyboardModifiers keys) {
        // The rectangle is looked up at each click, so it is right for the row's current place.
        const QRect place = List()->visualRect(List()->model()->index(row, 0));
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, keys, place.center());
    };
    // The plain click selects row 1 and sets the anchor, Shift extends to row 2, and Ctrl adds row
    // 4 without dropping the others. Rows 1, 2 and 4 are b, c and e, with d left out between them,
    // so the removal has to cope with a gap.
    click(1, {});
    click(2, Qt::ShiftModifier);
    click(4, Qt::ControlModifier);
    EXPECT_EQ(List()->selectionModel()->selectedRows().size(), 3);
    // The row's own commands act on the row clicked last.
    EXPECT_EQ(form->Engine().Videos().Selected(), 4);

    Action("RemoveFile1")->trigger();

    EXPECT_EQ(Captions(),
              std::vector<std::string>({dir.File("a.avi"), dir.File("d.avi"), dir.File("f.avi")}));
    // The row now in the first removed row's place.
    EXPECT_EQ(ViewSelectedRow(), 1);
    EXPECT_EQ(form->Engine().Videos().Selected(), 1);
    EXPECT_EQ(List()->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(form->messages.empty());
}

TEST_F(FormTest, TheWindowsPlaceAndColumnsComeBackAtTheNextStart) {
    QTableView* list = List();
    form->resize(800, 500);
    form->move(40, 30);
    list->setColumnWidth(VideoListModel::FileSizeColumn, 123);
    list->setColumnWidth(VideoListModel::FileNameColumn, 321);
    // Read back rather than built from the numbers above, because the window system may place or
    // size a window a little differently from what was asked.
    const QRect place = form->geometry();
    form->close();

    // The first window is closed but still exists, so its place and columns must have been saved
    // by close() and not left to its destructor. Both windows belong to the same program path in
    // the test folder, which ties the second start to the first.
    TestForm next(nullptr, Q(dir.File("quillon")), Q(dir.File("no-such-folder")));
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_EQ(next.size(), place.size());
    EXPECT_EQ(next.geometry().topLeft(), place.topLeft());
    const auto* nextList = next.Find<QTableView>("ListView");
    EXPECT_EQ(nextList->columnWidth(VideoListModel::FileSizeColumn), 123);
    EXPECT_EQ(nextList->columnWidth(VideoListModel::FileNameColumn), 321);
}

TEST_F(FormTest, TheFileNameColumnSharesTheWidthTheWindowGains) {
    QTableView* list = List();
    // Widths are noted first and the test compares gains, so it does not depend on how much the
    // frame and margins take from the window.
    const int name = list->columnWidth(VideoListModel::FileNameColumn);
    const int output = list->columnWidth(VideoListModel::OutputFileColumn);
    form->resize(form->width() + 300, form->height());
    // A resize reaches the widgets inside through events, so those have to be handled before the
    // columns are measured.
    QCoreApplication::processEvents();
    const int nameGained = list->columnWidth(VideoListModel::FileNameColumn) - name;
    const int outputGained = list->columnWidth(VideoListModel::OutputFileColumn) - output;
    EXPECT_GT(nameGained, 100);
    EXPECT_GT(outputGained, 100);
    // Nothing of the 300 pixels may be lost or counted twice between the two flexible columns. The
    // size column stays at its 80, and each of the others must gain more than 100, so a split such
    // as 290 to 10 fails.
    EXPECT_EQ(nameGained + outputGained, 300);
    EXPECT_EQ(list->columnWidth(VideoListModel::FileSizeColumn), 80);
}

TEST_F(FormTest, TheStatusTextIsShortenedInTheMiddle) {
    auto* status = Find<ElidingLabel>("StatusPanel1");
    // Long enough to overflow the label, with a recognisable start and end. The 60 letters in the
    // middle are what can be given up, while the beginning of the name and the word saying what
    // happens must stay readable.
    const QString text = "\"" + QString(60, 'a') + " the very end.avi\" converting";
    status->setText(text);
    EXPECT_EQ(status->text(), text) << "the label keeps the whole text";
    const QString shown = status->ShownText();
    EXPECT_LT(shown.size(), text.size());
    EXPECT_TRUE(shown.startsWith("\"aaa"));
    EXPECT_TRUE(shown.endsWith("\" converting")) << shown.toStdString();
    // U+2026 is the single ellipsis character, not three dots. It marks the cut, and the shortened
    // text including it must still fit the label's inner width.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->contentsRect().width());
}

TEST_F(FormTest, TheListComesBackAtTheNextStartUnlessItIsNotToBeRemembered) {
    // Sends the kept list to a folder of this test. It has to outlive the windows that write
    // there: form and next are ended by hand, and third is declared later and so is destroyed
    // earlier.
    const StateHome home(dir.MakeDir("state"));
    // Restoring is a step of its own after construction, and the three starts in this test each
    // take it. Here there is nothing kept yet.
    form->RestoreList();
    AddThroughDialog(dir.Write("a.avi", "x"));
    AddThroughDialog(dir.Write("b.avi", "x"));
    form.reset();  // the program ends: the list is written

    // Held by a pointer so that this second session can be ended in the middle of the test, before
    // the third window is built.
    auto next =
        std::make_unique<TestForm>(nullptr, Q(dir.File("quillon")), Q(dir.File("no-such-folder")));
    next->RestoreList();
    EXPECT_EQ(next->Engine().Videos().Count(), 2);
    EXPECT_EQ(next->Find<QLabel>("StatusPanel1")->text(),
              "Restored 2 videos from the last session");
    EXPECT_TRUE(next->Find<QAction>("RememberList1")->isChecked());

    // Off: the kept list goes, and the next start begins empty.
    next->Find<QAction>("RememberList1")->trigger();
    EXPECT_FALSE(next->Find<QAction>("RememberList1")->isChecked());
    // The session must end before the next begins, as with the first one, so that whatever it does
    // with the kept list on its way out is finished when the third window looks for it.
    next.reset();
    TestForm third(nullptr, Q(dir.File("quillon")), Q(dir.File("no-such-folder")));
    third.RestoreList();
    EXPECT_EQ(third.Engine().Videos().Count(), 0);
    // The choice has to be stored apart from the list, because the kept-list file is expected to
    // be gone while the setting still comes back as off.
    EXPECT_FALSE(third.Find<QAction>("RememberList1")->isChecked()) << "the choice is remembered";
    EXPECT_FALSE(fs::exists(dir.File("state/Quillon/kept-list")));
}

TEST_F(FormTest, AKeptListThatCannotBeReadIsSetAsideWithABox) {
    const StateHome home(dir.MakeDir("state"));
    dir.MakeDir("state/Quillon");
    // Must be in place before RestoreList(), which is what reads it. The text is also the mark by
    // which the file is recognised later under its new name.
    dir.Write("state/Quillon/kept-list", "not a list at all\n");
    form->RestoreList();
    // Lets a box that was queued during the restore come up before the messages are counted.
    QCoreApplication::processEvents();

    EXPECT_EQ(form->Engine().Videos().Count(), 0);
    ASSERT_EQ(form->messages.size(), 1u);
    // The opening words and the new path are checked separately, so the reason given between them
    // can be worded freely. The path matters most to the user, since it says where the old file
    // went.
    EXPECT_TRUE(form->messages[0].starts_with("The list of the last session could not be read: "))
        << form->messages[0];
    EXPECT_NE(form->messages[0].find(dir.File("state/Quillon/kept-list.bad")), std::string::npos)
        << form->messages[0];
    EXPECT_EQ(ReadFile(dir.File("state/Quillon/kept-list.bad")), "not a list at all\n")
        << "never lost";
    form.reset();  // its last write goes to this test's state folder
}

// ---- Direction and aspect ---------------------------------------------------------

enum class Step { ClickAviRadio, ClickWmvRadio, MenuAvi, MenuWmv };

// The two files added first are the list that may be lost. questions counts the boxes expected
// over all steps, and the single answer applies to each of them.
struct DirectionCase {
    const char* name;
    std::vector<Step> steps;
    bool answerYes;  // to "Switching to ... empties the list of 2 videos. Switch?"
    ConvertDirection direction;
    bool listKept;
    int questions;
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectionTest : public FormTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectionTest, ASwitchAsksBeforeItEmptiesTheList) {
    const DirectionCase& c = GetParam();
    form->answerYes = c.answerYes;
    AddThroughDialog(dir.Write("a.avi", "x"));
    AddThroughDialog(dir.Write("b.avi", "x"));
    // Qt checks a radio button as soon as it is clicked, before the question is answered. After a
    // No the window therefore has to set the buttons back, and the checks after each step show
    // whether menu and buttons then still agree.
    for (const Step step : c.steps) {
        switch (step) {
            case Step::ClickAviRadio:
                QTest::mouseClick(Find<QRadioButton>("AVItoWMVRadioButton"), Qt::LeftButton);
                break;
            case Step::ClickWmvRadio:
                QTest::mouseClick(Find<QRadioButton>("WMVtoAVIRadioButton"), Qt::LeftButton);
                break;
            case Step::MenuAvi:
                Action("ConvertAVItoWMV1")->trigger();
                break;
            case Step::MenuWmv:
                Action("ConvertWMVtoAVI1")->trigger();
                break;
        }
        // The menu's marks match the radio buttons after every step.
        EXPECT_EQ(Action("ConvertAVItoWMV1")->isChecked(),
                  Find<QRadioButton>("AVItoWMVRadioButton")->isChecked());
        EXPECT_EQ(Action("ConvertWMVtoAVI1")->isChecked(),
                  Find<QRadioButton>("WMVtoAVIRadioButton")->isChecked());
        // Exactly one direction is marked: neither both nor none may be checked, even right after
        // a refused switch.
        EXPECT_NE(Action("ConvertAVItoWMV1")->isChecked(), Action("ConvertWMVtoAVI1")->isChecked());
    }
    EXPECT_EQ(form->Direction(), c.direction);
    EXPECT_EQ(Find<QRadioButton>("WMVtoAVIRadioButton")->isChecked(),
              c.direction == ConvertDirection::WmvToAvi);
    EXPECT_EQ(List()->model()->rowCount(), c.listKept ? 2 : 0);
    EXPECT_EQ(form->Engine().Videos().Count(), c.listKept ? 2 : 0);
    ASSERT_EQ(form->questions.size(), c.questions);
    // One fixed text is enough because the cases that ask do so on the way to WMV, while both
    // videos are still listed.
    for (const QString& question : form->questions) {
        EXPECT_EQ(question, "Switching to WMV to AVI empties the list of 2 videos. Switch?");
    }
}

// In MenuThereAndBack the first step asks and empties the list, the second names the direction
// already in force, and the third switches back with nothing to lose: one question in total.
// NoTwiceKeepsAll asks twice, because a No leaves both the direction and the list as they were.
INSTANTIATE_TEST_SUITE_P(
    Steps, DirectionTest,
    ::testing::Values(
        DirectionCase{
            "RadioToWmvYes", {Step::ClickWmvRadio}, true, ConvertDirection::WmvToAvi, false, 1},
        DirectionCase{
            "RadioToWmvNo", {Step::ClickWmvRadio}, false, ConvertDirection::AviToWmv, true, 1},
        DirectionCase{"MenuToWmvYes", {Step::MenuWmv}, true, ConvertDirection::WmvToAvi, false, 1},
        DirectionCase{"MenuToWmvNo", {Step::MenuWmv}, false, ConvertDirection::AviToWmv, true, 1},
        DirectionCase{"NoTwiceKeepsAll",
                      {Step::MenuWmv, Step::ClickWmvRadio},
                      false,
                      ConvertDirection::AviToWmv,
                      true,
                      2},
        DirectionCase{
            "MenuSameDirection", {Step::MenuAvi}, true, ConvertDirection::AviToWmv, true, 0},
        DirectionCase{
            "RadioSameDirection", {Step::ClickAviRadio}, true, ConvertDirection::AviToWmv, true, 0},
        // Once the list is empty, nothing is lost and nothing is asked.
        DirectionCase{"MenuThereAndBack",
                      {Step::MenuWmv, Step::MenuWmv, Step::MenuAvi},
                      true,
                      ConvertDirection::AviToWmv,
                      false,
                      1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

struct AspectCase {
    const char* name;
    std::vector<const char*> chosen;  // items triggered, in order
    const char* checked;
    AspectChoice aspect;
};

void PrintTo(const AspectCase& c, std::ostream* os) {
    *os << c.name;
}

class AspectTest : public FormTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(AspectTest, ExactlyTheLastChosenItemIsChecked) {
    const AspectCase& c = GetParam();
    // One video is listed so the last check can show that choosing an aspect, unlike switching the
    // direction, leaves the list alone.
    AddThroughDialog(dir.Write("a.avi", "x"));
    for (const char* item : c.chosen) Action(item)->trigger();
    for (const char* item :
         {"NoChangeMenuItem", "RatioMenuItem1", "RatioMenuItem2", "RatioMenuItem3"}) {
        // Made a std::string so that the names are compared by their letters; two const char
        // pointers would be compared by address. Going through all four items shows that the
        // earlier choice lost its mark.
        EXPECT_EQ(Action(item)->isChecked(), std::string(item) == c.checked) << item;
    }
    EXPECT_EQ(form->Aspect(), c.aspect);
    EXPECT_EQ(form->Engine().Videos().Count(), 1);
}

// SixteenNineTwice picks an item that is already checked: a plain checkable item would lose its
// mark the second time, but a member of an exclusive group must keep it.
INSTANTIATE_TEST_SUITE_P(
    Choices, AspectTest,
    ::testing::Values(
        AspectCase{"FourThree", {"RatioMenuItem1"}, "RatioMenuItem1", AspectChoice::Ratio4x3},
        AspectCase{"SixteenTen",
                   {"RatioMenuItem3", "RatioMenuItem2"},
                   "RatioMenuItem2",
                   AspectChoice::Ratio16x10},
        AspectCase{"SixteenNineTwice",
                   {"RatioMenuItem3", "RatioMenuItem3"},
                   "RatioMenuItem3",
                   AspectChoice::Ratio16x9},
        AspectCase{
            "NoChangeAgain", {"NoChangeMenuItem"}, "NoChangeMenuItem", AspectChoice::NoChange},
        AspectCase{"BackToNoChange",
                   {"RatioMenuItem1", "NoChangeMenuItem"},
                   "NoChangeMenuItem",
                   AspectChoice::NoChange}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- Help, message boxes, folder chooser --------------------------------------------

// Quillon has no web address: Help > HomePage opens the user guide shipped
// with it, beside the program or in the data folder of its install, and the
// menu and About say where it is.
TEST(FormHelp, HomePageOpensTheUserGuideWhereverItIsShipped) {
    // Paths are relative to a fresh test folder. A program in usr/bin has its guide in
    // usr/share/quillon, reached from the program's own folder. With no guide in either place, the
    // window names the one in the data folder, as the Missing case expects.
    const struct {
        const char* name;
        const char* program;
        const char* guide;  // written here; nullptr: nowhere
        const char* shown;  // where the window says the guide is
    } cases[] = {
        {"BesideTheProgram", "app/quillon", "app/quillon-guide.html", "app/quillon-guide.html"},
        {"Installed", "usr/bin/quillon", "usr/share/quillon/quillon-guide.html",
         "usr/share/quillon/quillon-guide.html"},
        {"Missing", "usr/bin/quillon", nullptr, "usr/share/quillon/quillon-guide.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that a guide written for one cannot be found by the next.
        TempDir dir;
        // The program's folder is made but no program file is written: its path alone is enough to
        // work out where the guide should be.
        fs::create_directories(fs::path(dir.File(c.program)).parent_path());
        if (c.guide) {
            fs::create_directories(fs::path(dir.File(c.guide)).parent_path());
            dir.Write(c.guide, "<!DOCTYPE html>");
        }
        const std::string shown = dir.File(c.shown);
        TestForm form(nullptr, Q(dir.File(c.program)), Q(dir.File("none")));
        EXPECT_EQ(form.Find<QAction>("QuillonHomePage1")->text().toStdString(),
                  "&HomePage - " + shown);
        form.show();  // no box opens before the window
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.Find<QAction>("About1")->trigger();
        // About may open its box after trigger() has returned, so the test waits for the message
        // before counting.
        ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.messages.empty(); }));
        ASSERT_EQ(form.messages.size(), 1u);
        // No encoder is found here: About says so rather than naming one.
        EXPECT_EQ(form.messages[0], std::string("Quillon ") + ProductVersion() +
                                        "\r\n\r\nHomepage: " + shown +
                                        "\r\n\r\nFFmpeg: not found\r\nVersion: not known\r\n"
                                        "Homepage: https://ffmpeg.org");
        form.Find<QAction>("QuillonHomePage1")->trigger();
        EXPECT_EQ(form.openedUrls, std::vector<QUrl>({QUrl::fromLocalFile(Q(shown))}));
    }
}

TEST_F(FormTest, MessageBoxesAreCaptionedQuillonWithOneOkButtonCentredOnTheScreen) {
    form->realMessageBoxes = true;
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QPoint centre, screenCentre;
    };
    std::vector<Seen> seen;
    // Runs while a box is open, and has to press OK itself, since the call that opened the box
    // does not return until then. The values are copied because the box is gone by the time they
    // are compared.
    const ModalHandler handler([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                        box->frameGeometry().center(),
                        box->screen()->availableGeometry().center()});
        box->button(QMessageBox::Ok)->click();
    });
    Action("About1")->trigger();  // from the menu
    // Remove stays silent when the list is empty, so a video must be there, and its selection
    // cleared, before the button brings up the second box.
    AddThroughDialog(dir.Write("a.avi", "x"));
    List()->clearSelection();
    QTest::mouseClick(Find<QToolButton>("DeleteToolButton"), Qt::LeftButton);  // from the engine

    ASSERT_EQ(seen.size(), 2u);
    // The box shows plain line feeds, whereas the message recorded in the HomePage test above has
    // a carriage return before each one; they are dropped on the way into the real box. The user
    // guide's path is filled in as the engine reports it.
    const QString texts[] = {QStringLiteral("Quillon %1\n\nHomepage: %2\n\nFFmpeg: not found\n"
                                            "Version: not known\nHomepage: https://ffmpeg.org")
                                 .arg(ProductVersion(), Q(form->Engine().UserGuide())),
                             "Please select one video."};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].title, "Quillon");
        EXPECT_EQ(seen[i].text, texts[i]);
        EXPECT_EQ(seen[i].icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen[i].buttons, QMessageBox::Ok);
        // Centres are whole pixels, so an odd width or height rounds them. Manhattan length adds
        // both directions, and 2 allows for one pixel in each.
        EXPECT_LE((seen[i].centre - seen[i].screenCentre).manhattanLength(), 2);
    }
}

// What the user does in the folder chooser.
enum class FolderAct {
    Accept,
    Cancel,
    TypePathAndAccept,    // types the absolute path of FolderCase::other, then OK
    MakeFolderAndCancel,  // presses the new-folder button, then Cancel
};

// One visit to the chooser. start and after are compared as text, so a trailing slash in them
// counts. other is needed for the two acts that involve a second folder and stays null for the
// rest.
struct FolderCase {
    const char* name;
    const char* start;  // relative to the test folder; "/" is the root itself
    FolderAct act;
    const char* openedAt;  // where the dialog opens, the same way
    bool result;
    const char* after;            // the folder afterwards
    const char* other = nullptr;  // the typed folder, or the folder made
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class FolderChooserTest : public FormTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderChooserTest, OpensAtTheFolderAndReturnsItWithoutTrailingSeparator) {
    const FolderCase& c = GetParam();
    dir.MakeDir("out");
    // Puts a path of the table into the test folder but leaves the root alone. A trailing slash
    // survives: "out/" becomes the test folder followed by /out/, which the cases about separators
    // depend on.
    const auto resolve = [&](const std::string& path) {
        return path == "/" ? path : dir.Path() + "/" + path;
    };
    // The typed folder has to exist beforehand, because a dialog in directory mode accepts
    // existing folders only. The folder of the new-folder case must not be made here; creating it
    // is the dialog's part.
    if (c.act == FolderAct::TypePathAndAccept) dir.MakeDir(c.other);
    form->realFolderDialog = true;
    QString title, openedAt;
    // Both start with values the checks below reject, so a handler that did not run cannot pass by
    // accident.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    bool readOnly = true;
    const ModalHandler handler([&](QWidget* modal) {
        // Through QDialog: the file dialog's own accept() is not public.
        QDialog* asDialog = qobject_cast<QDialog*>(modal);
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            ADD_FAILURE() << "not a file dialog";
            return;
        }
        title = dialog->windowTitle();
        openedAt = dialog->directory().absolutePath();
        mode = dialog->fileMode();
        readOnly = dialog->testOption(QFileDialog::ReadOnly);
        switch (c.act) {
            case FolderAct::Accept:
                asDialog->accept();
                break;
            case FolderAct::Cancel:
                asDialog->reject();
                break;
            case FolderAct::TypePathAndAccept:
                if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                    // Typed where the user types: in the field, which has the focus.
                    dialog->activateWindow();
                    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                    name->setFocus();
                    // The field may already hold text, and typing would add to it rather than
                    // replace it.
                    name->clear();
                    QTest::keyClicks(name, Q(resolve(c.other)));
                } else {
                    ADD_FAILURE() << "no field to type a path into";
                }
                asDialog->accept();
                break;
            case FolderAct::MakeFolderAndCancel:
                // newFolderButton is Qt's own name for the button. The press creates the folder on
                // disk at once, under the default name New Folder, so it remains although the
                // dialog is then cancelled.
                if (auto* make = dialog->findChild<QToolButton*>("newFolderButton")) {
                    QTest::mouseClick(make, Qt::LeftButton);
                } else {
                    ADD_FAILURE() << "no new-folder button";
                }
                asDialog->reject();
                break;
        }
    });
    // Goes in as the folder to open and comes back as the answer, so it must be a variable and not
    // a temporary.
    std::string folder = resolve(c.start);
    const bool result = form->SelectFolder("Please select a output folder", folder);
    // Exactly one dialog was dealt with. More than one would mean an extra box, and none that the
    // call returned without asking the user.
    EXPECT_EQ(handler.Handled(), 1);
    EXPECT_EQ(title, "Please select a output folder");
    EXPECT_EQ(openedAt.toStdString(), resolve(c.openedAt));
    EXPECT_EQ(mode, QFileDialog::Directory);
    // A read-only chooser cannot make the folder the user wants to fill.
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(result, c.result);
    // The start "out/" shows both sides: accepted, it comes back as "out" without the slash;
    // cancelled, it must be untouched, slash included. The root keeps its slash, since without it
    // the path would be empty.
    EXPECT_EQ(folder, resolve(c.after));
    if (c.act == FolderAct::MakeFolderAndCancel) {
        EXPECT_TRUE(fs::is_directory(resolve(c.other))) << c.other;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FolderChooserTest,
    ::testing::Values(
        FolderCase{"Accepted", "out", FolderAct::Accept, "out", true, "out"},
        FolderCase{"TrailingSeparatorDropped", "out/", FolderAct::Accept, "out", true, "out"},
        FolderCase{"RootKeepsItsSeparator", "/", FolderAct::Accept, "/", true, "/"},
        FolderCase{"CancelKeepsTheFolder", "out/", FolderAct::Cancel, "out", false, "out/"},
        FolderCase{"TypedPathIsTaken", "out", FolderAct::TypePathAndAccept, "out", true,
                   "typed/inner", "typed/inner"},
        FolderCase{"NewFolderCanBeMade", "out", FolderAct::MakeFolderAndCancel, "out", false, "out",
                   "out/New Folder"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace quillon::test
