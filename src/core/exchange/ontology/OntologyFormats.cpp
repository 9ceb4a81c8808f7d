/*
 * Builds the two export-only format entries for the ontology writers. Each Write lambda passes no
 * URI, so the writer takes the ontology URI from the settings each time a file is written.
 */
#include "exchange/ontology/OntologyFormats.h"

#include "exchange/ontology/OwlWriter.h"

namespace OntologyExchange {

TFormat OwlFormat()
{
    TFormat f;
    f.Key = QStringLiteral("owl");
    f.Caption = QStringLiteral("Protege (.owl) [beta]");
    f.Extension = QStringLiteral("owl");
    f.Filter = QStringLiteral("Protege files (*.owl)");
    f.DefaultFolder = QStringLiteral("Models");
    f.Direction = TFormatDirection::Export;
    f.Write = [](const TKnowledgeBase& kb, const QString& file) { return SaveToOwl(kb, file); };
    return f;
}

TFormat RdfFormat()
{
    TFormat f;
    f.Key = QStringLiteral("rdf");
    f.Caption = QStringLiteral("RDF [beta]");
    f.Extension = QStringLiteral("rdf");
    f.Filter = QStringLiteral("RDF files (*.rdf)");
    f.DefaultFolder = QStringLiteral("Models");
    f.Direction = TFormatDirection::Export;
    // The caption says RDF, but RdfLines writes its statements in Turtle syntax.
    f.Write = [](const TKnowledgeBase& kb, const QString& file) { return SaveToRDF(kb, file); };
    return f;
}

} // namespace OntologyExchange
