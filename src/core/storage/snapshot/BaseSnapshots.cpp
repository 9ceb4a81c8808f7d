#include "storage/snapshot/BaseSnapshots.h"

#include "storage/snapshot/ExactCopy.h"
#include "storage/snapshot/SameContent.h"
#include "storage/snapshot/SnapshotFields.h"

#include <algorithm>

namespace Snapshot {

namespace {

void copyHeader(const TKnowledgeBase& src, TKnowledgeBase& dst)
{
    dst.ID = src.ID;
    dst.Name = src.Name;
    dst.ShortName = src.ShortName;
    dst.Kind = src.Kind;
    dst.Description = src.Description;
    dst.FileName = src.FileName;
}

std::shared_ptr<TKnowledgeBase> newBase(const TKnowledgeBase& src)
{
    auto out = New<TKnowledgeBase>();
    copyHeader(src, *out);
    return out;
}

bool holdsReferences(const TLineList& l)
{
    for (int i = 0; i < l.Count(); ++i)
        if (l.Hold(i) == TLineList::THold::Weak || l.Hold(i) == TLineList::THold::Ref)
            return true;
    return false;
}

template <class T>
void pairList(const TList<T>& a, const TList<T>& b, TObjectMap& out)
{
    const int n = std::min(a.Count(), b.Count());
    for (int i = 0; i < n; ++i)
        if (a[i])
            out.emplace(a[i], b.Shared(i));
}

// The objects of base a that integrity messages name (elements, the facts of rule parts,
// the components of rule templates), mapped to their counterparts in b, which has the same
// content.
TObjectMap pairObjects(const TKnowledgeBase& a, const TKnowledgeBase& b)
{
    TObjectMap out;
    pairList(*a.Vars, *b.Vars, out);
    pairList(*a.Templates, *b.Templates, out);
    pairList(*a.Facts, *b.Facts, out);
    pairList(*a.Functions, *b.Functions, out);
    pairList(*a.Tasks, *b.Tasks, out);
    pairList(*a.FScales, *b.FScales, out);
    pairList(*a.FVars, *b.FVars, out);
    pairList(*a.Rules, *b.Rules, out);
    pairList(*a.GRules, *b.GRules, out);
    for (int i = 0; i < std::min(a.Rules->Count(), b.Rules->Count()); ++i) {
        const TRule* ra = (*a.Rules)[i];
        const TRule* rb = (*b.Rules)[i];
        if (!ra || !rb)
            continue;
        for (int k = 0; k < std::min(ra->Conditions->Count(), rb->Conditions->Count()); ++k)
            if ((*ra->Conditions)[k] && (*ra->Conditions)[k]->Fact && (*rb->Conditions)[k])
                out.emplace((*ra->Conditions)[k]->Fact.get(), (*rb->Conditions)[k]->Fact);
        for (int k = 0; k < std::min(ra->Actions->Count(), rb->Actions->Count()); ++k)
            if ((*ra->Actions)[k] && (*ra->Actions)[k]->Fact && (*rb->Actions)[k])
                out.emplace((*ra->Actions)[k]->Fact.get(), (*rb->Actions)[k]->Fact);
    }
    for (int i = 0; i < std::min(a.GRules->Count(), b.GRules->Count()); ++i) {
        const TGRule* ga = (*a.GRules)[i];
        const TGRule* gb = (*b.GRules)[i];
        if (ga && gb) {
            pairList(*ga->Conditions, *gb->Conditions, out);
            pairList(*ga->Actions, *gb->Actions, out);
        }
    }
    return out;
}

// The package lists and the last integrity check's messages; the messages' elements are
// redirected to the copies.
void copyLineLists(const TKnowledgeBase& src, TKnowledgeBase& dst)
{
    dst.TempPackageList = ExactLinesCopy(*src.TempPackageList);
    dst.FactPackageList = ExactLinesCopy(*src.FactPackageList);
    dst.RulePackageList = ExactLinesCopy(*src.RulePackageList);
    dst.GRulePackageList = ExactLinesCopy(*src.GRulePackageList);
    if (holdsReferences(*src.CErrors)) {
        const TObjectMap refs = pairObjects(src, dst);
        dst.CErrors = ExactLinesCopy(*src.CErrors, &refs);
    } else {
        dst.CErrors = ExactLinesCopy(*src.CErrors);
    }
}

int indexOfBase(const std::vector<const TKnowledgeBase*>& bases, const TKnowledgeBase* kb)
{
    if (!kb)
        return -1;
    const auto it = std::find(bases.begin(), bases.end(), kb);
    return it == bases.end() ? -1 : static_cast<int>(it - bases.begin());
}

// Positions of the facts of a base that are some task's query case, by identity.
std::unordered_map<const TFact*, int> queryCasePositions(const TKnowledgeBase& kb)
{
    std::unordered_map<const TFact*, int> cases;
    for (const auto& t : *kb.Tasks)
        if (t && t->F1)
            cases.emplace(t->F1.get(), -1);
    if (cases.empty())
        return cases;
    for (int i = 0; i < kb.Facts->Count(); ++i) {
        const auto it = cases.find((*kb.Facts)[i]);
        if (it != cases.end() && it->second < 0)
            it->second = i;
    }
    return cases;
}

int queryCasePosition(const std::unordered_map<const TFact*, int>& cases, const TTask& t)
{
    const auto it = cases.find(t.F1.get());
    return it == cases.end() ? -1 : it->second;
}

template <class T>
void copyList(const TList<T>& src, TList<T>& dst)
{
    dst.Reserve(src.Count());
    for (const auto& e : src)
        dst.Add(e ? ExactCopy(*e) : nullptr);
}

} // namespace

void CopyBases(const std::vector<const TKnowledgeBase*>& src, const std::vector<const TKnowledgeBase*>& k1Bases,
               TList<TKnowledgeBase>& out)
{
    std::vector<std::shared_ptr<TKnowledgeBase>> copies;
    copies.reserve(src.size());
    for (const TKnowledgeBase* kb : src)
        copies.push_back(newBase(*kb));
    std::unordered_map<const TMCTask*, std::shared_ptr<TMCTask>> tables;
    for (size_t b = 0; b < src.size(); ++b) {
        const TKnowledgeBase& from = *src[b];
        TKnowledgeBase& to = *copies[b];
        copyList(*from.Vars, *to.Vars);
        copyList(*from.Rules, *to.Rules);
        copyList(*from.GRules, *to.GRules);
        copyList(*from.Facts, *to.Facts);
        copyList(*from.Templates, *to.Templates);
        copyList(*from.Functions, *to.Functions);
        copyList(*from.FScales, *to.FScales);
        copyList(*from.FVars, *to.FVars);

        const auto cases = queryCasePositions(from);
        TTaskLinks links;
        links.QueryCase = [&](const std::shared_ptr<TFact>& f) -> std::shared_ptr<TFact> {
            if (!f)
                return nullptr;
            const auto it = cases.find(f.get());
            if (it != cases.end() && it->second >= 0)
                return to.Facts->Shared(it->second);
            return ExactCopy(*f);
        };
        links.Base = [&](TKnowledgeBase* k1) -> TKnowledgeBase* {
            const int p = indexOfBase(k1Bases, k1);
            return p >= 0 && p < static_cast<int>(copies.size()) ? copies[static_cast<size_t>(p)].get() : k1;
        };
        links.DecisionTable = [&](const std::shared_ptr<TMCTask>& d) -> std::shared_ptr<TMCTask> {
            if (!d)
                return nullptr;
            auto& copy = tables[d.get()];
            if (!copy)
                copy = ExactCopy(*d);
            return copy;
        };
        to.Tasks->Reserve(from.Tasks->Count());
        for (const auto& t : *from.Tasks)
            to.Tasks->Add(t ? ExactTaskCopy(*t, links) : nullptr);
        copyLineLists(from, to);
    }
    for (auto& c : copies)
        out.Add(std::move(c));
}

// --- TSnapshotMaker

class TSnapshotMaker::TPass {
public:
    TPass(TSnapshotMaker& maker, const std::vector<TKnowledgeBase*>& bases)
        : maker_(maker)
        , bases_(bases.begin(), bases.end())
    {
        next.reserve(maker.known_.size() + 1024);
    }

    // The frozen base for live base b (null without building), hint its known copy.
    std::shared_ptr<TKnowledgeBase> base(size_t b, bool build, const TKnowledgeBase* hint)
    {
        const TKnowledgeBase& kb = *bases_[b];
        std::shared_ptr<TKnowledgeBase> fb = build ? newBase(kb) : nullptr;
        const auto pick = [&](auto member) { return hint ? (hint->*member).get() : nullptr; };
        const auto into = [&](auto member) { return fb ? (fb.get()->*member).get() : nullptr; };
        list(*kb.Vars, into(&TKnowledgeBase::Vars), pick(&TKnowledgeBase::Vars));
        list(*kb.Rules, into(&TKnowledgeBase::Rules), pick(&TKnowledgeBase::Rules));
        list(*kb.GRules, into(&TKnowledgeBase::GRules), pick(&TKnowledgeBase::GRules));
        list(*kb.Facts, into(&TKnowledgeBase::Facts), pick(&TKnowledgeBase::Facts));
        list(*kb.Templates, into(&TKnowledgeBase::Templates), pick(&TKnowledgeBase::Templates));
        list(*kb.Functions, into(&TKnowledgeBase::Functions), pick(&TKnowledgeBase::Functions));
        list(*kb.FScales, into(&TKnowledgeBase::FScales), pick(&TKnowledgeBase::FScales));
        list(*kb.FVars, into(&TKnowledgeBase::FVars), pick(&TKnowledgeBase::FVars));
        tasks(kb, fb.get(), hint);
        if (fb)
            copyLineLists(kb, *fb);
        return fb;
    }

    TKnownMap next;

private:
    // The frozen copy for a live element: the hint, the previous copy while the element
    // still holds exactly its content (and, for a task, its links stand where they stood),
    // else a new copy.
    template <class T, class Same, class Copy>
    std::shared_ptr<T> frozenFor(const T& live, const TTaskPlace& place, const std::shared_ptr<T>& hint,
                                 Same&& sameContent, Copy&& copy)
    {
        std::shared_ptr<T> frozen = hint;
        if (!frozen) {
            const auto it = maker_.known_.find(&live);
            if (it != maker_.known_.end() && it->second.Place == place) {
                auto previous = std::dynamic_pointer_cast<T>(it->second.Frozen);
                if (previous && sameContent(live, *previous))
                    frozen = std::move(previous);
            }
        }
        if (!frozen)
            frozen = copy();
        next.insert_or_assign(&live, TKnown{frozen, place});
        return frozen;
    }

    template <class T>
    void list(const TList<T>& live, TList<T>* frozen, const TList<T>* hint)
    {
        if (frozen)
            frozen->Reserve(live.Count());
        for (int i = 0; i < live.Count(); ++i) {
            const T* e = live[i];
            std::shared_ptr<T> f;
            if (e) {
                const std::shared_ptr<T> h = hint && i < hint->Count() ? hint->Shared(i) : nullptr;
                f = frozenFor(*e, TTaskPlace{}, h, [](const T& a, const T& b) { return SameContent(a, b); },
                              [&] { return ExactCopy(*e); });
            }
            if (frozen)
                frozen->Add(std::move(f));
        }
    }

    std::shared_ptr<TMCTask> table(const std::shared_ptr<TMCTask>& live, const std::shared_ptr<TMCTask>& hint)
    {
        if (!live)
            return nullptr;
        const auto done = next.find(live.get());
        if (done != next.end())
            return std::dynamic_pointer_cast<TMCTask>(done->second.Frozen);
        return frozenFor(*live, TTaskPlace{}, hint,
                         [](const TMCTask& a, const TMCTask& b) { return SameContent(a, b); },
                         [&] { return ExactCopy(*live); });
    }

    void tasks(const TKnowledgeBase& kb, TKnowledgeBase* fb, const TKnowledgeBase* hint)
    {
        const auto cases = queryCasePositions(kb);
        for (int i = 0; i < kb.Tasks->Count(); ++i) {
            const TTask* t = (*kb.Tasks)[i];
            std::shared_ptr<TTask> f;
            if (t) {
                TTaskPlace place;
                place.QueryCase = queryCasePosition(cases, *t);
                place.QueryCaseFact = place.QueryCase >= 0 ? t->F1.get() : nullptr;
                place.Base = indexOfBase(bases_, t->K1);
                place.OutsideBase = place.Base >= 0 ? nullptr : t->K1;
                place.Table = t->DSST.get();
                const std::shared_ptr<TTask> h = hint && i < hint->Tasks->Count() ? hint->Tasks->Shared(i) : nullptr;
                TTaskLinks links;
                // a query case that is one of the base's facts becomes that fact's frozen copy
                links.QueryCase = [&](const std::shared_ptr<TFact>& q) -> std::shared_ptr<TFact> {
                    if (q && place.QueryCase >= 0 && fb)
                        return fb->Facts->Shared(place.QueryCase);
                    return q ? ExactCopy(*q) : nullptr;
                };
                links.DecisionTable = [&](const std::shared_ptr<TMCTask>& d) { return table(d, nullptr); };
                f = frozenFor(
                    *t, place, h,
                    [](const TTask& a, const TTask& b) { return a.K2 == b.K2 && SameTaskContent(a, b); },
                    [&] { return ExactTaskCopy(*t, links); });
                // A shared frozen task brings its table along: record it for the tasks that
                // share it and for the next pass.
                table(t->DSST, f->DSST);
            }
            if (fb)
                fb->Tasks->Add(std::move(f));
        }
    }

    TSnapshotMaker& maker_;
    const std::vector<const TKnowledgeBase*> bases_;
};

TSnapshotMaker::TSnapshotMaker() = default;
TSnapshotMaker::~TSnapshotMaker() = default;

void TSnapshotMaker::run(const std::vector<TKnowledgeBase*>& bases, TList<TKnowledgeBase>* out,
                         const TList<TKnowledgeBase>* hints)
{
    TPass pass(*this, bases);
    for (size_t b = 0; b < bases.size(); ++b) {
        const TKnowledgeBase* hint = hints && b < static_cast<size_t>(hints->Count()) ? (*hints)[static_cast<int>(b)] : nullptr;
        auto fb = pass.base(b, out != nullptr, hint);
        if (out)
            out->Add(std::move(fb));
    }
    known_ = std::move(pass.next);
}

void TSnapshotMaker::Freeze(const std::vector<TKnowledgeBase*>& bases, TList<TKnowledgeBase>& out)
{
    run(bases, &out, nullptr);
}

void TSnapshotMaker::Thaw(const TList<TKnowledgeBase>& frozen, const std::vector<const TKnowledgeBase*>& k1Bases,
                          TList<TKnowledgeBase>& out)
{
    std::vector<const TKnowledgeBase*> src;
    for (const auto& fb : frozen)
        src.push_back(fb.get());
    TList<TKnowledgeBase> copies;
    CopyBases(src, k1Bases, copies);
    std::vector<TKnowledgeBase*> live;
    for (const auto& kb : copies)
        live.push_back(kb.get());
    run(live, nullptr, &frozen);
    for (const auto& kb : copies)
        out.Add(kb);
}

} // namespace Snapshot
