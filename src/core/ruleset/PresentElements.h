#pragma once
// What a base holds before a bulk copy into it begins, by content, so that copying the
// same elements again adds nothing twice. Elements the copy itself adds are not entered:
// a source that holds two equal elements is copied as it is.
#include "model/ModelFwd.h"

#include <QSet>
#include <QString>

class TPresentElements {
public:
    explicit TPresentElements(const TKnowledgeBase& kb);

    // Same ShortName and the same slot service names.
    bool HasTemplate(const TTemplate& t) const;
    // Same ShortName and, slot by slot, the same ShortName, Constraint and Value.
    bool HasFact(const TFact& f) const;
    // Conditions and actions alike (facts as for HasFact, action operators), whatever the
    // rule is named: the content by which the rule editor refuses a second equal rule.
    bool HasRule(const TRule& r) const;
    // Same ShortName and the same components with the same slots, in order.
    bool HasGRule(const TGRule& g) const;
    // Same Name and term names.
    bool HasScale(const TFScale& s) const;
    // Same Name, Description and query case.
    bool HasTask(const TTask& t) const;

    static QString TemplateKey(const TTemplate& t);
    static QString FactKey(const TFact* f);
    static QString RuleKey(const TRule& r);
    static QString GRuleKey(const TGRule& g);
    static QString ScaleKey(const TFScale& s);
    static QString TaskKey(const TTask& t);

private:
    QSet<QString> templates_, facts_, rules_, grules_, scales_, tasks_;
};
