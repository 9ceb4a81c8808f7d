#pragma once
// What each language support library supplies to the exports they share
// (LanguageExports.cpp): its generator and its texts.
#include "exchange/CodeGenerator.h"

#include <memory>

#define ORVX_EXPORT extern "C" __attribute__((visibility("default")))

struct TLanguageLibraryTexts {
    QString DllInfo;   // version for the about box
    QString DllInfoV2; // language name and version for the language list
    QString About;     // one line
};

// A fresh generator for each call: nothing of one base stays behind for the next.
std::unique_ptr<TCodeGenerator> MakeLanguageGenerator();
const TLanguageLibraryTexts& LanguageTexts();
