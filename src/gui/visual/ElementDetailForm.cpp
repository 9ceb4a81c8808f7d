#include "gui/visual/ElementDetailForm.h"

#include "model/ElementKind.h"
#include "model/Translit.h"
#include "util/Messages.h"

#include <QAction>
#include <algorithm>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
enum TField { NameField, ShortNameField, IdField, DataTypeField, ValueField, SalienceField };
}

TElementDetailForm::TElementDetailForm(const TKnowledgeBase* kb, std::shared_ptr<TObject> element, bool showId,
                                       bool showValue, QWidget* parent)
    : QDialog(parent)
    , kb_(kb)
    , detail_(kb, std::move(element))
{
    setObjectName(QStringLiteral("LoomElementEditForm"));
    setWindowTitle(detail_.Caption());
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("DetailPages"));
    layout->addWidget(pages_, 1);

    auto* general = new QWidget(pages_);
    auto* form = new QFormLayout(general);
    static const char* const labels[] = {"Name:", "Short name:", "ID:", "DataType:", "Value:", "Salience:"};
    for (int i = 0; i < 6; ++i) {
        fields_[i] = new QLineEdit(general);
        fields_[i]->setReadOnly(true);
        fields_[i]->setObjectName(QStringLiteral("Field%1").arg(i));
        form->addRow(LS(QString::fromLatin1(labels[i])), fields_[i]);
    }
    description_ = new QPlainTextEdit(general);
    description_->setReadOnly(true);
    description_->setObjectName(QStringLiteral("DescriptionMemo"));
    form->addRow(LS(QStringLiteral("Description:")), description_);
    // the short name follows the name as the user would see it typed
    connect(fields_[NameField], &QLineEdit::textChanged, this,
            [this](const QString& n) { fields_[ShortNameField]->setText(TTranslit::ToLatin(n.trimmed())); });
    pages_->addTab(general, LS(TElementDetail::PageKey(TElementDetail::General)));

    for (int page = 1; page < TElementDetail::PageCount; ++page) {
        auto* list = new QTreeWidget(pages_);
        list->setObjectName(QStringLiteral("List%1").arg(page));
        list->setRootIsDecorated(false);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        const auto columns = TElementDetail::Columns(page);
        QStringList captions;
        for (const auto& c : columns)
            captions << LS(c.Key);
        list->setHeaderLabels(captions);
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            list->setColumnWidth(c, columns[static_cast<size_t>(c)].Width);
        auto* detailItem = new QAction(LS(QStringLiteral("Detail")), list);
        detailItem->setObjectName(QStringLiteral("DetailItem"));
        list->addAction(detailItem);
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        detailItem->setEnabled(false);
        if (page == TElementDetail::Properties) {
            connect(list, &QTreeWidget::currentItemChanged, this,
                    [detailItem](QTreeWidgetItem* current) { detailItem->setEnabled(current != nullptr); });
            connect(detailItem, &QAction::triggered, this, [this, list] {
                if (QTreeWidgetItem* item = list->currentItem())
                    OpenRow(TElementDetail::Properties, list->indexOfTopLevelItem(item));
            });
        }
        connect(list, &QTreeWidget::itemDoubleClicked, this,
                [this, page, list](QTreeWidgetItem* item) { OpenRow(page, list->indexOfTopLevelItem(item)); });
        lists_[page] = list;
        pages_->addTab(list, LS(TElementDetail::PageKey(page)));
    }

    auto* buttons = new QHBoxLayout;
    edit_ = new QPushButton(LS(QStringLiteral("Edit")), this);
    edit_->setObjectName(QStringLiteral("EditButton"));
    edit_->setFixedWidth(100);
    auto* ok = new QPushButton(LS(QStringLiteral("Ok")), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    buttons->addWidget(edit_);
    buttons->addWidget(ok, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(edit_, &QPushButton::clicked, this, [this] {
        accept();
        if (EditRequested)
            EditRequested(detail_.Shared());
    });
    edit_->setEnabled(detail_.Element() != nullptr && KindOf(detail_.Element()) != TElementKind::Slot);
    ShowNested = [](QDialog& d) { d.exec(); };

    // the fields and lists of the element
    const auto f = detail_.Fields();
    fields_[NameField]->setText(f.Name);
    fields_[ShortNameField]->setText(f.ShortName);
    fields_[IdField]->setText(f.ID);
    fields_[DataTypeField]->setText(f.DataType);
    fields_[ValueField]->setText(f.Value);
    fields_[SalienceField]->setText(f.Salience);
    description_->setPlainText(f.Description);
    const auto setRowVisible = [form](QWidget* w, bool visible) { form->setRowVisible(w, visible); };
    setRowVisible(fields_[IdField], showId);
    setRowVisible(fields_[DataTypeField], showValue || f.ShowDataType);
    setRowVisible(fields_[ValueField], showValue || f.ShowValue);
    setRowVisible(fields_[SalienceField], f.ShowSalience);
    const auto shown = detail_.Pages();
    for (int page = 0; page < TElementDetail::PageCount; ++page) {
        const bool visible = page == 0 || std::find(shown.begin(), shown.end(), page) != shown.end();
        pages_->setTabVisible(page, visible);
        if (page == 0 || !visible)
            continue;
        for (const auto& row : detail_.Rows(page))
            lists_[page]->addTopLevelItem(new QTreeWidgetItem(row.Cells));
    }
    pages_->setCurrentIndex(0);
    resize(460, 420);
}

void TElementDetailForm::OpenRow(int page, int row)
{
    if (page == TElementDetail::Conditions || page == TElementDetail::Operations ||
        page == TElementDetail::ActionTemplates || page <= 0)
        return;
    const auto rows = detail_.Rows(page);
    if (row < 0 || row >= static_cast<int>(rows.size()) || !rows[static_cast<size_t>(row)].Object)
        return;
    const bool properties = page == TElementDetail::Properties;
    TElementDetailForm nested(kb_, rows[static_cast<size_t>(row)].Object, !properties, properties, this);
    nested.ShowNested = ShowNested;
    std::shared_ptr<TObject> toEdit;
    nested.EditRequested = [&toEdit](std::shared_ptr<TObject> shown) { toEdit = std::move(shown); };
    ShowNested(nested);
    if (!toEdit)
        return;
    accept();
    if (EditRequested)
        EditRequested(toEdit);
}
