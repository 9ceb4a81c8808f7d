#pragma once
// Concept dictionaries (Dic/*.dic under the current folder) and the lists made from them.
#include "model/Dictionary.h"
#include "model/LineList.h"
#include "model/Object.h"

#include <QString>

// Reads every file of `folder` whose name contains ".dic" (in name order) and appends it to
// DL; SDL gets one line Name "=" position per dictionary. Unreadable files are skipped.
// Returns the number of dictionaries read.
int LoadDictionaries(const QString& folder, TList<TCDictionary>& DL, TLineList& SDL);

// For each line of SDL and each dictionary of DL whose Name equals the line's name part:
// its names (nv 0) or values (nv 1), trimmed and lower-cased, each once (ignoring letter
// case). The lines joined by CR LF.
QString LoadCDic(const TList<TCDictionary>& DL, const TLineList& SDL, int nv);
