#pragma once

#include "COB_MemoryMgr.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

// An allocator for the XML parser's reading of one reply that holds at most a
// given number of bytes at once, over the default manager.
//
// The parser keeps every attribute of a tag until the tag ends, and nothing in
// XML bounds how many a tag carries: 8 MB of attributes without a value are 1.7
// million, which it would hold at some 150 bytes each. Refused a block, the parser
// goes on as its rule for a failed allocation has it, keeping less; once this
// allocator has refused one block it refuses every later one, so that the rest of
// the reading keeps nothing and passes over what is left in time that follows its
// bytes (a lookup among what was kept, each time something is kept, would not).
// What is read then is not the document as it was sent: the reading is to be
// refused whole.
class ReadingBudget
{
public:
    explicit ReadingBudget(size_t most) : m_most(most)
    {
        static_assert(std::is_standard_layout<ReadingBudget>::value, "the table's address must be the budget's");
        m_table.Alloc = [](_IOB_Allocator *a, size_t size) { return of(a)->alloc(size); };
        m_table.AllocDebug = [](_IOB_Allocator *a, size_t size, const char *, int) { return of(a)->alloc(size); };
        m_table.Realloc = [](_IOB_Allocator *a, void *block, size_t size) { return of(a)->realloc(block, size); };
        m_table.ReallocDebug = [](_IOB_Allocator *a, void *block, size_t size, const char *, int) {
            return of(a)->realloc(block, size);
        };
        m_table.Free = [](_IOB_Allocator *a, void *block) { of(a)->free(block); };
    }
    ReadingBudget(const ReadingBudget &) = delete;
    ReadingBudget &operator=(const ReadingBudget &) = delete;

    // What a block of size bytes counts against the budget: what it takes from the
    // default manager, its header and rounding included, so that a reading of many
    // small blocks is held to what it costs.
    static constexpr size_t chargeFor(size_t size) { return kHeader + ((size + kHeader - 1) & ~(kHeader - 1)); }

    // For the parser and the elements it makes; valid while the budget lives.
    _IOB_Allocator *allocator() { return &m_table; }
    // A block was refused.
    bool exceeded() const { return m_exceeded; }
    // The most held at once so far.
    size_t peak() const { return m_peak; }

private:
    // Each block is preceded by its size, in a header that keeps the block aligned
    // as the default manager's are.
    static constexpr size_t kHeader = alignof(std::max_align_t);

    static ReadingBudget *of(_IOB_Allocator *allocator) { return reinterpret_cast<ReadingBudget *>(allocator); }
    static size_t &sizeOf(void *block) { return *reinterpret_cast<size_t *>(static_cast<char *>(block) - kHeader); }

    void *alloc(size_t size)
    {
        if (m_exceeded || size > m_most || chargeFor(size) > m_most - m_live) {
            m_exceeded = true;
            return nullptr;
        }
        char *header = static_cast<char *>(OBMEM_DefaultAlloc(kHeader + size, OBMEM_MAYFAIL));
        if (!header) {
            m_exceeded = true;
            return nullptr;
        }
        m_live += chargeFor(size);
        if (m_live > m_peak)
            m_peak = m_live;
        sizeOf(header + kHeader) = size;
        return header + kHeader;
    }

    void *realloc(void *block, size_t size)
    {
        if (!block)
            return alloc(size);
        const size_t old = sizeOf(block);
        if (size <= old) {
            // A block that shrinks stays where it is, counted at its new size.
            m_live -= chargeFor(old) - chargeFor(size);
            sizeOf(block) = size;
            return block;
        }
        void *grown = alloc(size);
        if (!grown)
            return nullptr;
        std::memcpy(grown, block, old);
        free(block);
        return grown;
    }

    void free(void *block)
    {
        if (!block)
            return;
        m_live -= chargeFor(sizeOf(block));
        OBMEM_DefaultFree(static_cast<char *>(block) - kHeader, 0);
    }

    // First: the table's address is the budget's.
    _IOB_Allocator m_table;
    size_t m_most;
    size_t m_live = 0;
    size_t m_peak = 0;
    bool m_exceeded = false;
};
