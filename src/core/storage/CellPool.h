#pragma once
// Elements a project file has by the million (slots, facts, rule conditions and actions)
// are allocated from pools of equal cells instead of one heap block each: a heap block
// carries a header and is rounded up, which over a million slots comes to megabytes. A
// pool's memory comes in large chunks; a chunk whose cells are all free again goes back to
// the system. Cells are freed from any thread.
#include <cstddef>
#include <memory>
#include <new>

// Under the address sanitizer every cell is a heap block of its own, so that a use after
// free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define ORVX_CELLS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVX_CELLS_ON_HEAP 1
#endif
#endif

namespace CellPool {

// Cells are multiples of kGranule bytes and aligned to it.
constexpr size_t kGranule = 8;
constexpr size_t kMaxCell = 1024;

// A cell of `size` bytes (at most kMaxCell); throws std::bad_alloc when the system has no
// memory left.
void* Allocate(size_t size);
// A cell Allocate(size) gave.
void Free(void* cell, size_t size) noexcept;

// The size of the chunks cells come in, and how many chunks all pools hold now.
size_t ChunkBytes();
size_t ChunksMapped();

// Whether objects of type T come from cells.
template <class T>
constexpr bool kInCells = sizeof(T) <= kMaxCell && alignof(T) <= kGranule;

// A stateless allocator of cells, for std::allocate_shared: one element and its counts in
// one cell.
template <class T>
struct Allocator {
    using value_type = T;

    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if (n != 1 || !kInCells<T>)
            return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(Allocate(sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n != 1 || !kInCells<T>)
            ::operator delete(p);
        else
            Free(p, sizeof(T));
    }

    template <class U>
    bool operator==(const Allocator<U>&) const noexcept
    {
        return true;
    }
};

// std::make_shared<T>() from a pool.
template <class T>
std::shared_ptr<T> MakeShared()
{
    return std::allocate_shared<T>(Allocator<T>());
}

} // namespace CellPool
