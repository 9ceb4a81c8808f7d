#pragma once
// The rule-based test run: a base's CLIPS text is written to a file and run by orvx-engine,
// the process that hosts the inference library; the fired rules, the facts left and how the
// run ended come back from it (TRuleRunner).
#include "model/Object.h"
#include "reasoning/RunLimits.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TRuleRunner;

// How a run ended. Anything but Finished is told to the user.
enum class TRunEnd {
    NotRun,      // not started yet
    Finished,    // the agenda was empty (or the program halted itself)
    FiringLimit, // stopped after the limit of firings; the results so far are kept
    TimeLimit,   // stopped at the processor or clock time limit
    MemoryLimit, // the engine ran out of its memory
    StackLimit,  // the program recursed deeper than the engine's stack
    Crashed,     // the engine ended without saying why
    Cancelled,   // the user stopped it
    NotStarted,  // there was no engine to run it (Failure says why)
};

class TRRPRule : public TObject {
public:
    QString Name;
    QStringList Body;
    QStringList Description;
};

class TRRPFact : public TObject {
public:
    QString Name;
    QStringList Body;
};

// The base prepared for and kept after a run (a task's K2).
class TRRPKnowledgeBase : public TObject {
public:
    TList<TRRPRule> Rules;
    TList<TRRPFact> Facts;
    QStringList FiredRules;   // in firing order, repeats kept
    QString DFileName;        // trace file of the last run
    QStringList FinalFacts;   // facts left at the end of the last run, "(...)" each

    TRunEnd End = TRunEnd::NotRun;
    TRunLimits Limits;        // what the run was bound by
    QStringList Failures;     // the program that failed to load ("Error loading: ..."), or why there was no run

    // The rule name of one firing line of the engine ("FIRE   12 name: f-1,f-2"): the text
    // after the firing number up to ": ", percent-decoded; empty for any other line.
    static QString GetFiredRuleName(const QString& line);
    // The same for the line as the engine's bytes (UTF-8), as GetFiredRuleName(fromUtf8(line))
    // gives it, made without the round through UTF-16 where the name is plain ASCII.
    static QString FiredRuleNameOf(QByteArrayView line);
    // The name's bytes where the line is in the engine's layout and the name plain ASCII
    // (printable, no '%'): then the name is exactly these bytes; nothing otherwise.
    static std::optional<QByteArrayView> PlainFiredRuleName(QByteArrayView line);
    int LoadRules(const QStringList& RFileNames);
    // The same for one program text, as LoadRules reads it from a file.
    int LoadRulesFromText(const QString& text);
};

class TREvent : public TObject {
public:
    QString Name;
};

class TRMState : public TObject {
public:
    TList<TREvent> REvents;
    QStringList InitialConditions;
};

class TRRPManager : public TObject {
public:
    std::shared_ptr<TRRPKnowledgeBase> KB;
    QString CaseId;
    int StateID = 0;
    std::unique_ptr<TList<TRMState>> States;

    void Init();

    // The limits every run is bound by.
    static TRunLimits Limits;

    // The run sequence for a base whose CLIPS text is `programText`: written to
    // `workDir`/rrp.tmp, its rules read back (LoadRules) into a fresh KB, and the engine
    // started on it by runner, the trace going to `workDir`/rrp_oudata. KB fills as the run
    // goes on; runner tells when it is over. false (KB->End and Failures say why) when the
    // file could not be written; runner reports that end too.
    bool Start(const QString& programText, const QString& workDir, TRuleRunner& runner);
    // Start in two steps, the first of which may run on a worker thread (it touches nothing
    // shared): the program written to `workDir`/rrp.tmp and a fresh KB with its rules read
    // back (End NotStarted, with the failure, when it could not be written); then the KB
    // made the manager's and the engine started on it.
    static std::shared_ptr<TRRPKnowledgeBase> Prepare(const QString& programText, const QString& workDir);
    bool Launch(std::shared_ptr<TRRPKnowledgeBase> kb, const QString& workDir, TRuleRunner& runner);
    // The same, waited for: the number of firings when the engine saw the run to its end (a
    // limit may have stopped it); -1 when the run did not start, crashed or was cut off
    // (KB->End says which).
    int Run(const QString& programText, const QString& workDir);

    // The current run manager of the program; each run replaces it.
    static std::shared_ptr<TRRPManager>& Current();
};
