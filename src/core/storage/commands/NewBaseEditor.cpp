#include "storage/commands/NewBaseEditor.h"

#include "exchange/cfm/Cfm.h"

#include "model/KnowledgeBase.h"
#include "model/Translit.h"
#include "storage/OpenBases.h"
#include "storage/EditRunner.h"
#include "storage/OperationsLog.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QFileInfo>

TNewBaseEditor::TNewBaseEditor(TOpenBases& bases, TOperationsLog& log, TKnowledgeBase* edited)
    : bases_(bases)
    , log_(log)
    , edited_(edited)
{
    if (!edited_)
        created_ = New<TKnowledgeBase>();
}

QString TNewBaseEditor::Caption() const
{
    return QLatin1Char(' ') + (CreateMode() ? Translation::Get(5, QStringLiteral("Create a new knowledge base"))
                                            : Translation::Get(5, QStringLiteral("Edit the knowledge base")));
}

QString TNewBaseEditor::ConfirmCaption() const
{
    return CreateMode() ? Translation::Get(5, QStringLiteral("Create")) : Translation::Get(5, QStringLiteral("Ok"));
}

QStringList TNewBaseEditor::Types(const QString& languageFolder)
{
    if (languageFolder == QLatin1String("en/"))
        return {QStringLiteral("rules"), QStringLiteral("cases")};
    return {QStringLiteral("продукции"), QStringLiteral("прецеденты")};
}

QString TNewBaseEditor::InitialName() const
{
    if (!CreateMode())
        return edited_->Name;
    return Translation::Get(5, QStringLiteral("Knowledge base")) + QLatin1Char(' ') + created_->ID;
}

int TNewBaseEditor::InitialKind() const
{
    return Base().Kind;
}

QString TNewBaseEditor::InitialDescription() const
{
    return Base().Description;
}

QString TNewBaseEditor::CleanName(const QString& typed)
{
    QString out = typed;
    out.replace(QLatin1Char('('), QLatin1Char('_'));
    out.replace(QLatin1Char(')'), QLatin1Char('_'));
    return out;
}

QString TNewBaseEditor::ServiceName(const QString& name)
{
    return TTranslit::ToLatin(name.trimmed());
}

int TNewBaseEditor::Confirm(const QString& name, int kind, const QString& description)
{
    const QString n = CleanName(name).trimmed();
    refusal_.clear();
    if (n.isEmpty()) {
        refusal_ = Translation::Get(5, QStringLiteral("The name can not be empty"));
        return -1;
    }
    for (int i = 0; i < bases_.Count(); ++i) {
        if (bases_[i] != edited_ && bases_[i]->Name == n) {
            refusal_ = Translation::Get(5, QStringLiteral("The Knowledge base with the same name already exists"));
            return -1;
        }
    }
    const auto apply = [this, &n, kind, &description] {
        TKnowledgeBase& kb = Base();
        kb.Name = n;
        kb.ShortName = ServiceName(n);
        kb.Kind = kind;
        kb.Description = description.trimmed();
    };
    TEditRunner edits(log_);
    if (CreateMode()) {
        // The entry is taken before the base joins the list: undoing it removes the base.
        edits.Run(LS(QStringLiteral("Create a new knowledge base")) + QStringLiteral(": ") + n, TOperationsLog::Create,
                  [&] {
                      apply();
                      // The CFM specifications of the program folder give the starting
                      // templates; the rule templates of the library refer to templates, so
                      // they come after. A specification that cannot be read is left out.
                      Cfm::LoadTemplatesFromCFM(*created_, ProgramFolder::Path(QStringLiteral("Config")),
                                                &cfmFailures_);
                      const QString library = ProgramFolder::Path(QStringLiteral("Config/rules.cfg"));
                      if (QFileInfo::exists(library))
                          created_->LoadGRules(library);
                      bases_.Add(created_);
                      return true;
                  });
    } else {
        // The edit's entry keeps the base as edited (taken after the change, as it always was).
        apply();
        edits.Run(LS(QStringLiteral("Edit the knowledge base")) + QStringLiteral(": ") + n, TOperationsLog::Edit, [&] {
            bases_.NotifyChanged();
            return true;
        });
    }
    return 0;
}
