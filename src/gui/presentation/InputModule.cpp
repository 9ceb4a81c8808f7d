#include "gui/presentation/InputModule.h"

#include "model/Fact.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "gui/presentation/ClickFilter.h"
#include "gui/presentation/Confirm.h"
#include "gui/presentation/TreeIcons.h"
#include "util/Messages.h"
#include "gui/visual/InterfaceHelper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <memory>

namespace {

constexpr int kNameCellWidth = 190;
constexpr int kSignWidth = 40;

QList<QWidget*> visibleChildren(const QWidget* container)
{
    QList<QWidget*> out;
    for (QWidget* w : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden())
            out.append(w);
    return out;
}

// Shows `value`: selected when it is one of the items, typed otherwise.
void showValue(QComboBox* box, const QString& value)
{
    const int i = box->findText(value);
    if (i >= 0)
        box->setCurrentIndex(i);
    else
        box->setEditText(value);
}

QComboBox* selector(QWidget* row, const QStringList& items, const QString& value, int width, int left, int tag)
{
    QComboBox* box = nullptr;
    TInterfaceHelper().CreateComboBox(row, 0, QString(), width, left, &box);
    if (!box)
        return nullptr;
    box->addItems(items);
    showValue(box, value);
    box->resize(width, InputModule::RowHeight);
    TInterfaceHelper::SetTag(box, tag);
    return box;
}

QStringList allowedValues(const TSlot& s)
{
    QStringList items = s.TempValue().split(QStringLiteral("\r\n"));
    items.removeAll(QString());
    return items;
}

void addSlotRow(QWidget* block, const TSlot& s, int index, int top, int Tg1, const TFact* fact)
{
    const TInterfaceHelper h;
    TPanel* row = h.CreatePanel(top, 2, InputModule::RowHeight, InputModule::BlockWidth - 4, block, index,
                                TAlign::None, TColors::Cream, 0, QString());
    if (!row)
        return;
    h.CreatePanel(0, 0, InputModule::RowHeight, kNameCellWidth, row, index, TAlign::None, TColors::Cream, 1, s.Name);
    const TSlot* own = nullptr;
    if (fact) {
        const int i = fact->GetSlotByName(s.ShortName);
        own = i >= 0 ? fact->Slot(i) : nullptr;
    }
    const QString value = own ? own->Value : QString();
    const int inputWidth = row->width() - kNameCellWidth - (Tg1 == 3 ? kSignWidth : 0);
    if (s.DataType == QLatin1String("String")) {
        QLineEdit* e = nullptr;
        h.CreateEdit(row, 0, QString(), inputWidth, kNameCellWidth, &e);
        if (e) {
            e->setText(value);
            e->resize(inputWidth, InputModule::RowHeight);
            TInterfaceHelper::SetTag(e, index);
        }
    } else {
        selector(row, allowedValues(s), value, inputWidth, kNameCellWidth, index);
    }
    if (Tg1 == 3)
        selector(row, InputModule::ComparisonSigns(), own ? own->Constraint.trimmed() : QString(), kSignWidth,
                 kNameCellWidth + inputWidth, index + 1000);
}

// Places the blocks one below the other, 6 pixels apart, after the first row, and fits the
// container.
void restack(QWidget* container)
{
    const QList<QWidget*> children = visibleChildren(container);
    for (int i = 1; i < children.size(); ++i) {
        const QWidget* above = children.at(i - 1);
        children.at(i)->move(children.at(i)->x(), above->y() + above->height() + InputModule::Gap);
    }
    InputModule::FitContainer(container);
}

void removeBlock(QWidget* block)
{
    QWidget* container = block->parentWidget();
    block->hide();
    block->setParent(nullptr);
    block->deleteLater();
    if (!container)
        return;
    const QList<QWidget*> left = visibleChildren(container);
    if (left.size() == 1)
        for (QCheckBox* tick : left.first()->findChildren<QCheckBox*>())
            tick->setChecked(false);
    restack(container);
}

} // namespace

namespace InputModule {

const QStringList& ComparisonSigns()
{
    static const QStringList signs = {QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<"),
                                      QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};
    return signs;
}

void FitContainer(QWidget* container)
{
    if (!container)
        return;
    int height = 0;
    for (const QWidget* w : visibleChildren(container))
        height += w->height() + Gap;
    container->resize(container->width(), height);
}

} // namespace InputModule

int ShowInputModule(const TTemplate& T, QWidget* tmWC, int Tg1, const TFact* tmFact, const TKnowledgeBase* tK)
{
    if (!tmWC)
        return -1;
    const TInterfaceHelper h;
    int top = 0;
    for (const QWidget* w : visibleChildren(tmWC))
        top = std::max(top, w->y() + w->height() + InputModule::Gap);
    TPanel* block = h.CreatePanel(top, 0, InputModule::HeaderHeight, InputModule::BlockWidth, tmWC, 0, TAlign::None,
                                  TColors::Cream, 1, QString());
    if (!block)
        return -1;
    try {
        h.CreatePanel(0, 0, InputModule::HeaderHeight, InputModule::BlockWidth - 50, block, 0, TAlign::None,
                      TColors::Cream, 0, LS(QStringLiteral("Fact: ")) + T.Name, true);
        const QList<QPixmap>& pictures = ViewPictures::List();
        QLabel* remove = h.CreatePicture(block, 7, TAlign::None, pictures, ViewPictures::Delete, 16,
                                         InputModule::BlockWidth - 44);
        QLabel* add = h.CreatePicture(block, 7, TAlign::None, pictures, ViewPictures::Add, 16,
                                      InputModule::BlockWidth - 22);
        int rowTop = InputModule::HeaderHeight;
        for (int i = 0; i < T.SlotCount(); ++i, rowTop += InputModule::RowHeight)
            addSlotRow(block, *T.Slot(i), i, rowTop, Tg1, tmFact);
        block->resize(block->width(), rowTop + 2);

        // The add picture keeps a copy of the template: the block may outlive the element.
        const QPointer<QWidget> container = tmWC;
        auto templ = New<TTemplate>();
        templ->MakeACloneFrom(1, &T);
        templ->ID = T.ID;
        if (remove) {
            remove->setToolTip(LS(QStringLiteral("Remove")));
            QPointer<TPanel> self = block;
            OnClick(remove, [self] {
                if (self && Confirm::Ask(LS(QStringLiteral("Really remove the fact?"))))
                    removeBlock(self);
            });
        }
        if (add) {
            add->setToolTip(LS(QStringLiteral("Add")));
            OnClick(add, [container, templ, Tg1, tK] {
                if (container && Confirm::Ask(LS(QStringLiteral("Add a new fact?"))))
                    ShowInputModule(*templ, container, Tg1, nullptr, tK);
            });
        }
    } catch (...) {
        InputModule::FitContainer(tmWC);
        return -1;
    }
    InputModule::FitContainer(tmWC);
    return 0;
}
