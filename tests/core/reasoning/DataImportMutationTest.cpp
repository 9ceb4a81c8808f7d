// Data files and CFM specifications are hostile input: mutants of small valid files (bytes
// changed, dropped and inserted, quotes, delimiters and line breaks among them) are read
// without a crash, and what the readers report agrees with what they did to the base.
#include "ByteMutator.h"
#include "ModelBuilders.h"
#include "exchange/cfm/Cfm.h"
#include "reasoning/DataImport.h"
#include "storage/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


TEST(DataImportMutation, MutantDataFilesNeverCrashAndCountWhatTheyAdd)
{
    const QByteArray cases = "Client::Name;Client::Age;Client::Town\r\nAnn;30;\"Big; town\"\r\nBob;31;Rome\r\n"
                             "\"Cid \"\"C\"\"\";32;Oslo\r\nDan;;Bern\r\n";
    const QByteArray rules = "RuleName;Weather::Sky;Weather::Wind;#Advice::Take\r\nr1;rain;strong;umbrella\r\n"
                             "r2;sun;;hat\r\nr3;snow;calm;\r\n";
    // The byte list is given with an explicit size of 14, so the zero byte inside it is kept
    // instead of ending the literal early. The seed is fixed.
    TByteMutator m{20261213u, QByteArray("\"; \t\n\r:#=[]_\0\x85", 14)};
    for (int n = 0; n < 400; ++n) {
        // Even rounds mutate the case file and odd rounds mutate the rule file, so each gets 200
        // mutants.
        const bool ruleMode = n % 2 == 1;
        const QByteArray bytes = m.mutate(ruleMode ? rules : cases);
        // The header is the first decoded line; a mutant that decodes to no lines at all gives an
        // empty header.
        const QStringList lines = TLineList::SplitLines(TextFile::Decode(bytes));
        const QChar d = QLatin1Char(';');
        const QStringList header = lines.isEmpty() ? QStringList() : DataImport::SplitLine(lines.first(), d);
        auto kb = fixture::base();
        // Kind 0 is needed for rules, because RuleStructure gives no rule template in a Kind 1
        // (case) base, as DataImportTest shows.
        kb->Kind = ruleMode ? 0 : 1;
        DataImport::TResult r;
        if (ruleMode) {
            const TGRule* g = DataImport::RuleStructure(*kb, header);
            // A mutated rule header may yield no rule template; such a mutant is skipped rather
            // than counted as a failure.
            if (!g)
                continue;
            // Start row 2 skips the header line, and the mapping is rebuilt from the mutated
            // header for the structure just found.
            r = DataImport::ImportRules(*kb, *g, lines, d, 2, DataImport::MappingByHeader(header, *g));
            // The comparison holds only because the fresh base has no rules before the import, so
            // Added must count every rule the import leaves behind.
            EXPECT_EQ(kb->Rules->Count(), r.Added) << bytes.toStdString();
        } else {
            const TTemplate* t = DataImport::CaseStructure(*kb, header);
            // Unlike the rule case, a case template is expected for every header, even an empty
            // one, which falls back to a new template.
            ASSERT_TRUE(t);
            r = DataImport::ImportCases(*kb, *t, lines, d, 2, DataImport::MappingByHeader(header, *t));
            EXPECT_EQ(kb->Facts->Count(), r.Added) << bytes.toStdString();
        }
        // FailedLine 0 marks a failure tied to no line, such as a refused mapping. Otherwise the
        // line number counts from 1 and must lie between the start row and the last line.
        if (r.Failed && r.FailedLine > 0) {
            EXPECT_GE(r.FailedLine, 2);
            EXPECT_LE(r.FailedLine, lines.size());
        }
    }
}

TEST(DataImportMutation, MutantCfmFilesGiveOneTemplateEach)
{
    const QByteArray cfm = "[Metadata]\r\n;Car\r\ntempale_name=Car\r\nform=Passenger car\r\n\r\n[Fields]\r\n"
                           "Colour=val0:1\r\nDoors=Number\r\n\r\n[Captions]\r\nColour=Body colour\r\nDoors=Doors\r\n\r\n"
                           "[Values]\r\nval0:1=RED_CAR\r\n";
    // Every mutant overwrites the same file, because the open truncates it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.cfm"));
    TByteMutator m{7u, QByteArray("\"; \t\n\r:#=[]_\0\x85", 14)};
    // One base serves all 300 mutants, so templates pile up; each round compares the count with
    // the count before it.
    auto kb = fixture::base();
    for (int n = 0; n < 300; ++n) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(m.mutate(cfm));
        f.close();
        const int before = kb->Templates->Count();
        // Whatever the mutation, LoadCFM must return 0 and add exactly one template. Last() is
        // therefore the template from this mutant.
        ASSERT_EQ(Cfm::LoadCFM(*kb, path), 0);
        ASSERT_EQ(kb->Templates->Count(), before + 1);
        const TTemplate* t = kb->Templates->Last();
        // No stray line break may survive into a slot's short name or value.
        for (int s = 0; s < t->SlotCount(); ++s) {
            EXPECT_FALSE(t->Slot(s)->ShortName.contains(QLatin1Char('\n')));
            EXPECT_FALSE(t->Slot(s)->Value.contains(QLatin1Char('\r')));
        }
    }
}
