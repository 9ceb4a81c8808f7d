// The fact form mark: tells code generation whether facts are written with all their
// slots (ordered facts, "0") or as template facts ("1").
#include "model/Fact.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"

#include <exception>
#include <stdexcept>

int TFact::FactOrderMark(const QString& m)
{
    Mode = m;
    return 1;
}

namespace {
// A condition or action without its fact is a broken rule: the walk stops there.
TFact& factOf(const std::shared_ptr<TFact>& f)
{
    if (!f)
        throw std::runtime_error("rule component without a fact");
    return *f;
}
} // namespace

int TRule::FactOrderMark(const QString& m)
{
    try {
        for (const auto& c : *Conditions)
            factOf(c->Fact).FactOrderMark(m);
        for (const auto& a : *Actions)
            factOf(a->Fact).FactOrderMark(m);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

int TKnowledgeBase::FactOrderMark(const QString& m)
{
    try {
        for (const auto& f : *Facts)
            f->FactOrderMark(m);
        for (const auto& r : *Rules)
            if (r->FactOrderMark(m) != 0)
                return -1;
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}
