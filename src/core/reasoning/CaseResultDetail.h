#pragma once
// What the detail view of a retrieval result shows: the case's similarity and, per slot of
// the query in order, the wanted value beside the case's, how similar the two are and the
// slot's weight.
#include "model/ModelFwd.h"

#include <QString>
#include <vector>

struct TCaseResultDetail {
    QString CaseID;
    QString CaseName;   // empty when the base has no such case
    QString Similarity; // as the result line holds it
    struct Row {
        QString Name;
        QString Wanted;      // "[" values with ", " after each comma; "-" when empty
        QString Found;       // the same for the case's slot of that name
        bool Differs = false; // the case's value is not the wanted one
        QString Similarity;  // the value comparison with weight 1, tolerance 100, 2 decimals
        QString Weight;
    };
    std::vector<Row> Rows;
};

// The detail of result line `line` of the task (a task of kb); false when there is no such
// line or no query.
bool CaseResultDetail(const TTask& task, const TKnowledgeBase& kb, int line, TCaseResultDetail& out);
