#pragma once
// Help messages of the help pane, read from 011.lan of the current language.
#include "model/Object.h"
#include "model/Service.h"

#include <QString>

// Empties HML, then takes the lines of file HMF three at a time (identifier, title, body);
// each triple becomes one message and a trailing incomplete triple is dropped. A triple
// whose first line is not a decimal integer is skipped. Returns the number of messages, or
// -1 when the file cannot be read (HML stays empty).
int LoadHelpMessages(TList<THelpMessage>& HML, const QString& HMF);

// The first message with identifier HM_Id, or null.
THelpMessage* GetHelpMessages(const TList<THelpMessage>& HML, int HM_Id);
