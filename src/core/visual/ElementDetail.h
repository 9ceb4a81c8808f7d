#pragma once
// What the element detail window shows: one slot, rule, fact, template or rule template (or
// nothing), its general fields, the pages its kind has and the rows of their lists, each row
// keeping the object it stands for. Also which element a drawing surface's "Detail" command
// shows, and which element of the base Edit changes for a shown one.
#include "model/ModelFwd.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TElementDetail {
public:
    // The pages, in order.
    enum TPage { General = 0, Properties = 1, Relations = 2, Facts = 3, Conditions = 4, Operations = 5,
                 ActionTemplates = 6, Rules = 7, PageCount = 8 };

    // kb: the base the element belongs to (for its usages); element may be null.
    TElementDetail(const TKnowledgeBase* kb, std::shared_ptr<TObject> element);

    TObject* Element() const { return element_.get(); }
    const std::shared_ptr<TObject>& Shared() const { return element_; }
    // "Slot detail: NAME", "Rule detail: ID", ...; empty with no element.
    QString Caption() const;
    // The caption keys of the pages and of their list columns, with the columns' widths.
    static QString PageKey(int page);
    struct TColumn {
        QString Key;
        int Width;
    };
    static std::vector<TColumn> Columns(int page);

    struct TFields {
        QString Name, ShortName, ID, DataType, Value, Salience, Description;
        bool ShowDataType = false, ShowValue = false, ShowSalience = false;
    };
    TFields Fields() const;
    // The pages the element's kind shows (the first page alone for a slot; none without an element).
    std::vector<int> Pages() const;

    struct TRow {
        QStringList Cells;
        std::shared_ptr<TObject> Object;
    };
    std::vector<TRow> Rows(int page) const;

    // The element a drawing surface's "Detail" shows for `drawn` (the element of the surface,
    // of kb) at a point of the surface: a copy (keeping its ID) of the template or fact, of
    // the component or rule template under the point, or of the fact of the condition or
    // action under the point, or of the rule. Null when nothing is found there.
    static std::shared_ptr<TObject> ForSurface(const TKnowledgeBase& kb, TObject& drawn, int x, int y);
    // The element of kb that Edit changes for a shown one: the template, fact, rule or rule
    // template with the shown element's kind and ID; for a fact of a rule's condition or
    // action, that rule. Null when kb has none.
    static TObject* EditTarget(TKnowledgeBase& kb, const TObject* shown);

private:
    const TKnowledgeBase* kb_;
    std::shared_ptr<TObject> element_;
};
