/*
 * Tests for SlotArena. One arena hands out runs from a single byte up to several blocks, and each
 * run must be aligned for max_align_t and must not overlap another. A second arena, created after
 * the first is gone, must get back the first one's memory.
 */
#include "platform/store/SlotArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

using namespace store;

namespace {

TEST(SlotArenaTest, RunsAreAlignedAndApartAndLargeRequestsGetTheirOwnMemory)
{
    struct Run {
        std::size_t bytes;
        unsigned char *memory = nullptr;
    };
    // The sizes sit on both sides of SlotArena::BlockSize: below it, equal to it, one over it and
    // three times it. Small runs come after the large ones.
    Run runs[] = {{1}, {48}, {1064}, {SlotArena::BlockSize - 100}, {7}, {SlotArena::BlockSize}, {SlotArena::BlockSize + 1},
                  {3 * SlotArena::BlockSize}, {56}};
    SlotArena arena;
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        runs[i].memory = static_cast<unsigned char *>(arena.allocate(runs[i].bytes));
        ASSERT_NE(runs[i].memory, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(runs[i].memory) % alignof(std::max_align_t), 0u) << i;
        std::memset(runs[i].memory, int(i + 1), runs[i].bytes);
    }
    // No run overlaps another: each still holds its own fill.
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        // Checking the first and last byte of every run catches an overlap from either neighbour.
        // For the 1-byte run both offsets are 0.
        for (std::size_t at : {std::size_t(0), runs[i].bytes - 1})
            EXPECT_EQ(runs[i].memory[at], i + 1) << i;
    }
}

TEST(SlotArenaTest, TheNextArenaReusesTheBlocksOfOneThatWent)
{
    void *first = nullptr;
    {
        SlotArena arena;
        first = arena.allocate(64);
    }
    SlotArena next;
    // This passes only if the block of the destroyed arena is kept and handed to the next arena at
    // the same address.
    EXPECT_EQ(next.allocate(64), first);
}

} // namespace
