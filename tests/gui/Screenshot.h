#pragma once
// Pictures of windows for a person to look at: written only when ORVX_SCREENSHOT_DIR names
// a folder (e.g. a run under xvfb-run), never checked by the tests.
#include <QDir>
#include <QPixmap>
#include <QWidget>

inline void saveScreenshot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ORVX_SCREENSHOT_DIR");
    if (dir.isEmpty() || !w)
        return;
    QDir().mkpath(dir);
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}
