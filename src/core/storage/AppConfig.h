#pragma once
// Config/orvx.cfg: the language, the mode and the cloud host. Keys are matched without
// regard to letter case; a missing file or key leaves the default.
#include <QString>

class TAppConfig {
public:
    static constexpr const char* DefaultTesselServerUrl = "tessel.orvex.example";

    // "ru/" or "en/".
    QString LangFolder = QStringLiteral("en/");
    // The `mode` value as read: "es" expert-system mode, "dse" designer mode with the
    // Operator policy, anything else designer mode with the Administrator policy.
    QString Mode;
    // The cloud server: a host ("host[:port]", spoken to over http) or an address that names
    // its scheme ("https://host[:port]", "http://…"). Kept in the file when it differs from
    // the default.
    QString TesselServerUrl = QString::fromLatin1(DefaultTesselServerUrl);
    // The full address of the second service's list (`oriel_list_url`); empty means that
    // list is not asked for. Kept in the file when set.
    QString OrielListUrl;
    // What the Operator types into the banner to get the Administrator policy back
    // (`admin_keyword`; kept in the file only when it differs from the default).
    static constexpr const char* DefaultAdminKeyword = "zorb";
    QString AdminKeyword = QString::fromLatin1(DefaultAdminKeyword);

    // The URI the OWL and RDF exports name their ontology by (`ontology_uri`; kept in the
    // file only when it differs from the default).
    static constexpr const char* DefaultOntologyUri = "http://orvex.example/ontology/knowledge-base.owl";
    QString OntologyUri = QString::fromLatin1(DefaultOntologyUri);

    // The four subject indicators of CmapTools' topic-map vocabulary that the XTM export
    // writes (`xtm_concept`, `xtm_linking_phrase`, `xtm_incoming`, `xtm_outgoing`; kept in
    // the file only when they differ from the defaults). The defaults are the URIs that
    // tools exchanging XTM with CmapTools use.
    static constexpr const char* DefaultXtmConcept = "http://cmap.coginst.uwf.edu/#concept";
    static constexpr const char* DefaultXtmLinkingPhrase = "http://cmap.coginst.uwf.edu/#linkingPhrase";
    static constexpr const char* DefaultXtmIncoming = "http://cmap.coginst.uwf.edu/#incoming";
    static constexpr const char* DefaultXtmOutgoing = "http://cmap.coginst.uwf.edu/#outgoing";
    QString XtmConcept = QString::fromLatin1(DefaultXtmConcept);
    QString XtmLinkingPhrase = QString::fromLatin1(DefaultXtmLinkingPhrase);
    QString XtmIncoming = QString::fromLatin1(DefaultXtmIncoming);
    QString XtmOutgoing = QString::fromLatin1(DefaultXtmOutgoing);

    bool ExpertSystemMode() const { return Mode == QLatin1String("es"); }
    bool OperatorPolicy() const { return Mode == QLatin1String("dse"); }

    // 0, or -1 when the file cannot be read (the defaults then stay).
    int Load(const QString& path);
    // Two lines: "lang=" and the language, "mode=" and "es" in expert-system mode (nothing
    // otherwise); an "admin_keyword=" line only for a keyword other than the default, an
    // "ontology_uri=" line and the "xtm_…" lines only for URIs other than the defaults, a
    // "tessel_server_url=" line only for a server other than the default and an
    // "oriel_list_url=" line only when set.
    // Other keys are not kept. 0 or -1.
    int Save(const QString& path) const;
};
