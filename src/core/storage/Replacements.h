#pragma once
// Config/replacements.cfg: value replacements proposed by the rule editor. Lines
// key=items, the key a template service name, ":" and a slot service name, the items one
// or more parts separated by ":" or blanks.
#include "model/LineList.h"
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>

class TReplacements {
public:
    TLineList Lines;

    // Replaces the lines by the file's. 0, or -1 when it cannot be read (the list is then
    // empty).
    int Load(const QString& path);

    // The items of the first line whose key equals FN ":" SN ignoring letter case; empty
    // when there is none.
    QStringList Items(const QString& FN, const QString& SN) const;

    // The value proposed for slot SN of template FN, where PN is the name the editor
    // proposes: no line gives an empty text; one item gives PN in upper case; several items
    // give the value of slot SN in an action fact of template FN in the base's rules (the
    // first rule in list order that has one, its last such action), empty when none has.
    QString Lookup(const QString& FN, const QString& SN, const QString& PN, const TKnowledgeBase& KB) const;
};
