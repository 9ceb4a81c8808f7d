// The four package lists of a base: lines ID=Name, each with its TTmObj.
#include "model/KnowledgeBase.h"

#include "model/Package.h"

TTmObj* TKnowledgeBase::GetPkgByID(const QString& ID, const QString& S) const
{
    if (ID.isEmpty() || S.isEmpty())
        return nullptr;
    const TLineList* list = nullptr;
    if (S.at(0) == QLatin1Char('G'))
        list = GRulePackageList.get();
    else if (S.at(0) == QLatin1Char('R'))
        list = RulePackageList.get();
    if (!list)
        return nullptr;
    for (int i = 0; i < list->Count(); ++i)
        if (auto* p = list->ObjectAs<TTmObj>(i); p && p->ID == ID)
            return p;
    return nullptr;
}

QString TKnowledgeBase::GetPkgIDByName(const TLineList* Lst, const QString& Name) const
{
    if (!Lst)
        return QString();
    for (int i = 0; i < Lst->Count(); ++i)
        if (Lst->ValueFromIndex(i) == Name)
            return Lst->Names(i);
    return QString();
}

int TKnowledgeBase::SortPackages()
{
    auto valuePart = [](const QString& line) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        return eq < 0 ? QStringView() : QStringView(line).mid(eq + 1);
    };
    auto byName = [&](const QString& a, const QString& b) {
        return valuePart(a).compare(valuePart(b), Qt::CaseSensitive) < 0;
    };
    for (TLineList* list : {TempPackageList.get(), FactPackageList.get(), GRulePackageList.get(),
                            RulePackageList.get()})
        list->StableSort(byName);
    return 0;
}

int TKnowledgeBase::SyncPackages()
{
    const qint64 now = SecondsOfYear();
    for (int i = 0; i < GRulePackageList->Count(); ++i) {
        const QString name = GRulePackageList->ValueFromIndex(i);
        bool present = false;
        for (int j = 0; j < RulePackageList->Count() && !present; ++j)
            present = RulePackageList->ValueFromIndex(j) == name;
        if (present)
            continue;
        auto pkg = std::make_shared<TTmObj>();
        pkg->ID = QString::number(now + i);
        pkg->Name = name;
        pkg->ID2 = 3;
        // The parent's rule package, when it exists already; otherwise the new package
        // stays at the top level.
        const auto* source = GRulePackageList->ObjectAs<TTmObj>(i);
        if (source && !source->ID_Root.isEmpty()) {
            const int parent = GRulePackageList->IndexOfName(source->ID_Root);
            if (parent >= 0)
                pkg->ID_Root = GetPkgIDByName(RulePackageList.get(), GRulePackageList->ValueFromIndex(parent));
        }
        const QString line = pkg->ID + QLatin1Char('=') + pkg->Name;
        RulePackageList->AddObject(line, std::move(pkg));
    }
    return 0;
}
