#pragma once
#include "model/ElementKind.h"
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <QString>
#include <memory>
#include <vector>

// One entry of the operations log: snapshots of all open bases at that moment.
class TActionItem : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::LogEntry;
    TElementKind ElementKind() const override { return StaticKind; }

    int ID = 0;
    QString Name;
    QString Date;
    int Kind = 0;
    std::unique_ptr<TList<TKnowledgeBase>> KBs;
    // The live bases KBs were taken of, in order: a frozen task's base is matched against
    // them when the entry is brought back. Compared, never followed.
    std::vector<const TKnowledgeBase*> OpenBases;

    void Init();
    ~TActionItem() override;

    // Empties KBs, then appends an exact copy of every base of KBL (same identifiers, names,
    // elements, packages and order). 0, or -1 after showing the failure's text.
    static int CopyKBs(const std::vector<const TKnowledgeBase*>& KBL, TList<TKnowledgeBase>& KBs);
};
