/*
 * Turns element names into identifiers and literals for the OWL and Turtle exports, and picks the
 * ontology URI. Camel is the base of LowerCamel and XmlName, which build RDF/XML names.
 * TurtleLocal and TurtleString escape text for Turtle output by their own rules. OntologyUri reads
 * the stored configuration on every call and falls back to the default when the stored URI fails
 * its checks.
 */
#include "exchange/ontology/OntologyNames.h"

#include "storage/AppConfig.h"
#include "storage/AppSettings.h"

#include <QUrl>

namespace {

// ASCII letters and digits plus the Cyrillic block U+0400 to U+04FF. Any other character, accented
// Latin included, ends a word in Camel and is dropped.
bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
           || (u >= 0x0400 && u <= 0x04FF);
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Characters Turtle allows unescaped in a local name anywhere (PN_CHARS_U and digits),
// limited to the letter ranges of the grammar.
bool isTurtleNameChar(char16_t u)
{
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_')
        return true;
    return (u >= 0xC0 && u <= 0xD6) || (u >= 0xD8 && u <= 0xF6) || (u >= 0xF8 && u <= 0x2FF)
           || (u >= 0x370 && u <= 0x37D) || (u >= 0x37F && u <= 0x1FFF) || (u >= 0x2070 && u <= 0x218F)
           || (u >= 0x2C00 && u <= 0x2FEF) || (u >= 0x3001 && u <= 0xD7FF) || (u >= 0xF900 && u <= 0xFDCF)
           || (u >= 0xFDF0 && u <= 0xFFFD);
}

} // namespace

namespace OntologyNames {

QString Camel(const QString& text)
{
    // Lowering the whole text first means only each word's first letter ends up upper case: "HTTP
    // server" gives "HttpServer".
    const QString lower = text.toLower();
    QString out;
    out.reserve(lower.size());
    bool wordStart = true;
    for (const QChar c : lower) {
        if (!isWordChar(c)) {
            wordStart = true;
            continue;
        }
        out += wordStart ? c.toUpper() : c;
        wordStart = false;
    }
    return out;
}

QString LowerCamel(const QString& text)
{
    QString out = Camel(text);
    if (!out.isEmpty())
        out[0] = out[0].toLower();
    return out;
}

QString XmlName(const QString& text, bool upperFirst, const QString& fallback)
{
    QString out = upperFirst ? Camel(text) : LowerCamel(text);
    if (out.isEmpty())
        return fallback;
    // An XML name cannot start with a digit: "2 cars" becomes "2Cars" in Camel form, then
    // "_2Cars".
    if (isDigit(out[0]))
        out.prepend(QLatin1Char('_'));
    return out;
}

QString TurtleLocal(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ') {
            out += QLatin1Char('_');
        } else if (!c.isSurrogate() && isTurtleNameChar(c.unicode())) {
            out += c;
        } else {
            // The UTF-8 bytes of the character (a surrogate pair counts as one).
            qsizetype len = 1;
            // A valid surrogate pair is encoded as one character of four UTF-8 bytes, and any
            // other unit on its own. For example, "a-b" gives "a%2Db".
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                len = 2;
            for (const char b : QStringView(text).mid(i, len).toUtf8())
                out += QStringLiteral("%%1").arg(static_cast<unsigned char>(b), 2, 16, QLatin1Char('0')).toUpper();
            // Steps past the low surrogate that was just encoded.
            i += len - 1;
        }
    }
    return out;
}

QString TurtleString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QLatin1String("\\u") + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString OntologyUri()
{
    TAppConfig config;
    // Reads the configuration file on each call.
    config.Load(TAppSettings::ConfigPath());
    const QString uri = config.OntologyUri;
    const QUrl url(uri, QUrl::StrictMode);
    // Characters that may not appear inside a Turtle <...> IRI, plus "#". The writers append "#"
    // themselves, so the URI must carry no fragment.
    static const QString unsafe = QStringLiteral("<>\"{}|^`\\# \t\r\n");
    // A host is required, so a URI such as "urn:x" parses as absolute but still falls back to the
    // default.
    bool clean = url.isValid() && !url.isRelative() && !url.host().isEmpty();
    for (const QChar c : uri)
        if (unsafe.contains(c) || c.unicode() < 0x20)
            clean = false;
    return clean ? uri : QString::fromLatin1(TAppConfig::DefaultOntologyUri);
}

} // namespace OntologyNames
