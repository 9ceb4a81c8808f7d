#pragma once
// The first template of each service name, so that many facts find their template
// without scanning the list each time: the answer IndexOfTemplate gives.
#include "model/Template.h"

#include <QHash>
#include <QString>

class TTemplateIndex {
public:
    explicit TTemplateIndex(const TList<TTemplate>& templates)
    {
        first_.reserve(templates.Count());
        for (int i = 0; i < templates.Count(); ++i)
            Appended(templates[i]->ShortName, i);
    }
    // Index of the first template with that ShortName, -1 when none.
    int Find(const QString& shortName) const { return first_.value(shortName, -1); }
    // Records a template appended to the list at index i.
    void Appended(const QString& shortName, int i)
    {
        if (!first_.contains(shortName))
            first_.insert(shortName, i);
    }

private:
    QHash<QString, int> first_;
};
