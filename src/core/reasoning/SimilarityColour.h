#pragma once
// The colour bands in which case-retrieval results are shown.
#include <QString>

// The platform colour (blue in the high byte) of similarity Val (decimal text, 0 to 1) among
// OCount bands: lime green from the top band, then money green, sky blue, yellow, light pink.
int GetColorForOutputResultsPublication(const QString& Val, int OCount);

// The background of a weight ("1".."5") by its first character: 2 money green, 3 yellow,
// 4 orange, 5 red (with white text), anything else sky blue. text (optional) gets the colour
// of the text on it.
int WeightColour(const QString& weight, int* text = nullptr);
