// The exports every importer plug-in has. Nothing but plain pointers and texts crosses: an
// exception or a failure ends as a null base and a text saying why.
#include "ImporterExports.h"

#include "model/KnowledgeBase.h"
#include "plugins/LibraryBoundary.h"
#include "storage/XmlEncoding.h"
#include "util/BoundedFile.h"

#include <exception>
#include <pugixml.hpp>

using LibraryBoundary::FromText;
using LibraryBoundary::NewText;

ORVX_DEFINE_ABI_VERSION()

namespace {

int giveText(OrvxChar** text, const QString& value)
{
    if (!text)
        return -1;
    *text = NewText(value);
    return *text ? 0 : -1;
}

} // namespace

bool LoadXmlFile(const QString& fileName, pugi::xml_document& doc, TImportReport& report)
{
    constexpr qint64 kMaxFile = 512LL * 1024 * 1024;
    QByteArray bytes;
    QString why;
    if (BoundedFile::Read(fileName, bytes, &why, kMaxFile) != 0 || !XmlEncoding::ToUtf8(bytes, &why)) {
        report.Failure = why;
        return false;
    }
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        report.Failure = QStringLiteral("%1 at byte %2").arg(QString::fromUtf8(parsed.description())).arg(parsed.offset);
        return false;
    }
    return true;
}

ORVX_EXPORT void FreeText(OrvxChar* text)
{
    std::free(text);
}

ORVX_EXPORT int DllInfo(OrvxChar** text)
{
    return giveText(text, PluginTexts().DllInfo);
}

ORVX_EXPORT int About(OrvxChar** text)
{
    return giveText(text, PluginTexts().About);
}

ORVX_EXPORT TKnowledgeBase* ExecuteV2(const OrvxChar* fileName, int mode, OrvxChar** report)
{
    if (report)
        *report = nullptr;
    TImportReport r;
    TKnowledgeBase* kb = nullptr;
    try {
        kb = ImportFile(FromText(fileName), mode, r).release();
    } catch (const std::exception& e) {
        r.Failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        r.Failure = QStringLiteral("unexpected failure");
    }
    if (!kb && r.Failure.isEmpty())
        r.Failure = QStringLiteral("unexpected failure");
    if (report) {
        try {
            *report = NewText(kb ? r.Skipped.join(QLatin1Char('\n')) : r.Failure);
        } catch (...) {
            *report = nullptr;
        }
    }
    return kb;
}

ORVX_EXPORT TKnowledgeBase* Execute(const OrvxChar* fileName, int mode)
{
    return ExecuteV2(fileName, mode, nullptr);
}

// The host hands back every base it got, once it has taken the elements over.
ORVX_EXPORT void FreeKnowledgeBase(TKnowledgeBase* base)
{
    delete base;
}
