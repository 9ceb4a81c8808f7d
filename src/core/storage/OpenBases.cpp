#include "storage/OpenBases.h"

std::vector<TKnowledgeBase*> TOpenBases::Pointers() const
{
    std::vector<TKnowledgeBase*> out;
    out.reserve(static_cast<size_t>(bases_.Count()));
    for (const auto& kb : bases_)
        out.push_back(kb.get());
    return out;
}

int TOpenBases::IndexOfKBbyID(const QString& ID) const
{
    for (int i = 0; i < bases_.Count(); ++i)
        if (bases_[i]->ID == ID)
            return i;
    return -1;
}

int TOpenBases::IndexOfKBbyName(const QString& Name) const
{
    for (int i = 0; i < bases_.Count(); ++i)
        if (bases_[i]->Name == Name)
            return i;
    return -1;
}

int TOpenBases::Add(std::shared_ptr<TKnowledgeBase> kb)
{
    const int i = bases_.Add(std::move(kb));
    Q_EMIT Changed();
    return i;
}

int TOpenBases::RemoveByID(const QString& ID)
{
    const int i = IndexOfKBbyID(ID);
    if (i < 0)
        return -1;
    bases_.Delete(i);
    Q_EMIT Changed();
    return 0;
}

void TOpenBases::Replace(TList<TKnowledgeBase>&& bases)
{
    bases_ = std::move(bases);
    Q_EMIT Changed();
}
