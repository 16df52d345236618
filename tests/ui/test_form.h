#pragma once

// The real main window with its dialogs replaced by answers set in advance,
// and what the program asked of them recorded. Everything else (widgets,
// handlers, engine, timer, encoder processes) is the real thing.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "quillon_form.h"

namespace quillon::test {

class TestForm : public TQuillonForm {
public:
    using TQuillonForm::TQuillonForm;

    struct FileRequest {
        QStringList filters;
        QString defaultSuffix;
        int filterIndex = 0;
        QString startFolder;
    };

    // Open-file dialog: the files the user picks, in order (filesToChoose,
    // or the single fileToChoose when that list is empty; neither: cancel),
    // and the filter the user leaves selected (-1: the one shown); or the
    // real dialog.
    bool realFileDialog = false;
    QStringList filesToChoose;
    QString fileToChoose;
    int filterToChoose = -1;
    std::vector<FileRequest> fileRequests;

    // Folder chooser: the folder the user picks (nullopt: cancel), unless the
    // real dialog is wanted.
    std::optional<std::string> folderToChoose;
    bool realFolderDialog = false;
    std::vector<std::string> folderRequests;  // "title|start folder"

    // Message boxes: recorded (the text, and the detail under it, empty
    // when none); shown for real only when asked.
    bool realMessageBoxes = false;
    std::vector<std::string> messages;
    std::vector<QString> messageDetails;

    // Yes/No questions: recorded, and answered with answerYes, or by the
    // real box when realQuestions.
    bool answerYes = false;
    bool realQuestions = false;
    QStringList questions;

    // The chooser of Add Folder, Add Folder with Subfolders and Watch a
    // Folder: the folder the user picks (empty: cancel), and the folder each
    // request started at.
    QString videoFolderToChoose;
    QStringList videoFolderRequests;
    QStringList videoFolderTitles;  // the chooser's title each time (Add Folder, Watch a Folder)

    // What was handed to the desktop to open; with realOpening, the real
    // opener runs too.
    std::vector<QUrl> openedUrls;
    std::vector<QUrl> openedFolders;
    std::vector<QUrl> openedFiles;
    bool realOpening = false;

    // What was told to assistive technology: each panel's accessible name
    // at the time (as a screen reader reads it), and the real event sent.
    QStringList toldNames;

    void TellScreenReader(QWidget* panel) override {
        const QAccessibleInterface* read = QAccessible::queryAccessibleInterface(panel);
        toldNames.append(read ? read->text(QAccessible::Name) : QString());
        TQuillonForm::TellScreenReader(panel);
    }

    // Called as each box opens, while it is open.
    std::function<void()> onBox;

    void ShowBox(const std::string& text, const QString& detail) override {
        messages.push_back(text);
        if (onBox) onBox();
        messageDetails.push_back(detail);
        if (realMessageBoxes) TQuillonForm::ShowBox(text, detail);
    }

    bool AskYesNo(const QString& question) override {
        questions.append(question);
        if (realQuestions) return TQuillonForm::AskYesNo(question);
        return answerYes;
    }

    bool SelectFolder(const std::string& title, std::string& folder) override {
        folderRequests.push_back(title + "|" + folder);
        if (realFolderDialog) return TQuillonForm::SelectFolder(title, folder);
        if (!folderToChoose) return false;
        folder = *folderToChoose;
        return true;
    }

    template <typename T>
    T* Find(const char* name) const {
        return findChild<T*>(QString::fromUtf8(name));
    }

protected:
    QStringList ChooseVideoFiles(const QStringList& filters, const QString& defaultSuffix,
                                 int& filterIndex, const QString& startFolder) override {
        fileRequests.push_back({filters, defaultSuffix, filterIndex, startFolder});
        if (realFileDialog)
            return TQuillonForm::ChooseVideoFiles(filters, defaultSuffix, filterIndex, startFolder);
        const QStringList chosen = !filesToChoose.isEmpty() ? filesToChoose
                                   : fileToChoose.isEmpty() ? QStringList()
                                                            : QStringList{fileToChoose};
        if (chosen.isEmpty()) return {};
        if (filterToChoose >= 0) filterIndex = filterToChoose;
        return chosen;
    }

    QString ChooseVideoFolder(const QString& start, const QString& title) override {
        videoFolderRequests.append(start);
        videoFolderTitles.append(title);
        return videoFolderToChoose;
    }

    void OpenHomePage(const QUrl& url) override {
        openedUrls.push_back(url);
        if (realOpening) TQuillonForm::OpenHomePage(url);
    }
    void OpenFolder(const QUrl& url) override {
        openedFolders.push_back(url);
        if (realOpening) TQuillonForm::OpenFolder(url);
    }
    void OpenFile(const QUrl& url) override {
        openedFiles.push_back(url);
        if (realOpening) TQuillonForm::OpenFile(url);
    }
};

}  // namespace quillon::test
