#pragma once
// Controls of an element's current Loom drawing. The model does not know the widget
// toolkit; it only guarantees that the controls die with their element and are never stored.
#include "model/Object.h"

#include <QObject>
#include <QPointer>
#include <vector>

class TDrawnObjects : public TObject {
public:
    TDrawnObjects() = default;
    TDrawnObjects(const TDrawnObjects&) = delete;
    TDrawnObjects& operator=(const TDrawnObjects&) = delete;
    ~TDrawnObjects() override { Clear(); }

    int Count() const { return static_cast<int>(items_.size()); }
    QObject* operator[](int i) const { return items_.at(static_cast<size_t>(i)).data(); }
    void Add(QObject* o) { items_.emplace_back(o); }
    // Destroys the controls that still exist (their parent may have taken them already).
    void Clear()
    {
        for (auto& p : items_)
            delete p.data();
        items_.clear();
    }

private:
    std::vector<QPointer<QObject>> items_;
};
