// Canonical tables are hostile input: mutants of a small valid file (bytes changed, dropped
// and inserted, quotes, separators and line breaks among them) are read without a crash; a
// read that fails says which file and leaves the base as it was, one that succeeds counts
// templates honestly, and aggregation of what was read stays sound.
#include "ByteMutator.h"
#include "ModelBuilders.h"
#include "exchange/sheaf/CanonicalTables.h"
#include "ruleset/Aggregation.h"
#include "storage/ProjectFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


TEST(CanonicalTablesMutation, MutantFilesNeverCrashAndFailWithoutChanges)
{
    const QByteArray good = "DATA;ROW;COLUMN\r\n5;Car|Audi;Speed\r\n2;Car|Audi;Owner|Age\r\n7;Car|BMW;Speed\r\n"
                            "\"1;2\";Weight\r\n3;Owner|Ann;Address|Town|Street\r\n9;|x;Speed\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath("mutant.csv");
    TByteMutator m{20261213u, QByteArray("\";| \n\r\0\x85" "DA", 10)};
    for (int n = 0; n < 300; ++n) {
        const QByteArray bytes = m.mutate(good, 5);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        auto kb = fixture::base();
        // A template from an earlier file that mutants may extend.
        kb->Templates->Add(fixture::templ("T001", "Car", {{"Name", ""}}));
        const QByteArray before = ProjectFile::ToBytes(*kb);
        TFormatResult r;
        const int count = CanonicalTables::LoadFromCSVFile(*kb, path, n % 2 == 0, &r);
        if (count < 0) {
            EXPECT_FALSE(r.Ok);
            EXPECT_TRUE(r.Failure.contains(path)) << r.Failure.toStdString();
            EXPECT_EQ(ProjectFile::ToBytes(*kb), before) << bytes.toStdString();
            continue;
        }
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(count, kb->Templates->Count());
        EXPECT_EQ(r.Skipped, r.SkippedWhat.size());
        EXPECT_GE(Aggregate(*kb, QStringLiteral("1\n4\n5\n6\n7\n0")), 0) << bytes.toStdString();
    }
}
