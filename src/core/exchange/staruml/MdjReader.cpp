/*
 * Reads a StarUML JSON project into a knowledge base with one parse and one walk of the tree. The
 * bytes are brought to UTF-8 when needed and parsed into a TJsonTree. Reader then walks the tree,
 * adding a template to the base for each named class at once, and keeps association ends as
 * element identifiers. Only after the walk does it number the templates and turn each kept
 * association into a condition of the rule template for its end-2 class, so an association may
 * come before its classes. Elements with no counterpart are counted as skipped in the result.
 */
#include "exchange/staruml/MdjReader.h"

#include "exchange/common/JsonTree.h"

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
#include <algorithm>
#include <iterator>
#include <string_view>
#include <unordered_set>
#include <exception>
#include <vector>

namespace {

// Model elements of StarUML that have no counterpart in a knowledge base.
constexpr std::string_view kUnmapped[] = {"UMLGeneralization", "UMLDependency", "UMLInterfaceRealization",
                                          "UMLRealization",    "UMLInterface",  "UMLEnumeration",
                                          "UMLDataType",       "UMLPrimitiveType", "UMLSignal"};

class Reader {
public:
    Reader(const TJsonTree& json, TKnowledgeBase& kb, TFormatResult& result) : json_(json), kb_(kb), result_(result) {}

    // Numbering starts at T0 on every read, whatever templates the base already holds. Only the
    // templates made by this read are renamed.
    void Run()
    {
        visit(json_.Root());
        // Templates get their identifiers before any rule template copies them.
        int i = 0;
        for (TTemplate* t : templates_) {
            t->ID = QStringLiteral("T") + QString::number(i++);
            t->ShortName = t->Name;
        }
        for (const auto& [a, b] : associations_)
            link(a, b);
        // Names come from GetRUID only after every association is linked, so they reflect the full
        // set of conditions; the short name is the identifier, e.g. "G0".
        for (TGRule* g : ruleTemplates_) {
            g->Name = ModelNames::Purified(g->GetRUID());
            g->ShortName = g->ID;
        }
    }

private:
    using Kind = TJsonTree::Kind;

    void skip(const QString& what)
    {
        ++result_.Skipped;
        result_.SkippedWhat << what;
    }

    // Every object of the document, depth first without recursion (the tree may be deep).
    void visit(int root)
    {
        std::vector<int> pending{root};
        while (!pending.empty()) {
            const int n = pending.back();
            pending.pop_back();
            // A negative index is a missing node.
            if (n < 0)
                continue;
            const Kind kind = json_.KindOf(n);
            if (kind != Kind::Array && kind != Kind::Object)
                continue;
            bool isClass = false;
            if (kind == Kind::Object) {
                const int type = json_.Member(n, "_type");
                // A diagram shape is passed over together with its whole subtree.
                if (json_.TextEndsWith(type, "View"))
                    continue; // diagram shapes hold no model elements
                if ((isClass = json_.TextIs(type, "UMLClass")))
                    cls(n);
                else if (json_.TextIs(type, "UMLAssociation"))
                    association(n);
                else if (std::any_of(std::begin(kUnmapped), std::end(kUnmapped), [&](std::string_view k) { return json_.TextIs(type, k); }))
                    skip(QStringLiteral("%1 \"%2\": no knowledge-base element of this kind")
                             .arg(json_.Text(type), json_.MemberText(n, "name")));
            }
            // Children are pushed last first, so that they are read in document order.
            std::vector<int> children;
            for (int c = json_.First(n); c >= 0; c = json_.Next(c)) {
                const Kind k = json_.KindOf(c);
                if (k != Kind::Array && k != Kind::Object)
                    continue;
                // A class's own attributes and operations are read with the class.
                if (isClass && (json_.KeyIs(c, "attributes") || json_.KeyIs(c, "operations")))
                    continue;
                children.push_back(c);
            }
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }

    // A class becomes a template that is added to the base at once. Only members typed
    // UMLAttribute become slots, each of type String and short-named by transliteration. Each
    // operation is counted as skipped.
    void cls(int o)
    {
        const QString name = ModelNames::Purified(json_.MemberText(o, "name"));
        const QString id = json_.MemberText(o, "_id");
        if (name.trimmed().isEmpty()) {
            skip(QStringLiteral("class %1: it has no name").arg(id));
            return;
        }
        auto t = New<TTemplate>();
        t->Name = name;
        const int attributes = json_.Member(o, "attributes");
        for (int a = attributes >= 0 ? json_.First(attributes) : -1; a >= 0; a = json_.Next(a)) {
            if (!json_.TextIs(json_.Member(a, "_type"), "UMLAttribute"))
                continue;
            const QString slotName = ModelNames::Purified(json_.MemberText(a, "name"));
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
        const int operations = json_.Member(o, "operations");
        for (int op = operations >= 0 ? json_.First(operations) : -1; op >= 0; op = json_.Next(op))
            skip(QStringLiteral("operation \"%1\" of class \"%2\": templates have no operations")
                     .arg(json_.MemberText(op, "name"), name));
        // The first class with a given _id keeps the entry. A later class with the same id still
        // gets a template, but associations resolve to the first one.
        if (!id.isEmpty() && !byId_.contains(id))
            byId_.insert(id, t.get());
        templates_.push_back(t.get());
        kb_.Templates->Add(std::move(t));
    }

    QString endClass(int association, const char* end) const
    {
        // The $ref of the end's reference, i.e. the _id of the element at that end.
        return json_.MemberText(json_.Member(json_.Member(association, end), "reference"), "$ref");
    }

    // Classes may come after the associations that name them: the ends are looked up once the
    // whole file is read.
    void association(int o)
    {
        const QString a = endClass(o, "end1"), b = endClass(o, "end2");
        if (!a.isEmpty() && !b.isEmpty()) {
            associations_.emplace_back(a, b);
            return;
        }
        skip(QStringLiteral("association \"%1\": an end names no element").arg(json_.MemberText(o, "name")));
    }

    // Both ends must name classes read from this file. There is one rule template per end-2
    // identifier, and each new end-1 class is added to it as a condition.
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
            // The number is the base's rule-template count at that moment, e.g. a base with two
            // rule templates gives G2.
            made->ID = QStringLiteral("G") + QString::number(kb_.GRules->Count());
            made->Actions->Add(RuleTemplateParts::Component(*action));
            g = made.get();
            byAction_.insert(b, g);
            ruleTemplates_.push_back(g);
            kb_.GRules->Add(std::move(made));
        }
        // A second association between the same two classes adds no second condition.
        if (conditionsOf_.insert({g, condition}).second)
            g->Conditions->Add(RuleTemplateParts::Component(*condition));
    }

    const TJsonTree& json_;
    TKnowledgeBase& kb_;
    TFormatResult& result_;
    std::vector<TTemplate*> templates_;
    std::vector<TGRule*> ruleTemplates_;
    std::vector<std::pair<QString, QString>> associations_;
    QHash<QString, const TTemplate*> byId_;
    QHash<QString, TGRule*> byAction_;
    // Which class is a condition of which rule template already.
    struct PairHash {
        size_t operator()(const std::pair<const TGRule*, const TTemplate*>& p) const
        {
            // Mixes the two pointer hashes so that the pair (a, b) and the pair (b, a) usually
            // hash differently.
            return std::hash<const void*>()(p.first) * 31u ^ std::hash<const void*>()(p.second);
        }
    };
    std::unordered_set<std::pair<const TGRule*, const TTemplate*>, PairHash> conditionsOf_;
};

QString cannotRead(const QString& file, const QString& why)
{
    return LS(QStringLiteral("Cannot read the file")) + QLatin1Char(' ') + file + QStringLiteral(": ") + why;
}

} // namespace

TFormatResult LoadFromMDJBytes(TKnowledgeBase& kb, const QByteArray& bytes, const QString& file)
{
    QString error;
    // JSON is UTF-8; other encodings (a byte-order mark, windows-1251 of older tools) are
    // brought to it first.
    const bool utf8 = !bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF") &&
                      XmlEncoding::IsValidUtf8(bytes.constData(), bytes.size());
    const QByteArray text = utf8 ? bytes : TextFile::DecodeWithMark(bytes).toUtf8();
    TJsonTree json;
    // A parse failure returns before the base is touched.
    if (!json.Parse(text, &error))
        return TFormatResult::Fail(cannotRead(file, error));
    TFormatResult result = TFormatResult::Success();
    try {
        Reader(json, kb, result).Run();
    } catch (const std::exception& e) {
        return TFormatResult::Fail(cannotRead(file, QString::fromLocal8Bit(e.what())));
    }
    return result;
}

TFormatResult LoadFromMDJFile(TKnowledgeBase& kb, const QString& fName)
{
    QByteArray bytes;
    QString why;
    // Files above 512 MiB are refused. The reason BoundedFile gives is passed into the message.
    if (BoundedFile::Read(fName, bytes, &why, 512LL * 1024 * 1024) != 0)
        return TFormatResult::Fail(cannotRead(fName, why));
    return LoadFromMDJBytes(kb, bytes, fName);
}
