/*
 * Defines the annotation keys and the helpers that write and parse the "; [ID] Name" and "; Key:
 * value" comment lines of CLIPS text, plus Out, the line builder the writers append to. Out puts
 * the prefix and indentation at the start of every line and turns stray control characters in code
 * and raw text into blanks. It also remembers where the code of the last code line ends, so
 * CloseLast can insert ")" there, before a trailing comment. TakeFinished hands off everything
 * before that point. BeginCode must be followed by EndCode, because codeStart_ marks the stretch
 * that EndCode cleans.
 */
#include "exchange/clips/ClipsAnnotations.h"

#include "exchange/clips/ClipsSyntax.h"
#include "util/TextAppend.h"
#include "util/TextScan.h"

#include <QRegularExpression>
#include <algorithm>
#include <iterator>

namespace ClipsAnnotations {

using TextAppend::Put;

const QString kShortName = QStringLiteral("Short name");
const QString kDescription = QStringLiteral("Description");
const QString kCF = QStringLiteral("CF");
const QString kDataType = QStringLiteral("Data type");
const QString kAllowedValues = QStringLiteral("Allowed values");
const QString kBody = QStringLiteral("Body");
const QString kOrderedMark = QStringLiteral(";@");

QString IdText(const QString& id)
{
    QString text = ClipsSyntax::CommentText(id);
    // "]" is escaped after CommentText, so ParseHeader's pattern ends the identifier at the first
    // unescaped "]": "a]b" is written as "a\]b".
    if (text.contains(QLatin1Char(']')))
        text.replace(QLatin1Char(']'), QLatin1String("\\]"));
    return text;
}

void AppendIdText(QString& out, const QString& id)
{
    // When there is no "]", the text is appended directly, without building a temporary string.
    if (id.contains(QLatin1Char(']')))
        out += IdText(id);
    else
        ClipsSyntax::AppendCommentText(out, id);
}

bool ParseHeader(const QString& comment, QString& id, QString& name)
{
    // Group 1 is the identifier, which may hold backslash-escaped characters but no bare "]";
    // group 2 is the rest of the line after one optional blank.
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
        // The key must be followed by ": ". "; CF: 0.8" gives the key "CF" and the value "0.8".
        if (comment.mid(2, k.size()) == k && comment.mid(2 + k.size(), 2) == QLatin1String(": ")) {
            key = k;
            value = ClipsSyntax::UncommentText(comment.mid(4 + k.size()));
            return true;
        }
    }
    return false;
}

namespace {

// Every text reaches us escaped; a control character left in one would still never end a
// line here. Tabs are blanks to CLIPS and stay in code as it was written.
bool stray(QChar c)
{
    const char16_t u = c.unicode();
    // printable ASCII and most of the rest are let through before the full test
    if ((u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u < 0x2028))
        return false;
    return c != QLatin1Char('\t') && ClipsSyntax::IsControl(c);
}

} // namespace

QString& Out::BeginCode()
{
    begin();
    // The start is recorded after the prefix and indentation, so EndCode cleans only the code.
    codeStart_ = text_.size();
    return text_;
}

void Out::EndCode(const QString& trailingComment)
{
    // What put() does to the code, done where it stands.
    const qsizetype end = text_.size();
    const char16_t* data = QStringView(text_).utf16();
    for (qsizetype i = codeStart_; i < end; ++i) {
        // Jumps to where PlainRun stops; only the character there is tested.
        i = TextScan::PlainRun(data + i, data + end) - data;
        if (i < end && stray(QChar(data[i]))) {
            text_[i] = QLatin1Char(' ');
            // Writing into text_ may reallocate it, so the data pointer is fetched again.
            data = QStringView(text_).utf16();
        }
    }
    codeStart_ = -1;
    // Set before the trailing comment is added, so CloseLast inserts ")" ahead of " ; comment".
    lastCodeEnd_ = text_.size();
    if (!trailingComment.isEmpty())
        put(QStringLiteral(" ; ") + trailingComment);
    Put(text_, u'\n');
}

void Out::put(const QString& text)
{
    // In the common case nothing is stray and the text is appended whole.
    if (std::none_of(text.cbegin(), text.cend(), stray)) {
        Put(text_, text);
        return;
    }
    for (QChar c : text)
        text_ += stray(c) ? QLatin1Char(' ') : c;
}

void Out::begin()
{
    if (!prefix_.isEmpty())
        Put(text_, prefix_);
    static constexpr char16_t kBlanks[] = u"                                ";
    constexpr int kBlankCount = std::size(kBlanks) - 1;
    // The blanks are appended in pieces of up to 32: an indent of 40 gives 32 blanks, then 8.
    for (int left = indent_; left > 0; left -= kBlankCount)
        Put(text_, QStringView(kBlanks, std::min(left, kBlankCount)));
}

void Out::Code(const QString& code, const QString& trailingComment)
{
    begin();
    put(code);
    lastCodeEnd_ = text_.size();
    if (!trailingComment.isEmpty())
        put(QStringLiteral(" ; ") + trailingComment);
    text_ += QLatin1Char('\n');
}

void Out::Comment(const QString& text)
{
    // Comment lines go through Line and leave lastCodeEnd_ alone, so CloseLast still closes the
    // code line before them.
    Line(QStringLiteral("; ") + text);
}

void Out::Line(const QString& raw)
{
    begin();
    put(raw);
    text_ += QLatin1Char('\n');
}

void Out::Header(const QString& id, const QString& name)
{
    // Escaped texts hold no control character: nothing for put() to do.
    begin();
    Put(text_, u"; [");
    AppendIdText(text_, id);
    Put(text_, u"] ");
    ClipsSyntax::AppendCommentText(text_, name);
    Put(text_, u'\n');
}

void Out::Keyed(const QString& key, const QString& value)
{
    if (value.isEmpty())
        return;
    begin();
    Put(text_, u"; ");
    // Keys go through put; the value is escaped as comment text instead.
    put(key);
    Put(text_, u": ");
    ClipsSyntax::AppendCommentText(text_, value);
    Put(text_, u'\n');
}

void Out::Blank()
{
    Put(text_, u'\n');
}

void Out::CloseLast()
{
    // The last code line is at most a few comment lines back: the insertion moves little.
    if (lastCodeEnd_ < 0)
        return;
    text_.insert(lastCodeEnd_, QLatin1Char(')'));
    // Later text shifts by one, so the mark moves with it, and a second CloseLast turns "x" into
    // "x))".
    ++lastCodeEnd_;
}

QString Out::Text() const
{
    return text_;
}

QString Out::TakeFinished()
{
    // With no code line yet, all the text is finished. codeStart_ is not shifted by the removal,
    // so this must not be called between BeginCode and EndCode.
    const qsizetype n = lastCodeEnd_ < 0 ? text_.size() : lastCodeEnd_;
    QString head = text_.first(n);
    text_.remove(0, n);
    // After the removal the last code line ends at position 0 of the kept text, so CloseLast can
    // still close it.
    if (lastCodeEnd_ >= 0)
        lastCodeEnd_ -= n;
    return head;
}

} // namespace ClipsAnnotations
