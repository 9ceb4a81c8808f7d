#pragma once
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <QString>
#include <memory>

// One entry of the operations log: snapshots of all open bases at that moment.
class TActionItem : public TObject {
public:
    int ID = 0;
    QString Name;
    QString Date;
    int Kind = 0;
    std::unique_ptr<TList<TKnowledgeBase>> KBs;
    const void* SelectedNode = nullptr; // tree node selected then; not owned

    void Init();
    ~TActionItem() override;
};
