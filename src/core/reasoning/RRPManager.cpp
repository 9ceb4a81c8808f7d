#include "reasoning/RRPManager.h"

#include "reasoning/EngineProtocol.h"
#include "reasoning/RuleRunner.h"
#include "util/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdio>

TRunLimits TRRPManager::Limits;

namespace {

// The file's text with CR LF line ends made LF; empty when it cannot be read.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// The lines of text from the offset `from` (the start of a line) on; a last line break ends
// the last line.
QStringList linesFrom(const QString& text, qsizetype from)
{
    QStringList lines = text.sliced(from).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Puts text in place of the file at path as one step (an engine still reading the file it
// replaces keeps that one), without waiting for the disk: the file is read back at once and
// never kept. false when it could not be written.
bool replaceFile(const QString& path, const QByteArray& text)
{
    static std::atomic<unsigned> serial{0};
    QFile out(QStringLiteral("%1.%2-%3").arg(path).arg(QCoreApplication::applicationPid()).arg(serial++));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = out.write(text) == text.size() && out.flush();
    out.close();
    if (written && std::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    out.remove();
    return false;
}

} // namespace

QString TRRPKnowledgeBase::GetFiredRuleName(const QString& line)
{
    // "FIRE", blanks, the firing number, one blank, the name, ": " and the matched facts. The
    // name is read after the number, whatever its width: CLIPS pads numbers to four columns
    // only, so from firing 10,000 on a fixed column would cut into it.
    const qsizetype fire = line.indexOf(QLatin1String("FIRE"));
    if (fire < 0)
        return QString();
    qsizetype at = fire + 4;
    while (at < line.size() && line.at(at) == QLatin1Char(' '))
        ++at;
    const qsizetype digits = at;
    while (at < line.size() && line.at(at).isDigit())
        ++at;
    if (at == digits || at >= line.size() || line.at(at) != QLatin1Char(' '))
        return QString();
    const qsizetype end = line.indexOf(QLatin1String(": "), at + 1);
    if (end < 0)
        return QString();
    const QByteArray name = line.mid(at + 1, end - at - 1).toUtf8();
    const std::string text = EngineProtocol::Decode(std::string_view(name.data(), size_t(name.size())));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<QByteArrayView> TRRPKnowledgeBase::PlainFiredRuleName(QByteArrayView line)
{
    // The engine's own layout, "FIRE", blanks, ASCII digits, one blank, the name and ": ".
    if (!line.startsWith("FIRE"))
        return std::nullopt;
    qsizetype at = 4;
    while (at < line.size() && line.at(at) == ' ')
        ++at;
    const qsizetype digits = at;
    while (at < line.size() && line.at(at) >= '0' && line.at(at) <= '9')
        ++at;
    if (at == digits || at >= line.size() || line.at(at) != ' ')
        return std::nullopt;
    const qsizetype from = at + 1;
    for (qsizetype i = from; i + 1 < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line.at(i));
        if (b == ':' && line.at(i + 1) == ' ')
            return line.sliced(from, i - from);
        if (b <= 0x20 || b >= 0x7F || b == '%')
            return std::nullopt;
    }
    return std::nullopt;
}

QString TRRPKnowledgeBase::FiredRuleNameOf(QByteArrayView line)
{
    if (const auto plain = PlainFiredRuleName(line))
        return QString::fromLatin1(*plain);
    return GetFiredRuleName(QString::fromUtf8(line)); // escapes, text beyond ASCII, other lines
}

namespace {

// Reads the rules of one program text (LF line ends) into rules: each "defrule " line starts
// a rule, and the lines after it but those with '*' are its body; lines before the text's
// first rule go to current, the last rule of the text before. false when a rule has no name.
bool readRules(TList<TRRPRule>& rules, const QString& text, TRRPRule*& current)
{
    qsizetype from = 0;
    if (!current) {
        // Before the line of the first rule nothing is kept: reading starts there.
        const qsizetype first = text.indexOf(QLatin1String("defrule "));
        if (first < 0)
            return true;
        from = text.lastIndexOf(QLatin1Char('\n'), first) + 1;
    }
    for (const QString& line : linesFrom(text, from)) {
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype at = line.indexOf(QLatin1String("defrule "));
        if (at >= 0) {
            const QString rest = line.mid(at + 8);
            const QString name = rest.section(QLatin1Char(' '), 0, 0);
            if (name.isEmpty())
                return false;
            auto rule = std::make_shared<TRRPRule>();
            rule->Name = name;
            const qsizetype q1 = line.indexOf(QLatin1Char('"'));
            const qsizetype q2 = q1 < 0 ? -1 : line.indexOf(QLatin1Char('"'), q1 + 1);
            if (q2 > q1) {
                QString d = line.mid(q1 + 1, q2 - q1 - 1);
                d.replace(QLatin1String(":"), QLatin1String(":\n"));
                d.replace(QString::fromUtf8(" И "), QString::fromUtf8(" И \n"));
                d.replace(QString::fromUtf8(" ЕСЛИ "), QString::fromUtf8(" ЕСЛИ \n"));
                d.replace(QString::fromUtf8(" ТО "), QString::fromUtf8("\n ТО \n"));
                rule->Description = d.split(QLatin1Char('\n'));
            }
            current = rule.get();
            rules.Add(rule);
        }
        if (current && !line.contains(QLatin1Char('*')))
            current->Body.append(line);
    }
    return true;
}

} // namespace

int TRRPKnowledgeBase::LoadRules(const QStringList& RFileNames)
{
    try {
        Rules.Clear();
        TRRPRule* current = nullptr;
        for (const QString& file : RFileNames)
            if (!readRules(Rules, readText(file), current))
                return 0;
        return 0;
    } catch (...) {
        return -1;
    }
}

int TRRPKnowledgeBase::LoadRulesFromText(const QString& text)
{
    try {
        Rules.Clear();
        TRRPRule* current = nullptr;
        // Nothing before the line of the first rule is read (the facts, most of a large
        // program): only the rest has its line ends made LF.
        const qsizetype first = text.indexOf(QLatin1String("defrule "));
        if (first < 0)
            return 0;
        const qsizetype from = text.lastIndexOf(QLatin1Char('\n'), first) + 1;
        if (text.indexOf(QLatin1String("\r\n"), from) >= 0) {
            QString lf = text.sliced(from);
            lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            readRules(Rules, lf, current);
        } else {
            readRules(Rules, from == 0 ? text : text.sliced(from), current);
        }
        return 0;
    } catch (...) {
        return -1;
    }
}

void TRRPManager::Init()
{
    States = std::make_unique<TList<TRMState>>();
    KB = std::make_shared<TRRPKnowledgeBase>();
}

std::shared_ptr<TRRPKnowledgeBase> TRRPManager::Prepare(const QString& programText, const QString& workDir)
{
    auto kb = std::make_shared<TRRPKnowledgeBase>();
    QDir().mkpath(workDir);
    const QString program = QDir(workDir).filePath(QStringLiteral("rrp.tmp"));
    const QByteArray bytes = programText.toUtf8();
    if (!replaceFile(program, bytes)) {
        kb->End = TRunEnd::NotStarted;
        kb->Failures << LS(QStringLiteral("Cannot write the file %1")).arg(program);
        return kb;
    }
    // The rules of the file as written, without reading it back: valid UTF-16 comes back
    // from its UTF-8 as it was.
    kb->LoadRulesFromText(programText.isValidUtf16() ? programText : QString::fromUtf8(bytes));
    return kb;
}

bool TRRPManager::Launch(std::shared_ptr<TRRPKnowledgeBase> kb, const QString& workDir, TRuleRunner& runner)
{
    if (States->IsEmpty())
        States->Add(std::make_shared<TRMState>());
    KB = std::move(kb);
    if (KB->End == TRunEnd::NotStarted) {
        runner.EndUnstarted(KB);
        return false;
    }
    runner.Start(QDir(workDir).filePath(QStringLiteral("rrp.tmp")), QDir(workDir).filePath(QStringLiteral("rrp_oudata")),
                 KB, Limits);
    return true;
}

bool TRRPManager::Start(const QString& programText, const QString& workDir, TRuleRunner& runner)
{
    return Launch(Prepare(programText, workDir), workDir, runner);
}

int TRRPManager::Run(const QString& programText, const QString& workDir)
{
    TRuleRunner runner;
    if (!Start(programText, workDir, runner))
        return -1;
    runner.WaitForFinished();
    switch (KB->End) {
    case TRunEnd::Finished:
    case TRunEnd::FiringLimit:
    case TRunEnd::TimeLimit:
        return static_cast<int>(KB->FiredRules.size());
    default:
        return -1;
    }
}

std::shared_ptr<TRRPManager>& TRRPManager::Current()
{
    static std::shared_ptr<TRRPManager> current;
    return current;
}
