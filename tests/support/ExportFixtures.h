/*
 * Supplies the export tests with inputs and with outside judges of their output. SampleFiles lists
 * the bundled project files and ReadSample loads one into a fresh base, recording a failure when
 * the read returns nonzero. HostileBase builds, through the fixture builders, a base of awkward
 * names and values. RunTool runs an outside checker, and EXPECT_TOOL_ACCEPTS turns its result into
 * a skip when the tool is absent or a failure when it rejects the file.
 */
#pragma once
// What the export tests feed the writers: the bundled sample bases and a base whose names
// and values try to break out of every literal, comment and name a writer makes; and the
// strict outside tools (rapper, php, xmllint) that judge the result.
#include "ModelBuilders.h"
#include "storage/ProjectFile.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace exportfix {

// The project files of the program folder's Data/.
inline QStringList SampleFiles()
{
    // Sorted by name so tests see the samples in a fixed order; empty when the folder has no .ekb
    // files.
    QStringList files;
    const QDir data(QStringLiteral(ORVX_PROGRAM_DIR "/Data"));
    for (const QString& f : data.entryList({QStringLiteral("*.ekb")}, QDir::Files, QDir::Name))
        files << data.filePath(f);
    return files;
}

inline std::unique_ptr<TKnowledgeBase> ReadSample(const QString& path)
{
    auto kb = fixture::base();
    // EXPECT rather than ASSERT: the test goes on and still gets the base as far as it was read.
    EXPECT_EQ(ProjectFile::ReadQuiet(path, *kb), 0) << path.toStdString();
    return kb;
}

// Names and values with quotes, "$", backslashes, <>&, line breaks, leading digits,
// Cyrillic, comment and block ends of PHP, and words PHP keeps for itself.
inline std::unique_ptr<TKnowledgeBase> HostileBase()
{
    using fixture::SlotSpec;
    // One string that mixes both quote kinds, "$", braces, a backslash, markup characters, a CRLF
    // break and the ends of PHP blocks and comments; it is reused as a slot value, fact name and
    // rule part below.
    const QString nasty = QStringLiteral("a\"b'c$d{$e}\\f<g>&h\r\ni?>j */ //k");
    auto kb = fixture::base(QStringLiteral("Hostile \"base\"\n?><?php echo 1;"));
    kb->ShortName = QStringLiteral("hostile ?> <?php system('touch pwned'); //");
    kb->Description = QStringLiteral("info\n<?php system('touch pwned'); ?>");
    // Pairs of short name and name: a leading digit with quotes, Cyrillic, a reserved word, markup
    // with a line break, both empty, and "Class", which differs from "class" only in case.
    const std::vector<std::pair<QString, QString>> templates = {
        {QStringLiteral("2 cars \"fast\""), QStringLiteral("2 cars \"fast\"")},
        {QStringLiteral("машина-цвет"), QStringLiteral("Машина цвет")},
        {QStringLiteral("class"), QStringLiteral("Error")},
        {QStringLiteral("a$b\\c<d>&e"), QStringLiteral("a$b\\c<d>&e\nsecond line")},
        {QString(), QString()},
        {QStringLiteral("Class"), QStringLiteral("class;\"x\"")},
    };
    int n = 0;
    for (const auto& [shortName, name] : templates) {
        // IDs are numbered from 1 and padded to three digits: the first template gets "T001", the
        // sixth "T006".
        const QString id = QStringLiteral("T%1").arg(++n, 3, 10, QLatin1Char('0'));
        // All six templates get the same three awkward slots, so every template name is tried
        // together with every slot name.
        kb->Templates->Add(fixture::templ(id, shortName,
                                          {{QStringLiteral("1st \"slot\""), nasty, QStringLiteral("String")},
                                           {QStringLiteral("цена$x"), QStringLiteral("10;20\"\n30")},
                                           {QStringLiteral("this"), QString(), QStringLiteral("in\"valid type")}},
                                          name));
    }
    // Builds a fact of template t with the template's short name, under the given ID and name.
    auto factOf = [&](int t, const QString& id, const QString& name, const QString& value) {
        const TTemplate& templ = *(*kb->Templates)[t];
        auto f = fixture::fact(id, templ.ShortName,
                               {{QStringLiteral("1st \"slot\""), value},
                                {QStringLiteral("цена$x"), nasty},
                                {QStringLiteral("this"), QString()}},
                               name);
        // Copies each slot name from the template slot at the same position, so each fact's slots
        // match its template's slots by name.
        for (int i = 0; i < f->SlotCount(); ++i)
            f->Slot(i)->Name = templ.Slot(i)->Name;
        return f;
    };
    for (int t = 0; t < kb->Templates->Count(); ++t) {
        // Two facts per template with IDs from 2t+1: template 0 gets F1 and F2, template 5 gets
        // F11 and F12.
        kb->Facts->Add(factOf(t, QStringLiteral("F%1").arg(2 * t + 1), QStringLiteral("0-\"x\"-1"), nasty));
        kb->Facts->Add(factOf(t, QStringLiteral("F%1").arg(2 * t + 2), QStringLiteral("f;2\n"), QStringLiteral("$x")));
    }
    // The rule's facts use IDs F90 to F94, apart from the base's F1 to F12; the second condition
    // carries an operator text with a quote and a statement, the third a plain "or".
    kb->Rules->Add(fixture::rule(
        QStringLiteral("R1\"?>"), QStringLiteral("rule\n?> <?php system('touch pwned');"),
        {fixture::condition(factOf(0, QStringLiteral("F90"), nasty, nasty)),
         fixture::condition(factOf(1, QStringLiteral("F91"), QString(), QString()), QStringLiteral("or\"; system(1);")),
         fixture::condition(factOf(2, QStringLiteral("F92"), QStringLiteral("x"), QStringLiteral("y")),
                            QStringLiteral("or"))},
        {fixture::action(factOf(3, QStringLiteral("F93"), nasty, nasty)),
         fixture::action(factOf(0, QStringLiteral("F94"), QStringLiteral("z"), QStringLiteral("\\")))}));
    kb->Rules->Last()->Name = QStringLiteral("rule\n?> <?php system('touch pwned');");
    // A rule with no conditions and one action on template 4, whose short name and name are empty.
    kb->Rules->Add(fixture::rule(QStringLiteral("R2"), QStringLiteral("no conditions"), {},
                                 {fixture::action(factOf(4, QStringLiteral("F95"), QString(), QStringLiteral("v")))}));
    // The rule template's components are slotless copies of templates 0, 1 and 3 under their IDs
    // T001, T002 and T004, with the same names.
    kb->GRules->Add(fixture::grule(QStringLiteral("G\"1\n"),
                                   {fixture::templ(QStringLiteral("T001"), (*kb->Templates)[0]->ShortName, {},
                                                   (*kb->Templates)[0]->Name),
                                    fixture::templ(QStringLiteral("T002"), (*kb->Templates)[1]->ShortName, {},
                                                   (*kb->Templates)[1]->Name)},
                                   {fixture::templ(QStringLiteral("T004"), (*kb->Templates)[3]->ShortName, {},
                                                   (*kb->Templates)[3]->Name)}));
    return kb;
}

// As default-built, available is false and exitCode -1; RunTool returns it so when the program is
// not found.
struct ToolRun {
    bool available = false;
    int exitCode = -1;
    QString output; // standard output and error together
};

// Runs an outside program; not available when it is not installed.
inline ToolRun RunTool(const QString& program, const QStringList& args, const QString& workDir = QString())
{
    ToolRun r;
    // Searched on PATH; an empty result means the tool is not installed.
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty())
        return r;
    r.available = true;
    QProcess p;
    // Merged so that output holds standard output and error in the order they arrive.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(exe, args);
    // After two minutes the process is killed; available stays true and exitCode -1, so the macro
    // fails rather than skips.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        r.output = QStringLiteral("timed out");
        return r;
    }
    // A crash also gives -1, so only a normal exit with code 0 passes EXPECT_TOOL_ACCEPTS.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

} // namespace exportfix

// Skips the test when the tool is missing; fails it when the tool rejects the file.
#define EXPECT_TOOL_ACCEPTS(run, what)                                                                      \
    do {                                                                                                    \
        const exportfix::ToolRun& r_ = (run);                                                               \
        if (!r_.available)                                                                                  \
            GTEST_SKIP() << "outside tool missing (scripts/install-deps.sh installs it)";                   \
        EXPECT_EQ(r_.exitCode, 0) << (what) << "\n" << r_.output.left(4000).toStdString();                  \
    } while (0)
