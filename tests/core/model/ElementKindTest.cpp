// Every model class reports a kind of its own, and As<T> hands out an object only as what it is.
#include "ModelBuilders.h"
#include "model/ActionItem.h"
#include "model/Dictionary.h"
#include "model/ElementKind.h"
#include "model/Service.h"
#include "model/Translit.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

TEST(KindOf, NamesWhatANodeHolds)
{
    auto kb = fixture::base();
    auto t = fixture::templ("T001", "Pump", {{"Pressure", ""}});
    auto f = fixture::fact("F001", "Pump");
    auto c = fixture::condition(f);
    auto a = fixture::action(f);
    auto r = fixture::rule("R001", "High", {c}, {a});
    auto g = fixture::grule("G001", {t}, {});
    auto s = fixture::scale("S001", "Level", {"low"});
    auto task = New<TTask>();
    TTmObj folder;
    TList<TFact> list;
    const std::pair<const TObject*, TElementKind> cases[] = {
        {nullptr, TElementKind::None},        {kb.get(), TElementKind::Base},   {t.get(), TElementKind::Template},
        {t->Slot(0), TElementKind::Slot},     {r.get(), TElementKind::Rule},    {g.get(), TElementKind::GRule},
        {c.get(), TElementKind::Condition},   {a.get(), TElementKind::Action},  {f.get(), TElementKind::Fact},
        {s.get(), TElementKind::Scale},       {s->Term(0), TElementKind::Term}, {task.get(), TElementKind::Task},
        {&folder, TElementKind::Folder},      {&list, TElementKind::None},
    };
    for (const auto& [held, kind] : cases)
        EXPECT_EQ(KindOf(held), kind) << static_cast<int>(kind);
}

template <class T, TElementKind K>
struct TExpected {
    using Type = T;
    static constexpr TElementKind Kind = K;
};

// Every class of the model with the kind it must report.
using TModelClasses = std::tuple<
    TExpected<TKnowledgeBase, TElementKind::Base>, TExpected<TTemplate, TElementKind::Template>,
    TExpected<TSlot, TElementKind::Slot>, TExpected<TFact, TElementKind::Fact>, TExpected<TRule, TElementKind::Rule>,
    TExpected<TCondition, TElementKind::Condition>, TExpected<TRAction, TElementKind::Action>,
    TExpected<TGRule, TElementKind::GRule>, TExpected<TFScale, TElementKind::Scale>,
    TExpected<TFVar, TElementKind::Term>, TExpected<TFunct, TElementKind::Function>,
    TExpected<TArgument, TElementKind::Argument>, TExpected<TGlobalVar, TElementKind::Global>,
    TExpected<TTask, TElementKind::Task>, TExpected<TMCTask, TElementKind::DecisionTable>,
    TExpected<TTmObj, TElementKind::Folder>, TExpected<TLineList, TElementKind::LineList>,
    TExpected<TActionItem, TElementKind::LogEntry>, TExpected<TCDictionary, TElementKind::Dictionary>,
    TExpected<THelpMessage, TElementKind::HelpMessage>, TExpected<TTessel_module, TElementKind::CloudModule>,
    TExpected<TTessel_kb, TElementKind::CloudBase>, TExpected<TTranslit, TElementKind::Translit>>;

// Object `own` reports `kind`, and As<T> over every object gives back only that one,
// through all three overloads.
template <class T>
void expectOnlyItself(const std::vector<std::shared_ptr<TObject>>& objects, TElementKind kind, size_t own)
{
    EXPECT_EQ(KindOf(objects[own].get()), kind) << "class " << own;
    for (size_t i = 0; i < objects.size(); ++i) {
        TObject* o = objects[i].get();
        T* expected = i == own ? static_cast<T*>(o) : nullptr;
        EXPECT_EQ(As<T>(o), expected) << "class " << own << " asked of object " << i;
        EXPECT_EQ(As<T>(static_cast<const TObject*>(o)), expected) << own << " of " << i;
        EXPECT_EQ(As<T>(objects[i]).get(), expected) << own << " of " << i;
    }
    EXPECT_EQ(As<T>(static_cast<TObject*>(nullptr)), nullptr);
    EXPECT_EQ(As<T>(std::shared_ptr<TObject>()), nullptr);
}

TEST(ElementKind, EveryModelClassIsTellableFromEveryOther)
{
    std::apply(
        [](auto... expected) {
            const std::vector<std::shared_ptr<TObject>> objects{
                std::make_shared<typename decltype(expected)::Type>()...};
            size_t i = 0;
            (expectOnlyItself<typename decltype(expected)::Type>(objects, decltype(expected)::Kind, i++), ...);
        },
        TModelClasses{});
}

TEST(ElementKind, ALineListHandsOutItsObjectsOnlyAsWhatTheyAre)
{
    TLineList lines;
    lines.AddObject("template", fixture::templ("T001", "Pump", {}));
    lines.AddObject("nested", std::make_shared<TLineList>());
    EXPECT_NE(lines.ObjectAs<TTemplate>(0), nullptr);
    EXPECT_EQ(lines.ObjectAs<TFact>(0), nullptr);
    EXPECT_EQ(lines.ObjectAs<TLineList>(0), nullptr);
    EXPECT_NE(lines.ObjectAs<TLineList>(1), nullptr);
    EXPECT_EQ(lines.ObjectAs<TTemplate>(1), nullptr);
}

} // namespace
