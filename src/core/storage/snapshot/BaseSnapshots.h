#pragma once
// Snapshots of whole knowledge bases for the operations log. A snapshot holds frozen exact
// copies of elements; an element that has not changed since the previous snapshot (the same
// live element at its recorded position, with exactly the content of the frozen copy taken
// then) shares that copy, so a log entry costs a comparison pass and the copies of what
// changed, not a whole base. Frozen copies are never changed; bringing a snapshot back
// keeps the live elements that already hold what it holds and copies the rest anew.
#include "model/KnowledgeBase.h"
#include "model/Object.h"
#include "storage/snapshot/ContentStamp.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Snapshot {

// Independent exact copies of the bases src, in order, appended to out. A task whose base
// K1 is k1Bases[p] gets the copy of src[p]; a query case that is one of its base's facts
// stays that fact; tasks sharing a decision table share its copy.
void CopyBases(const std::vector<const TKnowledgeBase*>& src, const std::vector<const TKnowledgeBase*>& k1Bases,
               TList<TKnowledgeBase>& out);

// The stamps of the frozen copies of one element list of a snapshot, by position; the store
// may be shared with the records of earlier snapshots.
struct TListStamps {
    std::shared_ptr<TStampStore> Store;
    std::vector<TStampRange> Ranges;
};

class TSnapshotMaker {
public:
    TSnapshotMaker();
    ~TSnapshotMaker();
    TSnapshotMaker(const TSnapshotMaker&) = delete;
    TSnapshotMaker& operator=(const TSnapshotMaker&) = delete;

    // Frozen copies of the bases, in order, appended to out. A frozen task keeps its live
    // base in K1 only to be matched against the entry's list of bases, never followed.
    void Freeze(const std::vector<TKnowledgeBase*>& bases, TList<TKnowledgeBase>& out);
    // New live bases brought back from frozen ones, appended to out; k1Bases are the live
    // bases the frozen ones were taken of, current the open bases now. Each new base takes
    // over, as they are, the elements of one open base (the one last frozen as or brought
    // back from that frozen base, else the one it was taken of, else one with its
    // identifier) that still hold exactly the content of the frozen copies they are to
    // become, and that open base gives up all its elements; every other element is a new
    // copy of its frozen one. Tasks and line lists are always copied anew. fresh tells that
    // nothing has changed since the last Freeze or Thaw, so the elements need not be
    // compared again. Nothing live changes unless everything succeeds. Afterwards the live
    // elements count as those of the frozen copies they match, so the next Freeze shares
    // them again.
    void Thaw(const TList<TKnowledgeBase>& frozen, const std::vector<const TKnowledgeBase*>& k1Bases,
              const TList<TKnowledgeBase>& current, bool fresh, TList<TKnowledgeBase>& out);

    // The number of element lists of a base the records follow position by position.
    static constexpr size_t kLists = 8;

private:
    // Where a task's links stood when it was frozen: the position of its query case among
    // its base's facts (and that fact), its base's position among the open bases (or the
    // base itself when not open), and its decision table.
    struct TTaskPlace {
        int QueryCase = -1;
        const void* QueryCaseFact = nullptr;
        int Base = -1;
        const void* OutsideBase = nullptr;
        const void* Table = nullptr;
        bool operator==(const TTaskPlace&) const = default;
    };
    struct TKnown {
        std::shared_ptr<TObject> Frozen;
        TTaskPlace Place;
    };
    // Tasks and decision tables, few in any base, by their live object.
    using TKnownMap = std::unordered_map<const TObject*, TKnown>;
    // The elements of one live base as the last pass left them: the frozen base it made
    // (or brought back), and for each of its element lists the live element at each
    // position of the frozen list and the stamp of the frozen copy there. A live element is
    // compared with the frozen copy at its recorded position only (by its stamp first); no
    // lookup by content, no field is read to find it.
    struct TBaseRecord {
        const TKnowledgeBase* Live = nullptr;
        std::shared_ptr<TKnowledgeBase> Frozen;
        std::array<std::vector<const void*>, kLists> Elements;
        std::array<TListStamps, kLists> Stamps;
    };
    class TPass;
    class TRestore;

    const TBaseRecord* recordOf(const TKnowledgeBase* live) const;

    std::vector<TBaseRecord> records_;
    // The records the last pass replaced, without their bases and stores: their vectors are
    // filled again by the next pass.
    std::vector<TBaseRecord> spare_;
    TKnownMap known_;
};

} // namespace Snapshot
