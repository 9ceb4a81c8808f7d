#pragma once
// The operations log: entries newest first, each holding snapshots of every open base at
// the moment of an operation, and undo, which brings back the bases of an entry. Snapshots
// share the elements that did not change between entries, so the log stays small beside
// the bases however many entries it holds.
#include "model/ActionItem.h"
#include "model/Object.h"
#include "storage/snapshot/BaseSnapshots.h"

#include <QObject>
#include <vector>

class TOpenBases;

class TOperationsLog : public QObject {
    Q_OBJECT
public:
    explicit TOperationsLog(TOpenBases& bases);
    ~TOperationsLog() override;

    // The kinds of operations, which are also the icons of the list.
    enum TKind { Undo = 3, Delete = 5, Create = 6, Open = 7, Save = 8, Edit = 10, CopyToPackage = 38,
                 Aggregation = 77, Reversing = 80 };

    // Newest first.
    const TList<TActionItem>& Items() const { return items_; }
    int Count() const { return items_.Count(); }

    // A new entry, inserted first: ID the length before it plus 1, the name, the current
    // time, the kind and copies of all open bases. The new length, or -1 after showing the
    // failure's text.
    int MakeDump(const QString& AName, int AKind);
    // Takes away the newest entry (the edit runner's, when its change failed). 0, or -1 on
    // an empty log.
    int DropNewest();
    // Replaces the open bases by the bases of entry DID (position in Items), brought back as
    // new bases; the elements of a replaced base that already hold what the entry holds move
    // over to its new base instead of being copied. 0, or -1 for a position outside the log
    // or after showing the failure's text.
    int LoadDump(int DID);

    // One line of the operations list: its caption (time, a space, name) and icon (kind).
    struct TListItem {
        QString Caption;
        int Kind = 0;
    };
    // The list content, newest first.
    std::vector<TListItem> LoadAList() const;
    QString Caption(int DID) const;

    // Undo to entry DID: an entry "Undo: <its caption>" (kind 3) is made first, then the
    // chosen entry (one position further down now) is brought back. 0, or -1.
    int UndoTo(int DID);

Q_SIGNALS:
    void Changed();

private:
    // MakeDump and LoadDump without telling the list (makeDump: true when the entry was
    // made). fresh: nothing has changed since the last entry was made.
    bool makeDump(const QString& AName, int AKind);
    int loadDump(int DID, bool fresh);

    TOpenBases& bases_;
    TList<TActionItem> items_;
    Snapshot::TSnapshotMaker snapshots_;
};
