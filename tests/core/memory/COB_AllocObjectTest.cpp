/*
 * Checks that objects derived from COB_AllocObject are allocated and freed through the allocator
 * given to placement new, or through the default manager when that allocator is null.
 * CountingAllocator wraps an _IOB_Allocator table whose function pointers cast back to the
 * enclosing struct to count calls, while the fixture's g_allocs and g_frees count the default
 * manager. The death test shows that on the default path a refusing system manager runs the OOM
 * handler and then ends the process instead of returning null.
 */
#include "COB_AllocObject.h"
#include "COB_MemoryMgr.h"

#include "DefaultMgrCountingTest.h"
#include "RefusingSystemMgr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class AllocObjectTest : public DefaultMgrCountingTest
{
};

// An allocator that counts and remembers the last block it handed out.
struct CountingAllocator
{
    // The table must stay the first member: Of casts the table pointer back to the whole struct,
    // which holds only because the table sits at offset zero.
    _IOB_Allocator table;
    int allocs = 0;
    int frees = 0;
    // When set, CAAlloc returns null before counting, so a refused allocation leaves allocs
    // unchanged.
    bool fail = false;
};

CountingAllocator* Of(_IOB_Allocator* a)
{
    return reinterpret_cast<CountingAllocator*>(a);
}
void* CAAlloc(_IOB_Allocator* a, size_t size)
{
    if (Of(a)->fail)
        return nullptr;
    ++Of(a)->allocs;
    return std::malloc(size);
}
void* CAAllocDebug(_IOB_Allocator* a, size_t size, const char*, int)
{
    return CAAlloc(a, size);
}
// Only Alloc and Free touch the counters; the realloc entries go straight to the C library.
void* CARealloc(_IOB_Allocator*, void* block, size_t size)
{
    return std::realloc(block, size);
}
void* CAReallocDebug(_IOB_Allocator*, void* block, size_t size, const char*, int)
{
    return std::realloc(block, size);
}
void CAFree(_IOB_Allocator* a, void* block)
{
    ++Of(a)->frees;
    std::free(block);
}

struct Remembering : public COB_AllocObject
{
    Remembering() : payload(42) {}
    int payload;
};

TEST_F(AllocObjectTest, AllocObjectFreesThroughTheAllocatorThatMadeIt)
{
    CountingAllocator counting;
    counting.table = {CAAllocDebug, CAAlloc, CAReallocDebug, CARealloc, CAFree};
    _IOB_Allocator* allocator = &counting.table;

    Remembering* own = new (allocator) Remembering;
    Remembering* tagged = new (allocator, __FILE__, __LINE__) Remembering;
    // The cast selects the allocator overload, and a null allocator sends the object to the
    // default manager, so it is counted by g_allocs rather than counting.allocs.
    Remembering* byDefault = new (static_cast<_IOB_Allocator*>(nullptr)) Remembering;
    EXPECT_EQ(own->GetAllocator(), allocator);
    EXPECT_EQ(byDefault->GetAllocator(), nullptr);
    EXPECT_EQ(own->payload + tagged->payload, 84);
    // own and tagged each take one allocation from the counting allocator, giving 2, while
    // byDefault takes one from the default manager, giving 1.
    EXPECT_EQ(counting.allocs, 2);
    EXPECT_EQ(g_allocs, 1);

    // Each delete goes to the allocator recorded in the object: two frees reach CAFree and one
    // reaches the default manager.
    delete own;
    delete tagged;
    delete byDefault;
    EXPECT_EQ(counting.frees, 2);
    EXPECT_EQ(g_frees, 1);
}

TEST_F(AllocObjectTest, AllocObjectFromAFailingAllocatorIsNull)
{
    CountingAllocator counting;
    counting.table = {CAAllocDebug, CAAlloc, CAReallocDebug, CARealloc, CAFree};
    counting.fail = true;
    // With fail set, CAAlloc returns null and the new expression yields null.
    EXPECT_EQ(new (&counting.table) Remembering, nullptr);
}

void SayOOM(COB_MemoryMgr*, void*)
{
    std::fputs("handler ran\n", stderr);
}

// Without an allocator an object cannot come back null: the handler is told, then the process ends.
TEST(COB_AllocObjectDeathTest, DefaultPathFailureEndsTheProcess)
{
    // Refuse turns down every allocation and NoFree frees nothing; the remaining entries are left
    // null.
    _OBMEM_SystemMgr refusing = {Refuse, RefuseDebug, nullptr, nullptr, nullptr,
                                 nullptr, NoFree, nullptr, nullptr, nullptr};
    COB_MemoryMgr mgr;
    mgr.Init(&refusing, COB_MemoryMgr::kCreated);
    OBMEM_SetOOMHandler(&mgr, SayOOM, nullptr);
    // The default manager is installed and reset inside the statement that EXPECT_DEATH runs in
    // its child process, so the test process keeps its own default manager.
    auto allocate = [&](bool tagged) {
        OBMEM_SetDefaultMgr(&mgr);
        Remembering* object = tagged ? new (nullptr, __FILE__, __LINE__) Remembering
                                     : new (static_cast<_IOB_Allocator*>(nullptr)) Remembering;
        OBMEM_ResetSystemMgr();
        return object;
    };
    // The handler's text must reach stderr before the process ends, for both the untagged and the
    // tagged form.
    EXPECT_DEATH(allocate(false), "handler ran");
    EXPECT_DEATH(allocate(true), "handler ran");
}

} // namespace
