#include "exchange/ontology/OwlWriter.h"

#include "exchange/common/ExportFiles.h"
#include "exchange/common/SlotSetIndex.h"
#include "exchange/common/XmlText.h"
#include "exchange/ontology/OntologyNames.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <QHash>
#include <QSet>
#include <pugixml.hpp>

namespace {

const char* const kXsdString = "http://www.w3.org/2001/XMLSchema#string";

std::string utf8(const QString& s)
{
    return s.toStdString();
}

QString xmlText(const QString& s)
{
    return XmlText::Clean(s);
}

class OwlBuilder {
public:
    OwlBuilder(const TKnowledgeBase& kb, pugi::xml_node root) : kb_(kb), root_(root) {}

    void Run()
    {
        root_.append_child("owl:Ontology").append_attribute("rdf:about") = "";
        for (const auto& t : *kb_.Templates)
            identify(root_.append_child("owl:Class"), className(t->ShortName));
        for (const auto& t : *kb_.Templates)
            for (const auto& s : *t->Slots) {
                pugi::xml_node p = root_.append_child("owl:DatatypeProperty");
                p.append_attribute("rdf:about") = utf8(QLatin1Char('#') + propertyName(s->ShortName)).c_str();
                p.append_child("rdfs:domain").append_attribute("rdf:resource") =
                    utf8(QLatin1Char('#') + className(t->ShortName)).c_str();
                p.append_child("rdfs:range").append_attribute("rdf:resource") = kXsdString;
                pugi::xml_node comment = p.append_child("rdfs:comment");
                comment.append_attribute("rdf:datatype") = kXsdString;
                comment.text() = utf8(xmlText(s->Value)).c_str();
            }
        for (const auto& g : *kb_.GRules)
            for (int j = 0; j < g->Actions->Count(); ++j) {
                const TTemplate& a = *(*g->Actions)[j];
                for (const auto& k : *g->Conditions) {
                    pugi::xml_node p = root_.append_child("owl:ObjectProperty");
                    identify(p, relation(a.ShortName, g->ID, j));
                    p.append_child("rdfs:domain").append_attribute("rdf:resource") =
                        utf8(QLatin1Char('#') + className(k->ShortName)).c_str();
                    p.append_child("rdfs:range").append_attribute("rdf:resource") =
                        utf8(QLatin1Char('#') + className(a.ShortName)).c_str();
                }
            }
        const TSlotSetIndex templates(kb_);
        for (const auto& f : *kb_.Facts) {
            const int t = templates.Find(*f);
            if (t < 0)
                continue;
            const QString cls = className((*kb_.Templates)[t]->ShortName);
            individual(cls, OntologyNames::XmlName(f->ShortName + QLatin1Char(' ') + cls, true, cls), *f);
        }
        rules(templates);
    }

private:
    static QString className(const QString& shortName)
    {
        return OntologyNames::XmlName(shortName, true, QStringLiteral("Template"));
    }
    static QString propertyName(const QString& shortName)
    {
        return OntologyNames::XmlName(shortName, false, QStringLiteral("property"));
    }
    static QString relation(const QString& shortName, const QString& grule, int j)
    {
        return QStringLiteral("has")
               + OntologyNames::Camel(shortName + QLatin1Char(' ') + grule + QLatin1Char('n') + QString::number(j));
    }

    // rdf:ID names a resource once per document; later statements about the same resource
    // refer to it with rdf:about.
    void identify(pugi::xml_node n, const QString& id)
    {
        if (ids_.contains(id)) {
            n.append_attribute("rdf:about") = utf8(QLatin1Char('#') + id).c_str();
        } else {
            ids_.insert(id);
            n.append_attribute("rdf:ID") = utf8(id).c_str();
        }
    }

    pugi::xml_node individual(const QString& cls, const QString& id, const TFact& f)
    {
        pugi::xml_node n = root_.append_child(utf8(cls).c_str());
        identify(n, id);
        for (const auto& s : *f.Slots) {
            pugi::xml_node v = n.append_child(utf8(propertyName(s->ShortName)).c_str());
            v.append_attribute("rdf:datatype") = kXsdString;
            v.text() = utf8(xmlText(s->Value)).c_str();
        }
        return n;
    }

    void rules(const TSlotSetIndex& templates)
    {
        if (kb_.Rules->IsEmpty())
            return;
        QHash<QString, int> shapes; // IndexOfGRuleV2 for every rule without a scan per rule
        for (int i = 0; i < kb_.GRules->Count(); ++i) {
            const QString ruid = (*kb_.GRules)[i]->GetRUIDV2();
            if (!shapes.contains(ruid))
                shapes.insert(ruid, i);
        }
        for (const auto& r : *kb_.Rules) {
            const int gi = shapes.value(r->GetRUIDV2(), -1);
            if (gi < 0)
                continue;
            const TGRule& g = *(*kb_.GRules)[gi];
            QList<QPair<QString, QString>> links; // individual, property
            for (int j = 0; j < r->Actions->Count(); ++j) {
                const TFact* f = (*r->Actions)[j]->Fact.get();
                const int t = f ? templates.Find(*f) : -1;
                if (t < 0)
                    continue;
                const TTemplate& templ = *(*kb_.Templates)[t];
                const QString cls = className(templ.ShortName);
                const QString id = OntologyNames::XmlName(templ.ShortName + QLatin1Char(' ') + r->ID, true, cls);
                individual(cls, id, *f);
                links.append({id, relation(templ.ShortName, g.ID, j)});
            }
            for (const auto& c : *r->Conditions) {
                const TFact* f = c->Fact.get();
                const int t = f ? templates.Find(*f) : -1;
                if (t < 0)
                    continue;
                const TTemplate& templ = *(*kb_.Templates)[t];
                const QString cls = className(templ.ShortName);
                pugi::xml_node n =
                    individual(cls, OntologyNames::XmlName(templ.ShortName + QLatin1Char(' ') + r->ID, true, cls), *f);
                for (const auto& [target, property] : links)
                    n.append_child(utf8(property).c_str()).append_attribute("rdf:resource") =
                        utf8(QLatin1Char('#') + target).c_str();
            }
        }
    }

    const TKnowledgeBase& kb_;
    pugi::xml_node root_;
    QSet<QString> ids_;
};

QString uriOrSetting(const QString& uri)
{
    return uri.isEmpty() ? OntologyNames::OntologyUri() : uri;
}

} // namespace

QByteArray OwlDocument(const TKnowledgeBase& kb, const QString& ontologyUri)
{
    pugi::xml_document doc;
    XmlText::Declare(doc);
    pugi::xml_node root = doc.append_child("rdf:RDF");
    root.append_attribute("xmlns:rdf") = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
    root.append_attribute("xmlns") = utf8(ontologyUri + QLatin1Char('#')).c_str();
    root.append_attribute("xmlns:xsd") = "http://www.w3.org/2001/XMLSchema#";
    root.append_attribute("xmlns:rdfs") = "http://www.w3.org/2000/01/rdf-schema#";
    root.append_attribute("xmlns:owl") = "http://www.w3.org/2002/07/owl#";
    root.append_attribute("xml:base") = utf8(ontologyUri).c_str();
    OwlBuilder(kb, root).Run();
    return XmlText::Bytes(doc);
}

TFormatResult SaveToOwl(const TKnowledgeBase& kb, const QString& fName, const QString& ontologyUri)
{
    try {
        return ExportFiles::Write(fName, OwlDocument(kb, uriOrSetting(ontologyUri)));
    } catch (const std::exception& e) {
        return TFormatResult::Fail(QString::fromLocal8Bit(e.what()));
    }
}

QStringList RdfLines(const TKnowledgeBase& kb, const QString& ontologyUri)
{
    QStringList lines;
    QSet<QString> seen; // lines already written, letter case ignored
    auto add = [&](const QString& line) {
        const QString key = line.toLower();
        if (seen.contains(key))
            return;
        seen.insert(key);
        lines << line;
    };
    add(QStringLiteral("@prefix : <") + ontologyUri + QStringLiteral("#> ."));
    add(QStringLiteral("@prefix owl: <http://www.w3.org/2002/07/owl#> ."));
    add(QStringLiteral("@prefix xsd: <http://www.w3.org/2001/XMLSchema#> ."));
    add(QStringLiteral("@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> ."));
    for (const auto& t : *kb.Templates) {
        const QString T = OntologyNames::TurtleLocal(t->ShortName);
        add(QLatin1Char(':') + T + QStringLiteral(" a owl:Class ."));
        for (const auto& s : *t->Slots) {
            const QString P = OntologyNames::TurtleLocal(s->ShortName);
            add(QLatin1Char(':') + T + QStringLiteral(" :hasProperty :") + P + QStringLiteral(" ."));
            add(QLatin1Char(':') + P + QStringLiteral(" a owl:Property ."));
            if (!s->DataType.trimmed().isEmpty())
                add(QLatin1Char(':') + P + QStringLiteral(" :hasDatatype xsd:") + OntologyNames::TurtleLocal(s->DataType)
                    + QStringLiteral(" ."));
            if (!s->Value.trimmed().isEmpty())
                add(QLatin1Char(':') + P + QStringLiteral(" :hasValue ") + OntologyNames::TurtleString(s->Value)
                    + QStringLiteral(" ."));
        }
    }
    for (const auto& g : *kb.GRules)
        for (const auto& a : *g->Actions)
            for (const auto& c : *g->Conditions)
                add(QLatin1Char(':') + OntologyNames::TurtleLocal(a->ShortName) + QStringLiteral(" :hasRelationship :")
                    + OntologyNames::TurtleLocal(c->ShortName) + QStringLiteral(" ."));
    return lines;
}

TFormatResult SaveToRDF(const TKnowledgeBase& kb, const QString& fName, const QString& ontologyUri)
{
    try {
        return ExportFiles::Write(fName, ExportFiles::Lines(RdfLines(kb, uriOrSetting(ontologyUri))));
    } catch (const std::exception& e) {
        return TFormatResult::Fail(QString::fromLocal8Bit(e.what()));
    }
}
