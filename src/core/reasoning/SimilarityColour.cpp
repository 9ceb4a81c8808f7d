#include "reasoning/SimilarityColour.h"

#include <QLocale>
#include <cmath>

namespace {

constexpr int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// The user's decimal form first, then the point form.
double readNumber(const QString& text)
{
    bool ok = false;
    double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0.0;
}

} // namespace

int GetColorForOutputResultsPublication(const QString& Val, int OCount)
{
    const double value = readNumber(Val);
    const long a = std::isfinite(value) ? static_cast<long>(std::nearbyint(value * 100.0)) : 0;
    const double s = 100.0 / (OCount > 0 ? OCount : 1);
    const double b = 100.0 - s;
    auto threshold = [&](double k) { return static_cast<long>(std::nearbyint(b + k * s)); };
    if (a >= threshold(0.9))
        return rgb(0, 255, 0);
    if (a > threshold(0.75))
        return rgb(192, 220, 192);
    if (a > threshold(0.5))
        return rgb(166, 202, 240);
    if (a > threshold(0.2))
        return rgb(255, 255, 0);
    return rgb(240, 207, 200);
}
