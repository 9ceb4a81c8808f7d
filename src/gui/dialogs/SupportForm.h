#pragma once
// The support request dialog: a type (a wish or an error description) and a message, sent
// in the background while the dialog waits with an hourglass; the outcome is told in a
// message box. The worker gets its inputs when it starts, touches no control, and hands
// its result over through one atomic state that a 100 ms timer reads.
#include <QDialog>
#include <QString>
#include <atomic>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QThread;
class QTimer;

class TSupportForm : public QDialog {
    Q_OBJECT
public:
    // server: the tessel_server_url setting; the request goes to its support address.
    explicit TSupportForm(const QString& server, QWidget* parent = nullptr);
    ~TSupportForm() override;

    QComboBox* TypeBox() const { return type_; }
    QPlainTextEdit* Memo() const { return memo_; }
    QPushButton* SendButton() const { return send_; }
    QTimer* PollTimer() const { return timer_; }

    // 0 while the request runs, 1 after success, -1 after failure.
    int State() const { return state_.load(std::memory_order_acquire); }
    // The ticket number the server gave (after success).
    QString Ticket() const { return ticket_; }
    // True once a request was started.
    bool Sent() const { return sent_; }

    // The send button: checks, asks, and starts the worker.
    void Send();
    // One tick of the poll timer.
    void Tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memoChanged();

    QString server_;
    QComboBox* type_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* timer_ = nullptr;
    QThread* worker_ = nullptr;
    std::atomic<int> state_{0};
    QString ticket_;       // written by the worker before the state
    QString workerTicket_; // the worker's own copy
    bool sent_ = false;
    bool waiting_ = false;
};
