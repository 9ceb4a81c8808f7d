#pragma once
// The open-base list: the ordered knowledge bases the main window shows, owned for the
// whole run. Views listen to Changed and rebuild from the list.
#include "model/KnowledgeBase.h"
#include "model/Object.h"

#include <QObject>
#include <memory>
#include <vector>

class TOpenBases : public QObject {
    Q_OBJECT
public:
    int Count() const { return bases_.Count(); }
    TKnowledgeBase* operator[](int i) const { return bases_[i]; }
    const TList<TKnowledgeBase>& List() const { return bases_; }
    std::vector<TKnowledgeBase*> Pointers() const;

    // Position of the first base with that ID / Name (exact), -1 when none.
    int IndexOfKBbyID(const QString& ID) const;
    int IndexOfKBbyName(const QString& Name) const;
    int IndexOf(const TKnowledgeBase* kb) const { return bases_.IndexOf(kb); }

    // Appends the base; returns its position.
    int Add(std::shared_ptr<TKnowledgeBase> kb);
    // Removes the first base with that ID; -1 when there is none.
    int RemoveByID(const QString& ID);
    // Replaces the whole list (undo brings back earlier bases this way).
    void Replace(TList<TKnowledgeBase>&& bases);
    // A base of the list changed in place (its name, its kind): views refresh.
    void NotifyChanged() { Q_EMIT Changed(); }

Q_SIGNALS:
    void Changed();

private:
    TList<TKnowledgeBase> bases_;
};
