#pragma once
// Measures Loom texts with the host's user-interface font at 8 points, the font the
// boxes are painted with.
#include "visual/LoomMeasure.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>

class TLoomFontMeasure : public TLoomTextMeasure {
public:
    TLoomFontMeasure();

    // The caption font (8 points) and the arrow-label font (10 points).
    static QFont CaptionFont(bool bold);
    static QFont LabelFont();
    // Flags captions are painted and measured with.
    static int CaptionFlags(Qt::Alignment align);

    int TextWidth(const QString& text, bool bold) const override;
    int WrappedHeight(const QString& text, int width, bool bold) const override;

private:
    QFontMetrics regular_;
    QFontMetrics bold_;
    // The ladder measures the same texts at several widths; remember what was measured.
    mutable QHash<QString, int> heights_;
};
