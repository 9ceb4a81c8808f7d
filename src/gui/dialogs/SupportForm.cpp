#include "gui/dialogs/SupportForm.h"

#include "gui/shell/MessageBox.h"
#include "network/NetLibrary.h"
#include "network/SupportRequest.h"
#include "util/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

// Builds the support request dialog: a type box, a message memo drawn red when empty and green
// otherwise, and send and cancel buttons. Send checks the message and asks for confirmation. It
// then runs SupportRequest::Send on a worker thread while a 100 ms timer polls a shared atomic
// state: 0 while running, 1 on success, -1 on failure. The worker writes the ticket before it
// publishes that state with release order. Tick reads the ticket only after an acquire load sees a
// non-zero state and the thread has been waited for.
TSupportForm::TSupportForm(const QString& server, QWidget* parent)
    : QDialog(parent)
    , server_(server)
{
    setObjectName(QStringLiteral("SupportForm"));
    setWindowTitle(Translation::Get(9, QStringLiteral("Caption")));
    setFixedSize(341, 208);

    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("TypeBox"));
    type_->setEditable(true);
    type_->addItem(Translation::Get(9, QStringLiteral("Пожелание")));
    type_->addItem(Translation::Get(9, QStringLiteral("Описание ошибки")));
    type_->setCurrentIndex(0);
    // A typed type that is not one of the items selects the first.
    connect(type_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Typed text that matches no item resets the selection to the first item. The edit text is
        // then set to the selected item's text, so only item texts can remain.
        if (type_->findText(type_->currentText(), Qt::MatchExactly) < 0)
            type_->setCurrentIndex(0);
        type_->setEditText(type_->itemText(type_->currentIndex() < 0 ? 0 : type_->currentIndex()));
    });

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->installEventFilter(this);
    connect(memo_, &QPlainTextEdit::textChanged, this, &TSupportForm::memoChanged);

    send_ = new QPushButton(Translation::Get(9, QStringLiteral("Отправить запрос")), this);
    send_->setObjectName(QStringLiteral("SendButton"));
    cancel_ = new QPushButton(Translation::Get(9, QStringLiteral("Отмена")), this);
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    send_->installEventFilter(this);
    cancel_->installEventFilter(this);
    // Auto-default is off on both buttons so that Enter does not press either of them; the memo's
    // filter handles Enter instead.
    send_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(send_, &QPushButton::clicked, this, &TSupportForm::Send);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(send_);
    buttons->addWidget(cancel_);
    auto* all = new QVBoxLayout(this);
    all->addWidget(type_);
    all->addWidget(memo_, 1);
    all->addLayout(buttons);

    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &TSupportForm::Tick);
    // Called once by hand so the empty memo starts out red.
    memoChanged();
    // Centres the dialog on the parent's top-level window.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

TSupportForm::~TSupportForm()
{
    // Restores the wait cursor if the form is destroyed during a send, because each cursor
    // override set by Tick must be restored once.
    if (waiting_)
        QApplication::restoreOverrideCursor();
    if (worker_ && worker_->isRunning()) {
        // Cancels pending network requests so the worker's Send returns, then waits, so the thread
        // does not keep writing into this form's members after the form is gone.
        NetLibrary::CancelRequests();
        worker_->wait();
    }
}

void TSupportForm::memoChanged()
{
    const bool empty = memo_->toPlainText().trimmed().isEmpty();
    memo_->setStyleSheet(empty ? QStringLiteral("QPlainTextEdit { border: 1px solid red; color: red; }")
                               : QStringLiteral("QPlainTextEdit { border: 1px solid #008000; color: #008000; }"));
}

bool TSupportForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == memo_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter in the memo sends the message instead of starting a new line, so a typed message
        // cannot contain line breaks.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Send();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Escape reaches reject here because the filter sees the key before the memo does.
            reject();
            return true;
        }
    }
    // Hovering colours send green and cancel red, and leaving clears the colour. These events
    // still pass on to the base filter.
    if (watched == send_ || watched == cancel_) {
        auto* button = static_cast<QPushButton*>(watched);
        if (event->type() == QEvent::Enter)
            button->setStyleSheet(watched == send_ ? QStringLiteral("color: green;") : QStringLiteral("color: red;"));
        else if (event->type() == QEvent::Leave)
            button->setStyleSheet(QString());
    }
    return QDialog::eventFilter(watched, event);
}

void TSupportForm::Send()
{
    // Once a send has started, a further Send, for instance Enter pressed while the worker runs,
    // does nothing.
    if (sent_)
        return;
    const QString text = memo_->toPlainText().trimmed();
    if (text.isEmpty()) {
        MMessageBox(1, 0, QStringLiteral("0=") + LS(QStringLiteral("Please, enter the message")), this);
        memo_->setFocus();
        return;
    }
    // The send goes ahead only when the confirmation box returns 0.
    if (MMessageBox(1, 1, QStringLiteral("0=") + LS(QStringLiteral("Send the message")) + QStringLiteral(": ") + text +
                              QLatin1Char('?'),
                    this) != 0)
        return;
    sent_ = true;
    // The state is reset to running before the timer starts, so the first Tick cannot see a result
    // left from before.
    state_.store(0, std::memory_order_release);
    timer_->start();
    // The values are copied on the GUI thread, and the worker uses only these copies, never the
    // widgets.
    const QString server = server_;
    const QString type = type_->currentText();
    const QString message = memo_->toPlainText();
    worker_ = QThread::create([this, server, type, message] {
        QString ticket, failure;
        const int rc = SupportRequest::Send(server, type, message, ticket, failure);
        // The ticket is stored before the release store of the state, so a Tick that sees 1 or -1
        // also sees the ticket.
        workerTicket_ = ticket;
        // Only a return of 1 from Send counts as success; every other return code counts as
        // failure.
        state_.store(rc == 1 ? 1 : -1, std::memory_order_release);
    });
    // The thread object is parented to the form, so Qt deletes it along with the form.
    worker_->setParent(this);
    worker_->start();
}

void TSupportForm::Tick()
{
    // The first tick turns on the wait cursor and disables the whole form, so the waiting look
    // appears only after 100 ms.
    if (!waiting_) {
        waiting_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        setEnabled(false);
    }
    const int state = state_.load(std::memory_order_acquire);
    if (state == 0)
        return;
    timer_->stop();
    // The worker has published its state but may still be finishing, so it is waited for before
    // its ticket is copied.
    worker_->wait();
    ticket_ = workerTicket_;
    QApplication::restoreOverrideCursor();
    waiting_ = false;
    setEnabled(true);
    if (state == 1)
        MMessageBox(0, 0,
                    QStringLiteral("0=") + LS(QStringLiteral("Message sent")) + QStringLiteral("\r\n0=") +
                        LS(QStringLiteral("Ticket number")) + QStringLiteral(": ") + ticket_,
                    this);
    else
        MMessageBox(2, 0, QStringLiteral("255=") + LS(QStringLiteral("Error when sending message")), this);
    // The form closes after either message, so a failed send cannot be retried in the same form.
    accept();
}
