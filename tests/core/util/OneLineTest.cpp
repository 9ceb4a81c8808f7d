// Values kept on one line of a key=value file: only what would break the line, or read as
// an escape, changes.
#include "util/OneLine.h"

#include <gtest/gtest.h>

namespace {

TEST(OneLine, TextsWithoutControlCharactersStayAsTheyAre)
{
    for (const QString& t : {QString(), QStringLiteral("C:\\Users\\new"), QStringLiteral("\\u12"),
                             QStringLiteral("\\u0041 is A"), QString::fromUtf8("Экспертная система")})
        EXPECT_EQ(OneLine::Escape(t), t) << t.toStdString();
}

TEST(OneLine, EveryTextComesBackAndStaysOnOneLine)
{
    const QString texts[] = {
        QStringLiteral("two\nlines"),        QStringLiteral("a\r\n;Task_Name=forged"), QString(QChar(0)),
        QStringLiteral("\\u000A literally"), QStringLiteral("\\\\u000A"),              QStringLiteral("\\u005C"),
        QStringLiteral("end\\"),             QStringLiteral("\\\n"),                   QString(QChar(0x2028)) + QStringLiteral("x\x7f"),
    };
    for (const QString& t : texts) {
        const QString e = OneLine::Escape(t);
        for (QChar c : e)
            EXPECT_FALSE(OneLine::IsControl(c)) << t.toStdString();
        EXPECT_EQ(OneLine::Unescape(e), t) << e.toStdString();
    }
    EXPECT_EQ(OneLine::Escape(QStringLiteral("a\nb")), QStringLiteral("a\\u000Ab"));
}

} // namespace
