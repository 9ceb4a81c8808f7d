#include "util/DelimitedText.h"

namespace {

bool blank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

} // namespace

namespace DelimitedText {

QStringList Split(QStringView line, QChar delimiter)
{
    QStringList fields;
    const qsizetype n = line.size();
    auto end = [&](qsizetype i) { return i >= n || line[i].unicode() == 0; };
    qsizetype i = 0;
    while (!end(i) && blank(line[i]))
        ++i;
    while (!end(i)) {
        QString field;
        if (line[i] == u'"') {
            ++i;
            while (!end(i)) {
                if (line[i] == u'"') {
                    if (i + 1 < n && line[i + 1] == u'"') {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        } else {
            const qsizetype start = i;
            while (!end(i) && !blank(line[i]) && line[i] != delimiter)
                ++i;
            field = line.mid(start, i - start).toString();
        }
        fields << field;
        while (!end(i) && blank(line[i]))
            ++i;
        if (!end(i) && line[i] == delimiter) {
            if (end(i + 1))
                fields << QString();
            do
                ++i;
            while (!end(i) && blank(line[i]));
        }
    }
    return fields;
}

} // namespace DelimitedText
