#include "model/Translit.h"

namespace {

// Russian letters in alphabetical order with their Latin forms (lower case; the capital
// form is derived below).
struct Pair {
    const char16_t* from;
    const char* to;
};
const Pair kRussian[] = {
    {u"а", "a"}, {u"б", "b"}, {u"в", "v"}, {u"г", "g"}, {u"д", "d"}, {u"е", "e"},
    {u"ё", "e"}, {u"ж", "zh"}, {u"з", "z"}, {u"и", "i"}, {u"й", "y"}, {u"к", "k"},
    {u"л", "l"}, {u"м", "m"}, {u"н", "n"}, {u"о", "o"}, {u"п", "p"}, {u"р", "r"},
    {u"с", "s"}, {u"т", "t"}, {u"у", "u"}, {u"ф", "f"}, {u"х", "kh"}, {u"ц", "ts"},
    {u"ч", "ch"}, {u"ш", "sh"}, {u"щ", "shch"}, {u"ъ", ""}, {u"ы", "y"}, {u"ь", ""},
    {u"э", "e"}, {u"ю", "yu"}, {u"я", "ya"},
};

const Pair kBackward[] = {
    {u"zh", "ж"}, {u"Zh", "Ж"}, {u"shch", "щ"}, {u"Shch", "Щ"}, {u"sh", "ш"}, {u"Sh", "Ш"},
    {u"yu", "ю"}, {u"Yu", "Ю"}, {u"ya", "я"}, {u"Ya", "Я"}, {u"kh", "х"}, {u"Kh", "Х"},
    {u"ts", "ц"}, {u"Ts", "Ц"}, {u"ch", "ч"}, {u"Ch", "Ч"},
    {u"a", "а"}, {u"A", "А"}, {u"b", "б"}, {u"B", "Б"}, {u"c", "с"}, {u"C", "С"},
    {u"d", "д"}, {u"D", "Д"}, {u"e", "е"}, {u"E", "Е"}, {u"f", "ф"}, {u"F", "Ф"},
    {u"g", "г"}, {u"G", "Г"}, {u"h", "х"}, {u"H", "Х"}, {u"i", "и"}, {u"I", "И"},
    {u"j", "й"}, {u"J", "Й"}, {u"k", "к"}, {u"K", "К"}, {u"l", "л"}, {u"L", "Л"},
    {u"m", "м"}, {u"M", "М"}, {u"n", "н"}, {u"N", "Н"}, {u"o", "о"}, {u"O", "О"},
    {u"p", "п"}, {u"P", "П"}, {u"r", "р"}, {u"R", "Р"}, {u"s", "с"}, {u"S", "С"},
    {u"t", "т"}, {u"T", "Т"}, {u"u", "ю"}, {u"U", "Ю"}, {u"v", "в"}, {u"V", "В"},
    {u"x", "х"}, {u"X", "Х"}, {u"y", "й"}, {u"Y", "Й"}, {u"z", "з"}, {u"Z", "З"},
    {u"-", " "},
};

QString capitalised(const QString& s)
{
    if (s.isEmpty())
        return s;
    return s.left(1).toUpper() + s.mid(1);
}

} // namespace

void TTranslit::Init()
{
    FL.Clear();
    for (const Pair& p : kRussian) {
        const QString from = QString::fromUtf16(p.from);
        const QString to = QString::fromUtf8(p.to);
        FL.Add(from + QLatin1Char('=') + to);
        FL.Add(from.toUpper() + QLatin1Char('=') + capitalised(to));
    }
    FL.Add(QStringLiteral(" =-"));
    FL.Add(QStringLiteral("_=-"));
    FL.Add(QString::fromUtf16(u"№=-"));
    FL.Add(QStringLiteral("\"="));
    FL.Add(QStringLiteral("#=-"));
    FL.Add(QStringLiteral("%="));

    BL.Clear();
    for (const Pair& p : kBackward)
        BL.Add(QString::fromUtf16(p.from) + QLatin1Char('=') + QString::fromUtf8(p.to));
}

const TTranslit::Plan& TTranslit::planFor(const TLineList& TL) const
{
    Plan& plan = (&TL == &FL) ? planFL_ : planBL_;
    std::lock_guard<std::mutex> lock(planMutex_);
    if (plan.list == &TL && plan.version == TL.Version())
        return plan;
    plan.list = &TL;
    plan.version = TL.Version();
    plan.singlePass = true;
    plan.map.assign(65536, QString());
    plan.mapped.assign(65536, false);
    for (int i = 0; i < TL.Count() && plan.singlePass; ++i) {
        const QString key = TL.Names(i);
        if (key.size() != 1 || plan.mapped[key.at(0).unicode()])
            plan.singlePass = false;
        else {
            plan.mapped[key.at(0).unicode()] = true;
            plan.map[key.at(0).unicode()] = TL.ValueFromIndex(i);
        }
    }
    // An output holding a key of the table would be rewritten again by a later line.
    for (int i = 0; i < TL.Count() && plan.singlePass; ++i)
        for (QChar c : TL.ValueFromIndex(i))
            if (plan.mapped[c.unicode()])
                plan.singlePass = false;
    return plan;
}

QString TTranslit::Trans(const QString& S, const TLineList& TL) const
{
    if (&TL == &FL || &TL == &BL) {
        const Plan& plan = planFor(TL);
        if (plan.singlePass) {
            QString out;
            out.reserve(S.size() * 2);
            for (QChar c : S) {
                if (plan.mapped[c.unicode()])
                    out += plan.map[c.unicode()];
                else
                    out += c;
            }
            return out;
        }
    }
    QString out = S;
    for (int i = 0; i < TL.Count(); ++i) {
        const QString key = TL.Names(i);
        if (key.isEmpty())
            continue;
        out.replace(key, TL.ValueFromIndex(i), Qt::CaseSensitive);
    }
    return out;
}

TTranslit& TTranslit::Instance()
{
    static TTranslit* instance = [] {
        static TTranslit t;
        t.Init();
        return &t;
    }();
    return *instance;
}
