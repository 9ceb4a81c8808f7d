/*
 * Supplies the title and the version string from ORVX_VERSION as QStrings.
 */
#include "util/Application.h"

namespace Application {
QString Title()
{
    return QStringLiteral("Orvex");
}

QString Version()
{
    return QStringLiteral(ORVX_VERSION);
}
} // namespace Application
