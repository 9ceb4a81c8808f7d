#pragma once
// The colour bands in which case-retrieval results are shown.
#include <QString>

// The platform colour (blue in the high byte) of similarity Val (decimal text, 0 to 1) among
// OCount bands: lime green from the top band, then money green, sky blue, yellow, light pink.
int GetColorForOutputResultsPublication(const QString& Val, int OCount);
