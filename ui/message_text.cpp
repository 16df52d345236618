// The core's messages and reasons in the window's words: the window model
// puts them together (message_words.h), in the words of the translator
// installed in the application.

#include <QString>

#include "message_words.h"
#include "qt_words.h"
#include "quillon_form.h"

namespace quillon {

QString TQuillonForm::ReasonText(const Reason& reason) {
    return QString::fromStdString(ReasonWords(reason, QtWords()));
}

QString TQuillonForm::MessageText(const Message& message) {
    return QString::fromStdString(MessageWords(message, QtWords()));
}

QString TQuillonForm::BatchLabel(const ConversionRun::BatchStatus& status) {
    if (status.converting.empty()) return {};
    Message batch{MessageKind::BatchProgress};
    batch.done = static_cast<std::size_t>(status.reached);
    batch.total = static_cast<std::size_t>(status.count);
    batch.seconds = SecondsLeft(status.totalBytes, status.bytesDone, status.elapsedSeconds);
    return MessageText(batch);
}

QString TQuillonForm::SummaryLabel(const RunSummary& summary) {
    return QString::fromStdString(SummaryWords(summary, QtWords()));
}

}  // namespace quillon
