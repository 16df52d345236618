// Every text the window shows goes through Qt's translator, so that adding a
// translation needs no change to the code: under a translator that marks
// whatever it is asked for, no unmarked text is left to see.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <memory>
#include <string>

#include "temp_dir.h"
#include "test_form.h"

namespace quillon::test {
namespace {

// Answers every request with the source text in brackets.
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* sourceText, const char*, int) const override {
        return QStringLiteral("[") + QString::fromUtf8(sourceText) + QStringLiteral("]");
    }
};

bool Marked(const QString& text) {
    return text.startsWith(QLatin1Char('[')) && text.contains(QLatin1Char(']'));
}

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        QCoreApplication::installTranslator(&translator);
        form = std::make_unique<TestForm>(nullptr, QString::fromStdString(dir.File("quillon")),
                                          QString::fromStdString(dir.File("no-such-folder")));
        form->show();
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::removeTranslator(&translator);
    }

    MarkingTranslator translator;
    TempDir dir;
    std::unique_ptr<TestForm> form;
};

TEST_F(TranslationTest, EveryShownTextAsksTheTranslator) {
    for (const QAction* action : form->findChildren<QAction*>()) {
        if (action->isSeparator() || action->text().isEmpty()) continue;
        EXPECT_TRUE(Marked(action->text())) << action->text().toStdString();
    }
    for (const QMenu* menu : form->findChildren<QMenu*>()) {
        // The menu bar's own overflow menu has no title.
        if (menu->title().isEmpty()) continue;
        EXPECT_TRUE(Marked(menu->title())) << menu->title().toStdString();
    }
    for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty()) continue;
        EXPECT_TRUE(Marked(button->text())) << button->text().toStdString();
    }
    const QAbstractItemModel* rows = form->Find<QTableView>("ListView")->model();
    for (int column = 0; column < rows->columnCount(); ++column) {
        const QString header = rows->headerData(column, Qt::Horizontal).toString();
        EXPECT_TRUE(Marked(header)) << header.toStdString();
    }
    EXPECT_EQ(form->Find<QAction>("QuillonHomePage1")->text(),
              "[&HomePage - ]www.quillon.example.com");

    // The open dialog's filters.
    QTest::mouseClick(form->Find<QToolButton>("AddToolButton"), Qt::LeftButton);
    ASSERT_EQ(form->fileRequests.size(), 1u);
    for (const QString& filter : form->fileRequests.front().filters) {
        EXPECT_TRUE(Marked(filter)) << filter.toStdString();
    }

    // About: every line but the names.
    EXPECT_EQ(TQuillonForm::AboutText(EncoderFound{}),
              std::string("Quillon ") + ProductVersion() +
                  "\r\n\r\n[Homepage: ]www.quillon.example.com\r\n\r\n[FFmpeg: not found]\r\n"
                  "[Version: not known]\r\n[Homepage: ]https://ffmpeg.org");
    EXPECT_EQ(TQuillonForm::AboutText(EncoderFound{"/usr/bin/ffmpeg", "5.1"}),
              std::string("Quillon ") + ProductVersion() +
                  "\r\n\r\n[Homepage: ]www.quillon.example.com\r\n\r\nFFmpeg: /usr/bin/ffmpeg\r\n"
                  "[Version: ]5.1\r\n[Homepage: ]https://ffmpeg.org");
}

TEST_F(TranslationTest, TheEnginesFixedMessagesAreShownTranslated) {
    form->fileToChoose = QString::fromStdString(dir.Write("a.avi", "x"));
    QTest::mouseClick(form->Find<QToolButton>("AddToolButton"), Qt::LeftButton);
    form->Engine().Select(-1);
    form->realMessageBoxes = true;
    QString shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    closer.start(10);
    form->Find<QAction>("RemoveFile1")->trigger();
    // The core answers with a kind; the window says it in its own words.
    EXPECT_EQ(form->messages, std::vector<std::string>({"[Please select one video.]"}));
    EXPECT_EQ(shown, "[Please select one video.]");
}

}  // namespace
}  // namespace quillon::test
