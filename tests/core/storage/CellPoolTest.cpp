// Cells from the pools: distinct, aligned, kept intact while others come and go, freed from
// any thread, and chunks handed back once all their cells are free.
#include "storage/CellPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each cell is filled with a byte pattern of its own number; a cell handed out twice or
// written past its end spoils someone's pattern.
void fill(void* cell, size_t size, size_t number)
{
    std::memset(cell, static_cast<int>(number % 251) + 1, size);
}

bool intact(const void* cell, size_t size, size_t number)
{
    const auto* p = static_cast<const unsigned char*>(cell);
    return std::all_of(p, p + size, [&](unsigned char c) { return c == number % 251 + 1; });
}

class CellSizes : public ::testing::TestWithParam<size_t> {};

TEST_P(CellSizes, CellsAreDistinctAlignedAndKeptThroughReuse)
{
    const size_t size = GetParam();
    // Enough for several chunks.
    const size_t n = 3 * CellPool::ChunkBytes() / size + 17;
    std::vector<void*> cells(n);
    for (size_t i = 0; i < n; ++i) {
        cells[i] = CellPool::Allocate(size);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(cells[i]) % CellPool::kGranule, 0u);
        fill(cells[i], size, i);
    }
    EXPECT_EQ(std::set<void*>(cells.begin(), cells.end()).size(), n);

    // Every other cell, in a shuffled order, goes and comes back with a new number.
    std::vector<size_t> order;
    for (size_t i = 0; i < n; i += 2)
        order.push_back(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (size_t i : order)
        CellPool::Free(cells[i], size);
    for (size_t i : order) {
        cells[i] = CellPool::Allocate(size);
        fill(cells[i], size, i + 1000);
    }
    EXPECT_EQ(std::set<void*>(cells.begin(), cells.end()).size(), n);
    for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE(intact(cells[i], size, i % 2 == 0 ? i + 1000 : i)) << "cell " << i;
    for (void* c : cells)
        CellPool::Free(c, size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CellSizes, ::testing::Values(size_t(8), size_t(24), size_t(168), size_t(232),
                                                             CellPool::kMaxCell));

TEST(CellPool, EmptyChunksGoBackToTheSystem)
{
#if defined(ORVX_CELLS_ON_HEAP)
    GTEST_SKIP() << "under the address sanitizer cells are heap blocks";
#endif
    const size_t size = 1000; // a size no element of the base has
    const size_t before = CellPool::ChunksMapped();
    std::vector<void*> cells(5 * CellPool::ChunkBytes() / size);
    for (void*& c : cells)
        c = CellPool::Allocate(size);
    EXPECT_GE(CellPool::ChunksMapped(), before + 5);
    for (void* c : cells)
        CellPool::Free(c, size);
    EXPECT_LE(CellPool::ChunksMapped(), before + 1); // one is kept to allocate from
}

TEST(CellPool, CellsAreFreedFromOtherThreadsWhileOthersAreTaken)
{
    const size_t size = 48;
    const size_t perThread = 20000;
    std::vector<std::vector<void*>> handed(2);
    for (auto& list : handed)
        for (size_t i = 0; i < perThread; ++i) {
            list.push_back(CellPool::Allocate(size));
            fill(list.back(), size, 3);
        }
    std::vector<void*> mine;
    std::vector<std::thread> threads;
    for (auto& list : handed)
        threads.emplace_back([&list] {
            for (void* c : list)
                CellPool::Free(c, size);
        });
    for (size_t i = 0; i < 2 * perThread; ++i) {
        mine.push_back(CellPool::Allocate(size));
        fill(mine.back(), size, 5);
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(std::set<void*>(mine.begin(), mine.end()).size(), mine.size());
    for (void* c : mine) {
        EXPECT_TRUE(intact(c, size, 5));
        CellPool::Free(c, size);
    }
}

struct Counted {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
    double payload[20] = {};
};

TEST(CellPool, SharedElementsLiveAndDieAsWithMakeShared)
{
    std::weak_ptr<Counted> watch;
    {
        auto a = CellPool::MakeShared<Counted>();
        auto b = a;
        watch = a;
        EXPECT_EQ(Counted::alive, 1);
        a.reset();
        EXPECT_FALSE(watch.expired());
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Counted::alive, 0);
}

} // namespace
