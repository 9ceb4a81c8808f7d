// The XML stream writes what the XML library's raw save writes for the tree the same calls
// build: the same escapes in texts and attributes, the same conversion of what UTF-8 can't
// carry, the same short and long forms of elements.
#include "exchange/common/XmlStream.h"
#include "exchange/common/XmlText.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>

namespace {

QString hostile(int i)
{
    const QChar high(0xD83D), low(0xDE00);
    const QString ascii = QStringLiteral("plain text of more than sixteen characters");
    switch (i) {
    case 0:
        return QString();
    case 1:
        return ascii;
    case 2:
        return QStringLiteral("a&b<c>d\"e'f;g");
    case 3:
        return QStringLiteral("tab\tnew\nline\rend\r\n");
    case 4: {
        QString all;
        for (char16_t u = 1; u < 0x80; ++u)
            all += QChar(u);
        return all;
    }
    case 5:
        return QStringLiteral("a") + QChar(0) + QStringLiteral("after the NUL");
    case 6:
        return QString::fromUtf8("Двигатель ☃ ß") + QChar(0x7FF) + QChar(0x800) + QChar(0xFFFD) + QChar(0xFFFE)
               + QChar(0xFFFF);
    case 7:
        return ascii + high + low + QStringLiteral("x"); // a pair
    case 8:
        return high + QStringLiteral("x") + low + high + high + low + low; // lone halves
    case 9:
        return QString(4000, QLatin1Char('&')) + QString(4000, QChar(0x416)) + QString(4000, QLatin1Char('"'));
    default:
        return QStringLiteral("&amp;") + QChar(0x1F) + QStringLiteral("&#31;");
    }
}
constexpr int kHostile = 11;

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// One document both ways: a few elements around the text, the attribute value and the name.
void compare(const QString& text, const QString& value, const QString& name)
{
    pugi::xml_document doc;
    XmlText::Declare(doc);
    pugi::xml_node root = doc.append_child("rdf:RDF");
    root.append_attribute("xmlns") = utf8(value + QLatin1Char('#')).c_str();
    root.append_child("empty").append_attribute("plain") = "a\"b&c<d>e\tf";
    pugi::xml_node n = root.append_child(utf8(name).c_str());
    n.append_attribute("rdf:ID") = utf8(value).c_str();
    n.append_attribute("rdf:about") = utf8(QLatin1Char('#') + value).c_str();
    pugi::xml_node v = n.append_child("v");
    v.append_attribute("rdf:datatype") = "http://www.w3.org/2001/XMLSchema#string";
    v.text() = XmlText::Utf8(text).c_str();
    n.append_child("w").append_child("x").text() = "";
    root.append_child("last");

    TXmlStream out;
    out.Declaration();
    out.Start("rdf:RDF");
    out.Attribute("xmlns", "", value + QLatin1Char('#'));
    out.Start("empty");
    out.Attribute("plain", "a\"b&c<d>e\tf");
    out.End();
    out.Start(name);
    out.Attribute("rdf:ID", "", value);
    out.Attribute("rdf:about", "#", value);
    out.Start("v");
    out.Attribute("rdf:datatype", "http://www.w3.org/2001/XMLSchema#string");
    out.Text(text);
    out.End();
    out.Start("w");
    out.Start("x");
    out.Text(QString());
    out.End();
    out.End();
    out.End();
    out.Start("last");
    out.End();
    out.End();
    const QByteArray expected = XmlText::Bytes(doc);
    const QByteArray written = out.Take();
    ASSERT_EQ(written.toStdString(), expected.toStdString());
}

class XmlStreamAsTheLibrarySaves : public ::testing::TestWithParam<int> {};

TEST_P(XmlStreamAsTheLibrarySaves, TextAttributeAndName)
{
    const QString s = hostile(GetParam());
    SCOPED_TRACE(GetParam());
    {
        SCOPED_TRACE("as a text");
        compare(s, QStringLiteral("id"), QStringLiteral("Individual"));
    }
    {
        SCOPED_TRACE("as an attribute value");
        compare(QStringLiteral("t"), s, QStringLiteral("Individual"));
    }
    if (!s.isEmpty() && !s.startsWith(QChar(0))) {
        SCOPED_TRACE("as an element name");
        compare(QStringLiteral("t"), QStringLiteral("id"), s);
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, XmlStreamAsTheLibrarySaves, ::testing::Range(0, kHostile));

TEST(XmlStream, GrowsPastItsFirstRoomAndStartsAfreshAfterTake)
{
    TXmlStream out;
    const QString value = QString(70000, QChar(0x416));
    out.Start("a");
    for (int i = 0; i < 3; ++i) {
        out.Start("b");
        out.Text(value);
        out.End();
    }
    out.End();
    const QByteArray first = out.Take();
    EXPECT_EQ(first.size(), 3 + 3 * (3 + 2 * 70000 + 4) + 4);
    EXPECT_TRUE(first.startsWith("<a><b>"));
    EXPECT_TRUE(first.endsWith("</b></a>"));
    out.Start("c");
    out.End();
    EXPECT_EQ(out.Take(), QByteArray("<c/>"));
}

} // namespace
