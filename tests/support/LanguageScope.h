#pragma once
// Makes LS answer from the program's own language files of one language for the life of
// the object, and puts the previous lookup back afterwards.
#include "storage/LanguageFiles.h"
#include "util/Messages.h"

#include <memory>

class LanguageScope {
public:
    explicit LanguageScope(const QString& folder = QStringLiteral("en/"))
        : previous_(Translation::SetLookup({}))
    {
        auto files = std::make_shared<TLanguageFiles>(QStringLiteral(ORVX_SOURCE_DIR "/resources/Lang"));
        files->SetLanguage(folder);
        TLanguageFiles::Install(files);
    }
    ~LanguageScope() { Translation::SetLookup(previous_); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    Translation::Lookup previous_;
};
