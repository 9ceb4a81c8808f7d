#include "storage/Dictionaries.h"

#include "storage/TextFile.h"

#include <QDir>

// --- the dictionary file

int TCDictionary::Load(const QString& FileName)
{
    if (!Names || !Values)
        Init();
    FName = FileName;
    QStringList lines;
    if (TextFile::ReadLines(FileName, lines) != 0)
        return -1;
    Names->Clear();
    Values->Clear();
    enum class Section { None, Names, Values } section = Section::None;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines.at(i);
        const QString next = i + 1 < lines.size() ? lines.at(i + 1) : QString();
        if (l == QLatin1String("[name]")) {
            section = Section::None;
            if (!next.isEmpty() && next != QLatin1String("[description]"))
                Name = next;
        } else if (l == QLatin1String("[description]")) {
            section = Section::None;
            if (!next.isEmpty() && next != QLatin1String("[names]") && next != QLatin1String("[values]"))
                Description = next;
        } else if (l == QLatin1String("[names]")) {
            section = Section::Names;
        } else if (l == QLatin1String("[values]")) {
            section = Section::Values;
        } else if (section == Section::Names) {
            Names->Add(l);
        } else if (section == Section::Values) {
            Values->Add(l);
        }
    }
    return 0;
}

int TCDictionary::Save(const QString& FileName) const
{
    QStringList lines{QStringLiteral("[name]"), Name, QStringLiteral("[description]"), Description,
                      QStringLiteral("[names]")};
    if (Names)
        for (int i = 0; i < Names->Count(); ++i)
            lines.append(Names->Strings(i));
    lines.append(QStringLiteral("[values]"));
    if (Values)
        for (int i = 0; i < Values->Count(); ++i)
            lines.append(Values->Strings(i));
    return TextFile::WriteLines(FileName, lines);
}

// --- the loaded dictionaries

int LoadDictionaries(const QString& folder, TList<TCDictionary>& DL, TLineList& SDL)
{
    const QDir dir(folder);
    int read = 0;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!name.contains(QLatin1String(".dic")))
            continue;
        auto d = New<TCDictionary>();
        if (d->Load(dir.filePath(name)) != 0)
            continue;
        SDL.Add(d->Name + QLatin1Char('=') + QString::number(DL.Count()));
        DL.Add(std::move(d));
        ++read;
    }
    return read;
}

QString LoadCDic(const TList<TCDictionary>& DL, const TLineList& SDL, int nv)
{
    QStringList out;
    const auto addOnce = [&out](const QString& raw) {
        const QString s = raw.trimmed().toLower();
        if (!out.contains(s, Qt::CaseInsensitive))
            out.append(s);
    };
    for (int i = 0; i < SDL.Count(); ++i) {
        const QString name = SDL.Names(i);
        for (const auto& d : DL) {
            if (d->Name != name)
                continue;
            const TLineList* src = nv == 0 ? d->Names.get() : nv == 1 ? d->Values.get() : nullptr;
            if (!src)
                continue;
            for (int k = 0; k < src->Count(); ++k)
                addOnce(src->Strings(k));
        }
    }
    return out.join(QStringLiteral("\r\n"));
}
