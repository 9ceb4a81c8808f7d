#pragma once
// What an element is, asked once of the element itself: every model class reports its own
// kind, so callers switch on KindOf or take a checked As<T> instead of trying casts in turn.
#include "model/Object.h"

#include <memory>
#include <type_traits>

enum class TElementKind : unsigned char {
    None,          // no object, or an object that is not a model element
    Base,          // TKnowledgeBase
    Template,      // TTemplate
    Slot,          // TSlot
    Fact,          // TFact
    Rule,          // TRule
    Condition,     // TCondition
    Action,        // TRAction
    GRule,         // TGRule
    Scale,         // TFScale
    Term,          // TFVar
    Function,      // TFunct
    Argument,      // TArgument
    Global,        // TGlobalVar
    Task,          // TTask
    DecisionTable, // TMCTask
    Folder,        // TTmObj
    LineList,      // TLineList
    LogEntry,      // TActionItem
    Dictionary,    // TCDictionary
    HelpMessage,   // THelpMessage
    CloudModule,   // TTessel_module
    CloudBase,     // TTessel_kb
    Translit,      // TTranslit
};

inline TElementKind KindOf(const TObject* o) { return o ? o->ElementKind() : TElementKind::None; }

namespace ElementKindDetail {
// A class that inherits ElementKind would pass for its base: As<T> needs T's own answer.
template <class T>
inline constexpr bool OwnsKind = std::is_same_v<decltype(&T::ElementKind), TElementKind (T::*)() const>;
} // namespace ElementKindDetail

// o as a T when it is one, else null.
template <class T>
T* As(TObject* o)
{
    static_assert(ElementKindDetail::OwnsKind<T>, "T must report its own kind");
    return KindOf(o) == T::StaticKind ? static_cast<T*>(o) : nullptr;
}

template <class T>
const T* As(const TObject* o)
{
    static_assert(ElementKindDetail::OwnsKind<T>, "T must report its own kind");
    return KindOf(o) == T::StaticKind ? static_cast<const T*>(o) : nullptr;
}

template <class T>
std::shared_ptr<T> As(const std::shared_ptr<TObject>& o)
{
    static_assert(ElementKindDetail::OwnsKind<T>, "T must report its own kind");
    return KindOf(o.get()) == T::StaticKind ? std::static_pointer_cast<T>(o) : nullptr;
}
