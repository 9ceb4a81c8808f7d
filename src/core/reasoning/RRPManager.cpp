#include "reasoning/RRPManager.h"

#include "reasoning/InferenceBoundary.h"
#include "util/Messages.h"
#include "util/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextStream>

#include <map>

long long TRRPManager::FiringLimit = 100000;
int TRRPManager::SecondsLimit = 60;

namespace {

// Loaded from the program folder on each use and never unloaded; null (with the message
// shown) when it cannot be loaded.
QLibrary* inferenceLibrary()
{
    static std::map<QString, std::unique_ptr<QLibrary>> loaded;
    const QString path = ProgramFolder::Path(QStringLiteral("Dll/inference.so"));
    auto& lib = loaded[path];
    if (!lib)
        lib = std::make_unique<QLibrary>(path);
    if (!lib->isLoaded() && !lib->load()) {
        Messages::Show(TMessageKind::Error, QStringLiteral("Dll Loading Error"));
        return nullptr;
    }
    return lib.get();
}

std::u16string wide(const QString& s)
{
    return s.toStdU16String();
}

QStringList readLines(const QString& path, bool* ok = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok)
            *ok = false;
        return {};
    }
    if (ok)
        *ok = true;
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

int TRRPKnowledgeBase::LoadKnowledgeBaseViaDll(const QStringList& Bases, int m)
{
    QLibrary* lib = inferenceLibrary();
    if (!lib)
        return -1;
    int result = 0;
    if (auto load = reinterpret_cast<TLoadKnowledgeBaseProc>(lib->resolve("LoadKnowledgeBase"))) {
        if (auto limits = reinterpret_cast<TSetRunLimitsProc>(lib->resolve("SetRunLimits")))
            limits(TRRPManager::FiringLimit, TRRPManager::SecondsLimit);
        for (int i = 0; i < Bases.size(); ++i) {
            int flag = (i == 0 && (m == 1 || m == 3)) ? 1 : 0;
            if (i == Bases.size() - 1 && (m == 2 || m == 3))
                flag = m;
            const std::u16string path = wide(Bases.at(i));
            result = load(path.c_str(), flag);
            if (result != 1) {
                QString text = QStringLiteral("Error loading: ") + Bases.at(i);
                if (auto errors = reinterpret_cast<TLastLoadErrorsProc>(lib->resolve("LastLoadErrors")))
                    if (const QString detail = QString::fromUtf16(errors()).trimmed(); !detail.isEmpty())
                        text += QLatin1Char('\n') + detail;
                Messages::Show(TMessageKind::Error, text);
            }
        }
    }
    LoadRules(Bases);
    return result;
}

int TRRPKnowledgeBase::RunCLIPSViaDll(const QString& s)
{
    DFileName = s;
    QLibrary* lib = inferenceLibrary();
    if (!lib)
        return -1;
    int result = 0;
    if (auto run = reinterpret_cast<TRunCLIPSProc>(lib->resolve("RunCLIPS"))) {
        const std::u16string trace = wide(s);
        const std::u16string facts = wide(s + QLatin1Char('f'));
        result = run(trace.c_str(), facts.c_str());
        if (result == -1)
            Messages::Show(TMessageKind::Error, QStringLiteral("Error RunCLIPS)"));
    }
    bool ok = false;
    const QStringList lines = readLines(s, &ok);
    FiredRules.clear();
    if (!ok) {
        Messages::Show(TMessageKind::Error, QStringLiteral("Cannot read the file %1").arg(s));
        return result;
    }
    for (const QString& line : lines)
        if (line.contains(QLatin1String("FIRE")))
            FiredRules.append(GetFiredRuleName(line));
    FinalFacts = readLines(s + QLatin1Char('f'));
    return result;
}

QString TRRPKnowledgeBase::GetFiredRuleName(const QString& line)
{
    if (!line.contains(QLatin1String("FIRE")))
        return QString();
    const qsizetype end = line.indexOf(QLatin1String(": f"));
    if (end < 0)
        return QString();
    const qsizetype start = 10; // the name starts at the 11th character
    return end > start ? line.mid(start, end - start) : QString();
}

int TRRPKnowledgeBase::LoadRules(const QStringList& RFileNames)
{
    try {
        Rules.Clear();
        TRRPRule* current = nullptr;
        for (const QString& file : RFileNames) {
            for (const QString& line : readLines(file)) {
                if (line.trimmed().isEmpty())
                    continue;
                const qsizetype at = line.indexOf(QLatin1String("defrule "));
                if (at >= 0) {
                    const QString rest = line.mid(at + 8);
                    const QString name = rest.section(QLatin1Char(' '), 0, 0);
                    if (name.isEmpty())
                        return 0;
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
                    Rules.Add(rule);
                }
                if (current && !line.contains(QLatin1Char('*')))
                    current->Body.append(line);
            }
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

int TRRPManager::Run(const QString& programText, const QString& workDir)
{
    if (States->IsEmpty())
        States->Add(std::make_shared<TRMState>());
    QDir().mkpath(workDir);
    const QString program = QDir(workDir).filePath(QStringLiteral("rrp.tmp"));
    QSaveFile out(program);
    if (!out.open(QIODevice::WriteOnly)) {
        Messages::Show(TMessageKind::Error, QStringLiteral("Cannot write the file %1").arg(program));
        return -1;
    }
    out.write(programText.toUtf8());
    if (!out.commit()) {
        Messages::Show(TMessageKind::Error, QStringLiteral("Cannot write the file %1").arg(program));
        return -1;
    }
    KB = std::make_shared<TRRPKnowledgeBase>();
    if (KB->LoadKnowledgeBaseViaDll({program}, 3) == -1)
        return -1;
    return KB->RunCLIPSViaDll(QDir(workDir).filePath(QStringLiteral("rrp_oudata")));
}

std::shared_ptr<TRRPManager>& TRRPManager::Current()
{
    static std::shared_ptr<TRRPManager> current;
    return current;
}
