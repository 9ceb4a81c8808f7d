#include "storage/snapshot/BaseSnapshots.h"

#include "storage/snapshot/ExactCopy.h"
#include "storage/snapshot/SameContent.h"
#include "storage/snapshot/SnapshotFields.h"

#include <algorithm>
#include <type_traits>
#include <tuple>
#include <utility>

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

// The tasks and line lists of from, copied into to, whose elements are in place already. A
// query case that is one of from's facts becomes to's fact at its position; a task's base
// among k1Bases becomes the base at the same position of copies; tasks of all the bases
// copied together that shared a decision table share its copy, through tables.
void copyTasksAndLines(const TKnowledgeBase& from, TKnowledgeBase& to, const std::vector<const TKnowledgeBase*>& k1Bases,
                       const std::vector<TKnowledgeBase*>& copies,
                       std::unordered_map<const TMCTask*, std::shared_ptr<TMCTask>>& tables)
{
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
        return p >= 0 && p < static_cast<int>(copies.size()) ? copies[static_cast<size_t>(p)] : k1;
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

} // namespace

void CopyBases(const std::vector<const TKnowledgeBase*>& src, const std::vector<const TKnowledgeBase*>& k1Bases,
               TList<TKnowledgeBase>& out)
{
    std::vector<std::shared_ptr<TKnowledgeBase>> copies;
    copies.reserve(src.size());
    for (const TKnowledgeBase* kb : src)
        copies.push_back(newBase(*kb));
    std::vector<TKnowledgeBase*> pointers;
    for (const auto& c : copies)
        pointers.push_back(c.get());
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

        copyTasksAndLines(from, to, k1Bases, pointers, tables);
    }
    for (auto& c : copies)
        out.Add(std::move(c));
}

// --- TSnapshotMaker

namespace {

// The element lists of a base, in the order the records keep them.
constexpr auto kElementLists =
    std::make_tuple(&TKnowledgeBase::Vars, &TKnowledgeBase::Rules, &TKnowledgeBase::GRules, &TKnowledgeBase::Facts,
                    &TKnowledgeBase::Templates, &TKnowledgeBase::Functions, &TKnowledgeBase::FScales,
                    &TKnowledgeBase::FVars);
static_assert(std::tuple_size_v<decltype(kElementLists)> == TSnapshotMaker::kLists);

// Applies f(index, member) to each element list of a base.
template <class F>
void forEachList(F&& f)
{
    [&]<size_t... I>(std::index_sequence<I...>) {
        (f(std::integral_constant<size_t, I>{}, std::get<I>(kElementLists)), ...);
    }(std::make_index_sequence<TSnapshotMaker::kLists>{});
}

// Finds keys, taken in the order of a list, among recorded keys. The position after the
// last one found is tried first, then a few after it, so a list still in its recorded order,
// or with a few elements taken out here and there, is matched in step; anything else is
// looked up in an index built when first needed.
class TStepFinder {
public:
    explicit TStepFinder(const std::vector<const void*>* recorded)
        : recorded_(recorded)
    {
    }

    // The position tried first for the next key.
    int Next() const { return next_; }

    // The recorded position of key, or -1.
    int Find(const void* key)
    {
        if (!recorded_ || !key)
            return -1;
        const int n = static_cast<int>(recorded_->size());
        for (int p = next_; p < n && p < next_ + kAhead; ++p)
            if ((*recorded_)[static_cast<size_t>(p)] == key)
                return found(p);
        if (!indexed_) {
            indexed_ = true;
            index_.reserve(recorded_->size());
            for (int p = 0; p < n; ++p)
                if (const void* k = (*recorded_)[static_cast<size_t>(p)])
                    index_.emplace(k, p);
        }
        const auto it = index_.find(key);
        return it == index_.end() ? -1 : found(it->second);
    }

private:
    static constexpr int kAhead = 8;
    int found(int p)
    {
        next_ = p + 1;
        return p;
    }

    const std::vector<const void*>* recorded_;
    int next_ = 0;
    bool indexed_ = false;
    std::unordered_map<const void*, int> index_;
};

// Comparing a live element with its frozen copy waits mostly on memory: both objects, their
// slot lists, the slots, and for a rule its parts and their facts lie in different places.
// Loading them is started some elements ahead, one level of the element's structure per
// step, each step reading only what the step before has loaded.
class TLookAhead {
public:
    static constexpr int kStride = 3; // elements between two steps

    // Steps for an element of class T: the object, then each level below it.
    template <class T>
    static constexpr int Steps()
    {
        if constexpr (std::is_same_v<T, TRule>)
            return 8;
        else if constexpr (requires(const T& e) { e.Slots; })
            return 4;
        return 1;
    }

    template <class T>
    static void Load(const TList<T>* list, int i, int step)
    {
        if (!list || i < 0 || i >= list->Count())
            return;
        if (const T* e = (*list)[i])
            load(*e, step);
    }

private:
    template <class T>
    static void load(const T& e, int step)
    {
        if (step == 0) {
            lines(&e, sizeof(T));
        } else if constexpr (std::is_same_v<T, TRule>) {
            // steps 1 to 3: the parts; 4 to 7: the parts' facts, as a fact's steps 0 to 3
            loadParts(*e.Conditions, step);
            loadParts(*e.Actions, step);
        } else if constexpr (requires { e.Slots; }) {
            const TList<TSlot>* slots = e.Slots.get();
            if (!slots)
                return;
            if (step == 1) {
                lines(slots, sizeof(*slots));
                lines(e.DrawParams.get(), sizeof(TLineList));
            } else if (step == 2) {
                lines(slots->Raw().data(), slots->Raw().size() * sizeof(slots->Raw()[0]));
            } else {
                for (const auto& s : *slots)
                    lines(s.get(), sizeof(TSlot));
            }
        }
    }

    template <class P>
    static void loadParts(const TList<P>& parts, int step)
    {
        if (step == 1)
            lines(&parts, sizeof(parts));
        else if (step == 2)
            lines(parts.Raw().data(), parts.Raw().size() * sizeof(parts.Raw()[0]));
        else if (step == 3)
            for (const auto& p : parts)
                lines(p.get(), sizeof(P));
        else
            for (const auto& p : parts)
                if (p && p->Fact)
                    load(*p->Fact, step - 4);
    }

    static void lines(const void* p, size_t bytes)
    {
        if (!p)
            return;
        const char* c = static_cast<const char*>(p);
        for (size_t o = 0; o < bytes; o += 64)
            __builtin_prefetch(c + o);
    }
};

// Starts loading, for position i of live and the recorded position next of frozen, what
// the comparisons of the elements ahead will read.
template <class T>
void loadAhead(const TList<T>& live, int i, const TList<T>* frozen, int next)
{
    constexpr int steps = TLookAhead::Steps<T>();
    for (int step = 0; step < steps; ++step) {
        const int ahead = (steps - step) * TLookAhead::kStride;
        TLookAhead::Load(&live, i + ahead, step);
        TLookAhead::Load(frozen, next + ahead, step);
    }
}

// No element object may stand twice in a list brought back: a repeated one (a live list
// held one object at two places) gives way to a copy of its frozen one after its first place.
template <class T>
void copyRepeated(TList<T>& out, const TList<T>& frozen)
{
    std::vector<std::pair<const T*, int>> kept;
    kept.reserve(static_cast<size_t>(out.Count()));
    for (int i = 0; i < out.Count(); ++i)
        if (out[i])
            kept.emplace_back(out[i], i);
    std::sort(kept.begin(), kept.end());
    for (size_t k = 1; k < kept.size(); ++k)
        if (kept[k].first == kept[k - 1].first)
            out.Raw()[static_cast<size_t>(kept[k].second)] = ExactCopy(*frozen[kept[k].second]);
}

// The stamps of a new record go to the store of the record it follows, whose ranges it
// returns (null when there is none: the store is new).
const std::vector<TStampRange>* shareStore(TListStamps& stamps,
                                           const TListStamps* recorded)
{
    if (recorded && recorded->Store) {
        stamps.Store = recorded->Store;
        return &recorded->Ranges;
    }
    stamps.Store = std::make_shared<TStampStore>();
    return nullptr;
}

TStampRange rangeAt(const std::vector<TStampRange>* ranges, int p)
{
    return ranges && static_cast<size_t>(p) < ranges->size() ? (*ranges)[static_cast<size_t>(p)] : TStampRange{};
}

// A store only grows, by the stamps of changed elements: once most of it is stamps no record
// uses, the ones in use move to a new store of their own, in list order.
void compact(TListStamps& stamps)
{
    constexpr size_t kSlack = size_t{1} << 16;
    size_t used = 0;
    for (const TStampRange& r : stamps.Ranges)
        used += r.Size;
    if (stamps.Store->Words() <= 2 * used + kSlack)
        return;
    auto fresh = std::make_shared<TStampStore>();
    for (TStampRange& r : stamps.Ranges)
        r = fresh->CopyFrom(*stamps.Store, r);
    stamps.Store = std::move(fresh);
}

// A live base that is replaced gives up its elements, which may now belong to the base
// brought back in its place: nothing reached through the old base can change the new one.
void giveUpElements(TKnowledgeBase& kb) noexcept
{
    forEachList([&](auto, auto member) { (kb.*member)->Clear(); });
    kb.Tasks->Clear();
}

} // namespace

class TSnapshotMaker::TPass {
public:
    // bases: the live bases as they are (or, bringing back, as they are about to be).
    TPass(TSnapshotMaker& maker, std::vector<const TKnowledgeBase*> bases)
        : maker_(maker)
        , bases_(std::move(bases))
    {
    }

    // The frozen copy of live base kb, and its record.
    std::shared_ptr<TKnowledgeBase> Freeze(const TKnowledgeBase& kb, TBaseRecord& record)
    {
        auto fb = newBase(kb);
        const TBaseRecord* previous = maker_.recordOf(&kb);
        forEachList([&](auto index, auto member) {
            freezeList(*(kb.*member), *(fb.get()->*member), record.Elements[index], record.Stamps[index],
                       previous ? &previous->Elements[index] : nullptr,
                       previous ? (previous->Frozen.get()->*member).get() : nullptr,
                       previous ? &previous->Stamps[index] : nullptr);
        });
        tasks(kb, fb.get(), nullptr);
        copyLineLists(kb, *fb);
        record.Live = &kb;
        record.Frozen = fb;
        return fb;
    }

    // Records the tasks of kb, just brought back from frozen, as standing for frozen's.
    void RecordTasks(const TKnowledgeBase& kb, const TKnowledgeBase& frozen) { tasks(kb, nullptr, &frozen); }

    TKnownMap next;

private:
    // A live element keeps the frozen copy at its recorded position while it holds exactly
    // that copy's content (its stamp tells without reading the copy; where the stamp does
    // not match, the copy itself is compared); otherwise it is copied anew.
    template <class T>
    void freezeList(const TList<T>& live, TList<T>& frozen, std::vector<const void*>& elements, TListStamps& stamps,
                    const std::vector<const void*>* recorded, const TList<T>* recordedFrozen,
                    const TListStamps* recordedStamps)
    {
        frozen.Reserve(live.Count());
        elements.reserve(static_cast<size_t>(live.Count()));
        const std::vector<TStampRange>* ranges = shareStore(stamps, recordedFrozen ? recordedStamps : nullptr);
        stamps.Ranges.reserve(static_cast<size_t>(live.Count()));
        TStampStore& store = *stamps.Store;
        // with stamps, a frozen copy is read only where its stamp does not match
        const TList<T>* frozenAhead = ranges ? nullptr : recordedFrozen;
        TStepFinder finder(recordedFrozen ? recorded : nullptr);
        for (int i = 0; i < live.Count(); ++i) {
            const std::shared_ptr<T>& e = live.Shared(i);
            if (recordedFrozen)
                loadAhead(live, i, frozenAhead, finder.Next());
            std::shared_ptr<T> f;
            TStampRange range;
            if (e) {
                const int p = finder.Find(e.get());
                if (p >= 0 && p < recordedFrozen->Count()) {
                    const std::shared_ptr<T>& previous = recordedFrozen->Shared(p);
                    const TStampRange r = rangeAt(ranges, p);
                    if (previous && (store.Matches(*e, r) || SameContent(*e, *previous))) {
                        f = previous;
                        range = r.Size > 0 ? r : store.Add(*f);
                    }
                }
                if (!f) {
                    f = ExactCopy(*e);
                    range = store.Add(*f);
                }
            }
            frozen.Add(std::move(f));
            elements.push_back(e.get());
            stamps.Ranges.push_back(range);
        }
        compact(stamps);
    }

    // The frozen copy for a live task or table: the hint, the previous copy while the
    // element still holds exactly its content (and, for a task, its links stand where they
    // stood), else a new copy.
    template <class T, class Same, class Copy>
    std::shared_ptr<T> frozenFor(const T& live, const TTaskPlace& place, const std::shared_ptr<T>& hint,
                                 Same&& sameContent, Copy&& copy)
    {
        std::shared_ptr<T> frozen = hint;
        if (!frozen) {
            const auto it = maker_.known_.find(&live);
            if (it != maker_.known_.end() && it->second.Place == place) {
                auto previous = As<T>(it->second.Frozen);
                if (previous && sameContent(live, *previous))
                    frozen = std::move(previous);
            }
        }
        if (!frozen)
            frozen = copy();
        next.insert_or_assign(&live, TKnown{frozen, place});
        return frozen;
    }

    std::shared_ptr<TMCTask> table(const std::shared_ptr<TMCTask>& live, const std::shared_ptr<TMCTask>& hint)
    {
        if (!live)
            return nullptr;
        const auto done = next.find(live.get());
        if (done != next.end())
            return As<TMCTask>(done->second.Frozen);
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

// Bringing frozen bases back: each is staged in a new base, built of the live elements that
// may stay and copies of the rest; only when every base is staged, with its tasks, line lists
// and records, do the staged bases replace the live ones.
class TSnapshotMaker::TRestore {
public:
    TRestore(TSnapshotMaker& maker, bool fresh)
        : maker_(maker)
        , fresh_(fresh)
    {
    }

    // Stages frozen base fb in place of target, the open base whose elements may move over
    // (null for none).
    void Stage(const std::shared_ptr<TKnowledgeBase>& fb, const std::shared_ptr<TKnowledgeBase>& target)
    {
        TStage st;
        st.Frozen = fb;
        st.Target = target;
        st.Staged = newBase(*fb);
        const TBaseRecord* previous = target ? maker_.recordOf(target.get()) : nullptr;
        forEachList([&](auto index, auto member) {
            restoreList(*(fb.get()->*member), target ? (target.get()->*member).get() : nullptr,
                        previous ? &previous->Elements[index] : nullptr,
                        previous ? (previous->Frozen.get()->*member).get() : nullptr,
                        previous ? &previous->Stamps[index] : nullptr, *(st.Staged.get()->*member),
                        st.Record.Elements[index], st.Record.Stamps[index]);
        });
        stages_.push_back(std::move(st));
    }

    // The tasks and line lists of every staged base, and the records of all. k1Bases are
    // the live bases the frozen ones were taken of.
    void Finish(const std::vector<const TKnowledgeBase*>& k1Bases)
    {
        std::vector<TKnowledgeBase*> result;
        for (const TStage& st : stages_)
            result.push_back(st.Staged.get());
        std::unordered_map<const TMCTask*, std::shared_ptr<TMCTask>> tables;
        for (TStage& st : stages_)
            copyTasksAndLines(*st.Frozen, *st.Staged, k1Bases, result, tables);
        TPass pass(maker_, {result.begin(), result.end()});
        records_.reserve(stages_.size());
        for (size_t p = 0; p < stages_.size(); ++p) {
            TStage& st = stages_[p];
            pass.RecordTasks(*st.Staged, *st.Frozen);
            st.Record.Live = result[p];
            st.Record.Frozen = st.Frozen;
            records_.push_back(std::move(st.Record));
        }
        known_ = std::move(pass.next);
    }

    // The staged bases replace the live ones (out has room for them all): nothing here can
    // fail.
    void Commit(TList<TKnowledgeBase>& out) noexcept
    {
        for (TStage& st : stages_) {
            if (st.Target)
                giveUpElements(*st.Target);
            out.Raw().push_back(st.Staged);
        }
        maker_.records_ = std::move(records_);
        maker_.known_ = std::move(known_);
    }

private:
    struct TStage {
        std::shared_ptr<TKnowledgeBase> Frozen;
        std::shared_ptr<TKnowledgeBase> Target;
        std::shared_ptr<TKnowledgeBase> Staged;
        TBaseRecord Record;
    };

    // The frozen list, made of the live elements that hold exactly the content of the
    // frozen copy at their place (each taken once) and copies of the others; elements and
    // stamps get the record of the result.
    template <class T>
    void restoreList(const TList<T>& frozen, const TList<T>* live, const std::vector<const void*>* recorded,
                     const TList<T>* recordedFrozen, const TListStamps* recordedStamps, TList<T>& out,
                     std::vector<const void*>& elements, TListStamps& stamps)
    {
        const bool compared = live && recordedFrozen;
        const std::vector<TStampRange>* ranges = shareStore(stamps, compared ? recordedStamps : nullptr);
        TStampStore& store = *stamps.Store;
        // By live position: the frozen copy the live element still holds the content of, and
        // the stamp of that copy.
        std::vector<const void*> holds;
        std::vector<TStampRange> holdsStamps;
        if (compared) {
            holds.reserve(static_cast<size_t>(live->Count()));
            holdsStamps.reserve(static_cast<size_t>(live->Count()));
            TStepFinder finder(recorded);
            for (const auto& e : *live) {
                const T* f = nullptr;
                TStampRange range;
                if (e) {
                    const int p = finder.Find(e.get());
                    if (p >= 0 && p < recordedFrozen->Count()) {
                        f = (*recordedFrozen)[p];
                        range = rangeAt(ranges, p);
                        if (f && !fresh_ && !store.Matches(*e, range) && !SameContent(*e, *f))
                            f = nullptr;
                    }
                }
                holds.push_back(f);
                holdsStamps.push_back(range);
            }
        }
        std::vector<bool> taken(holds.size());
        TStepFinder byFrozen(compared ? &holds : nullptr);
        out.Reserve(frozen.Count());
        stamps.Ranges.reserve(static_cast<size_t>(frozen.Count()));
        for (const auto& f : frozen) {
            std::shared_ptr<T> e;
            TStampRange range;
            if (f) {
                const int i = byFrozen.Find(f.get());
                if (i >= 0 && !taken[static_cast<size_t>(i)]) {
                    taken[static_cast<size_t>(i)] = true;
                    e = live->Shared(i);
                    range = holdsStamps[static_cast<size_t>(i)];
                } else {
                    e = ExactCopy(*f);
                }
                if (range.Size == 0)
                    range = store.Add(*f);
            }
            out.Add(std::move(e));
            stamps.Ranges.push_back(range);
        }
        copyRepeated(out, frozen);
        elements.reserve(static_cast<size_t>(out.Count()));
        for (const auto& e : out)
            elements.push_back(e.get());
        compact(stamps);
    }

    TSnapshotMaker& maker_;
    const bool fresh_;
    std::vector<TStage> stages_;
    std::vector<TBaseRecord> records_;
    TKnownMap known_;
};

TSnapshotMaker::TSnapshotMaker() = default;
TSnapshotMaker::~TSnapshotMaker() = default;

const TSnapshotMaker::TBaseRecord* TSnapshotMaker::recordOf(const TKnowledgeBase* live) const
{
    for (const TBaseRecord& r : records_)
        if (r.Live == live && r.Frozen)
            return &r;
    return nullptr;
}

void TSnapshotMaker::Freeze(const std::vector<TKnowledgeBase*>& bases, TList<TKnowledgeBase>& out)
{
    TPass pass(*this, {bases.begin(), bases.end()});
    std::vector<TBaseRecord> records(bases.size());
    for (size_t b = 0; b < records.size() && b < spare_.size(); ++b) {
        // the memory of the last pass but one, already in use: no fresh pages to clear
        for (size_t l = 0; l < kLists; ++l) {
            records[b].Elements[l] = std::move(spare_[b].Elements[l]);
            records[b].Elements[l].clear();
            records[b].Stamps[l].Ranges = std::move(spare_[b].Stamps[l].Ranges);
            records[b].Stamps[l].Ranges.clear();
        }
    }
    TList<TKnowledgeBase> frozen;
    for (size_t b = 0; b < bases.size(); ++b)
        frozen.Add(pass.Freeze(*bases[b], records[b]));
    out.Reserve(out.Count() + frozen.Count());
    for (auto& fb : frozen)
        out.Add(std::move(fb));
    spare_ = std::move(records_);
    for (TBaseRecord& r : spare_) {
        r.Frozen.reset();
        for (TListStamps& l : r.Stamps)
            l.Store.reset();
    }
    records_ = std::move(records);
    known_ = std::move(pass.next);
}

void TSnapshotMaker::Thaw(const TList<TKnowledgeBase>& frozen, const std::vector<const TKnowledgeBase*>& k1Bases,
                          const TList<TKnowledgeBase>& current, bool fresh, TList<TKnowledgeBase>& out)
{
    TRestore restore(*this, fresh);
    // Each open base gives its elements to one new base at most, even when it is open twice.
    std::vector<const TKnowledgeBase*> taken;
    for (int p = 0; p < frozen.Count(); ++p) {
        // The open base whose elements may stay: the one last frozen as (or brought back
        // from) this very frozen base, else the one it was taken of, else one with its
        // identifier. Which one it is only decides how much is copied: an element stays only
        // where it holds exactly the content of the frozen copy it is to become.
        const TKnowledgeBase& fb = *frozen[p];
        const TKnowledgeBase* was = static_cast<size_t>(p) < k1Bases.size() ? k1Bases[static_cast<size_t>(p)] : nullptr;
        std::shared_ptr<TKnowledgeBase> target;
        const auto pick = [&](auto&& matches) {
            for (int c = 0; c < current.Count() && !target; ++c)
                if (current[c] && std::find(taken.begin(), taken.end(), current[c]) == taken.end() &&
                    matches(*current[c])) {
                    taken.push_back(current[c]);
                    target = current.Shared(c);
                }
        };
        pick([&](const TKnowledgeBase& kb) {
            const TBaseRecord* r = recordOf(&kb);
            return r && r->Frozen.get() == &fb;
        });
        pick([&](const TKnowledgeBase& kb) { return &kb == was; });
        pick([&](const TKnowledgeBase& kb) { return kb.ID == fb.ID; });
        restore.Stage(frozen.Shared(p), target);
    }
    restore.Finish(k1Bases);
    out.Reserve(out.Count() + frozen.Count());
    restore.Commit(out);
}

} // namespace Snapshot
