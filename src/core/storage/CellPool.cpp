#include "storage/CellPool.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>

namespace CellPool {

namespace {

// Chunks are aligned to their size, so a cell finds its chunk from its own address.
constexpr size_t kChunkBytes = size_t(1) << 18;
constexpr size_t kAlign = alignof(std::max_align_t); // of the chunk's first cell

struct Chunk {
    Chunk* prev = nullptr; // among the chunks with free cells
    Chunk* next = nullptr;
    void* freeCells = nullptr; // freed cells, linked through their first bytes
    size_t live = 0;           // cells handed out and not freed
    size_t bumped = 0;         // cells ever handed out from the fresh part
    size_t capacity = 0;
    bool listed = false;
};

constexpr size_t kHeader = (sizeof(Chunk) + kAlign - 1) / kAlign * kAlign;

std::atomic<size_t> g_chunks{0};

char* cellsOf(Chunk* c)
{
    return reinterpret_cast<char*>(c) + kHeader;
}

Chunk* newChunk(size_t cell)
{
    // Twice the size is mapped and the part outside an aligned chunk given back.
    void* raw = ::mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kChunkBytes - 1) & ~(uintptr_t(kChunkBytes) - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const uintptr_t end = start + 2 * kChunkBytes;
    if (end > aligned + kChunkBytes)
        ::munmap(reinterpret_cast<void*>(aligned + kChunkBytes), end - aligned - kChunkBytes);
    ++g_chunks;
    auto* c = new (reinterpret_cast<void*>(aligned)) Chunk;
    c->capacity = (kChunkBytes - kHeader) / cell;
    return c;
}

class Pool {
public:
    explicit Pool(size_t cell) : cell_(cell) {}

    void* Allocate()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_)
            link(newChunk(cell_));
        Chunk* c = open_;
        void* p;
        if (c->freeCells) {
            p = c->freeCells;
            c->freeCells = *static_cast<void**>(p);
        } else {
            p = cellsOf(c) + c->bumped * cell_;
            ++c->bumped;
        }
        ++c->live;
        if (!c->freeCells && c->bumped == c->capacity)
            unlink(c);
        return p;
    }

    void Free(void* p)
    {
        auto* c = reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t(kChunkBytes) - 1));
        std::lock_guard<std::mutex> lock(mutex_);
        *static_cast<void**>(p) = c->freeCells;
        c->freeCells = p;
        --c->live;
        if (c->live == 0) {
            // An empty chunk goes back to the system, unless it is the only one left to
            // allocate from.
            const bool only = c->listed ? open_ == c && !c->next : !open_;
            if (!only) {
                if (c->listed)
                    unlink(c);
                c->~Chunk();
                ::munmap(c, kChunkBytes);
                --g_chunks;
                return;
            }
        }
        if (!c->listed)
            link(c);
    }

private:
    void link(Chunk* c)
    {
        c->prev = nullptr;
        c->next = open_;
        if (open_)
            open_->prev = c;
        open_ = c;
        c->listed = true;
    }
    void unlink(Chunk* c)
    {
        if (c->prev)
            c->prev->next = c->next;
        else
            open_ = c->next;
        if (c->next)
            c->next->prev = c->prev;
        c->prev = c->next = nullptr;
        c->listed = false;
    }

    const size_t cell_;
    std::mutex mutex_;
    Chunk* open_ = nullptr; // chunks with free cells
};

// One pool a cell size (multiples of kGranule); they live as long as the process, as
// elements may outlive every static object.
[[maybe_unused]] Pool& poolFor(size_t size)
{
    constexpr size_t kPools = kMaxCell / kGranule;
    static std::atomic<Pool*> pools[kPools] = {};
    static std::once_flag once[kPools];
    const size_t i = (size + kGranule - 1) / kGranule - 1;
    // Once made, a pool is found without the once flag's bookkeeping.
    if (Pool* made = pools[i].load(std::memory_order_acquire))
        return *made;
    std::call_once(once[i], [&] { pools[i].store(new Pool((i + 1) * kGranule), std::memory_order_release); });
    return *pools[i].load(std::memory_order_acquire);
}

} // namespace

#if defined(ORVX_CELLS_ON_HEAP)
void* Allocate(size_t size)
{
    return ::operator new(size);
}

void Free(void* cell, size_t) noexcept
{
    ::operator delete(cell);
}
#else
void* Allocate(size_t size)
{
    return poolFor(size).Allocate();
}

void Free(void* cell, size_t size) noexcept
{
    poolFor(size).Free(cell);
}
#endif

size_t ChunkBytes()
{
    return kChunkBytes;
}

size_t ChunksMapped()
{
    return g_chunks.load();
}

} // namespace CellPool
