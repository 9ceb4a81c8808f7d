#pragma once
// A knowledge base as an OWL ontology in RDF/XML (for Protégé) and as Turtle statements.
#include "exchange/Formats.h"
#include "model/ModelFwd.h"

#include <QByteArray>
#include <QString>

// ontologyUri: the ontology's absolute URI; empty takes the one of the settings.
TFormatResult SaveToOwl(const TKnowledgeBase& kb, const QString& fName, const QString& ontologyUri = QString());
QByteArray OwlDocument(const TKnowledgeBase& kb, const QString& ontologyUri);

TFormatResult SaveToRDF(const TKnowledgeBase& kb, const QString& fName, const QString& ontologyUri = QString());
QStringList RdfLines(const TKnowledgeBase& kb, const QString& ontologyUri);
