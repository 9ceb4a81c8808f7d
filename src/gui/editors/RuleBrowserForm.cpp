/*
 * A dialog listing the rule templates of the chosen base and folder, each with its rules, from
 * which rules are added, edited and deleted. TRuleBrowser supplies the bases, folders and listing
 * and does the deleting. Adding and editing run a TRuleEditorForm through ShowEditor. After each
 * such action the listing is rebuilt on a zero timer, once the click that started it has finished.
 * The last rule an editor made is kept in made_.
 */
#include "gui/editors/RuleBrowserForm.h"

#include "editing/RuleBrowser.h"
#include "editing/RuleEditor.h"
#include "gui/editors/RuleEditorForm.h"
#include "gui/presentation/ClickFilter.h"
#include "gui/presentation/TreeIcons.h"
#include "gui/shell/MessageBox.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "storage/EditRunner.h"
#include "util/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A flat tool button showing the picture at this index in ViewPictures::List().
QToolButton* picture(QWidget* parent, int image, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setIcon(QIcon(ViewPictures::List().value(image)));
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

// A label coloured by name, optionally bold, with a hand cursor. Clicks are attached to it
// separately through OnClick.
QLabel* link(QWidget* parent, const QString& text, const char* colour, bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: %1;%2").arg(QString::fromLatin1(colour),
                                                        bold ? QStringLiteral(" font-weight: bold;") : QString()));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

TRuleBrowserForm::TRuleBrowserForm(TRuleBrowser& browser, TEditRunner& edits, const TList<THelpMessage>* help,
                                   QWidget* parent)
    : QDialog(parent)
    , browser_(browser)
    , edits_(edits)
    , help_(help)
{
    setObjectName(QStringLiteral("AddRuleForm3"));
    setWindowTitle(TRuleBrowser::Caption());
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    bases_ = new QComboBox(this);
    bases_->setObjectName(QStringLiteral("BaseList"));
    for (const auto& kb : browser_.Bases())
        bases_->addItem(kb->Name);
    folders_ = new QComboBox(this);
    folders_->setObjectName(QStringLiteral("FolderList"));
    top->addWidget(new QLabel(LS(QStringLiteral("Knowledge base:")), this));
    top->addWidget(bases_, 1);
    top->addWidget(folders_, 1);
    layout->addLayout(top);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    listing_ = new QWidget(scroll);
    listing_->setObjectName(QStringLiteral("Listing"));
    auto* listLayout = new QVBoxLayout(listing_);
    listLayout->setAlignment(Qt::AlignTop);
    scroll->setWidget(listing_);
    layout->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The button captions come from language file 17.
    auto* cancel = new QPushButton(Translation::Get(17, QStringLiteral("Cancel")), this);
    auto* done = new QPushButton(Translation::Get(17, QStringLiteral("Done")), this);
    done->setObjectName(QStringLiteral("DoneButton"));
    buttons->addWidget(cancel);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(bases_, &QComboBox::activated, this, [this] {
        browser_.ChooseBase(bases_->currentText());
        Rebuild();
    });
    connect(folders_, &QComboBox::activated, this, [this](int i) {
        browser_.ChooseFolder(i);
        Rebuild();
    });
    // By default an editor opens modally. The member can be replaced to show it another way.
    ShowEditor = [](QDialog& d) { d.exec(); };
    resize(640, 560);
    Rebuild();
}

void TRuleBrowserForm::Rebuild()
{
    bases_->setCurrentIndex(browser_.BaseIndex());
    const QStringList folders = browser_.FolderEntries();
    // The folder combo is refilled only when the count changes, so an equal count keeps its
    // entries and current selection.
    if (folders_->count() != folders.size()) {
        folders_->clear();
        folders_->addItems(folders);
    }
    folders_->setVisible(!folders.isEmpty());
    for (QWidget* w : listing_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        w->deleteLater();
        w->setParent(nullptr); // gone from the listing at once; deleted once its events are over
    }
    for (const auto& entry : browser_.Listing()) {
        auto* panel = new QWidget(listing_);
        panel->setObjectName(QStringLiteral("Shape_") + entry.Shape->ID);
        auto* v = new QVBoxLayout(panel);
        auto* head = new QHBoxLayout;
        // A rule template's name is green when it has rules and red when it has none. Clicking it,
        // like its add button, starts a new rule on it.
        QLabel* name = link(panel, entry.Shape->Name, entry.HasRules() ? "green" : "red", true);
        name->setObjectName(QStringLiteral("ShapeName"));
        TGRule* shape = entry.Shape;
        // The click handlers hold plain pointers to the rule template and rules. The listing is
        // rebuilt after every add, edit and delete.
        OnClick(name, [this, shape] { NewRule(*shape); });
        auto* add = picture(panel, ViewPictures::Add, LS(QStringLiteral("Add a new rule")));
        connect(add, &QToolButton::clicked, this, [this, shape] { NewRule(*shape); });
        head->addWidget(name);
        head->addWidget(add);
        head->addStretch();
        v->addLayout(head);
        for (TRule* r : entry.Rules) {
            auto* row = new QHBoxLayout;
            row->setContentsMargins(20, 0, 0, 0);
            QLabel* rule = link(panel, r->ID + QLatin1Char(' ') + r->Name, "navy", false);
            rule->setObjectName(QStringLiteral("Rule_") + r->ID);
            OnClick(rule, [this, r] { EditRule(*r); });
            auto* del = picture(panel, ViewPictures::Delete, LS(QStringLiteral("Delete the rule")));
            del->setObjectName(QStringLiteral("Delete_") + r->ID);
            connect(del, &QToolButton::clicked, this, [this, r] { DeleteRule(*r); });
            row->addWidget(rule);
            row->addWidget(del);
            row->addStretch();
            v->addLayout(row);
        }
        listing_->layout()->addWidget(panel);
    }
}

void TRuleBrowserForm::NewRule(TGRule& shape)
{
    // Nothing happens without a base. The new rule comes from the browser and is edited against
    // its rule template.
    if (!browser_.Base())
        return;
    TRuleEditor editor(*browser_.Base(), browser_.NewRule(shape), &shape);
    runEditor(editor);
}

void TRuleBrowserForm::EditRule(TRule& rule)
{
    if (!browser_.Base())
        return;
    // An existing rule opens in EditInBrowser mode.
    TRuleEditor editor(*browser_.Base(), rule, TRuleEditor::TMode::EditInBrowser);
    runEditor(editor);
}

void TRuleBrowserForm::runEditor(TRuleEditor& editor)
{
    // The replacements are handed to the editor before its form is built. made_ is overwritten
    // only when the form made something, so a cancelled editor keeps the earlier rule.
    editor.SetReplacements(Replacements);
    TRuleEditorForm form(editor, edits_, help_, this);
    ShowEditor(form);
    if (form.Made())
        made_ = form.Made();
    // the listing shows what the editor changed, once the click that opened it is over
    QTimer::singleShot(0, this, [this] { Rebuild(); });
}

void TRuleBrowserForm::DeleteRule(TRule& rule)
{
    // Any box result other than 0 cancels the deletion.
    if (MMessageBox(1, 1, TRuleBrowser::DeleteQuestion(), this) != 0)
        return;
    // The failure text is shown only when the runner has one. The listing is rebuilt whether or
    // not the deletion succeeded.
    if (browser_.DeleteRule(edits_, rule) != 0 && !edits_.LastFailure().isEmpty())
        MMessageBox(1, 0, QStringLiteral("0=") + edits_.LastFailure(), this);
    QTimer::singleShot(0, this, [this] { Rebuild(); });
}
