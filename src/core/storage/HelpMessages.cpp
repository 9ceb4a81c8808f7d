#include "storage/HelpMessages.h"

#include "storage/TextFile.h"

int LoadHelpMessages(TList<THelpMessage>& HML, const QString& HMF)
{
    HML.Clear();
    QStringList lines;
    if (TextFile::ReadLines(HMF, lines) != 0)
        return -1;
    for (qsizetype i = 0; i + 2 < lines.size(); i += 3) {
        bool ok = false;
        const int id = lines.at(i).trimmed().toInt(&ok);
        if (!ok)
            continue;
        auto m = std::make_shared<THelpMessage>();
        m->ID = id;
        m->Title = lines.at(i + 1);
        m->Body = lines.at(i + 2);
        HML.Add(std::move(m));
    }
    return HML.Count();
}

THelpMessage* GetHelpMessages(const TList<THelpMessage>& HML, int HM_Id)
{
    for (const auto& m : HML)
        if (m->ID == HM_Id)
            return m.get();
    return nullptr;
}
