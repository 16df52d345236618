// The window's boxes and questions: the window model's queue decides which
// opens and when (one at a time, none before the window is shown, a
// question about the run closed by the run's end); here they are drawn:
// message boxes centred on the screen and captioned "Quillon", the When
// Done countdown, the About box once the encoder has said its version.

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "countdown.h"
#include "form_internal.h"
#include "power_action.h"
#include "quillon_form.h"

namespace quillon {

namespace {

// A message box centred on the screen rather than on its parent. Its final
// size is only known once it is about to show, so it is placed then.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        const QScreen* target = screen();
        if (!target) return;
        QRect frame = frameGeometry();
        frame.moveCenter(target->availableGeometry().center());
        move(frame.topLeft());
    }
};

// The About box's pieces, which the window translates in its own context.
[[maybe_unused]] constexpr const char* kAboutTexts[] = {
    QT_TRANSLATE_NOOP("quillon::TQuillonForm", "Homepage: "),
    QT_TRANSLATE_NOOP("quillon::TQuillonForm", "FFmpeg: not found"),
    QT_TRANSLATE_NOOP("quillon::TQuillonForm", "Version: "),
    QT_TRANSLATE_NOOP("quillon::TQuillonForm", "Version: not known"),
};

}  // namespace

void TQuillonForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (boxes_.Shown()) return;
    boxes_.WindowShown();
    // What waited for the window opens over it, once it is drawn.
    QMetaObject::invokeMethod(this, &TQuillonForm::OpenBoxes, Qt::QueuedConnection);
}

void TQuillonForm::Post(BoxKind kind, const Message& message, const QString& detail,
                        std::function<void(bool)> answered) {
    const int id = boxes_.Post(kind, message);
    boxReplies_[id] = BoxReply{detail, std::move(answered), QString()};
    // Never inside a call of the core's: the box opens once it has returned.
    QMetaObject::invokeMethod(this, &TQuillonForm::OpenBoxes, Qt::QueuedConnection);
}

void TQuillonForm::OpenBoxes() {
    // One at a time: while a box is open the queue hands out nothing, and
    // its close comes back here for the next.
    while (const std::optional<Box> box = boxes_.Next()) {
        BoxReply reply = std::move(boxReplies_[box->id]);
        boxReplies_.erase(box->id);
        bool yes = false;
        if (!quitting_) {
            switch (box->kind) {
                case BoxKind::Notice:
                    ShowBox((reply.text.isEmpty() ? MessageText(box->message) : reply.text)
                                .toStdString(),
                            reply.detail);
                    break;
                case BoxKind::Question:
                    yes = AskYesNo(MessageText(box->message));
                    break;
                case BoxKind::Countdown:
                    CountDown(box->message);
                    break;
            }
        }
        boxes_.Closed(box->id);
        if (reply.answered) reply.answered(yes);
    }
}

void TQuillonForm::ShowMessage(const Message& message) {
    ShowText(MessageText(message));
}

void TQuillonForm::ShowText(const QString& text) {
    // The answer to a command: at once when nothing else is open, else in
    // its turn.
    if (const std::optional<Box> box = boxes_.Ask(BoxKind::Notice, Message{})) {
        ShowBox(text.toStdString(), QString());
        boxes_.Closed(box->id);
        OpenBoxes();
        return;
    }
    const int id = boxes_.Post(BoxKind::Notice, Message{});
    boxReplies_[id] = BoxReply{QString(), {}, text};
    QMetaObject::invokeMethod(this, &TQuillonForm::OpenBoxes, Qt::QueuedConnection);
}

void TQuillonForm::ShowBox(const std::string& text, const QString& detail) {
    CentredMessageBox box(this);
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(QString::fromUtf8(kTitle));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (!detail.isEmpty()) box.setInformativeText(detail);
    box.setStandardButtons(QMessageBox::Ok);
    // A user at work in another program is not pulled away from it: the box
    // waits behind, and the taskbar and the notification say it is there.
    // Not activating on show is not enough: window managers (openbox) give a
    // new dialog the focus all the same. So the box takes no focus until the
    // user comes back to Quillon; then it takes the keys as any box does.
    // Within Quillon (another of its windows active) the box opens as usual.
    bool heldBack = false;
    if (!isActiveWindow() && QGuiApplication::applicationState() != Qt::ApplicationActive) {
        heldBack = true;
        box.setAttribute(Qt::WA_ShowWithoutActivating);
        box.setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
        connect(qApp, &QGuiApplication::focusWindowChanged, &box,
                [&box, &heldBack](QWindow* focus) {
                    // The user came back to one of Quillon's windows.
                    if (!heldBack || !focus || focus == box.windowHandle()) return;
                    heldBack = false;
                    // On the platform window: changing the dialog's own
                    // flags would hide it, which ends its exec().
                    if (QWindow* window = box.windowHandle()) {
                        window->setFlags(window->flags() & ~Qt::WindowDoesNotAcceptFocus);
                    }
                    box.activateWindow();
                });
    }
    box.exec();
}

bool TQuillonForm::AskYesNo(const QString& question) {
    CentredMessageBox box(this);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QString::fromUtf8(kTitle));
    box.setTextFormat(Qt::PlainText);
    box.setText(question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (askingAboutRun_) runQuestion_ = &box;
    return box.exec() == QMessageBox::Yes;
}

bool TQuillonForm::Ask(const Message& question, bool aboutRun) {
    // The user asked for it just now: it opens at once, or not at all while
    // another box waits for an answer.
    const std::optional<Box> box = boxes_.Ask(BoxKind::Question, question, aboutRun);
    if (!box) return false;
    const QScopedValueRollback<bool> asking(askingAboutRun_, aboutRun);
    const bool yes = AskYesNo(MessageText(question));
    const bool stillAsked = boxes_.IsOpen(box->id) || !aboutRun;
    boxes_.Closed(box->id);
    OpenBoxes();
    // A run that ended while the question was open took its reason with it.
    return yes && stillAsked && (!aboutRun || engine_.RunActive());
}

void TQuillonForm::OpenFailed(const QUrl& url, const QString& reason) {
    const QString what =
        url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    qCWarning(lcRun).noquote() << QStringLiteral("cannot open %1: %2").arg(what, reason);
    ShowText(tr("Can't open \"%1\": %2.").arg(what, reason));
}

void TQuillonForm::CountDown(const Message& countdown) {
    CentredMessageBox box(this);
    box.setObjectName(QStringLiteral("WhenDoneBox"));
    box.setIcon(QMessageBox::NoIcon);
    box.setWindowTitle(QString::fromUtf8(kTitle));
    box.setTextFormat(Qt::PlainText);
    box.setStandardButtons(QMessageBox::Cancel);
    Countdown count;
    count.Start(countdown, countdownSeconds_);
    box.setText(MessageText(count.Shown()));
    QTimer tick;
    tick.setInterval(1000);
    bool ended = false;
    connect(&tick, &QTimer::timeout, &box, [&] {
        if (count.Tick()) {
            ended = true;
            box.done(QMessageBox::Ok);
            return;
        }
        box.setText(MessageText(count.Shown()));
    });
    tick.start();
    box.exec();
    if (ended) RunWhenDone(count.Action());
}

void TQuillonForm::RunWhenDone(WhenDone action) {
    if (action == WhenDone::Quit) {
        close();
        return;
    }
    power_->Run(action);
}

void TQuillonForm::About1Click() {
    if (aboutProbe_.Asking()) return;  // already asking: the box is on its way
    // The encoder says its version itself; the window answers meanwhile.
    if (!aboutProbe_.Start(engine_.FindEncoder())) {
        if (!aboutProbe_.LaunchError().empty()) {
            qCWarning(lcRun).noquote()
                << QStringLiteral("cannot ask %1 its version: %2")
                       .arg(QString::fromStdString(aboutProbe_.Result().path),
                            QString::fromStdString(aboutProbe_.LaunchError()));
        }
        ShowAbout();
        return;
    }
    aboutPoll_.start(static_cast<int>(VersionProbe::kPollInterval.count()));
}

void TQuillonForm::PollAbout() {
    if (!aboutProbe_.Poll()) return;
    aboutPoll_.stop();
    ShowAbout();
}

void TQuillonForm::ShowAbout() {
    EncoderFound found = aboutProbe_.Result();
    found.path = QDir::toNativeSeparators(QString::fromStdString(found.path)).toStdString();
    ShowText(QString::fromStdString(AboutText(found, engine_.UserGuide())));
}

}  // namespace quillon
