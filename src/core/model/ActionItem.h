#pragma once
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <QString>
#include <memory>
#include <vector>

// One entry of the operations log: snapshots of all open bases at that moment.
class TActionItem : public TObject {
public:
    int ID = 0;
    QString Name;
    QString Date;
    int Kind = 0;
    std::unique_ptr<TList<TKnowledgeBase>> KBs;
    const void* SelectedNode = nullptr; // tree node selected then; not owned
    // The live bases KBs were taken of, in order: a frozen task's base is matched against
    // them when the entry is brought back. Compared, never followed.
    std::vector<const TKnowledgeBase*> OpenBases;

    void Init();
    ~TActionItem() override;

    // Empties KBs, then appends an exact copy of every base of KBL (same identifiers, names,
    // elements, packages and order). 0, or -1 after showing the failure's text.
    static int CopyKBs(const std::vector<const TKnowledgeBase*>& KBL, TList<TKnowledgeBase>& KBs);
};
