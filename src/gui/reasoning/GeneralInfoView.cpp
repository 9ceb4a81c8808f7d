#include "gui/reasoning/GeneralInfoView.h"

#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Task.h"
#include "model/Template.h"
#include "gui/presentation/ElementPanels.h"
#include "gui/presentation/LabelColumn.h"
#include "gui/presentation/PictureFile.h"
#include "reasoning/RuleRun.h"
#include "gui/reasoning/RunResults.h"
#include "util/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <iterator>

namespace {

// The read-only fields, in the order they are shown.
constexpr const char* kFields[] = {"NameField", "AuthorsField", "CreationField", "ModificationField",
                                   "PlatformField"};

// The caption of field i, in the current language.
QString fieldCaption(int i)
{
    switch (i) {
    case 0:
        return LS(QStringLiteral("Name"));
    case 1:
        return LS(QStringLiteral("Author(s)"));
    case 2:
        return LS(QStringLiteral("Creation date"));
    case 3:
        return LS(QStringLiteral("Modification date"));
    default:
        return LS(QStringLiteral("Platform"));
    }
}

} // namespace

TGeneralInfoView::TGeneralInfoView(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 1);
    auto* form = new QFormLayout;
    left->addLayout(form);
    for (const char* name : kFields) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
        form->addRow(label, edit);
    }
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("DescriptionMemo"));
    left->addWidget(description_, 1);
    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("Logo"));
    logo_->setMaximumHeight(150);
    left->addWidget(logo_);

    auto* right = new QVBoxLayout;
    layout->addLayout(right, 1);
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("KindSelector"));
    kind_->addItems({QString(), QString()});
    right->addWidget(kind_);
    names_ = new QListWidget(this);
    names_->setObjectName(QStringLiteral("NameList"));
    right->addWidget(names_, 1);
    QScrollArea* scroll = nullptr;
    detail_ = RunResults::NewArea(this, &scroll);
    right->addWidget(scroll, 2);

    connect(description_, &QPlainTextEdit::textChanged, this, &TGeneralInfoView::descriptionEdited);
    connect(kind_, &QComboBox::currentIndexChanged, this, &TGeneralInfoView::fillNames);
    connect(names_, &QListWidget::currentRowChanged, this, &TGeneralInfoView::showSelected);
    Retranslate();
}

QLineEdit* TGeneralInfoView::Field(const char* objectName) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(objectName));
}

void TGeneralInfoView::Retranslate()
{
    for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i)
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(kFields[i]) + QStringLiteral("Label")))
            l->setText(fieldCaption(i));
    kind_->setItemText(0, LS(QStringLiteral("Templates4")));
    kind_->setItemText(1, LS(QStringLiteral("Rules1")));
}

void TGeneralInfoView::Show(const std::shared_ptr<TKnowledgeBase>& kb, const std::shared_ptr<TTask>& task)
{
    kb_ = kb;
    task_ = task;
    filling_ = true;
    Field("NameField")->setText(task ? task->Name : QString());
    Field("AuthorsField")->setText(task ? task->Authors : QString());
    Field("CreationField")->setText(task ? task->Creation_date : QString());
    Field("ModificationField")->setText(task ? task->Modification_date : QString());
    Field("PlatformField")->setText(task ? task->Platfotm : QString());
    description_->setPlainText(task ? task->Description : QString());
    PictureFile::ShowLater(logo_, task ? task->Logo_file.trimmed() : QString(), 150);
    filling_ = false;
    if (kind_->currentIndex() != 0)
        kind_->setCurrentIndex(0); // fills the names
    else
        fillNames();
}

void TGeneralInfoView::Clear()
{
    Show(nullptr, nullptr);
}

void TGeneralInfoView::descriptionEdited()
{
    const auto task = task_.lock();
    if (filling_ || !task)
        return;
    task->Description = description_->toPlainText().trimmed();
    task->Modification_date = RuleRun::DateText(QDateTime::currentDateTime());
    Field("ModificationField")->setText(task->Modification_date);
    Q_EMIT TaskChanged(task.get());
}

void TGeneralInfoView::fillNames()
{
    names_->clear();
    const auto kb = kb_.lock();
    if (kb) {
        if (kind_->currentIndex() == 0)
            for (const auto& t : *kb->Templates)
                names_->addItem(t->Name);
        else
            for (const auto& r : *kb->Rules)
                names_->addItem(r->Name);
    }
    if (names_->count() > 0)
        names_->setCurrentRow(0);
    else
        showSelected();
}

void TGeneralInfoView::showSelected()
{
    RunResults::Clear(detail_);
    const auto kb = kb_.lock();
    const int row = names_->currentRow();
    if (!kb || row < 0)
        return;
    if (kind_->currentIndex() == 1) {
        if (row < kb->Rules->Count())
            RunResults::Fit(detail_, ShowAsList(*(*kb->Rules)[row], 1, 1, 5, 5, detail_, kb.get()));
        return;
    }
    if (row >= kb->Templates->Count())
        return;
    const TTemplate& t = *(*kb->Templates)[row];
    TLabelColumn col(detail_, 5);
    col.Heading(LS(QStringLiteral("Name:")));
    col.Identified(t.ID, t.Name, 80);
    col.Heading(LS(QStringLiteral("Description:")));
    col.Value(t.Description);
    col.Heading(LS(QStringLiteral("Properties/slots:")));
    QStringList slotNames;
    for (int i = 0; i < t.SlotCount(); ++i)
        slotNames << t.Slot(i)->Name;
    col.Value(slotNames.join(QStringLiteral(", ")));
    RunResults::Fit(detail_, col.Top());
}
