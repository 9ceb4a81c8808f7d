#pragma once
// CLIPS 6.30 program text of a knowledge base and of its single elements: templates become
// deftemplates, facts deffacts (template facts, or ordered facts where the fact form mark
// asks for them), rules defrules, functions deffunctions and global variables defglobals.
// Names pass through ClipsSyntax::Symbol and values become quoted or checked literals, so no
// name or value can inject code. Comments of the form "; [ID] Name" and "; Key: value" carry
// what CLIPS has no place for; the reader (ClipsReader) takes them back.
#include "exchange/clips/ClipsAnnotations.h"
#include "exchange/CodeGenerator.h"
#include "exchange/code/CodePlan.h"
#include "model/ModelFwd.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QString>
#include <vector>

class TClipsWriter : public TCodeGenerator {
public:
    enum class Dialect { Clips, FuzzyClips };
    explicit TClipsWriter(Dialect dialect = Dialect::Clips) : dialect_(dialect) {}

    QString KnowledgeBase(const TKnowledgeBase& kb) override;
    void KnowledgeBasePieces(const TKnowledgeBase& kb, const std::function<void(QStringView)>& take) override;
    // A template, with what the base's facts say about it when kb is given.
    QString Template(const TTemplate& t, const TKnowledgeBase* kb) override;
    // kind "2": the slot as declared in a deftemplate; any other kind: as a fact gives it.
    QString Slot(const QString& kind, const TSlot& s) override;
    QString Rule(const TRule& r) override;
    QString Fact(const TFact& f) override;
    QString Function(const TFunct& f) override;
    QString GlobalVar(const TGlobalVar& v) override;

    // The base's program text made a piece at a time (KnowledgeBase() is Begin, then Step
    // until it is done). The base must stay as it is between the pieces, or the text is
    // begun again; the writer only reads it.
    void Begin(const TKnowledgeBase& kb);
    // Works on until the text is complete (true) or the deadline has passed (false).
    bool Step(const QDeadlineTimer& deadline);
    // The text made since the last call that nothing later changes; once Step returned
    // true, all the rest. The pieces joined are KnowledgeBase()'s text.
    QString TakeText();

private:
    using Out = ClipsAnnotations::Out;
    void writeTemplate(Out& o, const TTemplatePlan& p);
    void writeSlotDeclaration(Out& o, const TTemplatePlan* p, const TSlotPlan& s);
    void writeFact(Out& o, const TFact& f, bool forAction);
    void writeRule(Out& o, const TRule& r);
    void writeFunction(Out& o, const TFunct& f);
    void writeGlobal(Out& o, const TGlobalVar& v);

    QString literal(const TSlotPlan* s, const QString& value) const;
    void appendLiteral(QString& out, const TSlotPlan* s, const QString& value) const;
    QString slotType(const TSlotPlan& s) const;
    void appendComparison(QString& out, QStringView subject, const QString& op, const TSlotPlan* s,
                          const QString& value) const;
    void appendRuleDescription(QString& out, const TRule& r) const;
    // The comparisons a pattern leaves to tests: for each, the pattern's variable (its place
    // in Variables), the operator, the slot and the value compared with.
    struct TPatternTest {
        qsizetype VariableAt;
        qsizetype VariableSize;
        const QString* Op;
        const TSlotPlan* Slot;
        const QString* Value;
    };
    struct TPatternTests {
        QString Variables;
        std::vector<TPatternTest> Items;
        QStringView Variable(const TPatternTest& t) const { return QStringView(Variables).mid(t.VariableAt, t.VariableSize); }
        void Clear()
        {
            Variables.resize(0);
            Items.clear();
        }
    };
    QString factText(const TFact& f, bool pattern, int condNo, TPatternTests* tests) const;
    void appendFactText(QString& out, const TFact& f, bool pattern, int condNo, TPatternTests* tests) const;
    bool fuzzySlot(const TSlotPlan* s) const;
    // FuzzyCLIPS: the fuzzy deftemplates of the base's scales (FuzzyClipsScales.cpp), and the
    // deftemplate name of each scale, kept apart from the names of the templates.
    void writeFuzzyScales(Out& o);
    void nameFuzzyScales();
    QString fuzzyScaleName(const QString& valueOrTerm) const;

    Dialect dialect_;
    TCodePlan plan_;
    const TKnowledgeBase* kb_ = nullptr;
    QHash<QString, QString> scaleNames_; // scale Name -> deftemplate name
    // fuzzyScaleName's answers, asked for every fuzzy value: emptied whenever the base or the
    // scales' names are set again.
    mutable QHash<QString, QString> scaleOf_;

    // Where the piecewise text stands: the stage and the element within it.
    enum class Stage { PlanTemplates, PlanFacts, PlanRules, Head, Templates, Declarations, Facts, Rules, Done };
    Stage stage_ = Stage::Done;
    // The symbols of each planned template's name and slot names, in the plan's order;
    // made once the plan of a whole base is complete, empty otherwise.
    struct TNames {
        QString Template;
        std::vector<QString> Slots;
    };
    std::vector<TNames> names_;
    TPatternTests tests_; // a condition's, kept for its room
    int at_ = 0;
    Out out_;
};
