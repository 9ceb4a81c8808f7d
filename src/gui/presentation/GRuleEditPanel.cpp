#include "gui/presentation/GRuleEditPanel.h"

#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Template.h"
#include "gui/presentation/ClickFilter.h"
#include "gui/presentation/TreeIcons.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>

namespace {

constexpr int kPanelWidth = 300;
constexpr int kHeaderHeight = 24;
constexpr int kRowHeight = 26;
constexpr int kMargin = 5;

// The rows of a part sit below its caption, one after the other; the parts sit one below
// the other in the panel, which is as tall as they are.
void layOut(QWidget* panel)
{
    int top = kMargin;
    for (QWidget* part : panel->findChildren<TPanel*>(Qt::FindDirectChildrenOnly)) {
        int rowTop = kHeaderHeight;
        for (QWidget* row : part->findChildren<TPanel*>(Qt::FindDirectChildrenOnly)) {
            row->move(row->x(), rowTop);
            rowTop += kRowHeight;
        }
        part->setGeometry(kMargin, top, part->width(), rowTop);
        top += rowTop + kMargin;
    }
    panel->resize(panel->width(), top);
}

QWidget* panelOf(QWidget* part)
{
    return part ? part->parentWidget() : nullptr;
}

QWidget* partByTag(const QWidget* panel, int tag)
{
    for (QWidget* part : panel->findChildren<TPanel*>(Qt::FindDirectChildrenOnly))
        if (TInterfaceHelper::Tag(part) == tag)
            return part;
    return nullptr;
}

QWidget* addPart(const TKnowledgeBase& K, QWidget* panel, const QString& caption, int tag,
                 const GRuleEditPanel::THooks& hooks)
{
    const TInterfaceHelper h;
    TPanel* part = h.CreatePanel(0, kMargin, kHeaderHeight, kPanelWidth - 2 * kMargin, panel, tag, TAlign::None,
                                 TColors::None, 0, QString());
    if (!part)
        return nullptr;
    h.CreateLabel(part, caption, 4, 0, 40, TColors::Black, TColors::None, fsBold);
    QLabel* add = h.CreatePicture(part, 2, TAlign::None, ViewPictures::List(), ViewPictures::AddTemplate, 16, 45);
    if (add) {
        add->setToolTip(LS(QStringLiteral("Добавить шаблон факта в правило")));
        TInterfaceHelper::SetTag(add, tag);
        const QPointer<QWidget> target = part;
        OnClick(add, [&K, target, tag, hooks] {
            if (target && (!hooks.ConfirmAdd || hooks.ConfirmAdd(tag)))
                ShowEditTempPanelForGrule(K, target, nullptr, hooks);
        });
    }
    return part;
}

} // namespace

namespace GRuleEditPanel {

std::vector<const TTemplate*> Chosen(const QWidget* panel, int partTag, const TKnowledgeBase& K)
{
    std::vector<const TTemplate*> out;
    const QWidget* part = panel ? partByTag(panel, partTag) : nullptr;
    if (!part)
        return out;
    for (const QWidget* row : part->findChildren<TPanel*>(Qt::FindDirectChildrenOnly)) {
        const QComboBox* box = row->findChild<QComboBox*>();
        const int i = box ? box->currentData().toInt() : -1;
        if (box && box->currentIndex() >= 0 && i >= 0 && i < K.Templates->Count())
            out.push_back((*K.Templates)[i]);
    }
    return out;
}

} // namespace GRuleEditPanel

int ShowEditTempPanelForGrule(const TKnowledgeBase& K, QWidget* part, const TTemplate* selected,
                              GRuleEditPanel::THooks hooks)
{
    const TInterfaceHelper h;
    TPanel* row = h.CreatePanel(0, 15, kRowHeight, GRuleEditPanel::SelectorWidth + 30, part, 0, TAlign::None,
                                TColors::None, 0, QString());
    if (!row)
        return -1;
    if (QComboBox* box = h.CreateStyledComboBox(row, 1, QString(), GRuleEditPanel::SelectorWidth, 0)) {
        for (int i = 0; i < K.Templates->Count(); ++i) {
            const TTemplate* t = (*K.Templates)[i];
            box->addItem(t->Name + QStringLiteral(" (") + t->Description + QLatin1Char(')'), i);
        }
        const int own = selected ? K.Templates->IndexOf(selected) : -1;
        const int chosen = own >= 0 ? own : selected ? K.IndexOfTemplateByShortName(selected->ShortName, QString()) : -1;
        box->setCurrentIndex(chosen);
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [hooks] {
            if (hooks.Changed)
                hooks.Changed();
        });
    }
    QLabel* del = h.CreatePicture(row, 4, TAlign::None, ViewPictures::List(), ViewPictures::Delete, 16,
                                  GRuleEditPanel::SelectorWidth + 5);
    if (del) {
        del->setToolTip(LS(QStringLiteral("Delete")));
        const QPointer<QWidget> target = row;
        OnClick(del, [target, hooks] {
            if (!target || (hooks.ConfirmRemove && !hooks.ConfirmRemove()))
                return;
            QWidget* panel = panelOf(target->parentWidget());
            target->hide();
            target->setParent(nullptr);
            target->deleteLater();
            if (panel)
                layOut(panel);
            if (hooks.Changed)
                hooks.Changed();
        });
    }
    if (QWidget* panel = panelOf(part))
        layOut(panel);
    if (hooks.Changed)
        hooks.Changed();
    return 0;
}

int ShowEditGRulePanel(const TKnowledgeBase& K, const TGRule* G, QWidget* WC, int top, int left,
                       GRuleEditPanel::THooks hooks)
{
    const TInterfaceHelper h;
    TPanel* panel = h.CreatePanel(top, left, 2 * kHeaderHeight, kPanelWidth, WC, 0, TAlign::None, TColors::None, 0,
                                  QString());
    if (!panel)
        return -1;
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::WindowText, TColors::ToQColor(TColors::Red));
    panel->setPalette(pal);
    // Only the frame is red; the rows keep the usual text colour.
    QWidget* ifPart = addPart(K, panel, LS(QStringLiteral("IF:")), GRuleEditPanel::ConditionTag, hooks);
    QWidget* thenPart = addPart(K, panel, LS(QStringLiteral("THEN:")), GRuleEditPanel::ActionTag, hooks);
    for (QWidget* part : {ifPart, thenPart})
        if (part)
            part->setPalette(QApplication::palette(part));
    if (G) {
        for (const auto& t : *G->Conditions)
            ShowEditTempPanelForGrule(K, ifPart, t.get(), hooks);
        for (const auto& t : *G->Actions)
            ShowEditTempPanelForGrule(K, thenPart, t.get(), hooks);
    }
    layOut(panel);
    return 0;
}
