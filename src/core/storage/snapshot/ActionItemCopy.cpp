/*
 * Copies the given bases into the cleared KBs through Snapshot::CopyBases, returning 0, or -1
 * after showing any std::exception as an error.
 */
#include "model/ActionItem.h"

#include "model/KnowledgeBase.h"
#include "storage/snapshot/BaseSnapshots.h"
#include "util/Messages.h"

int TActionItem::CopyKBs(const std::vector<const TKnowledgeBase*>& KBL, TList<TKnowledgeBase>& KBs)
{
    try {
        KBs.Clear();
        Snapshot::CopyBases(KBL, KBL, KBs);
        return 0;
    } catch (const std::exception& e) {
        Messages::Show(TMessageKind::Error, QString::fromLocal8Bit(e.what()));
        return -1;
    }
}
