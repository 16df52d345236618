// The main window, driven like a user would: clicks, menu commands, and runs
// against real encoder processes (the fake encoder, and Debian's FFmpeg once).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "encoder_exit_watch.h"
#include "fake_encoder.h"
#include "temp_dir.h"
#include "test_form.h"
#include "video_list_model.h"

namespace quillon::test {
namespace {

namespace fs = std::filesystem;

// The tests compare this text whole, both with the messages the form records and, through Q, with
// the text of a real message box. A change of wording in the window has to be made here too.
const std::string kSuccess = "Success conversion, output videos save in output folder.";

// Paths and texts are std::string here and in the engine, while Qt's widgets take QString;
// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Runs act on each modal dialog that comes up (inside its own event loop);
// act must close it.
class ModalHandler {
public:
    // A modal dialog holds up the test line that opened it until it is closed, so the answer has
    // to come from inside the dialog's own event loop. A timer still fires there. The handler must
    // therefore exist before the click or trigger that opens the dialog.
    explicit ModalHandler(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // With two boxes open this is the one on top, so a box that comes up over another is
            // answered first; RunFinishesWhileTheAboutBoxIsOpen builds on that.
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            // Counted before act_ runs. What is counted is calls, not dialogs: a dialog that act_
            // leaves open is passed to it again at the next tick and counted again.
            ++handled_;
            act_(modal);
        });
        // A tick each 10 ms. Ticks that find no visible modal dialog do nothing, so the handler
        // may live through the whole test.
        timer_.start(10);
    }
    // A result of 1 says that one dialog came up and that the first call of act_ closed it, which
    // is how FolderChooserTest uses it.
    int Handled() const { return handled_; }

private:
    // Declared before timer_, so it is destroyed after it: no tick can reach a function that is
    // already gone.
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    int handled_ = 0;
};

// Gives each test its own folder and its own window. The form answers dialogs from fields the test
// fills in (fileToChoose, folderToChoose) and records what it was asked (messages, fileRequests,
// folderRequests). With one of its real... flags set, the true Qt dialog comes up instead, and a
// ModalHandler has to answer it.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A program folder without an encoder, and nowhere else to look.
        form = std::make_unique<TestForm>(nullptr, Q(dir.File("quillon")),
                                          Q(dir.File("no-such-folder")));
        // Shown at once because a child widget of a hidden window reports isVisible() as false,
        // whatever its own state; the checks of toolbar, progress bar and closing depend on this.
        form->show();
    }

    // Googletest's ASSERT macros cannot be used in a function that returns a value, so a missing
    // object, or one of another type, is reported by name and null is returned. The test goes on
    // after that: one that wants to stop cleanly has to check the pointer itself, as the menu test
    // does.
    template <typename T>
    T* Find(const char* name) const {
        T* object = form->Find<T>(name);
        EXPECT_NE(object, nullptr) << name;
        return object;
    }
    QAction* Action(const char* name) const { return Find<QAction>(name); }
    QTableView* List() const { return Find<QTableView>("ListView"); }

    // Adds a file through Add Video, as the user picks it in the dialog.
    void AddThroughDialog(const std::string& path) {
        // The path has to be in place before the click, since the form takes its answer while the
        // click is being handled.
        form->fileToChoose = Q(path);
        QTest::mouseClick(Find<QToolButton>("AddToolButton"), Qt::LeftButton);
        // Emptied again so that a later click on Add Video without a path counts as a cancelled
        // dialog. AddedFilesShowAsRowsWithTheirSizes ends with such a click.
        form->fileToChoose.clear();
    }

    // Reads the engine's own list, while Cell reads what the view's model shows. A test that uses
    // both can tell whether the two have drifted apart.
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const VideoRow& row : form->Engine().Videos().Rows()) captions.push_back(row.Caption);
        return captions;
    }
    // Goes through the model's display text. Column 0 is the file name, 1 the size and 2 the
    // output file, which is an empty string until a run fills it.
    std::string Cell(int row, int column) const {
        return List()->model()->index(row, column).data().toString().toStdString();
    }
    // Gives -1 for no selection, the same value the engine's Selected() uses, so the view's row
    // and the engine's can be compared with the same numbers.
    int ViewSelectedRow() const {
        const QModelIndexList rows = List()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    // Must stay above form: members are destroyed in reverse order, so the window, and a run it
    // may still have going, ends before its folder is removed.
    TempDir dir;
    std::unique_ptr<TestForm> form;
};

// ---- Right after start ----------------------------------------------------------

TEST_F(FormTest, EveryNamedPieceIsThereWithItsKind) {
    // className is the name from Qt's meta-object, with its namespace where it has one. It names
    // the object's own class, so a subclass with its own meta-object would not match, though a
    // cast to the base would succeed.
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
        {"StatusPanel1", "QLabel"},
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
        // The window's own name was checked just above; the search below is for what lies inside
        // it.
        if (std::string(piece.name) == "QuillonForm") continue;
        // Looked up as plain QObject because the table mixes widgets, menus and a timer. The
        // form's own Find is used, so that the ASSERT below can stop at the first missing name.
        const QObject* object = form->Find<QObject>(piece.name);
        ASSERT_NE(object, nullptr) << piece.name;
        EXPECT_STREQ(object->metaObject()->className(), piece.className) << piece.name;
    }
}

TEST_F(FormTest, MenusHoldTheirItemsInOrderWithCaptionsAndMarks) {
    struct Item {
        const char* menu;
        const char* name;
        const char* caption;  // nullptr: separator
        bool checkable;
        bool checked;
    };
    // The rows of one menu, read downwards, are its expected order, separators included.
    // AspectRatioMenuItem appears twice, first as an entry of the Options menu and then as the
    // menu that holds the ratios.
    const Item items[] = {
        {"Video1", "AddFile1", "&Add Video ...", false, false},
        {"Video1", "RemoveFile1", "&Remove Video", false, false},
        {"Video1", "N2", nullptr, false, false},
        {"Video1", "RemoveAllFiles1", "Remo&ve All Videos", false, false},
        {"Video1", "N1", nullptr, false, false},
        {"Video1", "Exit1", "&Exit", false, false},
        {"Convert1", "ConvertAVItoWMV1", "Convert AVI to WMV", true, true},
        {"Convert1", "ConvertWMVtoAVI1", "Convert WMV to AVI", true, false},
        {"OptionsMenuItem", "AspectRatioMenuItem", "Aspect Ratio", false, false},
        {"AspectRatioMenuItem", "NoChangeMenuItem", "No Change", true, true},
        {"AspectRatioMenuItem", "RatioMenuItem1", "4 : 3", true, false},
        {"AspectRatioMenuItem", "RatioMenuItem2", "16 : 10", true, false},
        {"AspectRatioMenuItem", "RatioMenuItem3", "16 : 9", true, false},
        {"Help1", "QuillonHomePage1", "HomePage - www.quillon.example.com", false, false},
        {"Help1", "N3", nullptr, false, false},
        {"Help1", "About1", "&About", false, false},
    };
    // Counts how many rows of each menu have been seen, which is also the index of the next item.
    // For Video1, AddFile1 is looked for at 0, RemoveFile1 at 1, the separator N2 at 2 and Exit1
    // at 5, which leaves 6 in the map. The key is std::string so that names are compared by their
    // text and not by address.
    std::map<std::string, int> position;
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        const QMenu* menu = Find<QMenu>(item.menu);
        ASSERT_NE(menu, nullptr);
        const int at = position[item.menu]++;
        // at() below must not be given an index past the end, so a menu with too few items ends
        // the test here.
        ASSERT_LT(at, menu->actions().size());
        const QAction* action = menu->actions().at(at);
        // A submenu is reached through its menu's own action.
        const QMenu* submenu = action->menu();
        // For a submenu the name sits on the QMenu and not on the action that opens it, hence the
        // two ways of reading it.
        EXPECT_EQ(submenu ? submenu->objectName() : action->objectName(), item.name);
        EXPECT_EQ(action->isSeparator(), item.caption == nullptr);
        if (item.caption) {
            EXPECT_EQ(action->text(), item.caption);
        }
        EXPECT_EQ(action->isCheckable(), item.checkable);
        EXPECT_EQ(action->isChecked(), item.checked);
        // Only the handlers set the marks: no exclusive groups.
        EXPECT_EQ(action->actionGroup(), nullptr);
    }
    for (const auto& [menu, count] : position) {
        // The loop above would miss items that follow the last one listed. After it, the count
        // equals the number of rows for that menu, so a surplus item shows up here.
        EXPECT_EQ(Find<QMenu>(menu.c_str())->actions().size(), count) << menu;
    }
    // The & marks the access key and is part of the text that is compared.
    const QStringList titles = {"&Video", "&Convert", "Options", "&Help"};
    QStringList shown;
    for (const QAction* action : Find<QMenuBar>("MainMenu")->actions()) shown << action->text();
    EXPECT_EQ(shown, titles);
    // The AltF4Key case of FormCloseTest presses this same key in the window.
    EXPECT_EQ(Action("Exit1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
}

TEST_F(FormTest, StartsIdleWithTheDefaultChoices) {
    EXPECT_EQ(form->windowTitle(), "Quillon");
    EXPECT_EQ(form->size(), QSize(606, 440));
    EXPECT_TRUE(form->ConvertEnabled());
    EXPECT_EQ(form->Direction(), ConvertDirection::AviToWmv);
    EXPECT_EQ(form->Aspect(), AspectChoice::NoChange);
    EXPECT_TRUE(Find<QRadioButton>("AVItoWMVRadioButton")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("WMVtoAVIRadioButton")->isChecked());
    EXPECT_EQ(form->Engine().OutputItemIndex(), -1);
    // The form was told that the program is dir/quillon. The engine keeps the folder of that path
    // with its trailing slash; the program file itself was not created.
    EXPECT_EQ(form->Engine().AppPath(), dir.Path() + "/");
    EXPECT_FALSE(form->Engine().Encoder().Started());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const QTimer* timer = Find<QTimer>("Timer");
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_FALSE(form->TimerEnabled());

    // The window is already shown, so an invisible bar means that the bar itself is hidden. Its
    // range of 0 to 100 makes the position a percentage, which the run tests use when they look
    // for 50.
    const QProgressBar* bar = Find<QProgressBar>("ProgressBar");
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(form->ProgressPosition(), 0);
    const QLabel* status = Find<QLabel>("StatusPanel1");
    EXPECT_TRUE(status->text().isEmpty());
    EXPECT_EQ(status->width(), 180);
    EXPECT_EQ(status->alignment(), Qt::AlignCenter);
    EXPECT_EQ(Find<QWidget>("StatusPanel")->height(), 18);
}

// Sizes and column widths are exact pixels, so a change of the layout has to be repeated here. The
// captions of Add, Remove and Convert must fit into 75 pixels, which the caption test further down
// checks with other fonts.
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
        EXPECT_EQ(tool->size(), QSize(75, 52)) << button.name;
        EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // An icon without an image gives a null pixmap, so this finds a picture that did not get
        // into the program.
        EXPECT_FALSE(tool->icon().pixmap(32, 32).isNull()) << button.name << ": image missing";
    }
    EXPECT_FALSE(TQuillonForm::ProgramIcon().pixmap(32, 32).isNull());
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_EQ(Find<QWidget>("ToolbarPanel")->size(), QSize(251, 52));
    EXPECT_EQ(Find<QWidget>("ToolButton3")->width(), 8);
    EXPECT_EQ(Find<QRadioButton>("AVItoWMVRadioButton")->text(), "AVI to WMV");
    EXPECT_EQ(Find<QRadioButton>("WMVtoAVIRadioButton")->text(), "WMV to AVI");
    // Toolbar order: Add, Remove, the direction panel, the separator, Convert.
    const QToolBar* bar = Find<QToolBar>("ToolBar");
    QStringList order;
    // The pieces were put on the bar as widgets, and a toolbar keeps an action for each of them.
    // Going through the actions gives the order on the bar, which a search by name could not show.
    for (QAction* action : bar->actions()) order << bar->widgetForAction(action)->objectName();
    EXPECT_EQ(order, QStringList({"AddToolButton", "DeleteToolButton", "ToolbarPanel",
                                  "ToolButton3", "ConvertToolButton"}));

    QTableView* list = List();
    const QStringList headers = {"File Name", "File Size", "Output File"};
    const int widths[] = {240, 80, 240};
    // The loop below reads the three entries of headers and widths by column number, so another
    // count has to stop the test first.
    ASSERT_EQ(list->model()->columnCount(), 3);
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
        EXPECT_EQ(list->columnWidth(column), widths[column]);
    }
    EXPECT_TRUE(list->showGrid());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(list->verticalHeader()->isVisible());
}

TEST_F(FormTest, NoContextMenuCanHideTheToolbar) {
    QToolBar* bar = Find<QToolBar>("ToolBar");
    EXPECT_FALSE(bar->isMovable());
    EXPECT_FALSE(bar->isFloatable());
    // Qt's main window builds its default context menu from the toggle actions of its bars. This
    // one being invisible keeps the user from unticking the toolbar there.
    EXPECT_FALSE(bar->toggleViewAction()->isVisible());
    // Whatever menu the window offers: every item the user could pick is picked.
    const auto pickEverything = [&](QMenu* menu) {
        // Triggers instead of comparing names: it does not matter what a menu contains, as long as
        // the toolbar is still visible at the end.
        for (QAction* item : menu->actions()) {
            if (item->isVisible() && item->isEnabled() && !item->isSeparator()) item->trigger();
        }
    };
    // createPopupMenu hands the menu to its caller, who has to delete it, and may return null when
    // there is nothing to offer.
    const std::unique_ptr<QMenu> offered(form->createPopupMenu());
    if (offered) pickEverything(offered.get());
    // A right click over the toolbar and over the menu bar, where the main
    // window shows its menu of bars.
    for (QWidget* target :
         {static_cast<QWidget*>(bar), Find<QWidget>("ToolbarPanel"), Find<QWidget>("MainMenu")}) {
        const QPoint at = target->rect().center();
        // sendEvent delivers the click before it returns, so a menu that it brings up can be found
        // among the top-level widgets right after. A context menu event that the target ignores
        // goes on to its parents, as a real click would.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &click);
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(shown);
            if (!menu || !menu->isVisible()) continue;
            ADD_FAILURE() << "a context menu over " << target->objectName().toStdString();
            // The failure is already recorded; picking the items as well lets the two checks at
            // the end show whether the toolbar could really be hidden.
            pickEverything(menu);
            menu->close();
        }
    }
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(Find<QToolButton>("ConvertToolButton")->isVisible());
}

TEST_F(FormTest, ToolbarCaptionsShrinkForAWideFontAndGrowBackWhenItFits) {
    const QToolButton* buttons[] = {Find<QToolButton>("AddToolButton"),
                                    Find<QToolButton>("DeleteToolButton"),
                                    Find<QToolButton>("ConvertToolButton")};
    // Whether every caption fits inside its button's frame in font.
    const auto fitIn = [&](const QFont& font) {
        // One caption that is too wide decides, because the three buttons share a font. The room
        // for the text is the button's width less the frame on both sides: with a frame of 2
        // pixels, say, a button 75 wide leaves 71.
        for (const QToolButton* button : buttons) {
            const int frame =
                button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            if (QFontMetrics(font).horizontalAdvance(button->text()) >
                button->width() - 2 * frame) {
                return false;
            }
        }
        return true;
    };
    const QFont start = form->font();
    // A font set in pixels has a point size of -1, and scaling that would mean nothing.
    ASSERT_GT(start.pointSizeF(), 0);
    // Sizes relative to the starting font, the small one after each wide one.
    const double scales[] = {3.0, 0.6, 4.0, 1.0, 0.6};
    // The order matters: each font is set on a window that still carries the result of the one
    // before. Going from 3.0 to 0.6 shows that the captions grow back, and 4.0 after 0.6 that they
    // shrink a second time.
    for (const double scale : scales) {
        SCOPED_TRACE(scale);
        QFont font = start;
        font.setPointSizeF(start.pointSizeF() * scale);
        form->setFont(font);
        // Taken from the first button as the sample; the loop below checks that the others have
        // the same font.
        const QFont used = buttons[0]->font();
        EXPECT_TRUE(fitIn(used));
        for (const QToolButton* button : buttons) EXPECT_EQ(button->font(), used);
        if (fitIn(font)) {
            // The window's own font whenever it fits.
            EXPECT_EQ(used.pointSizeF(), font.pointSizeF());
        } else {
            // Otherwise just small enough.
            EXPECT_LT(used.pointSizeF(), font.pointSizeF());
            // Half a point more must no longer fit. Without this check a form that shrank the
            // captions far too much would pass as well.
            QFont larger = used;
            larger.setPointSizeF(used.pointSizeF() + 0.5);
            EXPECT_FALSE(fitIn(larger));
        }
    }
    // The small font fits, the wide ones do not: both ways were taken.
    QFont small = start;
    small.setPointSizeF(start.pointSizeF() * 0.6);
    QFont wide = start;
    wide.setPointSizeF(start.pointSizeF() * 3.0);
    // Guards the test itself: if the wide font fitted too, or the small one did not, the loop
    // above could have gone through one branch alone and still passed.
    EXPECT_TRUE(fitIn(small));
    EXPECT_FALSE(fitIn(wide));
}

// Uses the form's default constructor, without the made-up program path that the fixture passes,
// so that the folder comes from the running test program.
TEST(FormStart, TheEncoderIsLookedForNextToTheRunningProgram) {
    const TestForm form;
    // In the platform's own separators: Windows' path rules would otherwise
    // take "C:" for the folder of "C:/Program Files/quillon.exe".
    EXPECT_EQ(form.Engine().AppPath(),
              QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/").toStdString());
}

// ---- The list -----------------------------------------------------------------------

TEST_F(FormTest, AddedFilesShowAsRowsWithTheirSizes) {
    // 10 bytes are shown as a plain count. 1500 bytes are expected as 1.50 KB, so a KB here is
    // 1000 bytes: dividing by 1024 would give 1.46.
    const std::string small = dir.Write("small clip.avi", std::string(10, 'x'));
    const std::string large = dir.Write("large.avi", std::string(1500, 'x'));
    AddThroughDialog(small);
    AddThroughDialog(large);

    ASSERT_EQ(List()->model()->rowCount(), 2);
    // The decimal sign depends on the system's settings, so the expected text takes it from the
    // form and does not assume a point.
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
    // The folder of the file added last, without a trailing slash. A run offers this folder first
    // when it asks where the output should go.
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

    // Stands for a user who switches the dialog to the third filter; -1 further down means that
    // the user leaves the filter as it was offered.
    form->filterToChoose = 2;
    AddThroughDialog(dir.Write("a.mpeg", "x"));
    form->filterToChoose = -1;
    AddThroughDialog(dir.Write("b.avi", "x"));
    // Switching the direction also empties the list, which is why the captions at the end are
    // c.wmv and d.wmv alone.
    Action("ConvertWMVtoAVI1")->trigger();
    AddThroughDialog(dir.Write("c.wmv", "x"));
    // Add Video from the menu asks the same way.
    form->fileToChoose = Q(dir.Write("d.wmv", "x"));
    Action("AddFile1")->trigger();

    ASSERT_EQ(form->fileRequests.size(), 4u);
    // filterIndex is the filter that each request offers first. The first request has 0; the user
    // then picks 2, and the later requests carry that number on, also after the change of
    // direction, when the list of filters is a different one.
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
    EXPECT_EQ(Captions(), std::vector<std::string>({dir.File("c.wmv"), dir.File("d.wmv")}));
}

// Drives the real file dialog once for each direction, while the test above looks at the requests
// the form makes. filters is the complete expected list and suffix the extension that completes a
// typed name.
struct OpenDialogCase {
    const char* name;
    ConvertDirection direction;
    QStringList filters;
    QString suffix;
    int pick;  // the filter the user switches to
};

// Googletest finds this by its name and argument type and prints the case's name in messages;
// without it the struct would appear as raw bytes. The other PrintTo functions here serve the same
// end.
void PrintTo(const OpenDialogCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenDialogTest : public FormTest, public ::testing::WithParamInterface<OpenDialogCase> {};

TEST_P(OpenDialogTest, AsksForOneFileOfTheDirectionAndOffersTheLastFilterFirst) {
    const OpenDialogCase& c = GetParam();
    // Done before the first video is added, because a change of direction empties the list.
    if (c.direction == ConvertDirection::WmvToAvi) Action("ConvertWMVtoAVI1")->trigger();
    const std::string clip = dir.Write("clip." + c.suffix.toStdString(), "x");
    form->realFileDialog = true;
    struct Seen {
        QFileDialog::FileMode mode;
        QFileDialog::AcceptMode acceptMode;
        QStringList filters;
        QString suffix, shownFilter;
    };
    // Filled while the dialogs are open and checked after both have closed, so that a failed check
    // cannot leave a dialog waiting.
    std::vector<Seen> seen;
    const ModalHandler handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            ADD_FAILURE() << "not a file dialog";
            return;
        }
        seen.push_back({dialog->fileMode(), dialog->acceptMode(), dialog->nameFilters(),
                        dialog->defaultSuffix(), dialog->selectedNameFilter()});
        // accept() is protected in QFileDialog but public and virtual in QDialog. Called through
        // the base pointer, it still runs the file dialog's own version.
        QDialog* asDialog = dialog;
        // The second dialog is opened to see which filter it offers. It is cancelled, so the list
        // keeps the one file from the first.
        if (seen.size() > 1) {
            asDialog->reject();
            return;
        }
        // The user goes to the folder, switches the filter and types the name
        // without its extension.
        dialog->setDirectory(Q(dir.Path()));
        // The filter chosen here need not match the typed name. In the AviToWmv case it is the
        // MPEG one, yet the name is completed to clip.avi, because the extension comes from the
        // default suffix and not from the filter.
        dialog->selectNameFilter(c.filters.at(c.pick));
        // This is the name Qt gives the field in its own file dialog; a dialog drawn by the
        // platform would have no such child.
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
            QTest::keyClicks(name, QStringLiteral("clip"));
        } else {
            ADD_FAILURE() << "no field to type a name into";
        }
        asDialog->accept();
    });
    QTest::mouseClick(Find<QToolButton>("AddToolButton"), Qt::LeftButton);
    QTest::mouseClick(Find<QToolButton>("AddToolButton"), Qt::LeftButton);

    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& dialog : seen) {
        // One file, which need not exist.
        EXPECT_EQ(dialog.mode, QFileDialog::AnyFile);
        EXPECT_EQ(dialog.acceptMode, QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.filters, c.filters);
        EXPECT_EQ(dialog.suffix, c.suffix);
    }
    // The first dialog starts at the first filter; the second starts at the one picked in the
    // first, although the form was not told about it in between.
    EXPECT_EQ(seen[0].shownFilter, c.filters.front());
    EXPECT_EQ(seen[1].shownFilter, c.filters.at(c.pick));
    // The default extension completed the typed name.
    EXPECT_EQ(Captions(), std::vector<std::string>({clip}));
}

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
    QTest::mouseClick(Find<QToolButton>("DeleteToolButton"), Qt::LeftButton);
    EXPECT_EQ(form->messages, std::vector<std::string>({"Please select one video."}));
    EXPECT_EQ(List()->model()->rowCount(), 3);

    // A click on the middle row selects it for the engine; removing it selects the row above.
    const QRect middle = List()->visualRect(List()->model()->index(1, 0));
    // visualRect is in the coordinates of the viewport, the part of the table below its header, so
    // the click has to be sent there and not to the table itself.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, middle.center());
    EXPECT_EQ(form->Engine().Videos().Selected(), 1);
    Action("RemoveFile1")->trigger();
    // Row 1 of a, b, c was removed: a stays at 0, c moves up from 2 to 1, and the selection goes
    // to 0.
    EXPECT_EQ(Captions(), std::vector<std::string>({dir.File("a.avi"), dir.File("c.avi")}));
    EXPECT_EQ(form->Engine().Videos().Selected(), 0);
    EXPECT_EQ(ViewSelectedRow(), 0);
    EXPECT_EQ(Cell(1, 0), dir.File("c.avi"));

    Action("RemoveAllFiles1")->trigger();
    EXPECT_EQ(List()->model()->rowCount(), 0);
    EXPECT_EQ(ViewSelectedRow(), -1);
    // With an empty list Remove says nothing; the columns keep their widths.
    QTest::mouseClick(Find<QToolButton>("DeleteToolButton"), Qt::LeftButton);
    // Still the one message from the start of the test, so the click on an empty list added none.
    EXPECT_EQ(form->messages.size(), 1u);
    EXPECT_EQ(List()->columnWidth(0), 240);
}

// ---- Direction and aspect ---------------------------------------------------------

enum class Step { ClickAviRadio, ClickWmvRadio, MenuAvi, MenuWmv };

// listKept tells whether the two videos added beforehand are still there at the end. Going to WMV
// and back ends in the starting direction but with an empty list, since the first switch already
// cleared it.
struct DirectionCase {
    const char* name;
    std::vector<Step> steps;
    ConvertDirection direction;
    bool listKept;
};

void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectionTest : public FormTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectionTest, ListIsClearedOnlyWhenTheDirectionChanges) {
    const DirectionCase& c = GetParam();
    AddThroughDialog(dir.Write("a.avi", "x"));
    AddThroughDialog(dir.Write("b.avi", "x"));
    // After each step the marks are compared with the radio buttons, so a step that leaves them
    // apart is found even if a later one would bring them together again.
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
        // Exactly one of the two is marked. The actions are in no exclusive group, and triggering
        // a checkable action flips its own mark, so choosing the current direction again would
        // untick it if the handler did not set the mark anew.
        EXPECT_NE(Action("ConvertAVItoWMV1")->isChecked(), Action("ConvertWMVtoAVI1")->isChecked());
    }
    EXPECT_EQ(form->Direction(), c.direction);
    EXPECT_EQ(List()->model()->rowCount(), c.listKept ? 2 : 0);
    // The engine's count next to the view's: a list cleared on one side alone would fail one of
    // the two.
    EXPECT_EQ(form->Engine().Videos().Count(), c.listKept ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DirectionTest,
    ::testing::Values(
        DirectionCase{"RadioToWmv", {Step::ClickWmvRadio}, ConvertDirection::WmvToAvi, false},
        DirectionCase{"MenuToWmv", {Step::MenuWmv}, ConvertDirection::WmvToAvi, false},
        DirectionCase{"MenuSameDirection", {Step::MenuAvi}, ConvertDirection::AviToWmv, true},
        DirectionCase{
            "RadioSameDirection", {Step::ClickAviRadio}, ConvertDirection::AviToWmv, true},
        DirectionCase{"MenuThereAndBack",
                      {Step::MenuWmv, Step::MenuWmv, Step::MenuAvi},
                      ConvertDirection::AviToWmv,
                      false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// chosen is triggered in order and checked names the one item that should be marked afterwards.
// SixteenNineTwice picks the same item twice, because the second trigger flips its mark off unless
// the handler sets it again.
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
    AddThroughDialog(dir.Write("a.avi", "x"));
    for (const char* item : c.chosen) Action(item)->trigger();
    for (const char* item :
         {"NoChangeMenuItem", "RatioMenuItem1", "RatioMenuItem2", "RatioMenuItem3"}) {
        // One operand is made a std::string so that the names are compared as text; two const char
        // pointers would be compared by address.
        EXPECT_EQ(Action(item)->isChecked(), std::string(item) == c.checked) << item;
    }
    EXPECT_EQ(form->Aspect(), c.aspect);
    // Unlike a change of direction, a change of aspect ratio keeps the list.
    EXPECT_EQ(form->Engine().Videos().Count(), 1);
}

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

TEST_F(FormTest, AboutAndHomePageUseTheProductAddress) {
    Action("About1")->trigger();
    ASSERT_EQ(form->messages.size(), 1u);
    EXPECT_EQ(form->messages[0],
              "Quillon\r\n\r\nHomepage: www.quillon.example.com\r\n\r\nFFmpeg\r\n"
              "License: LGPL v2.1 or later\r\nHomepage: https://ffmpeg.org");
    Action("QuillonHomePage1")->trigger();
    EXPECT_EQ(form->openedUrls, std::vector<QUrl>({QUrl("http://www.quillon.example.com")}));
}

// Opens two boxes by different routes, one from the Help menu and one that the engine asks for,
// and expects the same look from both.
TEST_F(FormTest, MessageBoxesAreCaptionedQuillonWithOneOkButtonCentredOnTheScreen) {
    form->realMessageBoxes = true;
    struct Seen {
        QString title, text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QPoint centre, screenCentre;
    };
    std::vector<Seen> seen;
    const ModalHandler handler([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                        box->frameGeometry().center(),
                        box->screen()->availableGeometry().center()});
        box->button(QMessageBox::Ok)->click();
    });
    Action("About1")->trigger();  // from the menu
    AddThroughDialog(dir.Write("a.avi", "x"));
    List()->clearSelection();
    QTest::mouseClick(Find<QToolButton>("DeleteToolButton"), Qt::LeftButton);  // from the engine

    ASSERT_EQ(seen.size(), 2u);
    // The real box shows plain line feeds where the recorded message in the test above has
    // carriage return and line feed.
    const QString texts[] = {
        "Quillon\n\nHomepage: www.quillon.example.com\n\nFFmpeg\n"
        "License: LGPL v2.1 or later\nHomepage: https://ffmpeg.org",
        "Please select one video."};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].title, "Quillon");
        EXPECT_EQ(seen[i].text, texts[i]);
        EXPECT_EQ(seen[i].icon, QMessageBox::NoIcon);
        EXPECT_EQ(seen[i].buttons, QMessageBox::Ok);
        // Centres are whole pixels, so an odd width or height can move one by a pixel. The limit
        // of 2 leaves one pixel for each axis.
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

struct FolderCase {
    const char* name;
    const char* start;  // relative to the test folder; "/" is the root itself
    FolderAct act;
    const char* openedAt;  // where the dialog opens, the same way
    // What SelectFolder returns: true when the user accepted a folder.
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
    // Puts a case's folder under the test's own, except for the root. A trailing slash stays, so
    // "out/" becomes a path that still ends in one, and the cases can tell whether it was dropped
    // or kept.
    const auto resolve = [&](const std::string& path) {
        return path == "/" ? path : dir.Path() + "/" + path;
    };
    // Directory mode takes folders that exist, so the typed one is made first. The folder of the
    // new-folder case is left out here, since the dialog is to make it.
    if (c.act == FolderAct::TypePathAndAccept) dir.MakeDir(c.other);
    form->realFolderDialog = true;
    QString title, openedAt;
    // This and readOnly start with the opposite of what is expected, so that a dialog that never
    // came up cannot pass the checks below.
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
        // absolutePath has no trailing slash except for the root, which is why the cases that
        // start at "out/" expect the dialog at "out".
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
                    // The field may already hold a name; the typed path must replace it and not be
                    // added to it.
                    name->clear();
                    QTest::keyClicks(name, Q(resolve(c.other)));
                } else {
                    ADD_FAILURE() << "no field to type a path into";
                }
                asDialog->accept();
                break;
            case FolderAct::MakeFolderAndCancel:
                if (auto* make = dialog->findChild<QToolButton*>("newFolderButton")) {
                    // The button makes the folder on disk at once, so it is still there after the
                    // dialog has been cancelled. The test checks both: the folder exists, and the
                    // chosen path is unchanged.
                    QTest::mouseClick(make, Qt::LeftButton);
                } else {
                    ADD_FAILURE() << "no new-folder button";
                }
                asDialog->reject();
                break;
        }
    });
    // Passed by reference: the folder to start from on the way in, the chosen one on the way out.
    std::string folder = resolve(c.start);
    const bool result = form->SelectFolder("Please select a output folder", folder);
    EXPECT_EQ(handler.Handled(), 1);
    EXPECT_EQ(title, "Please select a output folder");
    EXPECT_EQ(openedAt.toStdString(), resolve(c.openedAt));
    EXPECT_EQ(mode, QFileDialog::Directory);
    // A read-only chooser cannot make the folder the user wants to fill.
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(result, c.result);
    // After a cancel the string must be untouched, even its trailing slash: CancelKeepsTheFolder
    // expects "out/" back, while the accepted case with the same start expects "out".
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

// ---- The encoder's exit watch ----------------------------------------------------

// A pipe standing in for an encoder's exit handle: once written to it stays
// readable, as a pidfd does once its process has ended.
class Pipe {
public:
    // If pipe() fails, both descriptors keep their -1 and Close passes over them.
    Pipe() { EXPECT_EQ(::pipe(fds_), 0); }
    ~Pipe() { Close(); }
    // A copy would close the same descriptors a second time, by then perhaps someone else's.
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int Handle() const { return fds_[0]; }
    // The byte is not read by anyone, and this is what keeps the read end readable from now on.
    void Signal() { EXPECT_EQ(::write(fds_[1], "x", 1), 1); }
    // May be called more than once: each descriptor is set to -1 after closing, so the destructor
    // does nothing after a test has closed the pipe itself.
    void Close() {
        for (int& fd : fds_) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }

private:
    int fds_[2] = {-1, -1};
};

class ExitWatchTest : public FormTest {
protected:
    void SetUp() override {
        // The base makes the window first; the watch is one of its children.
        FormTest::SetUp();
        watch = form->findChild<EncoderExitWatch*>();
        ASSERT_NE(watch, nullptr);
        // Connected before anything a test connects itself, and Qt calls slots in the order of
        // their connection. So exits is already counted when a test's own slot runs.
        QObject::connect(watch, &EncoderExitWatch::Exited, [this] { ++exits; });
    }

    // The window's socket notifiers that are on for handle.
    int Watches(int handle) const {
        // Disabled notifiers are left out because a notifier may keep its handle's number after it
        // has been switched off; what matters is whether the event loop still looks at the handle.
        int enabled = 0;
        for (const QSocketNotifier* n : form->findChildren<QSocketNotifier*>()) {
            if (n->socket() == handle && n->isEnabled()) ++enabled;
        }
        return enabled;
    }

    EncoderExitWatch* watch = nullptr;
    int exits = 0;
};

// The pipe stays readable after the signal, so one report can only come from the watch switching
// itself off.
TEST_F(ExitWatchTest, ReportsOnceThoughTheHandleStaysReadable) {
    Pipe exitHandle;
    form->WatchEncoderExit(exitHandle.Handle());
    EXPECT_EQ(Watches(exitHandle.Handle()), 1);
    EXPECT_TRUE(watch->Watching());
    exitHandle.Signal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exits > 0; }, 5000));
    EXPECT_FALSE(watch->Watching());
    EXPECT_EQ(Watches(exitHandle.Handle()), 0);
    // A watch left on would report again on every pass of the event loop.
    QTest::qWait(50);
    EXPECT_EQ(exits, 1);
}

TEST_F(ExitWatchTest, StoppedWatchHasLetGoOfTheHandle) {
    Pipe first;
    // Kept aside because Handle() gives -1 once the pipe is closed.
    const int number = first.Handle();
    form->WatchEncoderExit(number);
    // A handle of -1 ends the watch.
    form->WatchEncoderExit(-1);
    EXPECT_FALSE(watch->Watching());
    EXPECT_EQ(Watches(number), 0);
    // The engine closes the handle right after; the next descriptor made
    // takes the freed number, and what happens to it is none of the watch's.
    first.Close();
    Pipe reused;
    // The system hands out the lowest free descriptor, so the new pipe's read end gets the number
    // just freed. Were it another number, the rest of the test would show nothing, hence the
    // ASSERT.
    ASSERT_EQ(reused.Handle(), number);
    reused.Signal();
    QTest::qWait(50);
    EXPECT_EQ(exits, 0);
}

TEST_F(ExitWatchTest, OneNotifierServesEveryJobEvenWhenRewatchedFromItsReport) {
    Pipe jobs[3];
    // Job 0 is watched by hand below, so the slot goes on with job 1.
    std::size_t next = 1;
    // As the engine does: the end of one job stops the watch and starts the
    // next job, whose handle is watched, all inside the report.
    QObject::connect(watch, &EncoderExitWatch::Exited, [&] {
        // The watch is stopped and set to the next handle while its own signal is still being
        // delivered. This is the case the test is for: the new watch must survive the end of the
        // report that started it.
        form->WatchEncoderExit(-1);
        if (next < std::size(jobs)) form->WatchEncoderExit(jobs[next++].Handle());
    });
    // Kept for the comparison at the end, which expects the same single object after three jobs,
    // not merely one notifier again.
    const QList<QSocketNotifier*> notifiers = form->findChildren<QSocketNotifier*>();
    ASSERT_EQ(notifiers.size(), 1);
    form->WatchEncoderExit(jobs[0].Handle());
    // All three have ended already: each is reported once, in turn.
    for (Pipe& job : jobs) job.Signal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return exits == 3; }, 5000)) << exits;
    QTest::qWait(50);
    EXPECT_EQ(exits, 3);
    EXPECT_FALSE(watch->Watching());
    EXPECT_EQ(form->findChildren<QSocketNotifier*>(), notifiers);
}

// ---- The list model on its own ----------------------------------------------------

TEST(VideoListModelTest, FollowsEveryKindOfChangeConsistently) {
    // Declared before the model, which refers to it, so that it outlives the model.
    VideoList videos;
    VideoListModel model(videos);
    videos.SetObserver(&model);
    // Checks rowCount against every signal the model sends.
    const QAbstractItemModelTester tester(&model,
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Puts a bar after each cell, so a row without an output file ends in two bars and an empty
    // cell cannot be overlooked.
    const auto rows = [&] {
        std::vector<std::string> shown;
        for (int row = 0; row < model.rowCount(); ++row) {
            std::string line;
            for (int column = 0; column < model.columnCount(); ++column) {
                line += model.index(row, column).data().toString().toStdString() + "|";
            }
            shown.push_back(line);
        }
        return shown;
    };
    std::vector<int> selections;
    QObject::connect(&model, &VideoListModel::engineSelectionChanged,
                     [&](int index) { selections.push_back(index); });

    videos.Append("/v/a.avi", "1 Bytes");
    videos.Append("/v/b.avi", "2 Bytes");
    videos.Append("/v/c.avi", "3 Bytes");
    EXPECT_EQ(rows(), std::vector<std::string>(
                          {"/v/a.avi|1 Bytes||", "/v/b.avi|2 Bytes||", "/v/c.avi|3 Bytes||"}));
    videos.SetOutputFile(2, "/o/c.wmv");
    EXPECT_EQ(rows().back(), "/v/c.avi|3 Bytes|/o/c.wmv|");
    videos.Select(2);
    // Removes the row above one that already has an output file. The file must move up with its
    // own row and not stay behind at the old index.
    videos.Remove(1);
    EXPECT_EQ(rows(),
              std::vector<std::string>({"/v/a.avi|1 Bytes||", "/v/c.avi|3 Bytes|/o/c.wmv|"}));
    videos.ClearOutputFiles();
    EXPECT_EQ(rows().back(), "/v/c.avi|3 Bytes||");
    videos.Clear();
    EXPECT_TRUE(rows().empty());
    // The list is already empty, so there are no rows to remove; the Append after it shows that
    // model and list still agree.
    videos.Clear();
    videos.Append("/v/d.avi", "4 Bytes");
    EXPECT_EQ(rows(), std::vector<std::string>({"/v/d.avi|4 Bytes||"}));
    // Every selection the list reports reaches the window; the last one is "none".
    ASSERT_FALSE(selections.empty());
    // The first report comes from Select(2), so the three Appends before it reported no selection
    // of their own.
    EXPECT_EQ(selections.front(), 2);
    EXPECT_EQ(selections.back(), -1);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

// ---- Runs ------------------------------------------------------------------------

// A program folder whose "ffmpeg" is the fake encoder; each "video" is the
// fake encoder's script.
class FormRunTest : public FormTest {
protected:
    // Does not call FormTest's SetUp but makes a window of its own, one whose program folder holds
    // an encoder.
    void SetUp() override {
        const std::string bin = dir.MakeDir("bin");
        out = dir.MakeDir("out");
        // A link named ffmpeg, so that the engine finds the fake under the name it looks for.
        // FakeEncoderChildren later recognises the process by the file behind the link.
        fs::create_symlink(FakeEncoderPath(), bin + "/ffmpeg");
        form =
            std::make_unique<TestForm>(nullptr, Q(bin + "/quillon"), Q(dir.File("no-such-folder")));
        // Answers the question for the output folder that each run begins with.
        form->folderToChoose = out;
        form->show();
        // Keeps each value the bar goes through, since a value in the middle of a run may come and
        // go between two checks.
        QObject::connect(Find<QProgressBar>("ProgressBar"), &QProgressBar::valueChanged,
                         [this](int value) { progress.push_back(value); });
    }

    // Convert being enabled again is the sign that the run is over; false means that 20 seconds
    // went by. Before a run has started this returns true at once, which is why most tests first
    // check that Convert is disabled.
    bool WaitForRunEnd() {
        return QTest::qWaitFor([this] { return form->ConvertEnabled(); }, 20000);
    }

    // What the user can and cannot reach, in one picture: true = enabled.
    std::vector<std::pair<std::string, bool>> Reachable() const {
        std::vector<std::pair<std::string, bool>> state;
        for (const char* name :
             {"ListView", "AddToolButton", "DeleteToolButton", "ConvertToolButton",
              "AVItoWMVRadioButton", "WMVtoAVIRadioButton"}) {
            // isEnabled also takes the parents into account, so a control locked through its panel
            // counts as locked.
            state.emplace_back(name, form->Find<QWidget>(name)->isEnabled());
        }
        for (const char* name :
             {"AddFile1", "RemoveFile1", "RemoveAllFiles1", "ConvertAVItoWMV1", "ConvertWMVtoAVI1",
              "NoChangeMenuItem", "RatioMenuItem1", "RatioMenuItem2", "RatioMenuItem3", "Exit1",
              "QuillonHomePage1", "About1"}) {
            state.emplace_back(name, form->Find<QAction>(name)->isEnabled());
        }
        return state;
    }

    // The whole vectors are compared, so the names must stand in the same order as in Reachable. A
    // run locks the list, what changes it, the direction and Convert; the aspect ratio, Exit and
    // the Help items stay enabled.
    static std::vector<std::pair<std::string, bool>> Expected(bool running) {
        const bool idle = !running;
        return {{"ListView", idle},
                {"AddToolButton", idle},
                {"DeleteToolButton", idle},
                {"ConvertToolButton", idle},
                {"AVItoWMVRadioButton", idle},
                {"WMVtoAVIRadioButton", idle},
                {"AddFile1", idle},
                {"RemoveFile1", idle},
                {"RemoveAllFiles1", idle},
                {"ConvertAVItoWMV1", idle},
                {"ConvertWMVtoAVI1", idle},
                {"NoChangeMenuItem", true},
                {"RatioMenuItem1", true},
                {"RatioMenuItem2", true},
                {"RatioMenuItem3", true},
                {"Exit1", true},
                {"QuillonHomePage1", true},
                {"About1", true}};
    }

    std::string out;
    std::vector<int> progress;
};

TEST_F(FormRunTest, ControlsAreLockedDuringARunAndFreedAfterIt) {
    // Within the script \\r and \\n are written out for the fake encoder to turn into line ends,
    // while the plain \n ends a script line. The clip is said to last 2 seconds and the progress
    // line is at 1 second, which makes 50 percent. The pauses leave time for the checks below
    // while the run is going.
    const std::string video =
        dir.Write("clip.avi",
                  "print Duration: 00:00:02.00, start: 0.000000\\r\\n\n"
                  "sleep 300\n"
                  "print frame=   25 time=00:00:01.00 bitrate= 800.0kbits/s\\r\n"
                  "sleep 300\n"
                  "output 100\n"
                  "exit 0\n");
    AddThroughDialog(video);
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);

    ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";
    // The form notes the dialog's title and its starting folder with a bar between them; the start
    // is the folder of the added video.
    EXPECT_EQ(form->folderRequests,
              std::vector<std::string>({"Please select a output folder|" + dir.Path()}));
    EXPECT_EQ(Reachable(), Expected(true));
    EXPECT_TRUE(Find<QProgressBar>("ProgressBar")->isVisible());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), "\"clip.avi\" converting");
    EXPECT_TRUE(form->TimerEnabled());

    // No way of closing gets through, and the list cannot change under the run.
    EXPECT_FALSE(form->close());
    // Exit stays enabled during a run; it is the window that refuses to close.
    Action("Exit1")->trigger();
    EXPECT_TRUE(form->isVisible());
    // Both of these are disabled now, and trigger() on a disabled action does nothing. The count
    // and the direction below show that neither got through.
    Action("RemoveAllFiles1")->trigger();
    Action("ConvertWMVtoAVI1")->trigger();
    EXPECT_EQ(form->Engine().Videos().Count(), 1);
    EXPECT_EQ(form->Direction(), ConvertDirection::AviToWmv);
    // The Help menu stays usable.
    Action("About1")->trigger();
    // One message, the About text: the two refused attempts to close brought up no box.
    EXPECT_EQ(form->messages.size(), 1u);

    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Reachable(), Expected(false));
    EXPECT_FALSE(Find<QProgressBar>("ProgressBar")->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Find<QLabel>("StatusPanel1")->text().isEmpty());
    EXPECT_FALSE(form->TimerEnabled());
    EXPECT_EQ(form->Engine().OutputItemIndex(), -1);
    EXPECT_EQ(Cell(0, 2), out + "/clip.wmv");
    EXPECT_TRUE(fs::is_regular_file(out + "/clip.wmv"));
    // The last message and not the sole one, as the About text was recorded before it.
    EXPECT_EQ(form->messages.back(), kSuccess);
    // The encoder's "time=" report moved the bar half way before the job's end filled it.
    EXPECT_NE(std::find(progress.begin(), progress.end(), 50), progress.end());
    EXPECT_EQ(form->ProgressPosition(), 0);

    EXPECT_TRUE(form->close());
}

TEST_F(FormRunTest, EveryRowOfARunGetsItsOutput) {
    const char* script = "sleep 100\noutput 10\nexit 0\n";
    for (const char* name : {"one.avi", "two.avi", "three.avi"}) {
        AddThroughDialog(dir.Write(name, script));
    }
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(WaitForRunEnd());
    const char* outputs[] = {"one.wmv", "two.wmv", "three.wmv"};
    for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(row, 2), out + "/" + outputs[row]);
    // The run reports once, at its end, and not once for each of its three rows.
    EXPECT_EQ(form->messages, std::vector<std::string>({kSuccess}));
}

// The way the user closes the window.
enum class CloseWay { CloseCall, ExitCommand, AltF4Key };

struct CloseCase {
    const char* name;
    CloseWay way;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs one test for three ways of closing, which must be refused and accepted alike.
class FormCloseTest : public FormRunTest, public ::testing::WithParamInterface<CloseCase> {
protected:
    void Close() {
        switch (GetParam().way) {
            case CloseWay::CloseCall:
                form->close();
                break;
            case CloseWay::ExitCommand:
                Action("Exit1")->trigger();
                break;
            case CloseWay::AltF4Key:
                // The key itself, through the window's shortcuts.
                QTest::keyClick(form.get(), Qt::Key_F4, Qt::AltModifier);
                break;
        }
    }
};

TEST_P(FormCloseTest, RefusedDuringARunAndAcceptedAfterIt) {
    // A key press reaches the window's shortcuts only while the window is active, which the
    // AltF4Key case needs.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    AddThroughDialog(dir.Write("clip.avi", "sleep 300\noutput 100\nexit 0\n"));
    EXPECT_TRUE(form->FormCloseQuery());
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";

    // Asked directly as well as through Close(), so a failure tells whether the answer is wrong or
    // the way of closing does not ask.
    EXPECT_FALSE(form->FormCloseQuery());
    Close();
    EXPECT_TRUE(form->isVisible());

    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_TRUE(form->FormCloseQuery());
    // Just the message of the finished run: refusing to close added none.
    EXPECT_EQ(form->messages, std::vector<std::string>({kSuccess}));
    Close();
    EXPECT_FALSE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ways, FormCloseTest,
                         ::testing::Values(CloseCase{"CloseCall", CloseWay::CloseCall},
                                           CloseCase{"ExitCommand", CloseWay::ExitCommand},
                                           CloseCase{"AltF4Key", CloseWay::AltF4Key}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FormRunTest, RunFinishesWhileTheAboutBoxIsOpen) {
    form->realMessageBoxes = true;
    AddThroughDialog(dir.Write("clip.avi",
                               "print Duration: 00:00:02.00, start: 0.000000\\r\\n\n"
                               "sleep 200\n"
                               "print frame=   25 time=00:00:01.00 bitrate= 800.0kbits/s\\r\n"
                               "sleep 200\n"
                               "output 100\n"
                               "exit 0\n"));
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";

    // The About box stays open until the run has ended (or a deadline has
    // passed); the run's own box comes up over it and is closed at once.
    const QString about = Q(TQuillonForm::AboutText()).replace("\r\n", "\n");
    // Sets a limit on how long the About box is kept open, so that a run that does not end makes
    // the test fail and not hang.
    QElapsedTimer open;
    open.start();
    std::vector<QString> closed;
    const ModalHandler handler([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            ADD_FAILURE() << "not a message box";
            return;
        }
        // Returning without closing leaves the box up, and the handler is asked again at the next
        // tick. Once the run's own box is on top, its text differs from about, so it is closed
        // straight away.
        if (box->text() == about && !form->ConvertEnabled() && open.elapsed() < 20000) return;
        closed.push_back(box->text());
        box->button(QMessageBox::Ok)->click();
    });
    // Does not return until the About box is closed. The whole rest of the run takes place in that
    // box's event loop.
    Action("About1")->trigger();

    // Order of closing: the run's box first, then the About box below it. The messages recorded in
    // the next check are the other way round, since the About box was opened first.
    EXPECT_EQ(closed, std::vector<QString>({Q(kSuccess), about}));
    EXPECT_EQ(form->messages, std::vector<std::string>({TQuillonForm::AboutText(), kSuccess}));
    EXPECT_TRUE(form->ConvertEnabled());
    EXPECT_EQ(Reachable(), Expected(false));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Cell(0, 2), out + "/clip.wmv");
    EXPECT_TRUE(fs::is_regular_file(out + "/clip.wmv"));
    EXPECT_NE(std::find(progress.begin(), progress.end(), 50), progress.end());
}

// The running fake encoders that are children of this test program.
std::vector<pid_t> FakeEncoderChildren() {
    std::vector<pid_t> found;
    // Processes may end while /proc is being read, so the lookups of links report through this and
    // do not throw.
    std::error_code error;
    const fs::path encoder = fs::canonical(FakeEncoderPath(), error);
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // In /proc the folders of processes are those whose names consist of digits alone.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // The process may have ended since its folder was listed.
        if (!std::getline(stat, line)) continue;
        // "PID (NAME) STATE PPID ...": the name may hold anything, even ")".
        const std::size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos) continue;
        // From "1234 (ffmpeg) S 1200 ..." this leaves " S 1200 ...", so state becomes S and parent
        // 1200.
        std::istringstream rest(line.substr(nameEnd + 1));
        char state = 0;
        long parent = 0;
        rest >> state >> parent;
        if (parent != ::getpid()) continue;
        // The exe link leads to the real file, not to the link named ffmpeg, hence the canonical
        // path on the other side. A process that has ended but was not yet reaped has no exe to
        // read and is passed over.
        if (fs::read_symlink(entry.path() / "exe", error) != encoder) continue;
        found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return found;
}

TEST_F(FormRunTest, DestroyingTheWindowMidRunEndsTheEncoderAndCleansUp) {
    // The script writes its output and then does not end by itself, so the window is certain to be
    // destroyed in the middle of a run.
    AddThroughDialog(dir.Write("clip.avi", "output 100\nhang\n"));
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_FALSE(form->ConvertEnabled()) << "the run did not start";
    const std::string output = out + "/clip.wmv";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            std::error_code error;
            // For a missing file file_size returns its largest value, which is not 100, so the
            // wait goes on until the output has been written in full.
            return fs::file_size(output, error) == 100;
        },
        20000));
    // Taken while the window still exists: afterwards the number is needed to ask the system about
    // that one process.
    const std::vector<pid_t> encoders = FakeEncoderChildren();
    ASSERT_EQ(encoders.size(), 1u);
    // The override cursor belongs to the application, not to the window, so it would stay after
    // the window if nothing took it back.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);

    form.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Ended and reaped: no such process any more, not even a zombie.
    errno = 0;
    // Signal 0 sends nothing and just checks whether the process exists. A zombie still counts as
    // existing, so ESRCH proves that it was reaped too, which the search through /proc alone could
    // not.
    EXPECT_EQ(::kill(encoders[0], 0), -1);
    EXPECT_EQ(errno, ESRCH);
    EXPECT_TRUE(FakeEncoderChildren().empty());
    // Half a video must not pass for a converted one.
    EXPECT_FALSE(fs::exists(output));
    // Nothing the window left queued runs after it.
    QTest::qWait(150);
}

TEST(FormWithFFmpeg, ConvertsAGeneratedClip) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty()) << "Debian's ffmpeg is needed for this test";
    const TempDir dir;
    const std::string out = dir.MakeDir("out");
    // The space in the name checks that the path reaches the encoder as one argument.
    const std::string clip = dir.File("test clip.avi");
    QProcess make;
    // Makes one second of a test picture, 160 by 120 at 25 frames a second, with a 440 Hz tone, so
    // the clip has both video and sound to convert.
    make.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-f",
                        "lavfi", "-i", "sine=frequency=440", "-t", "1", "-y", Q(clip)});
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    // No encoder next to the program: the one on the search path is used.
    TestForm form(nullptr, Q(dir.File("quillon")), QFileInfo(ffmpeg).absolutePath());
    form.folderToChoose = out;
    form.show();
    form.fileToChoose = Q(clip);
    form.Find<QToolButton>("AddToolButton")->click();
    form.Find<QToolButton>("ConvertToolButton")->click();
    ASSERT_FALSE(form.ConvertEnabled()) << "the run did not start";
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.ConvertEnabled(); }, 60000));

    // The output keeps the clip's name and takes the new extension, in the folder chosen above.
    const std::string output = out + "/test clip.wmv";
    ASSERT_TRUE(fs::is_regular_file(output));
    EXPECT_GT(fs::file_size(output), 0u);
    const QAbstractItemModel* rows = form.Find<QTableView>("ListView")->model();
    EXPECT_EQ(rows->index(0, 2).data().toString().toStdString(), output);
    EXPECT_EQ(form.messages, std::vector<std::string>({kSuccess}));
}

}  // namespace
}  // namespace quillon::test

// The platform has to be settled before QApplication is made, because its constructor reads the
// variable. A value that is already set is kept; offscreen is put in when there is none. The
// application in turn must exist before a test makes its first widget.
int main(int argc, char* argv[]) {
    // Always headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
