#pragma once

// What the window tests share: the real main window with its dialogs
// answered in advance (test_form.h), found by the names of its pieces and
// driven like a user would.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake_encoder.h"
#include "temp_dir.h"
#include "test_form.h"

namespace quillon::test {

inline const std::string kSuccess = "Success conversion, output videos save in output folder.";

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Runs act on each modal dialog that comes up (inside its own event loop);
// act must close it.
class ModalHandler {
public:
    explicit ModalHandler(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            ++handled_;
            act_(modal);
        });
        timer_.start(10);
    }
    int Handled() const { return handled_; }

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    int handled_ = 0;
};

// The main window as it starts: a program folder without an encoder, and
// nowhere else to look for one.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TestForm>(nullptr, Q(dir.File("quillon")),
                                          Q(dir.File("no-such-folder")));
        form->show();
    }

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
        form->fileToChoose = Q(path);
        QTest::mouseClick(Find<QToolButton>("AddToolButton"), Qt::LeftButton);
        form->fileToChoose.clear();
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const VideoRow& row : form->Engine().Videos().Rows()) captions.push_back(row.source);
        return captions;
    }
    std::string Cell(int row, int column) const {
        return List()->model()->index(row, column).data().toString().toStdString();
    }
    int ViewSelectedRow() const {
        const QModelIndexList rows = List()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    TempDir dir;
    std::unique_ptr<TestForm> form;
};

// The access keys ("&Video") used twice within one menu or the menu bar,
// as "Options: W twice"; Alt and the letter then reach only the first.
inline std::vector<std::string> AccessKeysUsedTwice(const QWidget* menuOrBar) {
    std::vector<std::string> clashes;
    std::map<QChar, int> seen;
    for (QAction* action : menuOrBar->actions()) {
        if (action->isSeparator()) continue;
        const QString text = action->text();
        const qsizetype amp = text.indexOf(QLatin1Char('&'));
        if (amp >= 0 && amp + 1 < text.size() && ++seen[text.at(amp + 1).toLower()] == 2) {
            clashes.push_back(menuOrBar->objectName().toStdString() + ": " +
                              QString(text.at(amp + 1)).toStdString() + " twice");
        }
        if (const QMenu* sub = action->menu()) {
            for (std::string& clash : AccessKeysUsedTwice(sub)) clashes.push_back(clash);
        }
    }
    return clashes;
}

// The main window with the fake encoder next to the program, so that a run
// can start, and an output folder that the folder chooser answers with; each
// "video" is the fake encoder's script.
class FormWithEncoderTest : public FormTest {
protected:
    void SetUp() override {
        const std::string bin = dir.MakeDir("bin");
        out = dir.MakeDir("out");
        std::filesystem::create_symlink(FakeEncoderPath(), bin + "/ffmpeg");
        form =
            std::make_unique<TestForm>(nullptr, Q(bin + "/quillon"), Q(dir.File("no-such-folder")));
        form->folderToChoose = out;
        form->show();
    }

    std::string out;
};

}  // namespace quillon::test
