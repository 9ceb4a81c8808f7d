#pragma once
// Root of every model class, and the owning list the model's lists are built on.
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

// Listed in full, with KindOf and As, in model/ElementKind.h.
enum class TElementKind : unsigned char;

class TObject {
public:
    virtual ~TObject();
    // What element this is; None for objects that are not elements of a base (lists, the
    // records of a run). Each model class answers with its own StaticKind.
    virtual TElementKind ElementKind() const;
};

// Raised where the model's operations fail on malformed numbers (identifiers, integers).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Allocate an element and run its Init when the class has one: the two-step creation
// every element goes through.
template <class T>
std::shared_ptr<T> New()
{
    auto p = std::make_shared<T>();
    if constexpr (requires(T & t) { t.Init(); })
        p->Init();
    return p;
}

// An ordered list of elements held by shared ownership. The holder owns its members;
// an element may also be held by a second list (a task's query case) and dies with
// the last holder.
template <class T>
class TList : public TObject {
public:
    using Ptr = std::shared_ptr<T>;
    using iterator = typename std::vector<Ptr>::iterator;
    using const_iterator = typename std::vector<Ptr>::const_iterator;

    int Count() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    T* operator[](int i) const { return items_.at(static_cast<size_t>(i)).get(); }
    T* Items(int i) const { return (*this)[i]; }
    const Ptr& Shared(int i) const { return items_.at(static_cast<size_t>(i)); }
    T* Last() const { return items_.empty() ? nullptr : items_.back().get(); }

    int Add(Ptr p)
    {
        items_.push_back(std::move(p));
        return Count() - 1;
    }
    void Insert(int i, Ptr p)
    {
        if (i < 0 || i > Count())
            throw std::out_of_range("list index out of bounds");
        items_.insert(items_.begin() + i, std::move(p));
    }
    void Delete(int i)
    {
        if (i < 0 || i >= Count())
            throw std::out_of_range("list index out of bounds");
        items_.erase(items_.begin() + i);
    }
    Ptr Extract(int i)
    {
        Ptr p = Shared(i);
        items_.erase(items_.begin() + i);
        return p;
    }
    void Clear() { items_.clear(); }
    int IndexOf(const T* p) const
    {
        for (int i = 0; i < Count(); ++i)
            if (items_[static_cast<size_t>(i)].get() == p)
                return i;
        return -1;
    }
    void Exchange(int a, int b) { std::swap(items_.at(static_cast<size_t>(a)), items_.at(static_cast<size_t>(b))); }
    void Move(int from, int to)
    {
        Ptr p = Extract(from);
        Insert(to, std::move(p));
    }
    void Reserve(int n) { items_.reserve(static_cast<size_t>(n)); }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    std::vector<Ptr>& Raw() { return items_; }
    const std::vector<Ptr>& Raw() const { return items_; }

private:
    std::vector<Ptr> items_;
};
