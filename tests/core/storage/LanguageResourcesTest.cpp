// The language files shipped with the program: every text the code asks for by a literal
// key must be in the English and the Russian file it is asked from, and the Russian files
// must cover every English key.
#include "storage/HelpMessages.h"
#include "storage/LanguageFiles.h"
#include "storage/TextFile.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <QSet>
#include <map>
#include <set>
#include <vector>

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

// --- texts that would stay Russian in English mode

struct Literal {
    qsizetype pos;
    QString text; // adjacent literals joined, escapes as written
};

// The string literals of C++ source, outside comments and character literals; literals that
// follow each other with only blanks between are one text.
std::vector<Literal> literalsOf(const QString& code)
{
    std::vector<Literal> out;
    qsizetype lastEnd = -1;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            QString text;
            while (j < n && code.at(j) != c) {
                if (code.at(j) == QLatin1Char('\\') && j + 1 < n)
                    text += code.at(j++);
                text += code.at(j++);
            }
            if (c == QLatin1Char('"')) {
                if (lastEnd >= 0 && !out.empty() && code.mid(lastEnd, i - lastEnd).trimmed().isEmpty())
                    out.back().text += text;
                else
                    out.push_back({i, text});
                lastEnd = j + 1;
            }
            i = j + 1;
        } else if (code.mid(i, 2) == QLatin1String("//")) {
            const qsizetype e = code.indexOf(QLatin1Char('\n'), i);
            i = e < 0 ? n : e;
        } else if (code.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype e = code.indexOf(QLatin1String("*/"), i);
            i = e < 0 ? n : e + 2;
        } else {
            ++i;
        }
    }
    return out;
}

// A Russian literal the translation takes care of: a key of LS or Translation::Get.
bool isLookedUp(const QString& code, qsizetype pos)
{
    static const QRegularExpression before(QStringLiteral(
        R"((\bLS\(\s*|\bTranslation::Get\(\s*\d+\s*,\s*)((QStringLiteral|QString|QLatin1String|QString::fromUtf8)\(\s*)?$)"));
    const qsizetype from = std::max<qsizetype>(0, pos - 80);
    return before.match(code.mid(from, pos - from)).hasMatch();
}

// The Russian captions controls carry until the window is translated: the values of control
// keys (name + "c" or "h") in the Russian files, each with its English counterpart.
QSet<QString> replacedCaptions()
{
    static const QRegularExpression controlKey(QStringLiteral(R"(^\w+(c|h)$)"));
    QSet<QString> out;
    for (const int n : kFileNumbers) {
        const auto ru = readKeys("ru", n);
        const auto en = readKeys("en", n);
        for (const auto& [key, value] : ru)
            if (controlKey.match(key).hasMatch() && en.count(key))
                out.insert(value);
    }
    return out;
}

TEST(LanguageResources, TheLiteralScannerSkipsCommentsAndCharacters)
{
    const QString code = QStringLiteral(
        "a = LS(\"Один\"); // \"Два\"\n"
        "b = QLatin1Char('\"'); c = \"Три\" \"четыре\"; /* \"Пять\" */ d = '\\''; e = \"x\\\"y\";\n");
    QStringList found;
    for (const Literal& l : literalsOf(code))
        found << l.text;
    EXPECT_EQ(found, (QStringList{"Один", "Тричетыре", "x\\\"y"}));
    EXPECT_TRUE(isLookedUp(code, code.indexOf("\"Один")));
    EXPECT_FALSE(isLookedUp(code, code.indexOf("\"Три")));
}

// A text built in code from pieces shows every piece in the user's language: a Russian
// literal in the code is a key the translation looks up, a caption the window's translation
// replaces, or one of the fixed texts below, which are the same in both languages.
TEST(LanguageResources, NoRussianPieceBypassesTheTranslation)
{
    // file -> the fixed texts it may hold, and why they are fixed
    const std::map<QString, QSet<QString>> fixed = {
        // the transliteration tables
        {"src/core/model/Translit.cpp", {}},
        // the rule text form the test run reads back (split at " ЕСЛИ ", " И ", " ТО ")
        {"src/core/exchange/clips/ClipsRuleWriter.cpp",
         {" И ", ": ЕСЛИ", " ИЛИ", " И", " ТО", " удалить", " изменить", " остановить"}},
        {"src/core/reasoning/RRPManager.cpp", {" И ", " И \\n", " ЕСЛИ ", " ЕСЛИ \\n", " ТО ", "\\n ТО \\n"}},
        // words the tree's pictures are chosen by, in either language's captions
        {"src/core/presentation/NodeImages.cpp", {"перем", "прецедентов", "Функ"}},
        // the simple data type names of a slot, Russian by definition
        {"src/core/model/ElementTexts.cpp", {"Строка", "Число", "Символ"}},
        // the Russian base types, offered only in Russian
        {"src/core/storage/commands/NewBaseEditor.cpp", {"продукции", "прецеденты"}},
        // the delimiter words and the name columns of a data file, read in either language
        {"src/core/reasoning/DataImport.cpp", {"пробел", "табуляция", "Имя", "Наименование"}},
        // how a certainty factor slot is recognised by its name
        {"src/core/visual/LoomText.cpp", {"коэффициент уверенности", "КУ"}},
        // the update centre: a program of its own without language files, its texts fixed
        {"src/updater/UpdateCentre.cpp", {}},
    };
    static const QRegularExpression russian(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    const QSet<QString> captions = replacedCaptions();
    QStringList bypassing;
    QDirIterator it(kSource + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString where = path.mid(kSource.size() + 1);
        QStringList lines;
        ASSERT_EQ(TextFile::ReadLines(path, lines), 0) << path.toStdString();
        const QString code = lines.join('\n');
        const auto fixedHere = fixed.find(where);
        for (const Literal& l : literalsOf(code)) {
            if (!l.text.contains(russian) || isLookedUp(code, l.pos) || captions.contains(l.text))
                continue;
            if (fixedHere != fixed.end() && (fixedHere->second.isEmpty() || fixedHere->second.contains(l.text)))
                continue;
            bypassing << where + ": \"" + l.text + "\"";
        }
    }
    EXPECT_TRUE(bypassing.isEmpty()) << bypassing.join('\n').toStdString();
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
