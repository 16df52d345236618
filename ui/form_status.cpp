// What the window shows of a run: the status bar as the window model has
// it, the bar's progress and busy look, the cursor, the taskbar's progress
// and what a screen reader is told.

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QTableView>

#include "accessibility.h"
#include "form_internal.h"
#include "quillon_form.h"
#include "run_end_notice.h"
#include "run_notice.h"
#include "sleep_inhibitor.h"
#include "ui_quillon_form.h"
#include "video_list_model.h"

namespace quillon {

void TQuillonForm::RunActiveChanged(bool active) {
    if (active) statusBar_.RunStarted();
    SetControlsEnabled(!active);
}

void TQuillonForm::SetControlsEnabled(bool value) {
    // The list stays enabled during a run, so that it scrolls and follows
    // the run; the commands that would change it follow the core's table.
    UpdateRowCommands();
    if (!value) {
        batchAnnouncer_->RunStarted();
        // A batch left alone must not stop because the machine went to sleep.
        inhibitor_->Acquire();
    } else {
        inhibitor_->Release();
    }
    SetBusy(false);
    if (value && overrideCursorSet_) {
        QApplication::restoreOverrideCursor();
        overrideCursorSet_ = false;
    } else if (!value && !overrideCursorSet_) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        overrideCursorSet_ = true;
    }
    ShowStatus();
}

void TQuillonForm::JobStarted(int row, const Message&) {
    // The list follows the run: the job started last is in sight.
    ui_->ListView->scrollTo(model_->index(row, 0), QAbstractItemView::EnsureVisible);
    UpdateBatchView();
}

void TQuillonForm::RowEnded(int) {
    // A video that ended is named no more.
    ShowStatus();
}

void TQuillonForm::ProgressChanged(int percent) {
    SetProgressPosition(percent);
}

void TQuillonForm::RunHeld(const Message& failure) {
    // The box opens once the core's tick has returned; closing it lets the
    // run go on. The row's reason goes under the fixed words.
    ShowStatus();
    if (quitting_) {
        QMetaObject::invokeMethod(
            this, [this] { engine_.Acknowledge(); }, Qt::QueuedConnection);
        return;
    }
    Post(BoxKind::Notice, failure, ReasonText(failure.reason),
         [this](bool) { engine_.Acknowledge(); });
}

void TQuillonForm::RunEnding(const RunSummary& summary) {
    // Before any end box: a user who is away hears of the end now, in the
    // words of the same summary as the end box and the status bar.
    endNotice_->HideProgress();
    const RunNotice notice = NoticeOf(summary);
    endNotice_->RunEnded(MessageText(notice.title), MessageText(notice.body));
}

void TQuillonForm::RunEnded(const RunSummary&, const Message* endMessage) {
    ShowStatus();
    // The run's last words are told at once, however soon after the last.
    if (ui_->BatchPanel->isVisibleTo(this)) batchAnnouncer_->Changed(true);
    UpdateRowCommands();
    // A question about the run has no reason left: it closes, and the end
    // box opens alone.
    if (boxes_.RunEnded() && runQuestion_) runQuestion_->done(QMessageBox::No);
    if (!endMessage || quitting_) return;
    const BoxKind kind = EndBoxKind(*endMessage);
    Post(kind, *endMessage,
         endMessage->reason.Empty() || kind == BoxKind::Countdown ? QString()
                                                                  : ReasonText(endMessage->reason));
}

void TQuillonForm::UpdateSummaryPanel() {
    if (!engine_.RunActive()) ShowStatus();
}

void TQuillonForm::ShowStatus() {
    const StatusBarView view = statusBar_.View();
    const QString batch = view.batch ? MessageText(*view.batch) : QString();
    if (ui_->BatchPanel->text() != batch) {
        ui_->BatchPanel->setText(batch);
        if (engine_.RunActive()) batchAnnouncer_->Changed();
    }
    ui_->BatchPanel->setVisible(!batch.isEmpty());
    ui_->ProgressBar->setVisible(view.progressShown);
    // The status panel: the whole text when it fits beside the batch's
    // words and a bar, else the short form (the count alone), shortened in
    // the middle when even that does not.
    QString status = view.status ? MessageText(*view.status) : QString();
    if (view.statusShort) {
        const QFontMetrics metrics = ui_->StatusPanel1->fontMetrics();
        const QString shorter = MessageText(*view.statusShort);
        const int widths[] = {metrics.horizontalAdvance(status),
                              metrics.horizontalAdvance(shorter)};
        const int beside = (batch.isEmpty() ? 0 : ui_->BatchPanel->sizeHint().width()) +
                           (view.progressShown ? ui_->ProgressBar->minimumWidth() : 0);
        const int frames =
            2 * (ui_->StatusPanel1->frameWidth() + ui_->StatusPanel2->frameWidth()) + 8;
        const int room = ui_->StatusPanel->width() - beside - frames;
        if (FirstThatFits(widths, 2, room) == 1) status = shorter;
    }
    if (ui_->StatusPanel1->text() != status) ui_->StatusPanel1->setText(status);
    // Tab stops at the panel only when it has something to read out.
    ui_->StatusPanel1->setFocusPolicy(status.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    SetBusy(view.busy);
}

int TQuillonForm::ProgressPosition() const {
    return progressValue_;
}

void TQuillonForm::SetProgressPosition(int position) {
    progressValue_ = position;
    if (busyShown_ || ui_->ProgressBar->value() == position) return;
    // The bar would repaint itself at once for each step it shows; held, it
    // is painted with the rest of the window, once for all that changed.
    ui_->ProgressBar->setUpdatesEnabled(false);
    ui_->ProgressBar->setValue(position);
    ui_->ProgressBar->setUpdatesEnabled(true);
}

void TQuillonForm::SetBusy(bool busy) {
    if (busy == busyShown_) return;
    busyShown_ = busy;
    // A bar with an empty range shows the platform's busy animation.
    ui_->ProgressBar->setRange(0, busy ? 0 : 100);
    if (!busy) ui_->ProgressBar->setValue(progressValue_);
}

void TQuillonForm::UpdateBatchView() {
    if (!engine_.RunActive()) return;
    ShowStatus();
    endNotice_->ShowProgress(engine_.View().fraction);
    // A change held back is told once its time has come.
    batchAnnouncer_->Tick();
}

void TQuillonForm::SetAnnounceInterval(std::chrono::milliseconds interval) {
    batchAnnouncer_->SetInterval(interval);
}

void TQuillonForm::TellScreenReader(QWidget* panel) {
    TellNameChanged(panel);
}

void TQuillonForm::RestoreList() {
    const ConversionEngine::Restored restored = engine_.Restore();
    statusBar_.Restored(restored.status ? restored.rows : 0);
    ShowStatus();
    if (restored.problem) {
        qCWarning(lcRun).noquote() << QString::fromStdString(EnglishText(*restored.problem));
        // Once the window is up, over it.
        Post(BoxKind::Notice, *restored.problem);
    }
}

}  // namespace quillon
