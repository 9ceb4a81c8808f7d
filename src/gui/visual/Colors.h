#pragma once
// Colours as the program writes them: red in the low byte, blue in the high byte
// (255 red, 128 maroon, 15793151 cream). Values with the top byte 0xFF name system colours.
#include <QColor>

namespace TColors {
constexpr int None = 536870911; // "no colour": leave the toolkit's default
constexpr int Black = 0;
constexpr int Maroon = 128;
constexpr int Red = 255;
constexpr int Navy = 0x800000;
constexpr int White = 0xFFFFFF;
constexpr int Cream = 15793151;
constexpr int BtnFace = static_cast<int>(0xFF00000Fu);
constexpr int InactiveCaption = static_cast<int>(0xFF000003u);

QColor ToQColor(int colour);
} // namespace TColors
