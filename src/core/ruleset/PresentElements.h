#pragma once
// What a base holds before a bulk copy into it begins, so that copying the very same
// elements again adds nothing twice. Two elements count as the same only when every field a
// copy carries is equal, names included: identifiers (a copy takes new ones), content hashes
// (derived) and drawing positions do not count. Elements the copy itself adds are not
// entered: a source that holds two equal elements is copied as it is.
#include "model/ModelFwd.h"

#include <QSet>
#include <QString>

class TPresentElements {
public:
    explicit TPresentElements(const TKnowledgeBase& kb);

    bool HasTemplate(const TTemplate& t) const;
    bool HasFact(const TFact& f) const;
    bool HasRule(const TRule& r) const;
    bool HasGRule(const TGRule& g) const;
    bool HasScale(const TFScale& s) const;
    bool HasTask(const TTask& t) const;

    // The content of one element as one text; equal texts mean equal elements.
    static QString KeyOf(const TTemplate& t);
    static QString KeyOf(const TFact& f);
    static QString KeyOf(const TRule& r);
    static QString KeyOf(const TGRule& g);
    static QString KeyOf(const TFScale& s);
    static QString KeyOf(const TTask& t);

private:
    QSet<QString> templates_, facts_, rules_, grules_, scales_, tasks_;
};
