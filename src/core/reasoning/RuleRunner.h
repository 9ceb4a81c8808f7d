#pragma once
// One test run in orvx-engine, the process beside the program that hosts the inference
// library: the engine is started on a program file, its records are read as they come
// (EngineProtocol.h), and the run's results land in a TRRPKnowledgeBase. The windows drive
// it through the event loop and never wait; orvx-cli waits for it.
#include "reasoning/RunLimits.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QObject>
#include <QProcess>
#include <QTimer>
#include <memory>
#include <string>

class TRRPKnowledgeBase;

class TRuleRunner : public QObject {
    Q_OBJECT
public:
    explicit TRuleRunner(QObject* parent = nullptr);
    // A run still going is killed.
    ~TRuleRunner() override;

    // Starts the program folder's orvx-engine on programFile under limits. kb gets the fired
    // rules, the final facts and the end as they come; the trace goes to traceFile
    // (kb->DFileName) and the facts to traceFile + "f". Finished follows in every case, also
    // when the engine cannot be started (then from the event loop, or from WaitForFinished).
    void Start(const QString& programFile, const QString& traceFile, std::shared_ptr<TRRPKnowledgeBase> kb,
               const TRunLimits& limits);
    // The run is being prepared elsewhere (its program text made on a worker thread) into kb:
    // until Start or EndUnstarted it counts as running; Cancel ends it at once, and whoever
    // prepares it then starts nothing (IsPreparing is false).
    void Prepare(std::shared_ptr<TRRPKnowledgeBase> kb);
    bool IsPreparing() const { return preparing_; }
    // For a run that could not be started (kb->End and Failures say why): Finished follows
    // from the event loop (or WaitForFinished) as for any other run.
    void EndUnstarted(std::shared_ptr<TRRPKnowledgeBase> kb);
    // Stops the run; it ends as Cancelled.
    void Cancel();
    bool IsRunning() const { return running_; }
    // Waits without an event loop until the run is over; false when msecs passed first.
    bool WaitForFinished(int msecs = -1);
    // Firings reported so far.
    qint64 Fired() const { return fired_; }
    std::shared_ptr<TRRPKnowledgeBase> Result() const { return kb_; }

Q_SIGNALS:
    void Progress(qint64 fired);
    void Finished();

private:
    // Reads and applies what the engine wrote, a slice per turn of the event loop (a large
    // run ends with 100,000 facts at once), and concludes once the engine has ended and
    // everything is read.
    void pump();
    // Applies one record; true when it goes to the trace file as it is.
    bool record(QByteArrayView line);
    void conclude();
    void finish();

    QProcess process_;
    QTimer backstop_; // the engine keeps time itself; this is for an engine that does not
    QDeadlineTimer backstopAt_;
    QString programFile_;
    QFile trace_;
    QFile facts_;
    std::shared_ptr<TRRPKnowledgeBase> kb_;
    QByteArray pending_; // an unfinished last line
    QByteArray factsOut_; // what the records of one slice add to the facts file
    std::string factText_; // the fact being read, decoded
    QString lastRule_;    // the name of the last firing, shared by the next ones of its rule
    QByteArray lastRuleBytes_;
    qint64 fired_ = 0;
    bool running_ = false;
    bool preparing_ = false;
    bool waiting_ = false;       // in WaitForFinished: no event loop to come back from
    bool pumpQueued_ = false;
    bool ended_ = false;         // the process has ended; what it wrote may still be unread
    int exitCode_ = 0;
    QProcess::ExitStatus exitStatus_ = QProcess::NormalExit;
    bool cancelled_ = false;
    bool timedOut_ = false;
    bool sawHello_ = false;
    bool sawEnd_ = false;
    QByteArray stop_; // the word of a STOP record
};
