// The CmapTools importer: a concept map (CXL) into a knowledge base, the inverse of the XTM
// export. A concept is a template; a concept linked to another by the linking phrase "attr" is
// a slot of that other one (its label "name: type" gives the slot's name and data type); every
// other link from a concept through a linking phrase to a concept makes the source a condition
// and the target an action of a rule template. What has no such place is counted and named.
#include "ImporterExports.h"

#include "exchange/common/AssociationGroups.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"

#include <QHash>
#include <QSet>
#include <pugixml.hpp>
#include <vector>

namespace {

struct Link {
    QString from, to; // concept ids
    bool attr = false;
};

class CxlReader {
public:
    CxlReader(TKnowledgeBase& kb, TImportReport& report) : kb_(kb), report_(report) {}

    void Run(pugi::xml_node map, int mode)
    {
        for (pugi::xml_node c : map.child("concept-list").children("concept")) {
            const QString id = QString::fromUtf8(c.attribute("id").value());
            const QString label = QString::fromUtf8(c.attribute("label").value()).simplified();
            if (id.isEmpty() || label.isEmpty() || concepts_.contains(id)) {
                skip(QStringLiteral("concept %1 \"%2\": no label, no id or an id used before").arg(id, label));
                continue;
            }
            concepts_.insert(id, label);
            order_.push_back(id);
        }
        for (pugi::xml_node p : map.child("linking-phrase-list").children("linking-phrase")) {
            const QString id = QString::fromUtf8(p.attribute("id").value());
            if (phrases_.contains(id) || concepts_.contains(id)) {
                skip(QStringLiteral("linking phrase %1: an id used before").arg(id));
                continue;
            }
            phrases_.insert(id, QString::fromUtf8(p.attribute("label").value()).simplified());
            phraseOrder_.push_back(id);
        }
        links(map.child("connection-list"));
        build(mode);
    }

private:
    void skip(const QString& what) { report_.Skipped << what; }

    void links(pugi::xml_node list)
    {
        QHash<QString, QStringList> into, outOf; // linking phrase -> concepts
        for (pugi::xml_node c : list.children("connection")) {
            const QString from = QString::fromUtf8(c.attribute("from-id").value());
            const QString to = QString::fromUtf8(c.attribute("to-id").value());
            const bool fromConcept = concepts_.contains(from), toConcept = concepts_.contains(to);
            if (fromConcept && phrases_.contains(to)) {
                into[to] << from;
            } else if (phrases_.contains(from) && toConcept) {
                outOf[from] << to;
            } else if (fromConcept && toConcept) {
                links_.push_back({from, to, false}); // a link without a phrase
            } else {
                skip(QStringLiteral("connection %1: it does not join a concept and a linking phrase")
                         .arg(QString::fromUtf8(c.attribute("id").value())));
            }
        }
        for (const QString& phrase : phraseOrder_) {
            const QString label = phrases_.value(phrase);
            const QStringList sources = into.value(phrase);
            const QStringList targets = outOf.value(phrase);
            if (sources.isEmpty() || targets.isEmpty()) {
                skip(QStringLiteral("linking phrase \"%1\": it does not lead from a concept to a concept").arg(label));
                continue;
            }
            const bool attr = label.compare(QLatin1String("attr"), Qt::CaseInsensitive) == 0;
            for (const QString& s : sources)
                for (const QString& t : targets)
                    links_.push_back({s, t, attr});
        }
    }

    void build(int mode)
    {
        // A concept that only ever stands for an attribute is no template of its own.
        QSet<QString> slotOnly, template_;
        for (const Link& l : links_) {
            template_ << l.to;
            if (l.attr)
                slotOnly << l.from;
            else
                template_ << l.from;
        }
        QHash<QString, TTemplate*> byId;
        for (const QString& id : order_) {
            if (slotOnly.contains(id) && !template_.contains(id))
                continue;
            auto t = New<TTemplate>();
            t->ID = QStringLiteral("T") + QString::number(kb_.Templates->Count());
            t->Name = concepts_.value(id);
            t->ShortName = TTranslit::ToLatin(t->Name);
            byId.insert(id, t.get());
            kb_.Templates->Add(std::move(t));
        }
        std::vector<AssociationGroups::TPair> pairs;
        for (const Link& l : links_) {
            TTemplate* target = byId.value(l.to);
            if (l.attr) {
                target->Slots->Add(slot(concepts_.value(l.from)));
                continue;
            }
            pairs.push_back({byId.value(l.from), target});
        }
        AssociationGroups::Group(kb_, pairs, mode);
    }

    // "name: type" as the XTM export writes a slot; a label without a type is a String slot.
    static std::shared_ptr<TSlot> slot(const QString& label)
    {
        auto s = std::make_shared<TSlot>();
        const qsizetype colon = label.lastIndexOf(QStringLiteral(": "));
        s->Name = colon > 0 ? label.left(colon).trimmed() : label;
        const QString type = colon > 0 ? label.mid(colon + 2).trimmed() : QString();
        s->DataType = type.isEmpty() || type == QLatin1String("undefined") ? QStringLiteral("String") : type;
        s->ShortName = TTranslit::ToLatin(s->Name);
        return s;
    }

    TKnowledgeBase& kb_;
    TImportReport& report_;
    QHash<QString, QString> concepts_; // id -> label
    std::vector<QString> order_;
    QHash<QString, QString> phrases_; // id -> label
    std::vector<QString> phraseOrder_;
    std::vector<Link> links_;
};

} // namespace

const TPluginTexts& PluginTexts()
{
    static const TPluginTexts texts{QStringLiteral("1.2024 [beta]"), QStringLiteral("CmapTools (cxl) importer")};
    return texts;
}

std::unique_ptr<TKnowledgeBase> ImportFile(const QString& fileName, int mode, TImportReport& report)
{
    pugi::xml_document doc;
    if (!LoadXmlFile(fileName, doc, report))
        return nullptr;
    const pugi::xml_node map = doc.child("cmap").child("map");
    if (!map) {
        report.Failure = QStringLiteral("the file holds no concept map (cmap/map)");
        return nullptr;
    }
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    CxlReader(*kb, report).Run(map, mode);
    return kb;
}
