// orvx-make-samples DIR: writes the bundled sample bases (English and Russian) into DIR,
// normally resources/Data.
#include "Samples.h"

#include "storage/ProjectFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (app.arguments().size() != 2) {
        err << "usage: orvx-make-samples DIR\n";
        return 2;
    }
    const QDir dir(app.arguments().at(1));
    struct Sample {
        const char* file;
        std::unique_ptr<TKnowledgeBase> (*make)(samples::Lang);
        samples::Lang lang;
    };
    const Sample all[] = {
        {"car_diagnosis_en.ekb", samples::MakeCarDiagnosis, samples::Lang::En},
        {"car_diagnosis_ru.ekb", samples::MakeCarDiagnosis, samples::Lang::Ru},
        {"patients_en.ekb", samples::MakePatients, samples::Lang::En},
        {"patients_ru.ekb", samples::MakePatients, samples::Lang::Ru},
    };
    for (const Sample& s : all) {
        auto kb = s.make(s.lang);
        ProjectFile::Failure failure;
        if (ProjectFile::WriteQuiet(*kb, dir.filePath(QString::fromLatin1(s.file)), &failure) != 0) {
            err << "orvx-make-samples: " << s.file << ": " << failure.detail << "\n";
            return 2;
        }
    }
    return 0;
}
