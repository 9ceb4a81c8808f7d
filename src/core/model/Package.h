#pragma once
#include "model/ElementKind.h"
#include "model/ModelFwd.h"
#include "model/Object.h"

#include <QString>

// A package (folder) of one of the four package lists of a base. No Init.
class TTmObj : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::Folder;
    TElementKind ElementKind() const override { return StaticKind; }

    QString ID;
    QString Name;
    QString ID_Root;
    int ID2 = 0; // 0 templates, 1 facts, 2 rule templates, 3 rules; +10 when nested

    // The path of package tmPkg from its top-level ancestor, joined with "/", then Name.
    static QString GetLongName(const QString& ID, const QString& Name, const TKnowledgeBase* tmKB,
                               const TTmObj* tmPkg);
};
