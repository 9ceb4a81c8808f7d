// The bundled sample bases: they read, write back to the same bytes, and are free of the
// problems the integrity check looks for.
#include "StorageTestSupport.h"
#include "model/Names.h"
#include "model/Translit.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace storagetest;

struct Sample {
    const char* file;
    int kind;
};

QString samplePath(const char* file)
{
    return QDir(QStringLiteral(ORVX_SOURCE_DIR "/resources/Data")).filePath(QString::fromLatin1(file));
}

class SampleBase : public ::testing::TestWithParam<Sample> {
protected:
    void SetUp() override
    {
        kb_ = freshBase();
        ASSERT_EQ(ProjectFile::ReadQuiet(samplePath(GetParam().file), *kb_), 0) << GetParam().file;
    }

    // The problems of the integrity check, found directly: templates of facts, rule facts
    // and rule-template components, slots of facts in their templates.
    QStringList problems() const
    {
        QStringList out;
        QHash<QString, const TTemplate*> templates;
        for (const auto& t : *kb_->Templates)
            templates.insert(t->ShortName, t.get());
        auto checkFact = [&](const TFact* f, const QString& where) {
            const TTemplate* t = templates.value(f->ShortName, nullptr);
            if (!t) {
                out << where + ": no template " + f->ShortName;
                return;
            }
            QSet<QString> slotNames;
            for (const auto& s : *t->Slots)
                slotNames.insert(s->ShortName.toLower());
            for (const auto& s : *f->Slots)
                if (!slotNames.contains(s->ShortName.toLower()))
                    out << where + ": no slot " + s->ShortName + " in " + t->ShortName;
        };
        for (const auto& f : *kb_->Facts)
            checkFact(f.get(), f->ID);
        for (const auto& r : *kb_->Rules) {
            for (const auto& c : *r->Conditions)
                checkFact(c->Fact.get(), r->ID + " condition");
            for (const auto& a : *r->Actions)
                checkFact(a->Fact.get(), r->ID + " action");
        }
        for (const auto& g : *kb_->GRules)
            for (const TList<TTemplate>* parts : {g->Conditions.get(), g->Actions.get()})
                for (const auto& c : *parts)
                    if (!templates.contains(c->ShortName))
                        out << g->ID + ": no template " + c->ShortName;
        return out;
    }

    std::unique_ptr<TKnowledgeBase> kb_;
};

TEST_P(SampleBase, WritesBackToTheSameBytes)
{
    EXPECT_TRUE(ProjectFile::ToBytes(*kb_) == readAll(samplePath(GetParam().file)));
}

TEST_P(SampleBase, HasNoIntegrityProblems)
{
    EXPECT_EQ(problems().join('\n'), QString());
}

TEST_P(SampleBase, ServiceNamesAreUniqueAndNamesFreeOfRestrictedSymbols)
{
    QSet<QString> templateNames;
    for (const auto& t : *kb_->Templates) {
        EXPECT_FALSE(templateNames.contains(t->ShortName)) << t->ShortName.toStdString();
        templateNames.insert(t->ShortName);
        EXPECT_EQ(ModelNames::RestrictedSymbols(t->Name), QString()) << t->Name.toStdString();
        QSet<QString> slotNames;
        for (const auto& s : *t->Slots) {
            EXPECT_FALSE(slotNames.contains(s->ShortName)) << s->ShortName.toStdString();
            slotNames.insert(s->ShortName);
            EXPECT_EQ(ModelNames::RestrictedSymbols(s->Name), QString()) << s->Name.toStdString();
        }
    }
    QSet<QString> ruleNames;
    for (const auto& r : *kb_->Rules) {
        EXPECT_FALSE(ruleNames.contains(r->ShortName)) << r->ShortName.toStdString();
        ruleNames.insert(r->ShortName);
        EXPECT_EQ(ModelNames::RestrictedSymbols(r->Name), QString()) << r->Name.toStdString();
    }
    QSet<QString> familyNames;
    for (const auto& g : *kb_->GRules) {
        EXPECT_FALSE(familyNames.contains(g->ShortName));
        familyNames.insert(g->ShortName);
        EXPECT_EQ(ModelNames::RestrictedSymbols(g->Name), QString()) << g->Name.toStdString();
    }
}

// As the editors make them, in both languages (for English the transliteration only
// joins the words).
TEST_P(SampleBase, ServiceNamesAreTheTransliteratedNames)
{
    auto expectFl = [](const QString& name, const QString& shortName) {
        EXPECT_EQ(shortName, TTranslit::ToLatin(name)) << name.toStdString();
    };
    expectFl(kb_->Name, kb_->ShortName);
    for (const auto& t : *kb_->Templates) {
        expectFl(t->Name, t->ShortName);
        for (const auto& s : *t->Slots)
            expectFl(s->Name, s->ShortName);
    }
    for (const auto& r : *kb_->Rules)
        expectFl(r->Name, r->ShortName);
    for (const auto& g : *kb_->GRules)
        expectFl(g->Name, g->ShortName);
    for (const auto& v : *kb_->Vars)
        expectFl(v->Name, v->ShortName);
    for (const auto& f : *kb_->Functions)
        expectFl(f->Name, f->ShortName);
}

TEST_P(SampleBase, FuzzyValuesNameAScaleOrATerm)
{
    QSet<QString> known;
    for (const auto& s : *kb_->FScales) {
        known.insert(s->Name);
        for (int i = 0; i < s->TermCount(); ++i)
            known.insert(s->Term(i)->Name);
    }
    auto check = [&](const TList<TSlot>& slots) {
        for (const auto& s : slots)
            if (s->DataType == QLatin1String("Fuzzy"))
                EXPECT_TRUE(known.contains(s->Value)) << s->Value.toStdString();
    };
    for (const auto& t : *kb_->Templates)
        check(*t->Slots);
    for (const auto& f : *kb_->Facts)
        check(*f->Slots);
    for (const auto& r : *kb_->Rules)
        for (const auto& c : *r->Conditions)
            check(*c->Fact->Slots);
}

TEST_P(SampleBase, HasTheAdvertisedContent)
{
    EXPECT_EQ(kb_->Kind, GetParam().kind);
    if (GetParam().kind == 0) {
        EXPECT_GE(kb_->Templates->Count(), 6);
        // What was seen of one car: a run joins facts by template, so there is one car.
        EXPECT_GE(kb_->Facts->Count(), 6);
        QSet<QString> observed;
        for (const auto& f : *kb_->Facts)
            observed.insert(f->ShortName);
        EXPECT_EQ(observed.size(), kb_->Facts->Count()) << "one observation a template";
        EXPECT_GE(kb_->Rules->Count(), 12);
        EXPECT_GE(kb_->GRules->Count(), 3);
        EXPECT_GE(kb_->RulePackageList->Count(), 2);
        QSet<QString> rulePackages;
        for (const auto& r : *kb_->Rules)
            rulePackages.insert(r->PackageName);
        EXPECT_GE(rulePackages.size(), 3);
        ASSERT_GE(kb_->FScales->Count(), 1);
        EXPECT_GE(kb_->FScales->Items(0)->TermCount(), 2);
        EXPECT_GE(kb_->Functions->Count(), 1);
        EXPECT_GE(kb_->Vars->Count(), 1);
        EXPECT_GE(kb_->Tasks->Count(), 1);
    } else {
        EXPECT_GE(kb_->Templates->Count(), 2);
        EXPECT_GE(kb_->Facts->Count(), 30);
    }
}

TEST(SampleBases, EachLanguageHasABaseIDOfItsOwn)
{
    QSet<QString> ids;
    for (const char* file : {"car_diagnosis_en.ekb", "car_diagnosis_ru.ekb", "patients_en.ekb", "patients_ru.ekb"}) {
        auto kb = freshBase();
        ASSERT_EQ(ProjectFile::ReadQuiet(samplePath(file), *kb), 0) << file;
        EXPECT_FALSE(ids.contains(kb->ID)) << file;
        ids.insert(kb->ID);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SampleBase, ::testing::Values(
    Sample{"car_diagnosis_en.ekb", 0},
    Sample{"car_diagnosis_ru.ekb", 0},
    Sample{"patients_en.ekb", 1},
    Sample{"patients_ru.ekb", 1}),
    [](const auto& info) { return QString::fromLatin1(info.param.file).section('.', 0, 0).toStdString(); });

} // namespace
