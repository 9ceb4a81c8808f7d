#pragma once
// The rule-based test run: a base's CLIPS text is handed to the inference library, which
// runs it and writes a trace; the fired rules are read back from the trace.
#include "model/Object.h"

#include <QString>
#include <QStringList>
#include <memory>

class TKnowledgeBase;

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

    int LoadKnowledgeBaseViaDll(const QStringList& Bases, int m);
    int RunCLIPSViaDll(const QString& s);
    static QString GetFiredRuleName(const QString& line);
    int LoadRules(const QStringList& RFileNames);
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

    // Limits every run is bound by (firings and wall-clock seconds).
    static long long FiringLimit;
    static int SecondsLimit;

    // The run sequence for a base whose CLIPS text is `programText`: written to
    // `workDir`/rrp.tmp, loaded, run with the trace in `workDir`/rrp_oudata.
    // Returns the RunCLIPS result, -1 when the run could not be made.
    int Run(const QString& programText, const QString& workDir);

    // The current run manager of the program; each run replaces it.
    static std::shared_ptr<TRRPManager>& Current();
};
