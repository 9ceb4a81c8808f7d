// orvx-make-large-base OUT.ekb [SCALE]: writes the generated large base (scale 1: 1,000
// templates, 100,000 facts, 20,000 rules) as a project file for other tools and benchmarks.
#include "LargeBase.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 2 || args.size() > 3) {
        err << "usage: orvx-make-large-base OUT.ekb [SCALE]\n";
        return 2;
    }
    bool ok = true;
    const double scale = args.size() == 3 ? args.at(2).toDouble(&ok) : 1.0;
    if (!ok || scale <= 0) {
        err << "orvx-make-large-base: SCALE must be a positive number\n";
        return 2;
    }
    if (WriteLargeBase(LargeBaseParams::Scaled(scale), args.at(1)) != 0) {
        err << "orvx-make-large-base: could not write " << args.at(1) << "\n";
        return 2;
    }
    return 0;
}
