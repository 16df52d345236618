// The window for a German user: its menus, buttons, boxes and status line in
// German, the counted texts in German forms, and Qt's own dialog words with
// them. The English words of each are what a missing or unloaded
// translation would show.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <string>

#include "catalogue_words.h"
#include "form_fixture.h"
#include "message_samples.h"
#include "state_home.h"
#include "video_list_model.h"

namespace quillon::test {
namespace {

using GermanWindowTest = FormWithEncoderTest;

// German is written once: what this window's translator says of every
// message, reason and state is what the Win32 window reads from its
// catalogue, made of the same translations.
TEST(GermanCatalogueTest, BothWindowsSayTheSameOfEveryKind) {
    // Numbers in German digits, as on a German desktop (the regional format
    // decides them, not the language of the words).
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const CatalogueWords catalogue("de");
    for (const Message& message : MessageSamples()) {
        EXPECT_EQ(TQuillonForm::MessageText(message).toStdString(),
                  MessageWords(message, catalogue))
            << "kind " << static_cast<int>(message.kind);
    }
    for (const Reason& reason : ReasonSamples()) {
        EXPECT_EQ(TQuillonForm::ReasonText(reason).toStdString(), ReasonWords(reason, catalogue))
            << "reason " << static_cast<int>(reason.kind);
    }
    for (int state = 0; state <= static_cast<int>(RowState::Skipped); ++state) {
        EXPECT_EQ(VideoListModel::StateText(static_cast<RowState>(state)).toStdString(),
                  StateWords(static_cast<RowState>(state), catalogue));
    }
    EXPECT_EQ(catalogue.Misses(), 0);
    QLocale::setDefault(before);
}

TEST_F(GermanWindowTest, MenusButtonsAndColumnsAreGerman) {
    struct Shown {
        const char* name;
        QString text;
    };
    for (const Shown& menu :
         {Shown{"Convert1", "&Konvertieren"}, Shown{"OptionsMenuItem", "&Optionen"},
          Shown{"AspectRatioMenuItem", "&Seitenverhältnis"}}) {
        EXPECT_EQ(Find<QMenu>(menu.name)->title(), menu.text)
            << menu.name << ": " << Find<QMenu>(menu.name)->title().toStdString();
    }
    for (const Shown& button :
         {Shown{"ConvertToolButton", "Konvertieren"}, Shown{"AddToolButton", "Hinzufügen"},
          Shown{"WMVtoAVIRadioButton", "WMV nach AVI"}}) {
        EXPECT_EQ(Find<QAbstractButton>(button.name)->text(), button.text) << button.name;
    }
    const std::string homePage = "&Startseite - " + form->Engine().UserGuide();
    for (const Shown& action :
         {Shown{"AddFile1", "Video &hinzufügen …"},
          Shown{"StopConversion1", "Konvertierung &stoppen"}, Shown{"Exit1", "&Beenden"},
          Shown{"QuillonHomePage1", homePage.c_str()},
          Shown{"AddFolderTree1", "Ordner &mit Unterordnern hinzufügen …"},
          Shown{"WatchFolder1", "&Ordner überwachen …"},
          Shown{"StopWatching1", "Überwachung &beenden"}}) {
        EXPECT_EQ(Action(action.name)->text(), action.text) << action.name;
    }
    EXPECT_EQ(List()->model()->headerData(0, Qt::Horizontal).toString(), "Dateiname");
}

// Watch a Folder's chooser and the status line while watching, in German.
TEST_F(GermanWindowTest, TheWatchIsSaidInGerman) {
    const StateHome home(dir.MakeDir("state"));
    const std::string watched = dir.MakeDir("eingang");
    form->videoFolderToChoose = Q(watched);
    Action("WatchFolder1")->trigger();
    EXPECT_EQ(form->videoFolderTitles, QStringList({"Ordner überwachen"}));
    ASSERT_TRUE(form->Engine().Watching());
    EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), Q("Überwache " + watched));
    Action("StopWatching1")->trigger();
    EXPECT_EQ(Find<QLabel>("StatusPanel1")->text(), "");
    form.reset();  // its last writes go to this test's state folder
}

// Keys in the desktop's own words, in the menus and the buttons' tips.
TEST_F(GermanWindowTest, ShortcutsAreNamedAsTheDesktopNamesThem) {
    EXPECT_EQ(Action("StartConversion1")->shortcut().toString(QKeySequence::NativeText),
              "Strg+Eingabe");
    EXPECT_EQ(Action("AddFile1")->shortcut().toString(QKeySequence::NativeText), "Strg+O");
    EXPECT_TRUE(Find<QToolButton>("ConvertToolButton")->toolTip().contains("Strg+Eingabe"))
        << Find<QToolButton>("ConvertToolButton")->toolTip().toStdString();
}

TEST_F(GermanWindowTest, EachMenuUsesEachAccessKeyOnce) {
    EXPECT_EQ(AccessKeysUsedTwice(Find<QMenuBar>("MainMenu")), std::vector<std::string>{});
    EXPECT_EQ(Find<QMenu>("WhenDoneMenuItem")->title(), "Wenn &fertig");
}

TEST_F(GermanWindowTest, ARunEndsWithAGermanBoxAndSummary) {
    // Keep going past the failure, so that the run ends with the one box
    // that counts what it did.
    Action("KeepGoing1")->trigger();
    AddThroughDialog(dir.Write("gut.avi",
                               "print Duration: 00:00:02.00, start: 0\\n\nsleep 300\n"
                               "print frame= 1 time=00:00:01.00 bitrate= 1\\r\nsleep 300\n"
                               "output 100\n"));
    AddThroughDialog(dir.Write("kaputt.avi", "print Invalid data\\n\nexit 1\n"));
    const QLabel* batch = Find<QLabel>("BatchPanel");
    QTest::mouseClick(Find<QToolButton>("ConvertToolButton"), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return batch->isVisible() && !batch->text().isEmpty(); }, 20000));
    EXPECT_TRUE(batch->text().startsWith(QStringLiteral("1 von 2"))) << batch->text().toStdString();
    EXPECT_EQ(Find<QLabel>("StatusPanel1")->text().toStdString(), "„gut.avi“ wird konvertiert");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ConvertEnabled(); }, 20000));
    QCoreApplication::processEvents();

    ASSERT_EQ(form->messages.size(), 1u);
    EXPECT_EQ(form->messages[0],
              "1 Video konvertiert, 1 fehlgeschlagen.\n"
              "Warum, steht in der Encoder-Ausgabe der fehlgeschlagenen Zeile.");
    EXPECT_TRUE(
        batch->text().startsWith(QStringLiteral("1 konvertiert \u00b7 1 fehlgeschlagen \u00b7 ")))
        << batch->text().toStdString();
    // The row's state in German; why, in the encoder's own words.
    EXPECT_EQ(List()
                  ->model()
                  ->index(1, 0)
                  .data(Qt::ToolTipRole)
                  .toString()
                  .section('\n', 1)
                  .toStdString(),
              "Fehlgeschlagen: Invalid data");

    // Qt's own words come in German with the window's: the Encoder Output
    // dialog's standard button.
    form->Engine().Select(1);
    Action("EncoderOutput1")->trigger();
    auto* dialog = form->findChild<QDialog*>(QStringLiteral("EncoderOutputDialog"));
    ASSERT_NE(dialog, nullptr);
    const QPushButton* close =
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text().toStdString(), "Schließen");
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Encoder-Ausgabe - kaputt.avi");
}

TEST(GermanWordsTest, CountedTextsTakeTheirGermanForms) {
    struct Case {
        int converted;
        std::size_t refused;
        const char* failures;
        const char* notAdded;
    };
    for (const Case& c :
         {Case{1, 1, "1 Video konvertiert", "Dieser Pfad wurde nicht hinzugefügt:"},
          Case{0, 2, "0 Videos konvertiert", "2 Pfade wurden nicht hinzugefügt:"},
          Case{2, 12, "2 Videos konvertiert", "12 Pfade wurden nicht hinzugefügt:"}}) {
        Message failures(MessageKind::RunFailures);
        failures.summary.converted = c.converted;
        EXPECT_TRUE(TQuillonForm::MessageText(failures).startsWith(QString::fromUtf8(c.failures)))
            << TQuillonForm::MessageText(failures).toStdString();
        Message refused(MessageKind::PathsNotAdded);
        refused.skipped.assign(c.refused, SkippedPath{"x", Reason(ReasonKind::NotRegularFile)});
        EXPECT_EQ(TQuillonForm::MessageText(refused).section('\n', 0, 0),
                  QString::fromUtf8(c.notAdded));
    }
    Message many(MessageKind::PathsNotAdded);
    many.skipped.assign(kSkippedPathsNamed + 1,
                        SkippedPath{"x", Reason(ReasonKind::NotRegularFile)});
    EXPECT_TRUE(TQuillonForm::MessageText(many).endsWith("\nund 1 weiterer"));
}

}  // namespace
}  // namespace quillon::test
