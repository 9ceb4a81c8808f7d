#include "gui/presentation/ElementPanels.h"

#include "model/Fact.h"
#include "model/Rule.h"
#include "gui/presentation/CellRows.h"
#include "gui/presentation/ClickFilter.h"
#include "gui/presentation/ElementTables.h"
#include "gui/presentation/LabelColumn.h"
#include "gui/presentation/TreeIcons.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"

#include <QLabel>
#include <QPointer>

namespace {

constexpr int kNumberCell = 20;
const char* const kFoldedHeightProperty = "orvxFoldedHeight";
const char* const kFullHeightProperty = "orvxFullHeight";
const char* const kFoldPictureProperty = "orvxFoldPicture";

// A top-aligned row with the bold number cell at its left and an area for the rest.
struct TNumberedRow {
    TPanel* Row = nullptr;
    TPanel* Area = nullptr;
};

TNumberedRow numberedRow(QWidget* WC, int j, int T, int numberColour)
{
    const TInterfaceHelper h;
    TNumberedRow r;
    r.Row = h.CreatePanel(T, 0, kNumberCell, 500, WC, j, TAlign::Top, TColors::Cream, 0, QString());
    if (!r.Row)
        return r;
    h.CreatePanel(0, 0, kNumberCell, kNumberCell, r.Row, j, TAlign::None,
                  numberColour >= 0 ? numberColour : TColors::Cream, 1, QString::number(j), true);
    r.Area = h.CreatePanel(0, kNumberCell, kNumberCell, std::max(1, r.Row->width() - kNumberCell), r.Row, j,
                           TAlign::None, TColors::Cream, 0, QString());
    return r;
}

void setHeights(TNumberedRow& r, int height)
{
    r.Row->resize(r.Row->width(), height);
    if (r.Area)
        r.Area->resize(r.Area->width(), height);
}

// The siblings below a panel whose height changed move by the change, and so does the
// bottom of their container.
void restack(TPanel* panel, int oldHeight)
{
    QWidget* container = panel->parentWidget();
    const int delta = panel->height() - oldHeight;
    if (!container || delta == 0)
        return;
    const int oldBottom = panel->y() + oldHeight;
    for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != panel && w->y() >= oldBottom)
            w->move(w->x(), w->y() + delta);
    container->resize(container->width(), std::max(0, container->height() + delta));
}

} // namespace

namespace ElementPanels {

int OperatorColour(const QString& Op)
{
    if (Op == QLatin1String("add"))
        return 12639424;
    if (Op == QLatin1String("rem"))
        return 13160432;
    if (Op == QLatin1String("mdf"))
        return 15780518;
    if (Op == QLatin1String("halt"))
        return 65535;
    return -1;
}

bool IsFolded(const TPanel* rulePanel)
{
    return rulePanel && rulePanel->height() == rulePanel->property(kFoldedHeightProperty).toInt();
}

void ToggleFold(TPanel* rulePanel)
{
    if (!rulePanel)
        return;
    const bool folded = IsFolded(rulePanel);
    const int oldHeight = rulePanel->height();
    const int height = folded ? rulePanel->property(kFullHeightProperty).toInt()
                              : rulePanel->property(kFoldedHeightProperty).toInt();
    rulePanel->resize(rulePanel->width(), height);
    for (QWidget* area : rulePanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (area->x() > 0)
            area->resize(area->width(), height);
    if (auto* picture = rulePanel->property(kFoldPictureProperty).value<QLabel*>()) {
        picture->setPixmap(ViewPictures::List().at(folded ? ViewPictures::Unfolded : ViewPictures::Folded));
        picture->move(picture->x(), height - picture->height() - 2);
    }
    restack(rulePanel, oldHeight);
}

} // namespace ElementPanels

int ShowAsList(const TRule& R, int F, int F1, int T, int L, QWidget* tmWC, const TKnowledgeBase* K)
{
    if (!tmWC)
        return T;
    TLabelColumn col(tmWC, T);
    try {
        if (F == 1) {
            col.Heading(LS(QStringLiteral("Name:")), L);
            col.Identified(R.ID, R.Name, L + 60);
            col.Heading(LS(QStringLiteral("Description:")), L);
            col.Value(R.Description, L + 10);
            col.Heading(LS(QStringLiteral("Сertainty factor")), L);
            col.Value(R.CF, L + 10);
            col.Heading(LS(QStringLiteral("Priority")), L);
            col.Value(R.Salience, L + 10);
            if (QWidget* parent = tmWC->parentWidget())
                TInterfaceHelper::SetTag(parent, col.Bottom() + 10);
        }
        if (F1 == 1) {
            col.Skip(10);
            col.Heading(LS(QStringLiteral("Condition (IF):")), L);
            for (int i = 0; i < R.Conditions->Count(); ++i) {
                const TCondition* c = (*R.Conditions)[i];
                if (i > 0)
                    col.Line(c->GetOperator(), L, 0, CellRows::Green, fsBold);
                col.Line(c->GetInfo(0, 0, K), L + 10, 0, TColors::Black, fsBold);
            }
            if (R.Conditions->IsEmpty())
                col.Value(QString(), L + 10);
            col.Heading(LS(QStringLiteral("Action (THEN):")), L);
            for (const auto& a : *R.Actions) {
                col.Line(a->GetOperator(), L + 10, 0, TColors::Red, fsBold);
                col.Line(a->GetInfo(0, 0, K), L + 20, 0, TColors::Black, fsBold);
            }
            TInterfaceHelper::SetTag(tmWC, col.Bottom() + 10);
        }
    } catch (...) {
        // what was laid out stays
    }
    return col.Bottom();
}

int ShowAsPanel(const TFact& Fct, const QString& Op, QWidget* WC, int j, int T)
{
    if (!WC)
        return T;
    TNumberedRow r = numberedRow(WC, j, T, ElementPanels::OperatorColour(Op));
    if (!r.Row || !r.Area)
        return T;
    const int tableBottom = ShowAsTable(Fct, r.Area, 0, 1);
    setHeights(r, std::max(kNumberCell, tableBottom + 3));
    return r.Row->y() + r.Row->height();
}

int ShowAsPanel(const TRule& R, const TKnowledgeBase* K, QWidget* WC, int j, int T)
{
    if (!WC)
        return T;
    TNumberedRow r = numberedRow(WC, j, T, -1);
    if (!r.Row || !r.Area)
        return T;
    // The list is laid out at full height first, to learn how tall the unfolded panel is.
    setHeights(r, 10000);
    const int listBottom = ShowAsList(R, 1, 1, 5, 5, r.Area, K);
    const int full = std::max(ElementPanels::FoldedHeight, listBottom + 10);
    r.Row->setProperty(kFoldedHeightProperty, ElementPanels::FoldedHeight);
    r.Row->setProperty(kFullHeightProperty, full);
    setHeights(r, ElementPanels::FoldedHeight);

    const QList<QPixmap>& pictures = ViewPictures::List();
    QLabel* fold = TInterfaceHelper().CreatePicture(r.Area, 0, TAlign::None, pictures, ViewPictures::Folded, 13, 2);
    if (fold) {
        fold->move(2, ElementPanels::FoldedHeight - fold->height() - 2);
        fold->setCursor(Qt::PointingHandCursor);
        fold->raise();
        r.Row->setProperty(kFoldPictureProperty, QVariant::fromValue(fold));
        QPointer<TPanel> row = r.Row;
        OnClick(fold, [row] { ElementPanels::ToggleFold(row.data()); });
    }
    return r.Row->y() + r.Row->height();
}
