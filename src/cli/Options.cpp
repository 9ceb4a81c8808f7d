#include "Cli.h"

bool Cli::TakeOption(QStringList& args, const QString& name, QString& value, bool& given)
{
    given = false;
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return true;
    given = true;
    if (i + 1 >= args.size()) {
        args.removeAt(i);
        return false;
    }
    value = args.at(i + 1);
    args.remove(i, 2);
    return true;
}

QStringList Cli::SelectedIDs(const QString& value)
{
    QStringList out;
    for (const QString& part : value.split(QLatin1Char(',')))
        if (const QString id = part.trimmed(); !id.isEmpty())
            out << id;
    return out;
}
