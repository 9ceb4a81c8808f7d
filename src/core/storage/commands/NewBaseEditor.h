#pragma once
// The new-base dialog without its widgets: creating a base (create mode) or changing the
// name, kind and description of an open one (edit mode). Texts come from language file 005.
#include <QString>
#include <QStringList>
#include <memory>

class TKnowledgeBase;
class TOpenBases;
class TOperationsLog;

class TNewBaseEditor {
public:
    // edited: the base to edit, or null to create a new one.
    TNewBaseEditor(TOpenBases& bases, TOperationsLog& log, TKnowledgeBase* edited = nullptr);

    bool CreateMode() const { return edited_ == nullptr; }
    TKnowledgeBase& Base() const { return edited_ ? *edited_ : *created_; }

    // " Create a new knowledge base" or " Edit the knowledge base".
    QString Caption() const;
    // "Create" or "Ok".
    QString ConfirmCaption() const;
    // The kinds by index: "rules", "cases" in English, "продукции", "прецеденты" otherwise.
    static QStringList Types(const QString& languageFolder);

    // What the fields start with: a new base is named "Knowledge base" and its ID.
    QString InitialName() const;
    int InitialKind() const;
    QString InitialDescription() const;

    // The name as typed, with every "(" and ")" made "_".
    static QString CleanName(const QString& typed);
    // The service name the dialog shows: the FL transliteration of the trimmed name.
    static QString ServiceName(const QString& name);

    // Confirms the dialog. 0 when the base was created or changed; -1 when the name is empty
    // or another open base has it, with Refusal() saying so for the dialog to show.
    int Confirm(const QString& name, int kind, const QString& description);
    const QString& Refusal() const { return refusal_; }
    // The CFM specifications of Config that could not be read into a created base.
    const QStringList& CfmFailures() const { return cfmFailures_; }

private:
    TOpenBases& bases_;
    TOperationsLog& log_;
    TKnowledgeBase* edited_;
    std::shared_ptr<TKnowledgeBase> created_;
    QString refusal_;
    QStringList cfmFailures_;
};
