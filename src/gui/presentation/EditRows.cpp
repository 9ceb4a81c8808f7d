#include "gui/presentation/EditRows.h"

#include "model/FScale.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "gui/presentation/ClickFilter.h"
#include "gui/presentation/TermRows.h"
#include "gui/presentation/TreeIcons.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"
#include "visual/LoomText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <cmath>

namespace {

constexpr int kNameWidth = 190;
constexpr int kTypeWidth = 60;
constexpr int kValueWidth = 130;
constexpr int kPictureWidth = 20;

const QStringList& dataTypes()
{
    static const QStringList types = {QStringLiteral("String"), QStringLiteral("Number"), QStringLiteral("Fuzzy")};
    return types;
}

QLineEdit* edit(QWidget* row, const QString& text, int left, int width)
{
    QLineEdit* e = nullptr;
    TInterfaceHelper().CreateEdit(row, 0, QString(), width, left, &e);
    if (e) {
        e->setText(text);
        e->setCursorPosition(0);
        e->resize(width, row->height());
    }
    return e;
}

// The text a row control holds, whichever kind it is.
QString controlText(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    return QString();
}

// A removed row leaves no gap: the rows below it move up.
void removeRow(QWidget* row)
{
    QWidget* container = row->parentWidget();
    const int gap = row->height();
    const int bottom = row->y() + row->height();
    row->hide();
    row->deleteLater();
    row->setParent(nullptr);
    if (!container)
        return;
    for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->y() >= bottom)
            w->move(w->x(), w->y() - gap);
}

int rowsBottom(const QWidget* container)
{
    int bottom = 0;
    for (const QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            bottom = std::max(bottom, w->y() + w->height());
    return bottom;
}

} // namespace

namespace EditRows {

int SlotRowHeight(const TSlot& S)
{
    int height = 22;
    for (const QString& text : {S.Name.trimmed(), S.Value.trimmed()}) {
        const auto scaled = static_cast<long>(std::nearbyint(6.8 * static_cast<double>(text.size())));
        height = std::max(height, 22 * static_cast<int>(scaled / 130 + 1));
    }
    return height;
}

} // namespace EditRows

int ShowEditPanel(const TSlot& S, QWidget* WC, int top, int left, EditRows::OnDelete onDelete)
{
    const TInterfaceHelper h;
    TPanel* row = h.CreatePanel(top, left, EditRows::SlotRowHeight(S), EditRows::SlotRowWidth, WC, 0, TAlign::None,
                                TColors::Cream, 0, QString());
    if (!row)
        return -1;
    try {
        edit(row, S.Name, 0, kNameWidth);
        if (QComboBox* type = h.CreateStyledComboBox(row, 0, QString(), kTypeWidth, kNameWidth)) {
            type->addItems(dataTypes());
            // A type the editors do not offer (such as "Symbol") is kept, not lost on saving.
            if (!S.DataType.isEmpty() && !dataTypes().contains(S.DataType))
                type->addItem(S.DataType);
            type->setCurrentIndex(S.DataType.isEmpty() ? -1 : type->findText(S.DataType));
            type->resize(kTypeWidth, row->height());
        }
        edit(row, LoomText::BlankAfterSemicolons(S.Value), kNameWidth + kTypeWidth, kValueWidth);
        const int descriptionLeft = kNameWidth + kTypeWidth + kValueWidth;
        edit(row, S.Description, descriptionLeft, EditRows::SlotRowWidth - descriptionLeft - kPictureWidth);
        QLabel* del = h.CreatePicture(row, 2, TAlign::None, ViewPictures::List(), ViewPictures::Delete, 16,
                                      EditRows::SlotRowWidth - kPictureWidth + 2);
        if (del) {
            del->setToolTip(LS(QStringLiteral("Delete")));
            QWidget* target = row;
            OnClick(del, [target, onDelete] {
                if (onDelete)
                    onDelete(target);
                else
                    removeRow(target);
            });
        }
    } catch (...) {
        return -1;
    }
    return 0;
}

int ShowEditPanelsForSlots(const TTemplate& T, QWidget* WC, EditRows::OnDelete onDelete)
{
    if (!WC)
        return -1;
    TInterfaceHelper::FreeChildren(WC);
    int top = 0;
    for (int i = 0; i < T.SlotCount(); ++i) {
        ShowEditPanel(*T.Slot(i), WC, top, 0, onDelete);
        top += EditRows::SlotRowHeight(*T.Slot(i));
    }
    return 0;
}

int RefreshFromSlotPanels(TTemplate& T, QWidget* tmWC)
{
    if (!tmWC)
        return -1;
    T.Slots->Clear();
    for (QWidget* row : tmWC->findChildren<TPanel*>(Qt::FindDirectChildrenOnly)) {
        if (row->isHidden())
            continue;
        auto slot = std::make_shared<TSlot>();
        try {
            const QList<QWidget*> controls = row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            slot->Name = controlText(controls.value(0));
            slot->ShortName = TTranslit::ToLatin(slot->Name);
            slot->DataType = controlText(controls.value(1));
            slot->Value = controlText(controls.value(2));
            slot->Description = controlText(controls.value(3));
        } catch (...) {
            // the slot keeps what was read
        }
        T.Slots->Add(std::move(slot));
    }
    return 0;
}

int ShowEditPanelsForScale(const TFScale& S, QWidget* tmWC, int ef)
{
    if (!tmWC)
        return -1;
    TInterfaceHelper::FreeChildren(tmWC);
    const TInterfaceHelper h;
    int top = 0;
    for (int i = 0; i < S.TermCount(); ++i) {
        const TFVar* term = S.Term(i);
        if (!term)
            continue;
        TPanel* row = h.CreatePanel(top, 0, TermRows::RowHeight, 500, tmWC, i, TAlign::Top, TColors::Cream, 0, QString());
        if (!row)
            continue;
        TermRows::Fill(*term, row, S.Name, ef);
        top = rowsBottom(tmWC);
    }
    return 0;
}
