#include "plugins/LoadedLibrary.h"

TLoadedLibrary::TLoadedLibrary(const QString& path)
    : lib_(path)
{
    loaded_ = lib_.load();
}

QString TLoadedLibrary::TakeText(OrvxChar* text)
{
    const QString s = LibraryBoundary::FromText(text);
    if (text)
        if (auto free = Resolve<OrvxFreeTextFn>(LibraryBoundary::kFreeText))
            free(text);
    return s;
}

int TLoadedLibrary::CallText(const char* name, QString& text)
{
    text.clear();
    auto fn = Resolve<OrvxDllInfoFn>(name);
    if (!fn)
        return -2;
    OrvxChar* out = nullptr;
    const int rc = fn(&out);
    text = TakeText(out);
    return rc == 0 ? 0 : -1;
}
