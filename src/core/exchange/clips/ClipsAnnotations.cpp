#include "exchange/clips/ClipsAnnotations.h"

#include "exchange/clips/ClipsSyntax.h"

#include <QRegularExpression>

namespace ClipsAnnotations {

const QString kShortName = QStringLiteral("Short name");
const QString kDescription = QStringLiteral("Description");
const QString kCF = QStringLiteral("CF");
const QString kDataType = QStringLiteral("Data type");
const QString kAllowedValues = QStringLiteral("Allowed values");
const QString kBody = QStringLiteral("Body");
const QString kOrderedMark = QStringLiteral(";@");

QString IdText(const QString& id)
{
    return ClipsSyntax::CommentText(id).replace(QLatin1Char(']'), QLatin1String("\\]"));
}

bool ParseHeader(const QString& comment, QString& id, QString& name)
{
    static const QRegularExpression header(QStringLiteral("^; \\[((?:[^\\]\\\\]|\\\\.)*)\\] ?(.*)$"));
    const auto m = header.match(comment);
    if (!m.hasMatch())
        return false;
    id = ClipsSyntax::UncommentText(m.captured(1));
    name = ClipsSyntax::UncommentText(m.captured(2));
    return true;
}

bool ParseKeyed(const QString& comment, QString& key, QString& value)
{
    static const QString keys[] = {kShortName, kDescription, kCF, kDataType, kAllowedValues, kBody};
    if (!comment.startsWith(QLatin1String("; ")))
        return false;
    for (const QString& k : keys) {
        if (comment.mid(2, k.size()) == k && comment.mid(2 + k.size(), 2) == QLatin1String(": ")) {
            key = k;
            value = ClipsSyntax::UncommentText(comment.mid(4 + k.size()));
            return true;
        }
    }
    return false;
}

void Out::Code(const QString& code, const QString& trailingComment)
{
    lines_.push_back({prefix_, indent_, code, trailingComment, true});
}

void Out::Comment(const QString& text)
{
    lines_.push_back({prefix_, indent_, QStringLiteral("; ") + text, QString(), false});
}

void Out::Line(const QString& raw)
{
    lines_.push_back({prefix_, indent_, raw, QString(), false});
}

void Out::Header(const QString& id, const QString& name)
{
    Line(QStringLiteral("; [") + IdText(id) + QStringLiteral("] ") + ClipsSyntax::CommentText(name));
}

void Out::Keyed(const QString& key, const QString& value)
{
    if (!value.isEmpty())
        Line(QStringLiteral("; ") + key + QStringLiteral(": ") + ClipsSyntax::CommentText(value));
}

void Out::Blank()
{
    lines_.push_back({QString(), 0, QString(), QString(), false});
}

void Out::CloseLast()
{
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
        if (it->isCode) {
            it->code += QLatin1Char(')');
            return;
        }
    }
}

QString Out::Text() const
{
    QString text;
    qsizetype size = 0;
    for (const LineData& l : lines_)
        size += l.prefix.size() + l.indent + l.code.size() + l.trailing.size() + 4;
    text.reserve(size);
    for (const LineData& l : lines_) {
        text += l.prefix;
        if (!l.code.isEmpty())
            text += QString(l.indent, QLatin1Char(' '));
        text += l.code;
        if (!l.trailing.isEmpty())
            text += QStringLiteral(" ; ") + l.trailing;
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace ClipsAnnotations
