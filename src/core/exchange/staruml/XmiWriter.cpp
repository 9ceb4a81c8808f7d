#include "exchange/staruml/XmiWriter.h"

#include "exchange/common/ExportFiles.h"
#include "exchange/common/XmlText.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"

#include <QHash>
#include <exception>
#include <pugixml.hpp>

namespace {

using XmlText::Utf8;

class XmiBuilder {
public:
    explicit XmiBuilder(const TKnowledgeBase& kb) : kb_(kb) {}

    void Run(pugi::xml_node content)
    {
        pugi::xml_node project = content.append_child("UML:Model");
        project.append_attribute("xmi.id") = nextId("UMLProject.").c_str();
        pugi::xml_node owned = project.append_child("UML:Namespace.ownedElement");
        model(owned, "Use Case View");
        pugi::xml_node logical = model(owned, "Logical View");
        logicalView(logical.append_child("UML:Namespace.ownedElement"));
        model(owned, "Component View");
        model(owned, "Deployment View");
    }

private:
    std::string nextId(const char* prefix) { return prefix + std::to_string(next_++); }

    static void falseFlags(pugi::xml_node n, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            n.append_attribute(name) = "false";
    }

    // An element of a namespace: its id, name, public visibility, isSpecification="false", the namespace.
    static pugi::xml_node member(pugi::xml_node owned, const char* tag, const std::string& id, const std::string& name,
                                 const std::string& space)
    {
        pugi::xml_node m = owned.append_child(tag);
        m.append_attribute("xmi.id") = id.c_str();
        m.append_attribute("name") = name.c_str();
        m.append_attribute("visibility") = "public";
        m.append_attribute("isSpecification") = "false";
        m.append_attribute("namespace") = space.c_str();
        return m;
    }

    pugi::xml_node model(pugi::xml_node owned, const char* name)
    {
        pugi::xml_node m = member(owned, "UML:Model", nextId("UMLModel."), name, "UMLProject.1");
        falseFlags(m, {"isRoot", "isLeaf", "isAbstract"});
        return m;
    }

    void logicalView(pugi::xml_node owned)
    {
        const std::string logical = "UMLModel." + std::to_string(next_ - 1);
        // The class of a short name: the first template that has it, as a lookup by short name
        // finds it.
        QHash<QString, std::string> classOf;
        for (const auto& t : *kb_.Templates) {
            const std::string id = nextId("UMLClass.");
            if (!classOf.contains(t->ShortName))
                classOf.insert(t->ShortName, id);
            pugi::xml_node c = member(owned, "UML:Class", id, Utf8(t->Name), logical);
            falseFlags(c, {"isRoot", "isLeaf", "isAbstract", "isActive"});
            if (t->Slots->IsEmpty())
                continue;
            pugi::xml_node feature = c.append_child("UML:Classifier.feature");
            for (const auto& s : *t->Slots) {
                pugi::xml_node a = feature.append_child("UML:Attribute");
                a.append_attribute("xmi.id") = nextId("UMLAttribute.").c_str();
                a.append_attribute("name") = Utf8(s->Name).c_str();
                a.append_attribute("visibility") = "public";
                a.append_attribute("isSpecification") = "false";
                a.append_attribute("ownerScope") = "instance";
                a.append_attribute("changeability") = "changeable";
                a.append_attribute("targetScope") = "instance";
                a.append_attribute("type") = "";
                a.append_attribute("owner") = id.c_str();
            }
        }
        for (const auto& g : *kb_.GRules)
            for (const auto& action : *g->Actions)
                for (const auto& condition : *g->Conditions) {
                    const std::string id = nextId("UMLAssociation.");
                    pugi::xml_node a = member(owned, "UML:Association", id, Utf8(g->Name), logical);
                    pugi::xml_node connection = a.append_child("UML:Association.connection");
                    end(connection, id, false, classOf.value(condition->ShortName));
                    end(connection, id, true, classOf.value(action->ShortName));
                }
    }

    void end(pugi::xml_node connection, const std::string& association, bool navigable, const std::string& type)
    {
        pugi::xml_node e = connection.append_child("UML:AssociationEnd");
        e.append_attribute("xmi.id") = nextId("UMLAssociationEnd.").c_str();
        e.append_attribute("name") = "";
        e.append_attribute("visibility") = "public";
        e.append_attribute("isSpecification") = "false";
        e.append_attribute("isNavigable") = navigable ? "true" : "false";
        e.append_attribute("ordering") = "unordered";
        e.append_attribute("aggregation") = "none";
        e.append_attribute("targetScope") = "instance";
        e.append_attribute("changeability") = "changeable";
        e.append_attribute("association") = association.c_str();
        e.append_attribute("type") = type.c_str();
    }

    const TKnowledgeBase& kb_;
    int next_ = 1;
};

} // namespace

QByteArray StarUmlDocument(const TKnowledgeBase& kb)
{
    pugi::xml_document doc;
    XmlText::Declare(doc);
    pugi::xml_node root = doc.append_child("XMI");
    root.append_attribute("xmi.version") = "1.1";
    root.append_attribute("xmlns:UML") = "href://org.omg/UML/1.3";
    pugi::xml_node header = root.append_child("XMI.header");
    pugi::xml_node documentation = header.append_child("XMI.documentation");
    documentation.append_child("XMI.owner");
    documentation.append_child("XMI.contact");
    documentation.append_child("XMI.exporter").text() = "StarUML.XMI-Addin";
    documentation.append_child("XMI.exporterVersion").text() = "1.0";
    documentation.append_child("XMI.notice");
    pugi::xml_node metamodel = header.append_child("XMI.metamodel");
    metamodel.append_attribute("xmi.name") = "UML";
    metamodel.append_attribute("xmi.version") = "1.3";
    XmiBuilder(kb).Run(root.append_child("XMI.content"));
    return XmlText::Bytes(doc);
}

TFormatResult SaveToStarUml(const TKnowledgeBase& kb, const QString& fName)
{
    try {
        return ExportFiles::Write(fName, StarUmlDocument(kb));
    } catch (const std::exception& e) {
        return TFormatResult::Fail(ExportFiles::CannotWrite(fName, QString::fromLocal8Bit(e.what())));
    }
}
