/*
 * Drives a template wizard on a private working template (T1_). In create mode T1_ is a blank
 * template with an ID and a proposed name from the chosen base. In edit mode T1_ is a copy of the
 * edited template. The steps call LeaveStep1 to check and store the name, then AddSlot and
 * RemoveSlot, then Usages and ChangeQuestion to warn about dependent rule templates, rules and
 * facts. Confirm is the only place T1_ reaches the base: appended in create mode, or cloned onto
 * the edited template after updating its users in edit mode.
 */
#include "editing/TemplateEditor.h"

#include "model/KnowledgeBase.h"
#include "model/Names.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "storage/EditRunner.h"
#include "storage/OperationsLog.h"
#include "util/Initials.h"
#include "util/Messages.h"

namespace {

const QString kLines = QStringLiteral("\r\n");

// The users of T in kb, rule templates, rules and facts in that order, as one list.
std::unique_ptr<TLineList> usagesOf(const TKnowledgeBase& kb, const TTemplate& T)
{
    auto all = std::make_unique<TLineList>();
    // The three lookups are joined in this order into one list.
    const std::unique_ptr<TLineList> parts[] = {kb.IndexesOfGUT(&T), kb.IndexesOfRUT(&T), kb.IndexesOfFUT(&T)};
    for (const auto& part : parts)
        for (int i = 0; i < part->Count(); ++i)
            all->AddWeak(part->Strings(i), part->SharedObject(i));
    return all;
}

} // namespace

TTemplateEditor::TTemplateEditor(std::vector<std::shared_ptr<TKnowledgeBase>> bases)
    : bases_(std::move(bases))
{
    // With no bases, base_ stays null, and makeWorking leaves T1_ without ID or name.
    base_ = bases_.empty() ? nullptr : bases_.front().get();
    makeWorking();
}

TTemplateEditor::TTemplateEditor(std::vector<std::shared_ptr<TKnowledgeBase>> bases, TKnowledgeBase& holder,
                                 TTemplate& edited)
    : bases_(std::move(bases))
    , base_(&holder)
    , edited_(&edited)
{
    // Edit mode skips makeWorking, so nothing is proposed and ChooseBase never reaches its
    // renaming.
    holder.CopyTemplate(1, &edited, T1_);
}

TTemplateEditor::~TTemplateEditor() = default;

void TTemplateEditor::makeWorking()
{
    T1_ = New<TTemplate>();
    if (!base_)
        return;
    T1_->ID = base_->NewID(QStringLiteral("T"));
    T1_->Name = LS(QStringLiteral("Template")) + QLatin1Char('-') + T1_->ID;
    T1_->Description = LS(QStringLiteral("Description of the template")) + QLatin1Char(' ') + T1_->ID;
    // The proposals are kept so ChooseBase can tell whether the user has since changed the name or
    // description.
    proposedName_ = T1_->Name;
    proposedDescription_ = T1_->Description;
}

QString TTemplateEditor::Caption() const
{
    return QLatin1Char(' ') + Translation::Get(6, CreateMode() ? QStringLiteral("Create a new template")
                                                               : QStringLiteral("Edit the template"));
}

std::vector<TWizardStep> TTemplateEditor::Steps()
{
    const auto step = [](const char* number, const char* text) {
        // Each step title is its translated number and translated text joined by a space.
        return Translation::Get(6, QString::fromLatin1(number)) + QLatin1Char(' ') +
               Translation::Get(6, QString::fromLatin1(text));
    };
    return {{0, step("STEP 1 and 2:", "Knowledge base selection and entering a name and description of the template")},
            {1, step("STEP 3:", "Entering the properties")},
            {2, step("STEP 4:", "Entered data preview")}};
}

int TTemplateEditor::BaseIndex() const
{
    return EditorBases::IndexOf(bases_, base_);
}

void TTemplateEditor::ChooseBase(const QString& name)
{
    if (!CreateMode() || bases_.empty())
        return;
    TKnowledgeBase* chosen = EditorBases::Named(bases_, name);
    if (chosen == base_)
        return;
    base_ = chosen;
    // A new ID is only needed when the newly chosen base already uses T1's ID.
    if (base_->IndexOfTemplateByID(T1_->ID) < 0)
        return;
    // The identifier belongs to the base that proposed it; so do the name and description
    // made from it, unless the user has changed them.
    const QString id = base_->NewID(QStringLiteral("T"));
    // The comparison must come before the proposals are rebuilt from the new ID.
    const bool ownName = T1_->Name == proposedName_;
    const bool ownDescription = T1_->Description == proposedDescription_;
    T1_->ID = id;
    proposedName_ = LS(QStringLiteral("Template")) + QLatin1Char('-') + id;
    proposedDescription_ = LS(QStringLiteral("Description of the template")) + QLatin1Char(' ') + id;
    if (ownName)
        T1_->Name = proposedName_;
    if (ownDescription)
        T1_->Description = proposedDescription_;
}

QString TTemplateEditor::CleanName(const QString& typed)
{
    return ModelNames::Purified(typed);
}

bool TTemplateEditor::NameAllowed(const QString& typed, QString* clash) const
{
    if (clash)
        clash->clear();
    const QString name = CleanName(typed).trimmed();
    // A blank name or a missing base is refused without setting clash.
    if (name.isEmpty() || !base_)
        return false;
    const QString service = TTranslit::ToLatin(name);
    for (const auto& t : *base_->Templates) {
        // T1 itself is skipped by ID, so an edited template's unchanged name does not clash with
        // itself.
        if (t->ID != T1_->ID && t->ShortName == service) {
            if (clash)
                *clash = LS(QStringLiteral("This template name already exists"));
            return false;
        }
    }
    return true;
}

int TTemplateEditor::LeaveStep1(const QString& name, const QString& description, QString& refusal)
{
    refusal.clear();
    const QString n = CleanName(name).trimmed();
    // Blank or baseless input returns -1 with refusal left empty.
    if (n.isEmpty() || !base_)
        return -1;
    const QString service = TTranslit::ToLatin(n);
    // In edit mode the edited template's current short name goes along with the lookup; in create
    // mode an empty text.
    if (base_->IndexOfTemplateByShortName(service, edited_ ? edited_->ShortName : QString()) != -1) {
        refusal = LS(QStringLiteral("The template with such name already exists"));
        return -1;
    }
    T1_->Name = n;
    T1_->ShortName = service;
    T1_->Description = description.trimmed();
    return 0;
}

TSlot* TTemplateEditor::AddSlot()
{
    auto s = std::make_shared<TSlot>();
    // The number is the slot count before adding, e.g. a template with two slots gets "Slot-2".
    s->Name = QStringLiteral("Slot-") + QString::number(T1_->SlotCount());
    s->ShortName = TTranslit::ToLatin(s->Name);
    s->DataType = QStringLiteral("String");
    T1_->Slots->Add(s);
    return s.get();
}

QString TTemplateEditor::RemoveQuestion(const QString& rowName)
{
    return QStringLiteral("0=") + LS(QStringLiteral("Remove")) + QStringLiteral(": ") + rowName + QStringLiteral(" ?");
}

int TTemplateEditor::RemoveSlot(const QString& rowName)
{
    // The row name is transliterated the same way AddSlot made the short name, then looked up.
    const int i = T1_->IndexOf(TTranslit::ToLatin(rowName), -1);
    if (i >= 0)
        T1_->Delete(i);
    return i;
}

QString TTemplateEditor::ProposedScaleName(const QString& rowName) const
{
    // Uses T1's current name, so the proposal changes when the name changes.
    return Initials(T1_->Name) + QLatin1Char('-') + rowName;
}

QStringList TTemplateEditor::Usages() const
{
    QStringList out;
    // In create mode there is no edited template and so no users.
    if (!edited_ || !base_)
        return out;
    const auto all = usagesOf(*base_, *edited_);
    for (int i = 0; i < all->Count(); ++i)
        out << all->Strings(i);
    return out;
}

QString TTemplateEditor::ChangeQuestion() const
{
    const QStringList users = Usages();
    // An empty text lets the caller skip the question when nothing depends on the template.
    if (users.isEmpty())
        return QString();
    QString text = QStringLiteral("0=") + LS(QStringLiteral("Changes in the template results to changes in connected objects")) +
                   QLatin1Char(':') + kLines;
    for (const QString& u : users)
        text += QStringLiteral("255=") + u + kLines;
    return text + kLines + QStringLiteral("0=") + LS(QStringLiteral("Proceed")) + QLatin1Char('?');
}

TTemplate* TTemplateEditor::Confirm(TEditRunner& edits)
{
    // Without a base nothing is created or changed, and null is returned.
    if (!base_)
        return nullptr;
    TKnowledgeBase& kb = *base_;
    if (CreateMode()) {
        const auto outcome = edits.Run(LS(QStringLiteral("Create a new template")) + QStringLiteral(": ") + T1_->Name,
                                       TOperationsLog::Create, [&] {
                                           // The base shares ownership of T1_, so the pointer
                                           // returned below stays valid.
                                           kb.Templates->Add(T1_);
                                           return true;
                                       });
        return outcome == TEditOutcome::Applied ? T1_.get() : nullptr;
    }
    TTemplate& edited = *edited_;
    const auto outcome = edits.Run(LS(QStringLiteral("Edit the template")) + QStringLiteral(": ") + edited.Name,
                                   TOperationsLog::Edit, [&] {
                                       // Users are gathered inside the logged step, against the
                                       // template as it still is before the change.
                                       const auto users = usagesOf(kb, edited);
                                       // what could be brought in step stays so, undo brings back the rest
                                       kb.UpdateGRFbyT(&edited, T1_.get(), users.get());
                                       // The edit only counts as applied when the clone reports 0.
                                       return edited.MakeACloneFrom(1, T1_.get()) == 0;
                                   });
    return outcome == TEditOutcome::Applied ? &edited : nullptr;
}
