/*
 * Maps each element class to a tuple of pointers to its stored members, and ForEachField walks
 * that tuple in order. The exact copy, the content comparison and the stamp writer and matcher all
 * walk these same tuples, so the order of a table is the order of copying, comparing and stamp
 * words. A member that is missing from its table is neither copied nor compared, so an element
 * would look unchanged after it is edited. Each entry's type picks the overload that handles it,
 * and a type with no overload stops compilation.
 */
#pragma once
// The stored fields of every element class, in declared order: one table that both the
// exact copy and the content comparison walk, so the two can never disagree about what an
// element holds.
// A task's links (F1, K1, K2, DSST) are handled apart because they point outside the task.
#include "model/FScale.h"
#include "model/Fact.h"
#include "model/Funct.h"
#include "model/GRule.h"
#include "model/Package.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"

#include <tuple>

namespace Snapshot {

// The primary template is only declared, so walking a class with no specialisation fails at
// compile time.
template <class T>
struct TFields;

template <>
struct TFields<TSlot> {
    // Slots have no ID entry, so two slots match on their names, values and the other texts
    // listed.
    static constexpr auto list = std::make_tuple(&TSlot::Name, &TSlot::ShortName, &TSlot::Description,
                                                 &TSlot::Value, &TSlot::DataType, &TSlot::Constraint);
};

template <>
struct TFields<TArgument> {
    static constexpr auto list =
        std::make_tuple(&TArgument::Name, &TArgument::ShortName, &TArgument::Description, &TArgument::Value,
                        &TArgument::DataType, &TArgument::Constraint);
};

template <>
struct TFields<TTemplate> {
    // Slots is copied and compared as an ordered list, so reordering the slots alone counts as a
    // change.
    static constexpr auto list =
        std::make_tuple(&TTemplate::ID, &TTemplate::Name, &TTemplate::ShortName, &TTemplate::Description,
                        &TTemplate::Slots, &TTemplate::DrawParams, &TTemplate::PackageName,
                        &TTemplate::RootPackageName);
};

template <>
struct TFields<TFact> {
    // Hash is stored and compared like any other field, so a changed Hash makes the fact differ
    // even when every other entry matches.
    static constexpr auto list =
        std::make_tuple(&TFact::ID, &TFact::Name, &TFact::ShortName, &TFact::Slots, &TFact::Mode,
                        &TFact::DrawParams, &TFact::Description, &TFact::Hash, &TFact::PackageName,
                        &TFact::RootPackageName);
};

template <>
struct TFields<TCondition> {
    static constexpr auto list = std::make_tuple(&TCondition::Operator, &TCondition::Fact);
};

template <>
struct TFields<TRAction> {
    static constexpr auto list = std::make_tuple(&TRAction::Operator, &TRAction::Fact);
};

template <>
struct TFields<TRule> {
    // Salience and CF take part in the comparison, so changing either marks the rule as changed.
    static constexpr auto list =
        std::make_tuple(&TRule::ID, &TRule::Name, &TRule::ShortName, &TRule::Description, &TRule::Salience,
                        &TRule::CF, &TRule::Conditions, &TRule::Actions, &TRule::Hash, &TRule::PackageName,
                        &TRule::RootPackageName, &TRule::DrawParams);
};

template <>
struct TFields<TGRule> {
    static constexpr auto list =
        std::make_tuple(&TGRule::ID, &TGRule::Name, &TGRule::ShortName, &TGRule::Description,
                        &TGRule::Conditions, &TGRule::Actions, &TGRule::PackageName, &TGRule::RootPackageName,
                        &TGRule::DrawParams);
};

template <>
struct TFields<TFVar> {
    static constexpr auto list =
        std::make_tuple(&TFVar::ID, &TFVar::Name, &TFVar::Description, &TFVar::FScaleName, &TFVar::ListOfValues,
                        &TFVar::UnitsName, &TFVar::FType, &TFVar::Len, &TFVar::DrawParams);
};

template <>
struct TFields<TFScale> {
    static constexpr auto list =
        std::make_tuple(&TFScale::ID, &TFScale::Name, &TFScale::Description, &TFScale::ListOfValues,
                        &TFScale::Min, &TFScale::Max, &TFScale::Len, &TFScale::FType, &TFScale::UnitsName,
                        &TFScale::DrawParams);
};

template <>
struct TFields<TFunct> {
    static constexpr auto list =
        std::make_tuple(&TFunct::ID, &TFunct::Name, &TFunct::ShortName, &TFunct::Description,
                        &TFunct::DataType, &TFunct::Body, &TFunct::Args, &TFunct::PackageName,
                        &TFunct::RootPackageName);
};

template <>
struct TFields<TGlobalVar> {
    static constexpr auto list =
        std::make_tuple(&TGlobalVar::ID, &TGlobalVar::Name, &TGlobalVar::ShortName, &TGlobalVar::Value,
                        &TGlobalVar::Description, &TGlobalVar::DataType, &TGlobalVar::PackageName,
                        &TGlobalVar::RootPackageName);
};

template <>
struct TFields<TTmObj> {
    // Only these four members of a package are copied and compared.
    static constexpr auto list = std::make_tuple(&TTmObj::ID, &TTmObj::Name, &TTmObj::ID_Root, &TTmObj::ID2);
};

template <>
struct TFields<TMCTask> {
    static constexpr auto list = std::make_tuple(&TMCTask::ID, &TMCTask::A, &TMCTask::C, &TMCTask::E,
                                                 &TMCTask::S, &TMCTask::Marks, &TMCTask::Results);
};

// The task's own fields; its links follow in TaskLinks.
template <>
struct TFields<TTask> {
    // F1, K1, K2 and DSST are left out on purpose. ExactTaskCopy and SameTaskContent deal with
    // them after walking this table. Platfotm is the member's name as it stands.
    static constexpr auto list =
        std::make_tuple(&TTask::ID, &TTask::Name, &TTask::Description, &TTask::Authors, &TTask::Creation_date,
                        &TTask::Modification_date, &TTask::Logo_file, &TTask::task_Ver, &TTask::Platfotm,
                        &TTask::CBRPResults, &TTask::PackageName, &TTask::RootPackageName);
};

// Applies f to every field pointer of T's table.
template <class T, class F>
void ForEachField(F&& f)
{
    // The comma fold calls f once for each entry, left to right. The callers apply each pointer as
    // object.*field.
    std::apply([&](auto... field) { (f(field), ...); }, TFields<T>::list);
}

} // namespace Snapshot
