#pragma once
#include "model/ElementKind.h"
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <memory>

// A decision table attached to a task; shared between a task and its copies.
class TMCTask : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::DecisionTable;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    std::unique_ptr<TLineList> A;
    std::unique_ptr<TLineList> C;
    std::unique_ptr<TLineList> E;
    std::unique_ptr<TLineList> S;       // lines carry a TLineList each
    std::unique_ptr<TLineList> Marks;   // same form as S
    std::unique_ptr<TLineList> Results; // same form as S

    void Init();
};

// A task: a consultation of a base with a query case, and the metadata of the expert
// system built for it.
class TTask : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Task;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString Description;
    QString Authors;
    QString Creation_date;
    QString Modification_date;
    QString Logo_file;
    QString task_Ver;
    QString Platfotm;
    std::shared_ptr<TFact> F1;          // may be shared with the base's Facts
    TKnowledgeBase* K1 = nullptr;       // the base the task belongs to; not owned
    std::shared_ptr<TObject> K2;        // the base prepared for a rule-based run
    std::shared_ptr<TMCTask> DSST;      // shared with copies; released with the last one
    std::unique_ptr<TLineList> CBRPResults;
    QString PackageName;
    QString RootPackageName;

    void Init();
    // Puts the task's metadata lines (";Task_ID=" ID, ";Task_Name=" ... ";Task_Platfotm=")
    // at the top of tmTs, in that order; each value stays on its line (OneLine::Escape),
    // for these lines head a program file. 0.
    int SaveMetaInfotoFile(TLineList& tmTs) const;
    // Takes the values of such lines from a program's lines; keys not there leave the field.
    void LoadMetaInfo(const QStringList& lines);
};
