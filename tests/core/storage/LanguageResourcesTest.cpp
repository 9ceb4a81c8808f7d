// The language files shipped with the program: every text the code asks for by a literal
// key must be in the English and the Russian file it is asked from, and the Russian files
// must cover every English key.
#include "storage/HelpMessages.h"
#include "storage/LanguageFiles.h"
#include "storage/TextFile.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

const QString kSource = QStringLiteral(ORVX_SOURCE_DIR);
const QList<int> kFileNumbers = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

QString langPath(const QString& lang, int file)
{
    return QStringLiteral("%1/resources/Lang/%2/%3.lan").arg(kSource, lang).arg(file, 3, 10, QLatin1Char('0'));
}

// key -> value, the first line of a key counting.
std::map<QString, QString> readKeys(const QString& lang, int file)
{
    QStringList lines;
    TextFile::ReadLines(langPath(lang, file), lines);
    std::map<QString, QString> out;
    for (const QString& l : lines) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq > 0)
            out.emplace(l.left(eq), l.mid(eq + 1));
    }
    return out;
}

QString unescape(const QString& s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar c = s.at(++i);
            out.append(c == QLatin1Char('n') ? QChar('\n') : c == QLatin1Char('t') ? QChar('\t') : c);
        } else {
            out.append(s.at(i));
        }
    }
    return out;
}

struct KeyUse {
    int file;
    QString key;
    QString where;
    bool operator<(const KeyUse& o) const { return std::tie(file, key) < std::tie(o.file, o.key); }
};

// Literal keys passed to LS(...) (file 12) and Translation::Get(N, ...), optionally wrapped
// in QStringLiteral and the like; a literal followed by anything but the closing
// parenthesis is not a whole key and is left out.
std::set<KeyUse> keysUsedIn(const QString& code, const QString& where)
{
    static const QString literal = QStringLiteral(
        R"re((?|(?:QStringLiteral|QString|QLatin1String|QString::fromUtf8)\(\s*"((?:[^"\\]|\\.)*)"\s*\)|"((?:[^"\\]|\\.)*)")\s*\))re");
    static const QRegularExpression ls(QStringLiteral(R"(\bLS\(\s*)") + literal);
    static const QRegularExpression get(QStringLiteral(R"(\bTranslation::Get\(\s*(\d+)\s*,\s*)") + literal);
    std::set<KeyUse> out;
    for (auto it = ls.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        out.insert({12, unescape(m.captured(1)), where});
    }
    for (auto it = get.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        out.insert({m.captured(1).toInt(), unescape(m.captured(2)), where});
    }
    return out;
}

TEST(LanguageResources, TheScannerFindsLiteralKeysOnly)
{
    const QString code = QStringLiteral(
        "a = LS(\"Open\"); b = LS( QStringLiteral(\"Save \\\"it\\\"\") );\n"
        "c = Translation::Get(5, \"Create\"); d = Translation::Get(13, QStringLiteral(\"Button1c\"));\n"
        "e = LS(name); f = LS(QStringLiteral(\"Prefix\") + name); QString LS(const QString& s);\n");
    std::set<std::pair<int, QString>> found;
    for (const KeyUse& k : keysUsedIn(code, "sample"))
        found.insert({k.file, k.key});
    const std::set<std::pair<int, QString>> expected = {
        {12, "Open"}, {12, "Save \"it\""}, {5, "Create"}, {13, "Button1c"}};
    EXPECT_EQ(found, expected);
}

TEST(LanguageResources, EveryKeyUsedInTheCodeIsInBothLanguages)
{
    std::set<KeyUse> used;
    QDirIterator it(kSource + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QStringList lines;
        ASSERT_EQ(TextFile::ReadLines(path, lines), 0) << path.toStdString();
        const auto found = keysUsedIn(lines.join('\n'), path.mid(kSource.size() + 1));
        used.insert(found.begin(), found.end());
    }
    EXPECT_FALSE(used.empty());
    for (const QString lang : {"en", "ru"}) {
        std::map<int, std::map<QString, QString>> files;
        for (const KeyUse& k : used) {
            if (!files.count(k.file))
                files[k.file] = readKeys(lang, k.file);
            const auto& keys = files[k.file];
            const auto found = keys.find(k.key);
            EXPECT_TRUE(found != keys.end() && !found->second.isEmpty())
                << "\"" << k.key.toStdString() << "\" (" << k.where.toStdString() << ") has no value in "
                << langPath(lang, k.file).mid(kSource.size() + 1).toStdString();
        }
    }
}

TEST(LanguageResources, RussianFilesCoverEveryEnglishKey)
{
    for (const int n : kFileNumbers) {
        ASSERT_TRUE(QFileInfo::exists(langPath("en", n))) << n;
        ASSERT_TRUE(QFileInfo::exists(langPath("ru", n))) << n;
        if (n == 11)
            continue;
        const auto en = readKeys("en", n);
        const auto ru = readKeys("ru", n);
        for (const auto& [key, value] : en) {
            EXPECT_FALSE(value.isEmpty()) << key.toStdString() << " in en/" << n;
            const auto r = ru.find(key);
            EXPECT_TRUE(r != ru.end() && !r->second.isEmpty()) << key.toStdString() << " lacks a value in ru/" << n;
        }
    }
}

TEST(LanguageResources, HelpFilesHoldTheSameMessagesInBothLanguages)
{
    TList<THelpMessage> en, ru;
    ASSERT_GT(LoadHelpMessages(en, langPath("en", 11)), 0);
    ASSERT_EQ(LoadHelpMessages(ru, langPath("ru", 11)), en.Count());
    QStringList enLines;
    TextFile::ReadLines(langPath("en", 11), enLines);
    EXPECT_EQ(enLines.size(), 3 * en.Count()) << "no stray lines";
    for (int i = 0; i < en.Count(); ++i) {
        EXPECT_EQ(ru[i]->ID, en[i]->ID);
        EXPECT_FALSE(en[i]->Title.isEmpty() || en[i]->Body.isEmpty()) << en[i]->ID;
        EXPECT_FALSE(ru[i]->Title.isEmpty() || ru[i]->Body.isEmpty()) << ru[i]->ID;
    }
}

TEST(LanguageResources, MainWindowControlsHaveCaptionsInBothLanguages)
{
    QStringList lines;
    ASSERT_EQ(TextFile::ReadLines(kSource + "/src/gui/shell/MainFormControls.h", lines), 0);
    static const QRegularExpression name(QStringLiteral(R"re(constexpr const char\* (\w+) = "(\w+)";)re"));
    QStringList names;
    for (auto it = name.globalMatch(lines.join('\n')); it.hasNext();)
        names.append(it.next().captured(2));
    ASSERT_FALSE(names.isEmpty());
    for (const QString lang : {"en", "ru"}) {
        TLanguageFiles files(kSource + "/resources/Lang");
        files.SetLanguage(lang + "/");
        for (const QString& n : names)
            EXPECT_TRUE(files.ControlTexts(13, n).Caption.has_value()) << n.toStdString() << " in " << lang.toStdString();
    }
}

} // namespace
