#include "visual/ElementPosition.h"

#include "model/Fact.h"
#include "model/GRule.h"
#include "model/Rule.h"
#include "model/Template.h"
#include "visual/LoomParams.h"

namespace {

// x <= X <= x + w and y <= Y <= y + h; throws when a line is missing or no number.
bool contains(const TLineList* params, const QString& key, int X, int Y)
{
    if (!params)
        throw EConvertError("no drawing parameters");
    const QPoint pos = LoomParams::Position(*params, key);
    const QSize size = LoomParams::Size(*params);
    return pos.x() <= X && X <= pos.x() + size.width() && pos.y() <= Y && Y <= pos.y() + size.height();
}

const TLineList* paramsOf(const TCondition& c) { return c.Fact ? c.Fact->DrawParams.get() : nullptr; }
const TLineList* paramsOf(const TRAction& a) { return a.Fact ? a.Fact->DrawParams.get() : nullptr; }
const TLineList* paramsOf(const TTemplate& t) { return t.DrawParams.get(); }

// The first part of the list whose box holds the point, or null.
template <class T>
TObject* hitIn(const TList<T>& parts, const QString& key, int X, int Y)
{
    for (const auto& part : parts)
        if (contains(paramsOf(*part), key, X, Y))
            return part.get();
    return nullptr;
}

template <class Element>
TObject* lookup(Element& e, int X, int Y)
{
    try {
        if (TObject* hit = hitIn(*e.Conditions, e.ID, X, Y))
            return hit;
        if (TObject* hit = hitIn(*e.Actions, e.ID, X, Y))
            return hit;
        return &e;
    } catch (...) {
        return nullptr;
    }
}

} // namespace

TObject* GetElementByPosition(TRule& R, int X, int Y)
{
    return lookup(R, X, Y);
}

TObject* GetElementByPosition(TGRule& G, int X, int Y)
{
    return lookup(G, X, Y);
}
