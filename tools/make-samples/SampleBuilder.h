#pragma once
// Builds the bundled sample bases in English or Russian from one description: names in
// both languages, service names made from the names the way the editors make them, and
// decimal numbers written the way each language writes them.
#include "model/KnowledgeBase.h"

#include <QString>
#include <initializer_list>
#include <memory>
#include <vector>

class TTemplate;
class TFact;
class TRule;

namespace samples {

enum class Lang { En, Ru };

// A text in both languages. A text without a Russian form is a decimal number, which
// Russian writes with a decimal comma.
struct Text {
    const char* en;
    const char* ru = nullptr;
};
inline Text N(const char* number) { return Text{number, nullptr}; }

struct SlotDef {
    Text name;
    const char* dataType;
    Text value; // the default value or the allowed values, ";"-separated
};

// One slot value of a fact: the template slot by position, its value and comparison.
struct Value {
    int slot;
    Text value;
    const char* constraint = "";
};

struct Part {
    const char* op; // "and"/"or" for conditions, "add"/"rem" for actions
    const TTemplate* templ;
    std::vector<Value> values;
};

class SampleBuilder {
public:
    // Each language has an ID of its own, so that both forms of a sample can be open at once.
    SampleBuilder(Lang lang, Text id, Text name, Text description, int kind);

    QString Tr(const Text& t) const;
    static QString ServiceName(const QString& name);

    // A package of one of the four lists (kind as in TTmObj::ID2); returns its ID.
    QString Package(TLineList& list, const QString& id, Text name, int kind, const QString& root = QString());

    TTemplate* Template(Text name, Text description, std::initializer_list<SlotDef> slots,
                        const QString& package = QString());
    TFact* Fact(const TTemplate& t, Text description, std::initializer_list<Value> values,
                const QString& package = QString(), Text name = Text{nullptr});
    TRule* Rule(Text name, Text description, const char* salience, const char* cf, std::vector<Part> conditions,
                std::vector<Part> actions, const QString& package);
    void RuleTemplate(Text name, Text description, std::initializer_list<const TTemplate*> conditions,
                      std::initializer_list<const TTemplate*> actions, const QString& package);

    // A consultation task on this base with a query case on template t.
    void Task(Text name, Text description, const char* created, const char* modified, const TTemplate& t,
              const std::vector<Value>& query, Text queryDescription);

    std::unique_ptr<TKnowledgeBase> Take() { return std::move(kb_); }
    TKnowledgeBase& Base() { return *kb_; }
    std::shared_ptr<TFact> NewFact(const TTemplate& t, const std::vector<Value>& values, Text description);

private:
    QString packageRoot(const TLineList& list, const QString& id) const;

    Lang lang_;
    std::unique_ptr<TKnowledgeBase> kb_;
};

} // namespace samples
