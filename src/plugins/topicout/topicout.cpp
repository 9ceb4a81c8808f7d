// The XTM exporter: a saved project file into an XTM 1.0 topic map that CmapTools opens as a
// concept map. Templates are concepts, slots concepts linked to their template by "attr", and
// each condition of a rule template a link "assoc" to the rule template's first action.
// Everything lives for one call; nothing is kept between exports.
#include "exchange/common/ExportFiles.h"
#include "exchange/common/XmlText.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "plugins/LibraryBoundary.h"
#include "storage/AppConfig.h"
#include "storage/ProjectFile.h"
#include "util/ProgramFolder.h"

#include <QFileInfo>
#include <QHash>
#include <exception>
#include <pugixml.hpp>
#include <vector>

#define ORVX_EXPORT extern "C" __attribute__((visibility("default")))

ORVX_DEFINE_ABI_VERSION()

namespace {

using XmlText::Utf8;

struct TVocabulary {
    std::string Concept, LinkingPhrase, Incoming, Outgoing;
};

// The subject indicators, from the program's settings each time (see TAppConfig).
TVocabulary vocabulary()
{
    TAppConfig cfg;
    cfg.Load(ProgramFolder::Path(QStringLiteral("Config/orvx.cfg")));
    return {Utf8(cfg.XtmConcept), Utf8(cfg.XtmLinkingPhrase), Utf8(cfg.XtmIncoming), Utf8(cfg.XtmOutgoing)};
}

class TopicMap {
public:
    TopicMap(const TKnowledgeBase& kb, pugi::xml_node root) : kb_(kb), root_(root), words_(vocabulary()) {}

    void Run()
    {
        // Concept ids by template; by name the last template of a name counts.
        QHash<QString, QString> conceptByName, nameByShortName;
        std::vector<QString> concepts;
        for (int i = 0; i < kb_.Templates->Count(); ++i) {
            const TTemplate& t = *(*kb_.Templates)[i];
            concepts.push_back(QStringLiteral("C") + QString::number(i));
            conceptByName.insert(t.Name, concepts.back());
            if (!nameByShortName.contains(t.ShortName))
                nameByShortName.insert(t.ShortName, t.Name);
        }
        for (int i = 0; i < kb_.Templates->Count(); ++i)
            topic(concepts[i], words_.Concept, (*kb_.Templates)[i]->Name);
        struct Attr {
            QString owner, id;
        };
        std::vector<Attr> attrs;
        for (int i = 0; i < kb_.Templates->Count(); ++i)
            for (const auto& s : *(*kb_.Templates)[i]->Slots) {
                attrs.push_back({concepts[i], QStringLiteral("Attr") + QString::number(attrs.size())});
                const QString type = s->DataType.isEmpty() ? QStringLiteral("undefined") : s->DataType;
                topic(attrs.back().id, words_.Concept, s->Name.toLower() + QStringLiteral(": ") + type);
            }
        for (const Attr& a : attrs)
            link(a.owner + a.id, QStringLiteral("attr"), a.id, a.owner);
        int n = 0;
        for (const auto& g : *kb_.GRules) {
            if (g->Actions->IsEmpty())
                continue; // no target to link the conditions to
            const QString target = conceptByName.value(nameByShortName.value((*g->Actions)[0]->ShortName));
            for (const auto& c : *g->Conditions) {
                const QString source = conceptByName.value(nameByShortName.value(c->ShortName));
                // A link to no concept would point nowhere in the map.
                if (source.isEmpty() || target.isEmpty())
                    continue;
                link(QStringLiteral("Ass") + QString::number(n++), QStringLiteral("assoc"), source, target);
            }
        }
    }

private:
    static void ref(pugi::xml_node parent, const char* element, const std::string& href)
    {
        pugi::xml_node r = parent.append_child(element);
        r.append_attribute("xlink:type") = "simple";
        r.append_attribute("xlink:href") = href.c_str();
    }

    void topic(const QString& id, const std::string& kind, const QString& name)
    {
        pugi::xml_node t = root_.append_child("topic");
        t.append_attribute("id") = Utf8(id).c_str();
        ref(t.append_child("instanceOf"), "subjectIndicatorRef", kind);
        // A real CDATA section: the library splits one at "]]>", so no name can end it early.
        t.append_child("baseName").append_child("baseNameString").append_child(pugi::node_cdata).set_value(
            Utf8(name).c_str());
    }

    void member(pugi::xml_node association, const std::string& role, const QString& topicId)
    {
        pugi::xml_node m = association.append_child("member");
        ref(m.append_child("roleSpec"), "subjectIndicatorRef", role);
        ref(m, "topicRef", Utf8(QLatin1Char('#') + topicId));
    }

    // A linking phrase and the association through it from `from` (incoming) to `to` (outgoing).
    void link(const QString& id, const QString& phrase, const QString& from, const QString& to)
    {
        topic(id, words_.LinkingPhrase, phrase);
        pugi::xml_node a = root_.append_child("association");
        a.append_attribute("id") = Utf8(QStringLiteral("assoc_") + id).c_str();
        ref(a.append_child("instanceOf"), "topicRef", Utf8(QLatin1Char('#') + id));
        member(a, words_.Incoming, from);
        member(a, words_.Outgoing, to);
    }

    const TKnowledgeBase& kb_;
    pugi::xml_node root_;
    TVocabulary words_;
};

QByteArray topicMapText(const TKnowledgeBase& kb)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("topicMap");
    root.append_attribute("xmlns") = "http://www.topicmaps.org/xtm/1.0/";
    root.append_attribute("id") = "1";
    root.append_attribute("xmlns:xlink") = "http://www.w3.org/1999/xlink";
    TopicMap(kb, root).Run();
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + XmlText::Bytes(doc, false);
}

// The whole text of a run: the reading step's message, then the map or "nothing to convert".
QByteArray runText(const QString& projectFile)
{
    QByteArray text;
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    if (!QFileInfo::exists(projectFile))
        text = "ER01: File " + projectFile.toUtf8() + " not exists";
    else if (ProjectFile::ReadQuiet(projectFile, *kb) != 0)
        kb->Templates->Clear();
    if (kb->Templates->IsEmpty())
        return text + "ER02: Nothing to convert\r\n";
    return text + topicMapText(*kb) + "\r\n";
}

} // namespace

ORVX_EXPORT void FreeText(OrvxChar* text)
{
    std::free(text);
}

ORVX_EXPORT int DllInfo(OrvxChar** text)
{
    if (!text)
        return -1;
    *text = LibraryBoundary::NewText(QStringLiteral("2.2017 [beta]"));
    return *text ? 0 : -1;
}

ORVX_EXPORT int About(OrvxChar** text)
{
    if (!text)
        return -1;
    *text = LibraryBoundary::NewText(QStringLiteral("CmapTools converter"));
    return *text ? 0 : -1;
}

// Writes the output file only whole; -1 (and no text) when the run or the write failed.
ORVX_EXPORT int Execute(OrvxChar** text, const OrvxChar* projectFile, const OrvxChar* outputFile)
{
    if (text)
        *text = nullptr;
    try {
        const QByteArray bytes = runText(LibraryBoundary::FromText(projectFile));
        if (!ExportFiles::Write(LibraryBoundary::FromText(outputFile), bytes))
            return -1;
        if (text)
            *text = LibraryBoundary::NewText(QString::fromUtf8(bytes));
        return 0;
    } catch (...) {
        return -1;
    }
}
