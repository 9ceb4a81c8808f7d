#include "exchange/staruml/MdjReader.h"

#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Names.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "ruleset/RuleTemplateParts.h"
#include "storage/TextFile.h"
#include "storage/XmlEncoding.h"
#include "util/BoundedFile.h"
#include "util/Messages.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <exception>
#include <vector>

namespace {

// Model elements of StarUML that have no counterpart in a knowledge base.
bool unmapped(const QString& type)
{
    static const char* const kinds[] = {"UMLGeneralization", "UMLDependency", "UMLInterfaceRealization",
                                        "UMLRealization",    "UMLInterface",  "UMLEnumeration",
                                        "UMLDataType",       "UMLPrimitiveType", "UMLSignal"};
    for (const char* k : kinds)
        if (type == QLatin1String(k))
            return true;
    return false;
}

class Reader {
public:
    Reader(TKnowledgeBase& kb, TFormatResult& result) : kb_(kb), result_(result) {}

    void Run(const QJsonValue& root)
    {
        visit(root);
        // Templates get their identifiers before any rule template copies them.
        int i = 0;
        for (TTemplate* t : templates_) {
            t->ID = QStringLiteral("T") + QString::number(i++);
            t->ShortName = t->Name;
        }
        for (const auto& [a, b] : associations_)
            link(a, b);
        for (TGRule* g : ruleTemplates_) {
            g->Name = ModelNames::Purified(g->GetRUID());
            g->ShortName = g->ID;
        }
    }

private:
    void skip(const QString& what)
    {
        ++result_.Skipped;
        result_.SkippedWhat << what;
    }

    void visit(const QJsonValue& v)
    {
        if (v.isArray()) {
            // Read only: a loop over a non-const array would copy it from the document first.
            const QJsonArray items = v.toArray();
            for (auto it = items.constBegin(); it != items.constEnd(); ++it)
                visit(*it);
            return;
        }
        if (!v.isObject())
            return;
        const QJsonObject o = v.toObject();
        const QString type = o.value(QLatin1String("_type")).toString();
        if (type.endsWith(QLatin1String("View")))
            return; // diagram shapes hold no model elements
        if (type == QLatin1String("UMLClass")) {
            cls(o);
        } else if (type == QLatin1String("UMLAssociation")) {
            association(o);
        } else if (unmapped(type)) {
            skip(QStringLiteral("%1 \"%2\": no knowledge-base element of this kind")
                     .arg(type, o.value(QLatin1String("name")).toString()));
        }
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.value().isArray() || it.value().isObject()) {
                // A class's own attributes and operations are read with the class.
                if (type == QLatin1String("UMLClass")
                    && (it.key() == QLatin1String("attributes") || it.key() == QLatin1String("operations")))
                    continue;
                visit(it.value());
            }
    }

    void cls(const QJsonObject& o)
    {
        const QString name = ModelNames::Purified(o.value(QLatin1String("name")).toString());
        const QString id = o.value(QLatin1String("_id")).toString();
        if (name.trimmed().isEmpty()) {
            skip(QStringLiteral("class %1: it has no name").arg(id));
            return;
        }
        auto t = New<TTemplate>();
        t->Name = name;
        const QJsonArray attributes = o.value(QLatin1String("attributes")).toArray();
        for (auto a = attributes.constBegin(); a != attributes.constEnd(); ++a) {
            const QJsonObject attr = (*a).toObject();
            if (attr.value(QLatin1String("_type")).toString() != QLatin1String("UMLAttribute"))
                continue;
            const QString slotName = ModelNames::Purified(attr.value(QLatin1String("name")).toString());
            if (slotName.trimmed().isEmpty()) {
                skip(QStringLiteral("an attribute of class \"%1\": it has no name").arg(name));
                continue;
            }
            auto s = std::make_shared<TSlot>();
            s->Name = slotName;
            s->DataType = QStringLiteral("String");
            s->ShortName = TTranslit::ToLatin(slotName);
            t->Slots->Add(std::move(s));
        }
        const QJsonArray operations = o.value(QLatin1String("operations")).toArray();
        for (auto op = operations.constBegin(); op != operations.constEnd(); ++op)
            skip(QStringLiteral("operation \"%1\" of class \"%2\": templates have no operations")
                     .arg((*op).toObject().value(QLatin1String("name")).toString(), name));
        if (!id.isEmpty() && !byId_.contains(id))
            byId_.insert(id, t.get());
        templates_.push_back(t.get());
        kb_.Templates->Add(std::move(t));
    }

    static QString endClass(const QJsonObject& association, const char* end)
    {
        return association.value(QLatin1String(end))
            .toObject()
            .value(QLatin1String("reference"))
            .toObject()
            .value(QLatin1String("$ref"))
            .toString();
    }

    // Classes may come after the associations that name them: the ends are looked up once the
    // whole file is read.
    void association(const QJsonObject& o)
    {
        const QString a = endClass(o, "end1"), b = endClass(o, "end2");
        if (!a.isEmpty() && !b.isEmpty()) {
            associations_.emplace_back(a, b);
            return;
        }
        skip(QStringLiteral("association \"%1\": an end names no element").arg(o.value(QLatin1String("name")).toString()));
    }

    void link(const QString& a, const QString& b)
    {
        const TTemplate* condition = byId_.value(a);
        const TTemplate* action = byId_.value(b);
        if (!condition || !action) {
            skip(QStringLiteral("association from %1 to %2: an end is no class of the file").arg(a, b));
            return;
        }
        TGRule* g = byAction_.value(b);
        if (!g) {
            auto made = New<TGRule>();
            made->ID = QStringLiteral("G") + QString::number(kb_.GRules->Count());
            made->Actions->Add(RuleTemplateParts::Component(*action));
            g = made.get();
            byAction_.insert(b, g);
            ruleTemplates_.push_back(g);
            kb_.GRules->Add(std::move(made));
        }
        if (!conditionsOf_[g].contains(a)) {
            conditionsOf_[g].insert(a, true);
            g->Conditions->Add(RuleTemplateParts::Component(*condition));
        }
    }

    TKnowledgeBase& kb_;
    TFormatResult& result_;
    std::vector<TTemplate*> templates_;
    std::vector<TGRule*> ruleTemplates_;
    std::vector<std::pair<QString, QString>> associations_;
    QHash<QString, const TTemplate*> byId_;
    QHash<QString, TGRule*> byAction_;
    QHash<TGRule*, QHash<QString, bool>> conditionsOf_;
};

QString cannotRead(const QString& file, const QString& why)
{
    return LS(QStringLiteral("Cannot read the file")) + QLatin1Char(' ') + file + QStringLiteral(": ") + why;
}

} // namespace

TFormatResult LoadFromMDJBytes(TKnowledgeBase& kb, const QByteArray& bytes, const QString& file)
{
    QJsonParseError error;
    // JSON is UTF-8; other encodings (a byte-order mark, windows-1251 of older tools) are
    // brought to it first.
    const bool utf8 = !bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF") &&
                      XmlEncoding::IsValidUtf8(bytes.constData(), bytes.size());
    const QJsonDocument doc = QJsonDocument::fromJson(utf8 ? bytes : TextFile::DecodeWithMark(bytes).toUtf8(), &error);
    if (doc.isNull())
        return TFormatResult::Fail(cannotRead(file, error.errorString()));
    TFormatResult result = TFormatResult::Success();
    try {
        Reader(kb, result).Run(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
    } catch (const std::exception& e) {
        return TFormatResult::Fail(cannotRead(file, QString::fromLocal8Bit(e.what())));
    }
    return result;
}

TFormatResult LoadFromMDJFile(TKnowledgeBase& kb, const QString& fName)
{
    QByteArray bytes;
    QString why;
    if (BoundedFile::Read(fName, bytes, &why, 512LL * 1024 * 1024) != 0)
        return TFormatResult::Fail(cannotRead(fName, why));
    return LoadFromMDJBytes(kb, bytes, fName);
}
