// Pooled texts read back as they were given, equal texts share one copy up to the pool's
// length and bound, and longer texts are still converted in full.
#include "storage/StringPool.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

template <class Pool>
void expectPooling(size_t maxLength)
{
    Pool pool;
    struct Case {
        QByteArray text;
        bool shared;
    };
    const QByteArray atMost(static_cast<qsizetype>(maxLength), 'a');
    const QByteArray longer(static_cast<qsizetype>(maxLength + 1), 'b');
    const Case cases[] = {
        {"Number", true},
        {"=", true},
        {QByteArray("\xD0\x94\xD0\xB0"), true}, // Cyrillic, two bytes a letter
        {atMost, true},
        {longer, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString first = pool.Get(c.text.constData());
        const QString second = pool.Get(QByteArray(c.text).constData()); // another buffer
        EXPECT_EQ(first, QString::fromUtf8(c.text));
        EXPECT_EQ(second, first);
        EXPECT_EQ(first.constData() == second.constData(), c.shared);
    }
    EXPECT_TRUE(pool.Get("").isEmpty());
}

TEST(StringPool, ShortPool)
{
    expectPooling<StringPool>(StringPool::kMaxLength);
}

TEST(StringPool, LongPool)
{
    expectPooling<LongStringPool>(LongStringPool::kMaxLength);
}

// Past its bound a pool converts texts as they come, and still finds what it holds.
TEST(StringPool, BoundedPoolStaysCorrect)
{
    StringPool pool;
    const QString kept = pool.Get("kept");
    for (int i = 0; i < 10000; ++i) {
        const QByteArray text = "text " + QByteArray::number(i);
        ASSERT_EQ(pool.Get(text.constData()), QString::fromLatin1(text));
    }
    EXPECT_EQ(pool.Get("kept").constData(), kept.constData());
    EXPECT_EQ(pool.Get("text 9999"), QStringLiteral("text 9999"));
}

} // namespace
