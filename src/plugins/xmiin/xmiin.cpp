// The XMI importer: a UML class model saved as XMI 1.x (StarUML's own export, and the files of
// other UML tools) into a knowledge base. Every class is a template, every attribute of a class
// a slot of data type "String", and binary associations between classes rule templates whose
// conditions and actions are copies of the associated templates.
#include "ImporterExports.h"

#include "exchange/common/AssociationGroups.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The short names of this importer keep "№", the double quote, "#" and "%", which the
// program's table would replace or drop; everything else is transliterated as usual.
QString latinName(const QString& name)
{
    static const QString kept = QString::fromUtf16(u"№\"#%");
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return kept.contains(c); }))
        return TTranslit::ToLatin(name);
    QString out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !kept.contains(name[i]))
            continue;
        out += TTranslit::ToLatin(name.mid(start, i - start));
        if (i < name.size())
            out += name[i];
        start = i + 1;
    }
    return out;
}

// Elements of the UML metamodel under any prefix that names it ("UML:Class", "UML2:Class").
bool isUml(pugi::xml_node n, const char* local)
{
    const char* name = n.name();
    const char* colon = std::strchr(name, ':');
    if (!colon)
        return false;
    return std::strncmp(name, "UML", 3) == 0 && std::strcmp(colon + 1, local) == 0;
}

// A definition, not a reference to an element defined elsewhere (xmi.idref, href).
bool defines(pugi::xml_node n)
{
    return !n.attribute("xmi.idref") && !n.attribute("href");
}

bool isClass(pugi::xml_node n)
{
    return (isUml(n, "Class") || isUml(n, "AssociationClass")) && defines(n);
}

// The name of an element: its attribute, or the XMI 1.0 child element.
QString nameOf(pugi::xml_node n)
{
    if (pugi::xml_attribute a = n.attribute("name"))
        return QString::fromUtf8(a.value());
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (isUml(c, "ModelElement.name"))
            return QString::fromUtf8(c.child_value());
    return {};
}

QString withoutQuotes(QString s)
{
    s.remove(QLatin1Char('\''));
    s.remove(QLatin1Char('"'));
    s.remove(QLatin1Char('`'));
    return s;
}

// The class an association end names: its "type" or "participant" attribute, or a nested
// reference (<UML:AssociationEnd.participant><UML:Class xmi.idref="…"/>).
QString endClass(pugi::xml_node end)
{
    for (const char* key : {"type", "participant"})
        if (const char* v = end.attribute(key).value(); *v)
            return QString::fromUtf8(v);
    for (pugi::xml_node c = end.first_child(); c; c = c.next_sibling())
        if (isUml(c, "AssociationEnd.participant") || isUml(c, "AssociationEnd.type"))
            for (pugi::xml_node r = c.first_child(); r; r = r.next_sibling())
                if (const char* v = r.attribute("xmi.idref").value(); *v)
                    return QString::fromUtf8(v);
    return {};
}

class XmiReader {
public:
    XmiReader(TKnowledgeBase& kb, TImportReport& report) : kb_(kb), report_(report) {}

    void Run(const pugi::xml_document& doc, int mode)
    {
        std::vector<pugi::xml_node> classes, attributes, associations;
        collect(doc, classes, attributes, associations);
        for (pugi::xml_node c : classes)
            cls(c);
        for (pugi::xml_node a : attributes)
            attribute(a);
        std::vector<AssociationGroups::TPair> pairs;
        for (pugi::xml_node a : associations)
            association(a, pairs);
        AssociationGroups::Group(kb_, pairs, mode);
    }

private:
    // Document order, without recursion: a deeply nested hostile file cannot exhaust the stack.
    static void collect(const pugi::xml_document& doc, std::vector<pugi::xml_node>& classes,
                        std::vector<pugi::xml_node>& attributes, std::vector<pugi::xml_node>& associations)
    {
        pugi::xml_node n = doc.first_child();
        while (n) {
            if (n.type() == pugi::node_element) {
                if (isClass(n))
                    classes.push_back(n);
                if (isUml(n, "Attribute") && defines(n))
                    attributes.push_back(n);
                if ((isUml(n, "Association") || isUml(n, "AssociationClass")) && defines(n))
                    associations.push_back(n);
            }
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
            while (n && !n.next_sibling())
                n = n.parent();
            if (n)
                n = n.next_sibling();
        }
    }

    void cls(pugi::xml_node n)
    {
        const QString id = QString::fromUtf8(n.attribute("xmi.id").value());
        const QString name = withoutQuotes(nameOf(n)).trimmed();
        if (name.isEmpty()) {
            report_.Skipped << QStringLiteral("class %1: it has no name").arg(id);
            return;
        }
        auto t = New<TTemplate>();
        t->ID = id;
        t->Name = name;
        t->ShortName = latinName(name);
        if (const char* raw = n.attribute("xmi.id").value(); *raw)
            byId_.emplace(std::string_view(raw), t.get()); // the first class of an id counts
        byNode_.insert(n.internal_object(), t.get());
        kb_.Templates->Add(std::move(t));
    }

    // The class an attribute belongs to: the one its "owner" names, else the class it is
    // nested in.
    TTemplate* ownerOf(pugi::xml_node a, QString& owner) const
    {
        if (const char* raw = a.attribute("owner").value(); *raw) {
            if (TTemplate* t = classOf(raw))
                return t;
            owner = QString::fromUtf8(raw);
            return nullptr;
        }
        for (pugi::xml_node p = a.parent(); p; p = p.parent())
            if (isClass(p))
                return byNode_.value(p.internal_object());
        return nullptr;
    }

    void attribute(pugi::xml_node a)
    {
        QString owner;
        TTemplate* t = ownerOf(a, owner);
        const QString name = nameOf(a).trimmed();
        if (!t) {
            report_.Skipped << QStringLiteral("attribute \"%1\": its owner %2 is no class of the file")
                                   .arg(name, owner.isEmpty() ? QStringLiteral("(none)") : owner);
            return;
        }
        if (name.isEmpty()) {
            report_.Skipped << QStringLiteral("an attribute of class \"%1\": it has no name").arg(t->Name);
            return;
        }
        auto s = std::make_shared<TSlot>();
        s->Name = name;
        s->ShortName = latinName(name);
        s->DataType = QStringLiteral("String");
        t->Slots->Add(std::move(s));
    }

    void association(pugi::xml_node a, std::vector<AssociationGroups::TPair>& pairs)
    {
        const QString name = nameOf(a);
        std::vector<QString> ends;
        for (pugi::xml_node c = a.first_child(); c; c = c.next_sibling())
            if (isUml(c, "Association.connection"))
                for (pugi::xml_node e = c.first_child(); e; e = e.next_sibling())
                    if (isUml(e, "AssociationEnd"))
                        ends.push_back(endClass(e));
        if (ends.empty()) {
            // An association class without ends is a class only.
            if (!isUml(a, "AssociationClass"))
                report_.Skipped << QStringLiteral("association \"%1\": it has no ends").arg(name);
            return;
        }
        if (ends.size() != 2) {
            report_.Skipped << QStringLiteral("association \"%1\": %2 ends; only binary associations are kept")
                                   .arg(name)
                                   .arg(ends.size());
            return;
        }
        const TTemplate* source = classOf(ends[0].toUtf8().toStdString());
        const TTemplate* target = classOf(ends[1].toUtf8().toStdString());
        if (!source || !target) {
            report_.Skipped << QStringLiteral("association \"%1\": an end (%2, %3) is no class of the file")
                                   .arg(name, ends[0], ends[1]);
            return;
        }
        pairs.push_back({source, target});
    }

    // The class of an xmi.id; the ids are looked up in the document's own text.
    TTemplate* classOf(std::string_view id) const
    {
        const auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }

    TKnowledgeBase& kb_;
    TImportReport& report_;
    std::unordered_map<std::string_view, TTemplate*> byId_; // views into the document
    QHash<const void*, TTemplate*> byNode_;
};

} // namespace

const TPluginTexts& PluginTexts()
{
    static const TPluginTexts texts{QStringLiteral("1.2018 [beta]"), QStringLiteral("StarUML (xmi) importer")};
    return texts;
}

std::unique_ptr<TKnowledgeBase> ImportFile(const QString& fileName, int mode, TImportReport& report)
{
    pugi::xml_document doc;
    if (!LoadXmlFile(fileName, doc, report))
        return nullptr;
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    XmiReader(*kb, report).Run(doc, mode);
    return kb;
}
