// The translation of a message through the loaded language file (LS) against a plain hash
// lookup of the same key: the cost of the lock, the language switch and the fallback.
#include "storage/LanguageFiles.h"
#include "util/Messages.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kKeys = 500;

QString key(int i)
{
    return QStringLiteral("Message number %1 of the knowledge base").arg(i);
}

// A language folder with one 012.lan of kKeys lines.
struct LanguageFolder {
    QTemporaryDir dir;
    LanguageFolder()
    {
        QDir().mkpath(dir.filePath("ru"));
        QFile f(dir.filePath("ru/012.lan"));
        if (!f.open(QIODevice::WriteOnly))
            return;
        for (int i = 0; i < kKeys; ++i)
            f.write((key(i) + QString::fromUtf8("=Сообщение номер %1\r\n").arg(i)).toUtf8());
    }
};

} // namespace

static void BM_LS(benchmark::State& state)
{
    LanguageFolder folder;
    auto files = std::make_shared<TLanguageFiles>(folder.dir.path());
    files->SetLanguage("ru/");
    auto previous = Translation::SetLookup({});
    TLanguageFiles::Install(files);
    const QString k = key(kKeys / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(LS(k));
    Translation::SetLookup(previous);
}
BENCHMARK(BM_LS);

static void BM_HashLookupReference(benchmark::State& state)
{
    QHash<QString, QString> table;
    for (int i = 0; i < kKeys; ++i)
        table.insert(key(i), QString::fromUtf8("Сообщение номер %1").arg(i));
    const QString k = key(kKeys / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(table.value(k));
}
BENCHMARK(BM_HashLookupReference);

BENCHMARK_MAIN();
