#pragma once

#include <cstddef>
#include <vector>

namespace store {

// Memory for the property slots of one context's objects. Objects live as long as their context,
// so their slots are cut from large blocks that are given back whole when the context goes.
// Given-back blocks are kept (up to a bound) for the next context of any thread: an import after
// an import reuses memory that is already mapped instead of growing the heap and faulting the
// same pages in again.
class SlotArena {
public:
    static constexpr std::size_t BlockSize = 256 * 1024;
    // Idle blocks kept for later contexts; more are returned to the system.
    static constexpr std::size_t MaxIdleBlocks = 64;

    SlotArena() = default;
    ~SlotArena();
    SlotArena(const SlotArena &) = delete;
    SlotArena &operator=(const SlotArena &) = delete;

    // Uninitialised memory for `bytes`, aligned for any type, valid until the arena goes.
    void *allocate(std::size_t bytes);

private:
    std::vector<std::byte *> m_blocks;
    std::vector<std::byte *> m_oversized; // requests larger than a block, each on its own
    std::byte *m_next = nullptr;
    std::size_t m_left = 0;
};

} // namespace store
