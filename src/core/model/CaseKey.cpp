#include "model/CaseKey.h"

QString CaseKey(const QString& s)
{
    QString out(s.size(), Qt::Uninitialized);
    QChar* o = out.data();
    const QChar* p = s.constData();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(u, p[i + 1].unicode()));
            o[i] = QChar(QChar::highSurrogate(folded));
            o[i + 1] = QChar(QChar::lowSurrogate(folded));
            ++i;
        } else {
            o[i] = QChar(static_cast<char16_t>(QChar::toCaseFolded(char32_t(u))));
        }
    }
    return out;
}
