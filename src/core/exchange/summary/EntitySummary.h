#pragma once
// The one-page text summary of a base: its entities (templates), their properties (slots)
// and the relationships its rule templates draw between them, with counts at the end.
#include "exchange/Formats.h"
#include "model/ModelFwd.h"

#include <QStringList>

TFormatResult SaveToTxt(const TKnowledgeBase& kb, const QString& fName);
QStringList SummaryLines(const TKnowledgeBase& kb);
