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

#include "run/batch_progress.h"
#include "run/run_outcome.h"
#include "temp_dir.h"
#include "test_form.h"
#include "words/message.h"

namespace quillon::test {
namespace {

// Answers every request with the source text in brackets.
class MarkingTranslator : public QTranslator {
public:
    // A translator with no file loaded counts as empty by default, and Qt announces no language
    // change for an empty one; this one has answers without a file.
    bool isEmpty() const override { return false; }
    // Context, disambiguation and count are ignored: "Open" gives "[Open]", and a %n stays inside
    // the brackets for Qt to fill in afterwards.
    QString translate(const char*, const char* sourceText, const char*, int) const override {
        return QStringLiteral("[") + QString::fromUtf8(sourceText) + QStringLiteral("]");
    }
};

// The closing bracket may stand anywhere, since some texts carry an untranslated tail, such as a
// path after the label. An empty text is not marked, so callers skip empty ones first.
bool Marked(const QString& text) {
    return text.startsWith(QLatin1Char('[')) && text.contains(QLatin1Char(']'));
}

class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the window is built, so that texts set during construction are marked
        // too. Qt asks the latest translator first, which puts this one ahead of whatever main
        // installed.
        QCoreApplication::installTranslator(&translator);
        form = std::make_unique<TestForm>(nullptr, QString::fromStdString(dir.File("quillon")),
                                          QString::fromStdString(dir.File("no-such-folder")));
        form->show();
    }
    void TearDown() override {
        // The window goes while the translator is still in place; otherwise removing the
        // translator would send a living window a language change.
        form.reset();
        QCoreApplication::removeTranslator(&translator);
    }

    MarkingTranslator translator;
    TempDir dir;
    std::unique_ptr<TestForm> form;
};

TEST_F(TranslationTest, EveryShownTextAsksTheTranslator) {
    // The search is recursive, so actions nested in submenus or child widgets are found as well.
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
    // Header texts belong to the model and not to a child widget, so they are read from there.
    const QAbstractItemModel* rows = form->Find<QTableView>("ListView")->model();
    for (int column = 0; column < rows->columnCount(); ++column) {
        const QString header = rows->headerData(column, Qt::Horizontal).toString();
        EXPECT_TRUE(Marked(header)) << header.toStdString();
    }
    // Only the label is translated; the guide's location is appended as it is.
    EXPECT_EQ(form->Find<QAction>("QuillonHomePage1")->text().toStdString(),
              "[&HomePage - ]" + form->Engine().UserGuide());

    // The open dialog's filters.
    QTest::mouseClick(form->Find<QToolButton>("AddToolButton"), Qt::LeftButton);
    // With no file set, the chooser answers as if cancelled, but its filters are recorded before
    // that. The assertion also guards front() below against an empty list.
    ASSERT_EQ(form->fileRequests.size(), 1u);
    for (const QString& filter : form->fileRequests.front().filters) {
        EXPECT_TRUE(Marked(filter)) << filter.toStdString();
    }

    // About: every line but the names.
    const std::string guide = "/usr/share/quillon/quillon-guide.html";
    // With no encoder, "FFmpeg: not found" is one translatable text, value included.
    EXPECT_EQ(TQuillonForm::AboutText(EncoderFound{}, guide),
              std::string("Quillon ") + ProductVersion() + "\r\n\r\n[Homepage: ]" + guide +
                  "\r\n\r\n[FFmpeg: not found]\r\n"
                  "[Version: not known]\r\n[Homepage: ]https://ffmpeg.org");
    // With an encoder found, the path line has nothing to translate, and the version's label is
    // marked apart from its value.
    EXPECT_EQ(TQuillonForm::AboutText(EncoderFound{"/usr/bin/ffmpeg", "5.1"}, guide),
              std::string("Quillon ") + ProductVersion() + "\r\n\r\n[Homepage: ]" + guide +
                  "\r\n\r\nFFmpeg: /usr/bin/ffmpeg\r\n"
                  "[Version: ]5.1\r\n[Homepage: ]https://ffmpeg.org");
}

TEST_F(TranslationTest, TheEnginesFixedMessagesAreShownTranslated) {
    form->fileToChoose = QString::fromStdString(dir.Write("a.avi", "x"));
    QTest::mouseClick(form->Find<QToolButton>("AddToolButton"), Qt::LeftButton);
    // The list now has a row but no selection, which is what makes the removal below answer with a
    // message.
    form->Engine().Select(-1);
    form->realMessageBoxes = true;
    QString shown;
    // The box holds up trigger() until it is closed, so a repeating timer has to read and accept
    // it from inside that call. Ticks before the box opens find no modal widget and do nothing.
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

// The window builds its counted texts with %n and the time parts itself;
// in English they must read exactly as the core's own English rendering,
// whose words the description fixes.
TEST(EnglishWordsTest, CountedTextsAndTimesReadAsTheCoresEnglish) {
    // One takes the singular and the others the plural, while 1234 would expose digits grouped on
    // one side only. This test has no marking translator, so the forms come from the translations
    // main installs.
    for (const int converted : {0, 1, 2, 1234}) {
        Message failures(MessageKind::RunFailures);
        failures.summary.converted = converted;
        failures.summary.failed = 1;
        // The core ends lines with \r\n and the window with \n, so the core's text is converted
        // before comparing.
        EXPECT_EQ(TQuillonForm::MessageText(failures).toStdString(),
                  QString::fromStdString(EnglishText(failures))
                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                      .toStdString());
    }
    // For 11 the refused paths run from /v/0 to /v/10, all with the same reason, so the count is
    // what varies.
    for (const std::size_t skipped : {std::size_t{1}, std::size_t{2}, std::size_t{11}}) {
        Message refused(MessageKind::PathsNotAdded);
        for (std::size_t i = 0; i < skipped; ++i) {
            refused.skipped.push_back(
                {"/v/" + std::to_string(i), Reason{ReasonKind::NotRegularFile}});
        }
        EXPECT_EQ(TQuillonForm::MessageText(refused).toStdString(),
                  QString::fromStdString(EnglishText(refused))
                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                      .toStdString());
    }

    struct Summary {
        int converted, warned, failed, stopped, skipped;
        double seconds;
    };
    // The durations sit around the changes of unit: 59.9 and 60 at the minute, 123 as 2 minutes 3
    // seconds, 3600 as a full hour, and 3725 as 1 hour 2 minutes 5 seconds.
    for (const Summary& c : {Summary{0, 0, 0, 0, 0, 0.4}, Summary{1, 1, 1, 1, 1, 59.9},
                             Summary{5, 0, 2, 0, 0, 60}, Summary{3, 0, 0, 1, 0, 123},
                             Summary{2, 0, 0, 0, 4, 3600}, Summary{9, 0, 0, 0, 0, 3725}}) {
        RunSummary summary;
        summary.converted = c.converted;
        summary.warned = c.warned;
        summary.failed = c.failed;
        summary.stopped = c.stopped;
        summary.skipped = c.skipped;
        summary.seconds = c.seconds;
        EXPECT_EQ(TQuillonForm::SummaryLabel(summary).toStdString(), SummaryText(summary));
    }

    // Elapsed seconds against bytes done give every rounding of the time left.
    for (const double elapsed :
         {0.0, 1.0, 4.0, 29.5, 57.0, 61.0, 600.0, 3570.0, 3600.0, 3900.0, 20000.0}) {
        ConversionRun::BatchStatus status;
        status.converting = {2, 3};
        status.count = 12;
        status.reached = 4;
        // Half the bytes are done, so at a steady pace the time left equals the time elapsed: 57
        // and 61 fall on either side of a minute, 3570 and 3900 on either side of an hour.
        status.totalBytes = 2000;
        status.bytesDone = 1000;
        status.elapsedSeconds = elapsed;
        // The expected text repeats the reached, count and byte figures set above, so they have to
        // change together.
        EXPECT_EQ(TQuillonForm::BatchLabel(status).toStdString(),
                  BatchLabelText(4, 12, SecondsLeft(2000, 1000, elapsed)))
            << elapsed;
    }
}

}  // namespace
}  // namespace quillon::test
