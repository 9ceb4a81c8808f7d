#pragma once
// The open bases, operations log and edit runner the editor models work with, and a small
// case base of patients beside a production base.
#include "ModelBuilders.h"
#include "model/Translit.h"
#include "storage/EditRunner.h"
#include "storage/OpenBases.h"
#include "storage/OperationsLog.h"
#include "storage/ProjectFile.h"

#include <gtest/gtest.h>

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto cases = fixture::base(QStringLiteral("Clinic"));
        cases->Kind = 1;
        // service names as the editors make them: the FL transliteration of the name
        cases->Templates->Add(fixture::templ("T001", TTranslit::ToLatin("Patient card"),
                                             {{"Age", "30", "Number"}, {"Cough", "none;dry;wet", "Symbol"},
                                              {"Temperature", "F0-p-Temperature", "Fuzzy"}, {"Notes", "", "String"}},
                                             "Patient card"));
        cases->FScales->Add(fixture::scale("S001", "F0-p-Temperature", {"fpt-low", "fpt-high"}));
        for (int i = 0; i < 7; ++i)
            cases->Facts->Add(fixture::fact(QStringLiteral("F%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                                            TTranslit::ToLatin(QStringLiteral("Patient card_%1").arg(i)),
                                            {{"Age", QString::number(30 + i)}, {"Cough", i % 2 ? "dry" : "wet"},
                                             {"Temperature", "fpt-low"}, {"Notes", ""}},
                                            QStringLiteral("Patient card_%1").arg(i)));
        auto rules = fixture::base(QStringLiteral("Workshop"));
        rules->Templates->Add(fixture::templ("T001", "Engine", {{"state", "", "String"}}, "Engine"));
        bases.Add(std::move(cases));
        bases.Add(std::move(rules));
    }
    TKnowledgeBase& clinic() { return *bases[0]; }
    TKnowledgeBase& workshop() { return *bases[1]; }
    std::vector<std::shared_ptr<TKnowledgeBase>> open() const { return bases.List().Raw(); }
    QByteArray bytes(TKnowledgeBase& kb) { return ProjectFile::ToBytes(kb); }

    TOpenBases bases;
    TOperationsLog log{bases};
    TEditRunner edits{log};
};
