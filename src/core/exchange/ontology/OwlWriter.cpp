/*
 * Writes a knowledge base as an OWL ontology in RDF/XML and as Turtle lines. OwlDocument opens
 * rdf:RDF with its namespaces and xml:base. OwlBuilder then streams, in this order: classes for
 * templates, datatype properties for their slots, object properties for each condition/action pair
 * of the generic rules, individuals for facts that match a template, and finally rule individuals
 * linked by those properties. RdfLines builds the Turtle text in memory and drops repeated lines
 * regardless of letter case. The Save functions replace an empty URI with the one from the
 * settings and turn a thrown std::exception into a failed result.
 */
#include "exchange/ontology/OwlWriter.h"

#include "exchange/common/ExportFiles.h"
#include "exchange/common/SlotSetIndex.h"
#include "exchange/common/XmlStream.h"
#include "exchange/ontology/OntologyNames.h"
#include "model/Fact.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Rule.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <QHash>
#include <QSet>

#include <string>
#include <vector>

namespace {

// The range of every slot property, and the datatype of every slot value written.
const char* const kXsdString = "http://www.w3.org/2001/XMLSchema#string";

// The document is written as it is made: facts run to millions of elements.
class OwlBuilder {
public:
    OwlBuilder(const TKnowledgeBase& kb, TXmlStream& out) : kb_(kb), out_(out) {}

    // The order matters. classes_, classTags_ and properties_ must be complete before the facts
    // and rules are written, because those look them up by the template index that
    // TSlotSetIndex::Find returns.
    void Run()
    {
        out_.Start("owl:Ontology");
        // An empty rdf:about resolves to xml:base, so the ontology element describes the ontology
        // URI itself.
        out_.Attribute("rdf:about", "");
        out_.End();
        const qsizetype count = kb_.Templates->Count();
        classes_.reserve(count);
        classTags_.reserve(count);
        for (const auto& t : *kb_.Templates) {
            // className falls back to "Template" when a name has no word characters, so several
            // templates can share one class id. identify then writes rdf:about for the repeats.
            classes_.push_back(className(t->ShortName));
            // The tag is converted once per template here rather than once per fact.
            classTags_.push_back(classes_.back().toStdString());
            out_.Start("owl:Class");
            identify(classes_.back());
            out_.End();
        }
        // Sized to the template count so that entry i stays template i, even for a template
        // without slots.
        properties_.resize(count);
        for (qsizetype i = 0; i < count; ++i)
            for (const auto& s : *(*kb_.Templates)[i]->Slots) {
                const QString property = propertyName(s->ShortName);
                properties_[i].push_back(property.toStdString());
                out_.Start("owl:DatatypeProperty");
                // Written with rdf:about rather than identify. A slot name that appears in several
                // templates therefore describes one property several times, each time with another
                // rdfs:domain.
                out_.Attribute("rdf:about", "#", property);
                out_.Start("rdfs:domain");
                out_.Attribute("rdf:resource", "#", classes_[i]);
                out_.End();
                out_.Start("rdfs:range");
                out_.Attribute("rdf:resource", kXsdString);
                out_.End();
                out_.Start("rdfs:comment");
                out_.Attribute("rdf:datatype", kXsdString);
                // The slot's template value goes into a typed rdfs:comment.
                out_.Text(s->Value);
                out_.End();
                out_.End();
            }
        // One owl:ObjectProperty per action position and condition. A generic rule with two
        // actions and three conditions writes six elements. The three elements for one action
        // share an id, so identify gives rdf:ID to the first and rdf:about to the other two.
        for (const auto& g : *kb_.GRules)
            for (int j = 0; j < g->Actions->Count(); ++j) {
                const TTemplate& a = *(*g->Actions)[j];
                for (const auto& k : *g->Conditions) {
                    out_.Start("owl:ObjectProperty");
                    identify(relation(a.ShortName, g->ID, j));
                    out_.Start("rdfs:domain");
                    out_.Attribute("rdf:resource", "#", className(k->ShortName));
                    out_.End();
                    out_.Start("rdfs:range");
                    out_.Attribute("rdf:resource", "#", className(a.ShortName));
                    out_.End();
                    out_.End();
                }
            }
        const TSlotSetIndex templates(kb_);
        for (const auto& f : *kb_.Facts) {
            // Facts that match no template (-1) get no individual.
            const int t = templates.Find(*f);
            if (t < 0)
                continue;
            const QString& cls = classes_[t];
            // The id joins the fact name and the class: fact "red" of class "Car" gives "RedCar".
            // The class name is the fallback when the name has no words.
            individual(t, OntologyNames::XmlName(f->ShortName + QLatin1Char(' ') + cls, true, cls), *f);
            out_.End();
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
        // Template "car", generic rule "G1", position 0: Camel("car G1n0") is "CarG1n0", so the
        // property is "hasCarG1n0".
        return QStringLiteral("has")
               + OntologyNames::Camel(shortName + QLatin1Char(' ') + grule + QLatin1Char('n') + QString::number(j));
    }

    // rdf:ID names a resource once per document; later statements about the same resource
    // refer to it with rdf:about.
    void identify(const QString& id)
    {
        // The set grows only for a new id, so a single insert decides between rdf:ID and
        // rdf:about.
        const qsizetype known = ids_.size();
        ids_.insert(id);
        if (ids_.size() == known)
            out_.Attribute("rdf:about", "#", id);
        else
            out_.Attribute("rdf:ID", "", id);
    }

    // Opens the individual of template t; the caller closes it.
    void individual(int t, const QString& id, const TFact& f)
    {
        // The element is named by the class, so it types the individual without a separate
        // rdf:type statement.
        out_.Start(classTags_[t]);
        identify(id);
        // A fact's slots are mostly its template's, in its order: their property names are
        // the ones made for the template.
        const TTemplate& templ = *(*kb_.Templates)[t];
        const std::vector<std::string>& known = properties_[t];
        const auto& slots = f.Slots->Raw();
        for (size_t j = 0; j < slots.size(); ++j) {
            const TSlot& s = *slots[j];
            // Reuses the template's precomputed property name only when the template has a slot at
            // the same position with the same short name. Otherwise the name is computed anew.
            if (j < known.size() && templ.Slot(static_cast<int>(j))->ShortName == s.ShortName)
                out_.Start(known[j]);
            else
                out_.Start(propertyName(s.ShortName));
            out_.Attribute("rdf:datatype", kXsdString);
            out_.Text(s.Value);
            out_.End();
        }
    }

    // For each rule whose RUID matches a generic rule, writes its action facts as individuals.
    // Then each condition fact becomes an individual that carries one object property per action,
    // pointing at that action's individual.
    void rules(const TSlotSetIndex& templates)
    {
        if (kb_.Rules->IsEmpty())
            return;
        QHash<QString, int> shapes; // IndexOfGRuleV2 for every rule without a scan per rule
        for (int i = 0; i < kb_.GRules->Count(); ++i) {
            const QString ruid = (*kb_.GRules)[i]->GetRUIDV2();
            // Only the first generic rule of each RUID is recorded, which gives the same result as
            // a front-to-back search.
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
                // Conditions use the same formula, so a condition and an action of one template in
                // one rule share an id. identify writes the second one with rdf:about.
                const QString id = OntologyNames::XmlName(templ.ShortName + QLatin1Char(' ') + r->ID, true, classes_[t]);
                individual(t, id, *f);
                out_.End();
                // j counts skipped actions too, so the position and relation() give the same
                // property name that Run declared for this generic rule's action j.
                links.append({id, relation(templ.ShortName, g.ID, j)});
            }
            for (const auto& c : *r->Conditions) {
                const TFact* f = c->Fact.get();
                const int t = f ? templates.Find(*f) : -1;
                if (t < 0)
                    continue;
                const TTemplate& templ = *(*kb_.Templates)[t];
                individual(t, OntologyNames::XmlName(templ.ShortName + QLatin1Char(' ') + r->ID, true, classes_[t]), *f);
                // Every condition individual receives every link of the rule.
                for (const auto& [target, property] : links) {
                    out_.Start(property);
                    out_.Attribute("rdf:resource", "#", target);
                    out_.End();
                }
                out_.End();
            }
        }
    }

    const TKnowledgeBase& kb_;
    TXmlStream& out_;
    QSet<QString> ids_;
    // Per template: its class name, that name as written, its slots' property names as written.
    std::vector<QString> classes_;
    std::vector<std::string> classTags_;
    std::vector<std::vector<std::string>> properties_;
};

QString uriOrSetting(const QString& uri)
{
    // An empty URI means the one from the settings.
    return uri.isEmpty() ? OntologyNames::OntologyUri() : uri;
}

} // namespace

QByteArray OwlDocument(const TKnowledgeBase& kb, const QString& ontologyUri)
{
    TXmlStream out;
    out.Declaration();
    out.Start("rdf:RDF");
    out.Attribute("xmlns:rdf", "http://www.w3.org/1999/02/22-rdf-syntax-ns#");
    // The default namespace is the ontology URI plus "#". Unprefixed tags such as class names and
    // property names therefore name resources of the ontology, just as the "#id" references do
    // under xml:base.
    out.Attribute("xmlns", "", ontologyUri + QLatin1Char('#'));
    out.Attribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema#");
    out.Attribute("xmlns:rdfs", "http://www.w3.org/2000/01/rdf-schema#");
    out.Attribute("xmlns:owl", "http://www.w3.org/2002/07/owl#");
    out.Attribute("xml:base", "", ontologyUri);
    // The builder writes inside rdf:RDF; the End that follows closes it.
    OwlBuilder(kb, out).Run();
    out.End();
    return out.Take();
}

TFormatResult SaveToOwl(const TKnowledgeBase& kb, const QString& fName, const QString& ontologyUri)
{
    // Any std::exception from building or writing becomes a failed result carrying its message,
    // read as local 8-bit text.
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
        // The key is the lower-cased line. ":Car a owl:Class ." and ":car a owl:Class ." keep only
        // the first, even though TurtleLocal keeps letter case.
        const QString key = line.toLower();
        if (seen.contains(key))
            return;
        seen.insert(key);
        lines << line;
    };
    // The prefix lines come first, ahead of any statement that uses them.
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
            // A blank datatype or value writes no statement. The datatype is escaped as a local
            // name after "xsd:".
            if (!s->DataType.trimmed().isEmpty())
                add(QLatin1Char(':') + P + QStringLiteral(" :hasDatatype xsd:") + OntologyNames::TurtleLocal(s->DataType)
                    + QStringLiteral(" ."));
            if (!s->Value.trimmed().isEmpty())
                add(QLatin1Char(':') + P + QStringLiteral(" :hasValue ") + OntologyNames::TurtleString(s->Value)
                    + QStringLiteral(" ."));
        }
    }
    // One statement per action template and condition template of each generic rule, with the
    // action as the subject.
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
