#include "exchange/mdl/MdlReader.h"

#include "exchange/mdl/PetalTree.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Names.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "model/Translit.h"
#include "plugins/ImportedBase.h"
#include "ruleset/RuleTemplateParts.h"
#include "storage/TextFile.h"
#include "util/Messages.h"

#include <QFile>
#include <QStringDecoder>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// A rule-template component: a copy of the template that keeps its identifier, so that
// later associations find it by the class's quid.
std::shared_ptr<TTemplate> component(const TTemplate& t)
{
    auto c = RuleTemplateParts::Component(t);
    c->ID = t.ID;
    return c;
}

// Hashes texts for the reader's lookups, which a model makes by the thousand.
struct TextHash {
    size_t operator()(QStringView s) const noexcept
    {
        return std::hash<std::u16string_view>{}(std::u16string_view(s.utf16(), static_cast<size_t>(s.size())));
    }
};

// Whether a rule template's side has a component of that ID.
bool holds(const TList<TTemplate>& side, QStringView id)
{
    for (const auto& t : side)
        if (t->ID == id)
            return true;
    return false;
}

// Packages within packages and classes within classes are read by recursion: a model that
// nests them deeper than any real one is refused rather than let run the stack out.
constexpr int kMaxNesting = 200;

class Nesting {
public:
    explicit Nesting(int& depth) : depth_(depth)
    {
        if (++depth_ > kMaxNesting) {
            --depth_;
            throw std::runtime_error("packages or classes are nested more than " + std::to_string(kMaxNesting) + " deep");
        }
    }
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    int& depth_;
};

class Reader {
public:
    Reader(const TPetalTree& tree, TKnowledgeBase& kb, TFormatResult& result)
        : tree_(tree), kb_(kb), result_(result), seen_(tree.Nodes.size())
    {
    }

    void Run()
    {
        const int logical = logicalView();
        if (logical >= 0) {
            category(logical);
            indexQuids();
            for (int a : associations_)
                association(a);
        }
        outsideClasses();
        // A named role whose association gave no two sides leaves an empty rule template.
        for (int k = kb_.GRules->Count() - 1; k >= 0; --k)
            if ((*kb_.GRules)[k]->Actions->IsEmpty() && (*kb_.GRules)[k]->Conditions->IsEmpty())
                kb_.GRules->Delete(k);
        int i = 0;
        for (const auto& g : *kb_.GRules) {
            g->Name = ModelNames::Purified(g->GetRUID());
            g->ShortName = TTranslit::ToLatin(g->Name);
            g->ID = QStringLiteral("G") + QString::number(i++);
        }
    }

private:
    void skip(const QString& what)
    {
        ++result_.Skipped;
        result_.SkippedWhat << what;
    }

    // The category named "Logical View": the design's root category, or one found anywhere.
    int logicalView() const
    {
        for (size_t n = 1; n < tree_.Nodes.size(); ++n)
            if (tree_.ObjectType(static_cast<int>(n)) == QLatin1String("Class_Category")
                && tree_.ObjectName(static_cast<int>(n)) == QLatin1String("Logical View"))
                return static_cast<int>(n);
        return -1;
    }

    void category(int node)
    {
        const Nesting nesting(depth_);
        const QStringView name = tree_.ObjectName(node);
        if (tree_.AttributeText(node, QLatin1String("is_unit")) == QLatin1String("TRUE")
            && tree_.AttributeText(node, QLatin1String("is_loaded")) == QLatin1String("FALSE"))
            skip(QStringLiteral("package \"%1\": kept in the unit file %2, which is not read")
                     .arg(name, tree_.AttributeText(node, QLatin1String("file_name"))));
        for (int item : tree_.ListNodes(node, QLatin1String("logical_models"))) {
            const QStringView type = tree_.ObjectType(item);
            if (type == QLatin1String("Class"))
                cls(item);
            else if (type == QLatin1String("Association"))
                associations_.push_back(item);
            else if (type == QLatin1String("Class_Category"))
                category(item);
            else
                skip(QStringLiteral("%1 \"%2\" in package \"%3\": no knowledge-base element of this kind")
                         .arg(type.isEmpty() ? QStringView(u"item") : type, tree_.ObjectName(item), name));
        }
    }

    void cls(int node)
    {
        const Nesting nesting(depth_);
        seen_[static_cast<size_t>(node)] = true;
        auto t = New<TTemplate>();
        t->Name = ModelNames::Purified(TPetalTree::Copy(tree_.ObjectName(node)));
        t->ShortName = TTranslit::ToLatin(t->Name);
        const QStringView quid = tree_.AttributeText(node, QLatin1String("quid"));
        t->ID = TPetalTree::Copy(quid);
        for (int a : tree_.ListNodes(node, QLatin1String("class_attributes"))) {
            if (tree_.ObjectType(a) != QLatin1String("ClassAttribute"))
                continue;
            auto s = std::make_shared<TSlot>();
            s->Name = ModelNames::Purified(TPetalTree::Copy(tree_.ObjectName(a)));
            s->ShortName = TTranslit::ToLatin(s->Name);
            s->DataType = QStringLiteral("String");
            if (const TPetalItem* type = tree_.Attribute(a, QLatin1String("type")); type && type->kind != TPetalItem::Node)
                s->DataType = TPetalTree::Copy(type->text);
            s->Value = TPetalTree::Copy(tree_.AttributeText(a, QLatin1String("initv"))).replace(QLatin1Char(','), QLatin1Char(';'));
            t->Slots->Add(std::move(s));
        }
        const QStringView className = tree_.ObjectName(node);
        for (int op : tree_.ListNodes(node, QLatin1String("operations")))
            skip(QStringLiteral("operation \"%1\" of class \"%2\": templates have no operations")
                     .arg(tree_.ObjectName(op), className));
        for (int g : tree_.ListNodes(node, QLatin1String("superclasses")))
            skip(QStringLiteral("generalisation of class \"%1\" to \"%2\": templates do not inherit")
                     .arg(className, tree_.AttributeText(g, QLatin1String("supplier"))));
        for (const char* key : {"realized_interfaces", "used_nodes"})
            for (int r : tree_.ListNodes(node, QLatin1String(key)))
                skip(QStringLiteral("%1 of class \"%2\" to \"%3\": not kept")
                         .arg(tree_.ObjectType(r), className, tree_.AttributeText(r, QLatin1String("supplier"))));
        if (!quid.isEmpty())
            quids_.push_back({quid, t.get()});
        kb_.Templates->Add(std::move(t));
        for (int nested : tree_.ListNodes(node, QLatin1String("nestedClasses")))
            if (tree_.ObjectType(nested) == QLatin1String("Class"))
                cls(nested);
    }

    // The classes by quid, the first class of a quid where several have it. The quids are
    // copied side by side into one text, which the lookups of the associations then find in
    // the cache instead of all over the model's text.
    void indexQuids()
    {
        qsizetype size = 0;
        for (const auto& q : quids_)
            size += q.quid.size();
        quidText_.reserve(size);
        for (const auto& q : quids_)
            quidText_ += q.quid;
        qsizetype at = 0;
        for (const auto& q : quids_) {
            const QStringView kept(quidText_.constData() + at, q.quid.size());
            at += q.quid.size();
            byQuid_.emplace(kept, q.t); // the first of a quid stays
        }
    }

    // Classes of other views (the use-case view's actors, for instance) are not imported;
    // they are counted so that nothing goes missing unannounced.
    void outsideClasses()
    {
        for (size_t n = 1; n < tree_.Nodes.size(); ++n) {
            const int node = static_cast<int>(n);
            const QStringView type = tree_.Nodes[n].Type;
            if (type.size() == 5 && type == QLatin1String("Class") && !seen_[n])
                skip(QStringLiteral("class \"%1\": outside the logical view").arg(tree_.ObjectName(node)));
        }
    }

    struct Role {
        QStringView name;
        QStringView quidu;
        bool navigable = false;
    };

    // Roles decide the sides: of two unnamed roles the navigable end is the action (the
    // second end when neither or both are marked), a named role gathers all associations in
    // which its class plays that role into one rule template, with its class as the action.
    void association(int node)
    {
        const QStringView name = tree_.ObjectName(node);
        std::vector<Role> roles;
        for (int r : tree_.ListNodes(node, QLatin1String("roles"))) {
            if (tree_.ObjectType(r) != QLatin1String("Role"))
                continue;
            Role role;
            role.name = tree_.ObjectName(r);
            role.quidu = tree_.AttributeText(r, QLatin1String("quidu"));
            role.navigable = tree_.AttributeText(r, QLatin1String("is_navigable")) == QLatin1String("TRUE");
            roles.push_back(role);
        }
        if (roles.size() < 2) {
            skip(QStringLiteral("association \"%1\": fewer than two ends").arg(name));
            return;
        }
        for (const Role& r : roles)
            if (!byQuid_.count(r.quidu)) {
                skip(QStringLiteral("association \"%1\": its end \"%2\" is no class of the logical view")
                         .arg(name, r.name));
                return;
            }
        QStringView a, b;
        TGRule* current = nullptr;
        int j = 0;
        for (const Role& r : roles) {
            if (r.name.contains(QLatin1Char('$'))) {
                ++j;
                if (j == 1) {
                    if (a.isEmpty())
                        a = r.quidu;
                    else
                        b = r.quidu;
                    if (r.navigable) {
                        b = a;
                        a = QStringView();
                    }
                } else if (j == 2) {
                    if (b.isEmpty())
                        b = r.quidu;
                    else if (a.isEmpty())
                        a = r.quidu;
                }
            } else {
                current = ruleTemplate(TPetalTree::Copy(r.name) + TPetalTree::Copy(r.quidu));
                if (r.navigable && b.isEmpty())
                    b = r.quidu;
                else if (a.isEmpty())
                    a = r.quidu;
                else if (b.isEmpty())
                    b = r.quidu;
                j = 0;
            }
            if (!a.isEmpty() && !b.isEmpty())
                link(current, a, b);
        }
        if (a.isEmpty() || b.isEmpty())
            skip(QStringLiteral("association \"%1\": no condition and action sides could be told apart").arg(name));
    }

    TGRule* ruleTemplate(const QString& id)
    {
        if (const auto known = byId_.find(id); known != byId_.end())
            return known->second;
        auto g = New<TGRule>();
        g->ID = id;
        TGRule* raw = g.get();
        byId_.emplace(id, raw);
        kb_.GRules->Add(std::move(g));
        return raw;
    }

    void link(TGRule*& current, QStringView a, QStringView b)
    {
        const TTemplate* action = byQuid_.at(b);
        const TTemplate* condition = byQuid_.at(a);
        if (!current) {
            if (const auto known = byAction_.find(action); known != byAction_.end())
                current = known->second;
            if (!current)
                current = ruleTemplate(QStringLiteral("G") + QString::number(kb_.GRules->Count()));
        }
        if (!holds(*current->Actions, b)) {
            current->Actions->Add(component(*action));
            byAction_.emplace(action, current); // the first stays
        }
        if (!holds(*current->Conditions, a))
            current->Conditions->Add(component(*condition));
    }

    const TPetalTree& tree_;
    TKnowledgeBase& kb_;
    TFormatResult& result_;
    struct Quid {
        QStringView quid; // as the tree holds it
        const TTemplate* t;
    };
    std::vector<Quid> quids_; // every class's, in the order read
    QString quidText_;
    std::unordered_map<QStringView, const TTemplate*, TextHash> byQuid_; // views of quidText_
    std::unordered_map<QString, TGRule*, TextHash> byId_; // rule templates by their working ID
    // The first rule template holding an action made from that class (one class a quid).
    std::unordered_map<const TTemplate*, TGRule*> byAction_;
    std::vector<int> associations_;
    std::vector<bool> seen_; // the classes read, by node
    int depth_ = 0;           // packages and classes open in the walk
};

} // namespace

TFormatResult LoadFromMDLText(TKnowledgeBase& kb, const QString& text, const QString& file)
{
    TPetalTree tree;
    if (!tree.Parse(text))
        return TFormatResult::Fail(LS(QStringLiteral("Cannot read the file")) + QLatin1Char(' ') + file
                                   + QStringLiteral(": ") + tree.Error);
    ImportedBase::ClearForImport(kb);
    TFormatResult result = TFormatResult::Success();
    try {
        Reader(tree, kb, result).Run();
    } catch (const std::exception& e) {
        return TFormatResult::Fail(QString::fromLocal8Bit(e.what()));
    }
    return result;
}

TFormatResult LoadFromMDLFileV2(TKnowledgeBase& kb, const QString& fName)
{
    QFile f(fName);
    if (!f.open(QIODevice::ReadOnly))
        return TFormatResult::Fail(LS(QStringLiteral("Cannot read the file")) + QLatin1Char(' ') + fName
                                   + QStringLiteral(": ") + f.errorString());
    QString text;
    {
        // The bytes go as soon as they are decoded: the tree is built in memory they free.
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return TFormatResult::Fail(LS(QStringLiteral("Cannot read the file")) + QLatin1Char(' ') + fName
                                       + QStringLiteral(": ") + f.errorString());
        text = TextFile::DecodeWithMark(bytes);
    }
    return LoadFromMDLText(kb, text, fName);
}
