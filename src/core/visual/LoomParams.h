#pragma once
// Drawing parameters (DrawParams) of an element: "x"/"y" followed by a drawing key give
// the left and top of its box in the diagram of the element with that ID; "w" and "h"
// the size of its box as last drawn, in whatever diagram.
#include "model/LineList.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace LoomParams {

// A decimal integer line; throws EConvertError when it is missing or not a number.
int Read(const TLineList& p, const QString& name);
QPoint Position(const TLineList& p, const QString& key);
QSize Size(const TLineList& p);
QRect Box(const TLineList& p, const QString& key);

bool HasX(const TLineList& p, const QString& key);
// Adds the "x"/"y" lines of the key that are missing; true when "x" was missing.
bool SetMissingPosition(TLineList& p, const QString& key, int x, int y);
void SetPosition(TLineList& p, const QString& key, QPoint pos);
void SetSize(TLineList& p, QSize size);

// Keeps the first line of every key, in list order, and drops the later ones.
void RemoveDuplicateKeys(TLineList& p);

// Every drawing routine ends by removing duplicate keys, whatever happened on the way.
class TDedupOnExit {
public:
    explicit TDedupOnExit(TLineList& p) : p_(p) {}
    ~TDedupOnExit() { RemoveDuplicateKeys(p_); }
    TDedupOnExit(const TDedupOnExit&) = delete;
    TDedupOnExit& operator=(const TDedupOnExit&) = delete;

private:
    TLineList& p_;
};

} // namespace LoomParams
