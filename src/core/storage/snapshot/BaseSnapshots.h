#pragma once
// Snapshots of whole knowledge bases for the operations log. A snapshot holds frozen exact
// copies of elements; an element that has not changed since the previous snapshot (the same
// live element, with exactly the content of the frozen copy taken then) shares that copy, so
// a log entry costs a comparison pass and the copies of what changed, not a whole base.
// Frozen copies are never changed; bringing a snapshot back copies them into new live
// elements.
#include "model/KnowledgeBase.h"
#include "model/Object.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Snapshot {

// Independent exact copies of the bases src, in order, appended to out. A task whose base
// K1 is k1Bases[p] gets the copy of src[p]; a query case that is one of its base's facts
// stays that fact; tasks sharing a decision table share its copy.
void CopyBases(const std::vector<const TKnowledgeBase*>& src, const std::vector<const TKnowledgeBase*>& k1Bases,
               TList<TKnowledgeBase>& out);

class TSnapshotMaker {
public:
    TSnapshotMaker();
    ~TSnapshotMaker();
    TSnapshotMaker(const TSnapshotMaker&) = delete;
    TSnapshotMaker& operator=(const TSnapshotMaker&) = delete;

    // Frozen copies of the bases, in order, appended to out. A frozen task keeps its live
    // base in K1 only to be matched against the entry's list of bases, never followed.
    void Freeze(const std::vector<TKnowledgeBase*>& bases, TList<TKnowledgeBase>& out);
    // New live bases copied from frozen ones, appended to out; k1Bases are the live bases
    // the frozen ones were taken of. The new bases then count as the live elements of those
    // frozen copies, so the next Freeze shares them again.
    void Thaw(const TList<TKnowledgeBase>& frozen, const std::vector<const TKnowledgeBase*>& k1Bases,
              TList<TKnowledgeBase>& out);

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
    using TKnownMap = std::unordered_map<const TObject*, TKnown>;
    class TPass;

    // One pass over live bases: with out, the frozen copies are made or shared; with hints
    // (frozen bases whose content equals the live ones position by position), only the
    // record of which frozen copy stands for which live element is made.
    void run(const std::vector<TKnowledgeBase*>& bases, TList<TKnowledgeBase>* out,
             const TList<TKnowledgeBase>* hints);

    TKnownMap known_;
};

} // namespace Snapshot
