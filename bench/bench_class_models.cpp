// Importing class models of other tools against reading a project file of the same model, in
// the same run: a generated model of 2,000 classes with 10,000 attributes and 3,000
// associations, as a StarUML project (.mdj, read by the program) and as XMI (read by the
// xmiin plug-in of the built program folder, as the import command runs it). Target: each
// import at most twice the project file's read.
#include "RatioReporter.h"
#include "exchange/Formats.h"
#include "exchange/staruml/XmiWriter.h"
#include "model/GRule.h"
#include "model/KnowledgeBase.h"
#include "model/Slot.h"
#include "model/Template.h"
#include "plugins/PluginHost.h"
#include "storage/ProjectFile.h"
#include "util/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// Sizes of the generated model: 2,000 classes of 5 attributes give the 10,000 attributes. With
// 3,000 associations, k runs past kClasses, and the second end then shifts by k / kClasses.
constexpr int kClasses = 2000, kAttributesPerClass = 5, kAssociations = 3000;

// Paths of the project, XMI and MDJ files. main sets them before any benchmark is registered, and
// all three lie in main's temporary directory, which lives until main returns.
QString g_project, g_xmi, g_mdj;

// Each read or import starts from an empty base on which Init has been called.
std::unique_ptr<TKnowledgeBase> freshBase()
{
    auto kb = std::make_unique<TKnowledgeBase>();
    kb->Init();
    return kb;
}

// The model as a base: class i has attributes; association k joins two distinct classes, and
// no pair comes twice.
std::unique_ptr<TKnowledgeBase> model()
{
    auto kb = freshBase();
    kb->Name = QStringLiteral("Class model");
    for (int i = 0; i < kClasses; ++i) {
        auto t = New<TTemplate>();
        // IDs zero-padded to four digits, T0001 to T2000.
        t->ID = QStringLiteral("T%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        t->Name = QStringLiteral("Class%1").arg(i);
        t->ShortName = t->Name;
        for (int a = 0; a < kAttributesPerClass; ++a) {
            auto s = std::make_shared<TSlot>();
            s->Name = s->ShortName = QStringLiteral("attribute%1_%2").arg(i).arg(a);
            s->DataType = QStringLiteral("String");
            t->Slots->Add(std::move(s));
        }
        kb->Templates->Add(std::move(t));
    }
    for (int k = 0; k < kAssociations; ++k) {
        // Association ends. from is k % 2000, and to adds 1 + k / 2000, which is 1 or 2 here and
        // never 0 modulo 2000, so the ends differ. Examples: k = 0 gives Class0 and Class1; k =
        // 1999 gives Class1999 and Class0; k = 2000 gives Class0 and Class2. A repeated from index
        // always gets a different offset, so no pair comes twice.
        const TTemplate& from = *(*kb->Templates)[k % kClasses];
        const TTemplate& to = *(*kb->Templates)[(k % kClasses + 1 + k / kClasses) % kClasses];
        auto g = New<TGRule>();
        g->ID = QStringLiteral("G%1").arg(k + 1, 4, 10, QLatin1Char('0'));
        g->Name = g->ShortName = from.Name + QStringLiteral(">") + to.Name;
        // The condition and the action are name-only templates. mdjOf finds their class by
        // ShortName, so their ShortName must equal the class's.
        auto c = New<TTemplate>();
        c->Name = c->ShortName = from.Name;
        auto a = New<TTemplate>();
        a->Name = a->ShortName = to.Name;
        g->Conditions->Add(std::move(c));
        g->Actions->Add(std::move(a));
        kb->GRules->Add(std::move(g));
    }
    return kb;
}

// The same model as StarUML writes it (one property per line, tab-indented).
QByteArray mdjOf(const TKnowledgeBase& kb)
{
    // One array holds all classes followed by all associations, as children of a single model.
    QJsonArray owned;
    for (int i = 0; i < kb.Templates->Count(); ++i) {
        const TTemplate& t = *(*kb.Templates)[i];
        QJsonArray attributes;
        // Attribute IDs are "A" plus the slot name, and they are unique because each slot name
        // contains its class number.
        for (const auto& s : *t.Slots)
            attributes.append(QJsonObject{{"_type", "UMLAttribute"}, {"_id", "A" + s->Name}, {"name", s->Name},
                                          {"_parent", QJsonObject{{"$ref", "C" + QString::number(i)}}}});
        owned.append(QJsonObject{{"_type", "UMLClass"}, {"_id", "C" + QString::number(i)}, {"name", t.Name},
                                 {"attributes", attributes}});
    }
    // Maps a class's short name to its position, which is also the number in its "C" ID. A name
    // not in the hash yields 0, i.e. C0.
    QHash<QString, int> index;
    for (int i = 0; i < kb.Templates->Count(); ++i)
        index.insert((*kb.Templates)[i]->ShortName, i);
    int n = 0;
    for (const auto& g : *kb.GRules) {
        const auto end = [&](const TTemplate& t) {
            return QJsonObject{{"_type", "UMLAssociationEnd"},
                               {"reference", QJsonObject{{"$ref", "C" + QString::number(index.value(t.ShortName))}}}};
        };
        // Reads only the first condition and the first action of each relationship; model() gives
        // each exactly one.
        owned.append(QJsonObject{{"_type", "UMLAssociation"}, {"_id", "S" + QString::number(n++)},
                                 {"end1", end(*(*g->Conditions)[0])}, {"end2", end(*(*g->Actions)[0])}});
    }
    const QJsonObject project{{"_type", "Project"}, {"_id", "P"}, {"name", "Bench"},
                              {"ownedElements", QJsonArray{QJsonObject{{"_type", "UMLModel"}, {"_id", "M"}, {"name", "Model"},
                                                                       {"ownedElements", owned}}}}};
    return QJsonDocument(project).toJson(QJsonDocument::Indented);
}

// The reference: the project file written in main, read into a fresh base each iteration. Only a
// nonzero return is treated as failure.
void readProject(benchmark::State& state)
{
    for (auto _ : state) {
        auto kb = freshBase();
        if (ProjectFile::ReadQuiet(g_project, *kb) != 0)
            state.SkipWithError("read failed");
    }
}

// The format is looked up by key in the registered formats. Without a reader, the benchmark is
// skipped rather than run. An import counts as failed unless the result is true and exactly
// kClasses templates arrive.
void importFormat(benchmark::State& state, const char* key, const QString* file)
{
    const TFormat* f = Formats::Find(QString::fromLatin1(key));
    if (!f || !f->CanRead()) {
        state.SkipWithError("no reader (is the program folder built?)");
        return;
    }
    for (auto _ : state) {
        auto kb = freshBase();
        const TFormatResult r = f->Read(*file, *kb);
        if (!r || kb->Templates->Count() != kClasses)
            state.SkipWithError("import failed");
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the run before any file is written.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The program folder is set before the plug-in formats are registered; the XMI import runs the
    // plug-in of that folder.
    ProgramFolder::SetDir(QStringLiteral(ORVX_PROGRAM_DIR));
    Plugins::RegisterPluginFormats();
    // The files live here until main returns, so every run reads the same files.
    QTemporaryDir dir;
    g_project = dir.filePath(QStringLiteral("model.ekb"));
    g_xmi = dir.filePath(QStringLiteral("model.xml"));
    g_mdj = dir.filePath(QStringLiteral("model.mdj"));
    {
        // Inner scope: the generated model is freed before any timing starts.
        auto kb = model();
        QFile mdj(g_mdj);
        // Writes the project file, the XMI, then the MDJ; the first failure stops the chain and
        // main returns 1.
        if (ProjectFile::WriteQuiet(*kb, g_project) != 0 || !SaveToStarUml(*kb, g_xmi) || !mdj.open(QIODevice::WriteOnly) ||
            mdj.write(mdjOf(*kb)) < 0) {
            std::fprintf(stderr, "could not write the model files\n");
            return 1;
        }
    }
    // Sizes in MB of 1e6 bytes, so the three inputs can be compared.
    std::printf("model: %d classes, %d attributes, %d associations; project file %.1f MB, XMI %.1f MB, MDJ %.1f MB\n", kClasses,
                kClasses * kAttributesPerClass, kAssociations, QFileInfo(g_project).size() / 1e6, QFileInfo(g_xmi).size() / 1e6,
                QFileInfo(g_mdj).size() / 1e6);
    // A fixed 10 iterations adds the "/iterations:10" suffix to each run name, and the reporter
    // entries below must use those names.
    for (auto* b : {benchmark::RegisterBenchmark("read_project", readProject),
                    benchmark::RegisterBenchmark("import_xmi", importFormat, "xmi", &g_xmi),
                    benchmark::RegisterBenchmark("import_mdj", importFormat, "mdj", &g_mdj)})
        b->Unit(benchmark::kMillisecond)->Iterations(10);
    // Each entry pairs a measured run with its reference run. The 2 matches the target of at most
    // twice the project file's read.
    TRatioReporter reporter({{"import XMI (xmiin) / read the project file", "import_xmi/iterations:10", "read_project/iterations:10", 2},
                             {"import MDJ / read the project file", "import_mdj/iterations:10", "read_project/iterations:10", 2}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
