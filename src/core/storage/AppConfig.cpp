#include "storage/AppConfig.h"

#include "storage/TextFile.h"

#include <array>
#include <utility>

namespace {

using TUriField = QString TAppConfig::*;

const std::array<std::pair<const char*, TUriField>, 4>& xtmKeys()
{
    static const std::array<std::pair<const char*, TUriField>, 4> keys{{
        {"xtm_concept", &TAppConfig::XtmConcept},
        {"xtm_linking_phrase", &TAppConfig::XtmLinkingPhrase},
        {"xtm_incoming", &TAppConfig::XtmIncoming},
        {"xtm_outgoing", &TAppConfig::XtmOutgoing},
    }};
    return keys;
}

} // namespace

int TAppConfig::Load(const QString& path)
{
    QStringList lines;
    if (TextFile::ReadLines(path, lines) != 0)
        return -1;
    // The first line of a key counts, as with any name=value list.
    bool langSeen = false, modeSeen = false, urlSeen = false, keywordSeen = false, ontologySeen = false,
         orielSeen = false;
    QStringList seenXtm;
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).toLower();
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("lang") && !langSeen) {
            langSeen = true;
            // Only the exact value "ru" selects Russian; "RU" and anything else mean English.
            LangFolder = value == QLatin1String("ru") ? QStringLiteral("ru/") : QStringLiteral("en/");
        } else if (key == QLatin1String("mode") && !modeSeen) {
            modeSeen = true;
            Mode = value;
        } else if (key == QLatin1String("tessel_server_url") && !urlSeen) {
            urlSeen = true;
            if (!value.trimmed().isEmpty())
                TesselServerUrl = value.trimmed();
        } else if (key == QLatin1String("oriel_list_url") && !orielSeen) {
            orielSeen = true;
            OrielListUrl = value.trimmed();
        } else if (key == QLatin1String("admin_keyword") && !keywordSeen) {
            keywordSeen = true;
            if (!value.trimmed().isEmpty())
                AdminKeyword = value.trimmed();
        } else if (key == QLatin1String("ontology_uri") && !ontologySeen) {
            ontologySeen = true;
            if (!value.trimmed().isEmpty())
                OntologyUri = value.trimmed();
        } else {
            for (const auto& [name, field] : xtmKeys()) {
                if (key != QLatin1String(name) || seenXtm.contains(key))
                    continue;
                seenXtm << key;
                if (!value.trimmed().isEmpty())
                    this->*field = value.trimmed();
            }
        }
    }
    return 0;
}

int TAppConfig::Save(const QString& path) const
{
    QStringList lines{QStringLiteral("lang=") + LangFolder.left(2),
                      QStringLiteral("mode=") + (ExpertSystemMode() ? QStringLiteral("es") : QString())};
    if (AdminKeyword != QLatin1String(DefaultAdminKeyword))
        lines.append(QStringLiteral("admin_keyword=") + AdminKeyword);
    if (OntologyUri != QLatin1String(DefaultOntologyUri))
        lines.append(QStringLiteral("ontology_uri=") + OntologyUri);
    const TAppConfig defaults;
    for (const auto& [name, field] : xtmKeys())
        if (this->*field != defaults.*field)
            lines.append(QLatin1String(name) + QLatin1Char('=') + this->*field);
    if (TesselServerUrl != QLatin1String(DefaultTesselServerUrl))
        lines.append(QStringLiteral("tessel_server_url=") + TesselServerUrl);
    if (!OrielListUrl.isEmpty())
        lines.append(QStringLiteral("oriel_list_url=") + OrielListUrl);
    return TextFile::WriteLines(path, lines);
}
