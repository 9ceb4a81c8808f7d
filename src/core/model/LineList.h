#pragma once
// An ordered list of text lines, each optionally carrying one object. Lines of the form
// name=value can be read by name; the whole list reads and writes as one text with CR LF
// after every line.
#include "model/ElementKind.h"
#include "model/Object.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TLineList : public TObject {
public:
    static constexpr TElementKind StaticKind = TElementKind::LineList;
    TElementKind ElementKind() const override { return StaticKind; }

    TLineList() = default;
    TLineList(const TLineList& other) = default;
    TLineList& operator=(const TLineList& other) = default;

    int Count() const { return static_cast<int>(lines_.size()); }
    bool IsEmpty() const { return lines_.empty(); }

    const QString& Strings(int i) const { return at(i).Text; }
    void SetString(int i, const QString& s);

    // The line's object: owned (shared), weakly referenced (null once it is gone), or a
    // plain reference the caller keeps alive.
    TObject* Objects(int i) const;
    // The line's object as a T, null when it is something else. A class outside the model
    // (one with no kind of its own) can only be told by its type.
    template <class T>
    T* ObjectAs(int i) const
    {
        if constexpr (requires { T::StaticKind; })
            return As<T>(Objects(i));
        else
            return dynamic_cast<T*>(Objects(i));
    }
    std::shared_ptr<TObject> SharedObject(int i) const;
    // How line i holds its object; copies of a list need it to hold theirs the same way.
    enum class THold { None, Owned, Weak, Ref };
    THold Hold(int i) const;

    int Add(const QString& s);
    int AddObject(const QString& s, std::shared_ptr<TObject> owned);
    int AddWeak(const QString& s, const std::shared_ptr<TObject>& watched);
    int AddRef(const QString& s, TObject* ref);
    void Insert(int i, const QString& s);
    void InsertObject(int i, const QString& s, std::shared_ptr<TObject> owned);
    void Delete(int i);
    void Clear();
    void Exchange(int a, int b);

    int IndexOf(const QString& s) const;
    int IndexOfName(const QString& name) const;
    int IndexOfObject(const TObject* o) const;

    // name=value access. A line without "=" has an empty name part.
    QString Names(int i) const;
    QString ValueFromIndex(int i) const;
    void SetValueFromIndex(int i, const QString& value);
    QString Values(const QString& name) const;
    // Sets the value of the first line named `name`, adding the line when missing; an
    // empty value removes the line.
    void SetValue(const QString& name, const QString& value);

    // CR LF after every line; reading splits at CR LF, lone CR and lone LF.
    QString Text() const;
    void SetText(const QString& text);
    static QStringList SplitLines(const QString& text);

    // Lines (with their objects) of another list.
    void Assign(const TLineList& other) { lines_ = other.lines_; ++version_; }
    // Stable sort; lines move together with their objects.
    void StableSort(const std::function<bool(const QString&, const QString&)>& less);

    // Changes on every edit; lets callers cache what they derive from the list.
    quint64 Version() const { return version_; }

private:
    struct Line {
        QString Text;
        std::shared_ptr<TObject> Owned;
        std::weak_ptr<TObject> Watched;
        TObject* Ref = nullptr;
    };
    const Line& at(int i) const { return lines_.at(static_cast<size_t>(i)); }
    Line& at(int i) { return lines_.at(static_cast<size_t>(i)); }

    std::vector<Line> lines_;
    quint64 version_ = 0;
};
