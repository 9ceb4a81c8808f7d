#pragma once
// The rule editor without its widgets: a wizard over one production rule of a base, its name,
// description, priority, certainty factor and the slot values of its conditions and actions.
// Every mode works on a private copy (R1) that reaches the base only on the last step, after
// the completeness and duplicate checks; values typed that a template slot does not offer
// join that slot's allowed values only then. Texts come from language file 007 and the
// messages of 012.
#include "editing/EditorBases.h"
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class TEditRunner;
class TReplacements;

class TRuleEditor {
public:
    // Edit: a rule chosen in the project tree; Create: a rule made from a rule template;
    // EditInBrowser: a rule picked in the rule browser.
    enum class TMode { Edit = 0, Create = 1, EditInBrowser = 2 };
    enum TPage { ConditionsPage = 0, ConditionPreviewPage = 1, ActionsPage = 2, ActionPreviewPage = 3, LoomPage = 4 };
    enum TSide { Conditions = 0, Actions = 1 };

    // Create mode: `made` is a new rule of kb (not in it yet), shaped by `shape`.
    TRuleEditor(TKnowledgeBase& kb, std::shared_ptr<TRule> made, const TGRule* shape);
    // The edit modes: a copy of `edited` (a rule of kb) with its ID is worked on; the rule
    // template of the same shape is found for display.
    TRuleEditor(TKnowledgeBase& kb, TRule& edited, TMode mode);
    ~TRuleEditor();

    TMode Mode() const { return mode_; }
    bool CreateMode() const { return mode_ == TMode::Create; }
    // " Create a new rule" or " Edit the rule".
    QString Caption() const;
    static std::vector<TWizardStep> Steps();
    static int HelpMessage(int page);

    TKnowledgeBase& Base() const { return kb_; }
    TRule& Working() const { return *R1_; }
    const TGRule* Shape() const { return G1_; }
    // The proposals of Config/replacements.cfg for empty value boxes (none by default).
    void SetReplacements(const TReplacements* r) { replacements_ = r; }

    // The defaults the first page fills in: a description from the name, an ID, priority
    // and certainty factor "1".
    void ApplyDefaults();
    QString Header() const; // "[" ID "]"
    // "Condition of the rule consists on N elements that you need to describe:" (actions alike).
    QString CountText(TSide side) const;
    int ComponentCount(TSide side) const;
    // The fact's Name + ":".
    QString ComponentCaption(TSide side, int i) const;
    // The first component of a side cannot be removed.
    static bool CanRemove(int i) { return i > 0; }

    // One value box per slot of a component, its kind by the type of the base's template slot.
    struct TValueBox {
        enum TKind { List, Text } Kind = Text;
        bool Fuzzy = false;
        QString Name;       // the slot's Name
        QStringList Offers; // List: what the box offers
        QString Value;      // what the box shows first
    };
    std::vector<TValueBox> Boxes(TSide side, int component) const;
    // A box is left: its trimmed text becomes the slot's value. A List box's text that it does
    // not offer is offered from now on and, unless the template slot is fuzzy, joins the
    // template slot's allowed values when the rule is saved. True when the offers grew.
    bool StoreValue(TSide side, int component, int slot, const QString& text);
    // The values waiting to join the allowed values of template slots ("template:slot").
    const std::map<QString, QStringList>& PendingValues() const { return pending_; }

    // "Add": a new component on the same template, empty, at position i. 0, -1.
    int AddComponent(TSide side, int i);
    // "Remove": component i leaves the rule (never the first). 0, -1.
    int RemoveComponent(TSide side, int i);
    // "Auto-fill": the brief descriptions of facts of the same template in the base's rules.
    QStringList AutoFillChoices(TSide side, int i) const;
    // Fills every empty slot of component i with the non-blank value of the same slot of the
    // chosen fact. The number of slots filled, -1 for a choice out of range.
    int AutoFill(TSide side, int i, int choice);

    // The name box: "(" and ")" made "_".
    static QString CleanName(const QString& typed);
    // Whether forward may be enabled for that name; clash gets "This rule name already
    // exists" when another rule of the base has its service name.
    bool NameAllowed(const QString& typed, QString* clash = nullptr) const;
    // The certainty-factor box as it is left: either decimal mark read, written with the
    // locale's; "1" for a text that is not a number other than 0, "0" staying "0".
    static QString NormalisedCF(const QString& typed);
    // The first page is left: name, service name, description, priority and factor stored.
    void LeaveMainFields(const QString& name, const QString& description, const QString& salience, const QString& cf);

    // Forward from `page` (not the last): the name checked again ("The rule with such name
    // already exists"), then in create mode the completeness the page needs. 0, or -1 with
    // refusal set.
    int Forward(int page, const QString& name, const QString& description, QString& refusal);
    // "Such rule already exists" when another rule of the base has the same conditions,
    // operators and values; then the completeness messages. Empty when the rule may be saved.
    QString Check();
    // The last step: the checks, then the rule joins the base (create) or the edited rule
    // takes R1's content, and pending allowed values join their template slots, as one
    // logged edit. The rule in the base; null with refusal set when a check failed.
    TRule* Confirm(TEditRunner& edits, QString& refusal);

private:
    TTemplate* templateOf(const TFact& f) const;
    TFact* fact(TSide side, int i) const;

    TKnowledgeBase& kb_;
    TMode mode_;
    TRule* edited_ = nullptr;
    std::shared_ptr<TRule> R1_;
    const TGRule* G1_ = nullptr;
    const TReplacements* replacements_ = nullptr;
    // offers added while editing, by "template:slot"
    std::map<QString, QStringList> extraOffers_;
    std::map<QString, QStringList> pending_;
};
