#include "model/Package.h"

#include "model/KnowledgeBase.h"

#include <QSet>
#include <QStringList>

QString TTmObj::GetLongName(const QString& ID, const QString& Name, const TKnowledgeBase* tmKB, const TTmObj* tmPkg)
{
    QStringList path;
    QSet<const TTmObj*> visited; // a cycle of ID_Root links ends the walk instead of looping
    for (const TTmObj* p = tmPkg; p && !visited.contains(p);) {
        visited.insert(p);
        path.prepend(p->Name);
        p = tmKB ? tmKB->GetPkgByID(p->ID_Root, ID) : nullptr;
    }
    QString out = path.join(QLatin1Char('/'));
    if (!Name.isEmpty())
        out += QLatin1Char('/') + Name;
    return out;
}
