/*
 * Turns a similarity text into one of five band colours, and a weight into a background and text
 * colour, each packed as an integer with red in the lowest byte.
 */
#include "reasoning/SimilarityColour.h"

#include "reasoning/CaseRetrieval.h"

#include <cmath>

namespace {

constexpr int rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Stored with ".", but files from elsewhere may carry ",": both read, in any locale.
double readNumber(const QString& text)
{
    double v = 0;
    return CaseRetrieval::ReadSimilarity(text, v) ? v : 0.0;
}

} // namespace

int GetColorForOutputResultsPublication(const QString& Val, int OCount)
{
    const double value = readNumber(Val);
    // Similarity is scaled to whole percent and compared with thresholds placed inside the top
    // band. With OCount 5 the band is 20 wide starting at 80, giving 98, 95, 90 and 84, so 0.96
    // (96) is money green; unreadable or non-finite text counts as 0.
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

int WeightColour(const QString& weight, int* text)
{
    if (text)
        *text = rgb(0, 0, 0);
    switch (weight.isEmpty() ? QChar().unicode() : weight.at(0).unicode()) {
    case u'2':
        return rgb(192, 220, 192);
    case u'3':
        return rgb(255, 255, 0);
    case u'4':
        return rgb(255, 128, 0);
    case u'5':
        if (text)
            *text = rgb(255, 255, 255);
        return rgb(255, 0, 0);
    default:
        return rgb(166, 202, 240);
    }
}
