/*
 * Hands out raw memory for one owner by bumping a pointer through fixed-size blocks, and gives
 * requests larger than a block their own allocation. When the arena is destroyed its blocks go to
 * a process-wide idle list under a mutex, and the next arena on any thread takes from that list
 * before asking the heap.
 */
#include "platform/store/SlotArena.h"

#include <QMutex>
#include <QMutexLocker>

namespace store {

namespace {

// Every request is rounded up to a multiple of this, so each returned address keeps the block's
// own alignment.
constexpr std::size_t Alignment = alignof(std::max_align_t);

// Blocks no arena uses, shared by the contexts of every thread.
class IdleBlocks {
public:
    std::byte *take()
    {
        {
            // The lock is scoped to the list, so a heap allocation on an empty list runs outside
            // it.
            QMutexLocker locker(&m_mutex);
            if (!m_blocks.empty()) {
                std::byte *block = m_blocks.back();
                m_blocks.pop_back();
                return block;
            }
        }
        // A new block when no idle one is left.
        return static_cast<std::byte *>(::operator new(SlotArena::BlockSize));
    }

    void give(const std::vector<std::byte *> &blocks)
    {
        QMutexLocker locker(&m_mutex);
        for (std::byte *block : blocks) {
            // Past the bound, further blocks are freed rather than kept.
            if (m_blocks.size() < SlotArena::MaxIdleBlocks)
                m_blocks.push_back(block);
            else
                ::operator delete(block);
        }
    }

private:
    QMutex m_mutex;
    std::vector<std::byte *> m_blocks;
};

IdleBlocks &idleBlocks()
{
    // Never destroyed: a context may be destroyed late during the program's exit.
    static IdleBlocks *const blocks = new IdleBlocks;
    return *blocks;
}

} // namespace

SlotArena::~SlotArena()
{
    idleBlocks().give(m_blocks);
    for (std::byte *block : m_oversized)
        ::operator delete(block);
}

void *SlotArena::allocate(std::size_t bytes)
{
    // With an alignment of 16, a 20-byte request becomes 32.
    bytes = (bytes + Alignment - 1) / Alignment * Alignment;
    // Oversized requests never touch the current block, so its remaining space stays usable.
    if (bytes > BlockSize) {
        m_oversized.push_back(static_cast<std::byte *>(::operator new(bytes)));
        return m_oversized.back();
    }
    // Whatever is left in the current block is abandoned: with 100 bytes left, a 128-byte request
    // starts a new block.
    if (bytes > m_left) {
        m_blocks.push_back(idleBlocks().take());
        m_next = m_blocks.back();
        m_left = BlockSize;
    }
    void *memory = m_next;
    m_next += bytes;
    m_left -= bytes;
    return memory;
}

} // namespace store
