#pragma once
#include "exchange/Formats.h"

namespace OntologyExchange {
// The "owl" entry: the base as an OWL ontology in RDF/XML.
TFormat OwlFormat();
// The "rdf" entry: the base as Turtle statements.
TFormat RdfFormat();
} // namespace OntologyExchange
