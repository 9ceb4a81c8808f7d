#include "storage/OperationsLog.h"

#include "storage/OpenBases.h"
#include "util/Messages.h"

#include <QTime>

TOperationsLog::TOperationsLog(TOpenBases& bases)
    : bases_(bases)
{
}

TOperationsLog::~TOperationsLog() = default;

int TOperationsLog::MakeDump(const QString& AName, int AKind)
{
    if (!makeDump(AName, AKind))
        return -1;
    Q_EMIT Changed();
    return items_.Count();
}

bool TOperationsLog::makeDump(const QString& AName, int AKind)
{
    try {
        auto item = New<TActionItem>();
        item->ID = items_.Count() + 1;
        item->Name = AName;
        item->Date = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        item->Kind = AKind;
        const std::vector<TKnowledgeBase*> open = bases_.Pointers();
        item->OpenBases.assign(open.begin(), open.end());
        snapshots_.Freeze(open, *item->KBs);
        items_.Insert(0, std::move(item));
    } catch (const std::exception& e) {
        Messages::Show(TMessageKind::Error, QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

int TOperationsLog::DropNewest()
{
    if (items_.IsEmpty())
        return -1;
    items_.Delete(0);
    Q_EMIT Changed();
    return 0;
}

int TOperationsLog::LoadDump(int DID)
{
    return loadDump(DID, false);
}

int TOperationsLog::loadDump(int DID, bool fresh)
{
    if (DID < 0 || DID >= items_.Count())
        return -1;
    const TActionItem& item = *items_[DID];
    TList<TKnowledgeBase> restored;
    try {
        snapshots_.Thaw(*item.KBs, item.OpenBases, bases_.List(), fresh, restored);
    } catch (const std::exception& e) {
        Messages::Show(TMessageKind::Error, QString::fromLocal8Bit(e.what()));
        return -1;
    }
    bases_.Replace(std::move(restored));
    Q_EMIT Changed();
    return 0;
}

QString TOperationsLog::Caption(int DID) const
{
    if (DID < 0 || DID >= items_.Count())
        return QString();
    const TActionItem& item = *items_[DID];
    return item.Date + QLatin1Char(' ') + item.Name;
}

std::vector<TOperationsLog::TListItem> TOperationsLog::LoadAList() const
{
    std::vector<TListItem> out;
    out.reserve(static_cast<size_t>(items_.Count()));
    for (int i = 0; i < items_.Count(); ++i)
        out.push_back({Caption(i), items_[i]->Kind});
    return out;
}

int TOperationsLog::UndoTo(int DID)
{
    if (DID < 0 || DID >= items_.Count())
        return -1;
    // The entry just made compared every live element with its frozen copy, and nothing runs
    // in between (the list hears of the entry and the undo together, at the end): bringing
    // the chosen entry back need not compare them again.
    if (!makeDump(LS(QStringLiteral("Undo")) + QStringLiteral(": ") + Caption(DID), Undo))
        return -1;
    const int loaded = loadDump(DID + 1, true);
    if (loaded < 0)
        Q_EMIT Changed(); // the undo entry stays
    return loaded;
}
