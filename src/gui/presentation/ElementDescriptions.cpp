// Descriptions of single elements and their parts.
#include "gui/presentation/Descriptions.h"

#include "model/FScale.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "gui/presentation/ElementPanels.h"
#include "gui/presentation/ElementTables.h"
#include "gui/presentation/LabelColumn.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"
#include "visual/LoomText.h"

namespace Descriptions {

namespace {

constexpr int kHeaderHeight = 50;

// "Name:" with the identifier and name, then "Description:" with the description.
void nameAndDescription(TLabelColumn& col, const QString& id, const QString& name, const QString& description)
{
    col.Heading(LS(QStringLiteral("Name:")));
    col.Identified(id, name, 60);
    col.Heading(LS(QStringLiteral("Description:")));
    col.Value(description);
}

// The header panel of facts, scales and terms: identifier and name, then the description.
int headerPanel(QWidget* WC, int T, const QString& id, const QString& name, const QString& description)
{
    TPanel* panel = TInterfaceHelper().CreatePanel(T, 0, kHeaderHeight, 500, WC, 0, TAlign::Top, TColors::Cream, 0,
                                                   QString());
    if (!panel)
        return T;
    TLabelColumn col(panel, 5);
    col.Identified(id, name, 60);
    col.Value(description, 60);
    return T + kHeaderHeight;
}

// "Name:" and the fact's name of a condition or action.
void partName(TLabelColumn& col, const TFact* fact)
{
    col.Heading(LS(QStringLiteral("Name:")));
    col.Value(fact ? fact->Name : QString());
}

} // namespace

int Template(const TTemplate& Tm, QWidget* WC, int T)
{
    TLabelColumn col(WC, T);
    nameAndDescription(col, Tm.ID, Tm.Name, Tm.Description);
    col.Heading(LS(QStringLiteral("Properties/slots:")));
    for (const auto& s : *Tm.Slots)
        col.Value(s->Name);
    return col.Top();
}

int Slot(const TSlot& S, QWidget* WC, int T)
{
    TLabelColumn col(WC, T);
    col.Heading(LS(QStringLiteral("Name:")));
    col.Value(S.Name);
    col.Heading(LS(QStringLiteral("Description:")));
    col.Value(S.Description);
    col.Heading(LS(QStringLiteral("Possible value:")));
    col.Value(LoomText::BlankAfterSemicolons(S.Value));
    return col.Top();
}

int Rule(const TRule& R, const TKnowledgeBase* K, QWidget* WC, int T)
{
    return ShowAsList(R, 1, 1, T, 5, WC, K) + 3;
}

int GRule(const TGRule& G, QWidget* WC, int T)
{
    TLabelColumn col(WC, T);
    nameAndDescription(col, G.ID, G.Name, G.Description);
    col.Heading(LS(QStringLiteral("Condition (IF):")));
    for (const auto& t : *G.Conditions)
        col.Value(t->Name, 15);
    col.Heading(LS(QStringLiteral("Action (THEN):")));
    for (const auto& t : *G.Actions)
        col.Value(t->Name, 15);
    return col.Top();
}

int Condition(const TCondition& C, const TKnowledgeBase* K, QWidget* WC, int T)
{
    TLabelColumn col(WC, T);
    partName(col, C.Fact.get());
    col.Heading(LS(QStringLiteral("Condition:")));
    col.Value(C.GetInfo(0, 0, K));
    return col.Top();
}

int Action(const TRAction& A, const TKnowledgeBase* K, QWidget* WC, int T)
{
    TLabelColumn col(WC, T);
    partName(col, A.Fact.get());
    col.Heading(LS(QStringLiteral("Action:")));
    col.Line(A.GetOperator(), 5, 0, TColors::Red, fsBold);
    col.Value(A.GetInfo(0, 0, K));
    return col.Top();
}

int Fact(const TFact& F, QWidget* WC, int T)
{
    const int top = headerPanel(WC, T, F.ID, F.Name, F.Description);
    return ShowAsTable(F, WC, top, 1);
}

int Scale(const TFScale& S, QWidget* WC, int T)
{
    headerPanel(WC, T, S.ID, S.Name, S.Description);
    return ShowAsTable(S, WC, T);
}

int Term(TFVar& V, TKnowledgeBase* K, QWidget* WC, int T)
{
    if (V.ID.isEmpty() && K)
        V.ID = K->NewID(QStringLiteral("V"));
    headerPanel(WC, T, V.ID, V.Name, V.Description);
    return ShowAsTable(V, WC, T);
}

} // namespace Descriptions
