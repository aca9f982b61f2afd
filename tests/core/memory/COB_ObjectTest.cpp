/*
 * Checks that plain new and delete on a COB_Object subclass, in single, array and file-and-line
 * tagged forms, go through the default memory manager. It also checks that a failed allocation
 * calls the OOM handler and yields null rather than ending the process.
 */
#include "COB_MemoryMgr.h"
#include "COB_Object.h"

#include "DefaultMgrCountingTest.h"
#include "RefusingSystemMgr.h"

#include <gtest/gtest.h>

namespace {

struct Counted : public COB_Object
{
    int value = 7;
};

class ObjectTest : public DefaultMgrCountingTest
{
};

TEST_F(ObjectTest, AllocatesThroughTheDefaultManager)
{
    Counted* one = new Counted;
    Counted* many = new Counted[3];
    Counted* tagged = new (__FILE__, __LINE__) Counted;
    // One object, one array and one tagged object make three allocations, each seen by the default
    // manager once.
    EXPECT_EQ(g_allocs, 3);
    EXPECT_EQ(one->value + many[2].value + tagged->value, 21);
    delete one;
    delete[] many;
    delete tagged;
    EXPECT_EQ(g_frees, 3);
}

void* RefuseRealloc(_OBMEM_SystemMgr*, void*, size_t, uint32_t)
{
    return nullptr;
}
void* RefuseReallocDebug(_OBMEM_SystemMgr*, void*, size_t, uint32_t, const char*, int)
{
    return nullptr;
}
void CountOOM(COB_MemoryMgr*, void* param)
{
    ++*static_cast<int*>(param);
}

TEST_F(ObjectTest, FailedAllocationYieldsNullAfterTheHandler)
{
    _OBMEM_SystemMgr refusing = {Refuse, RefuseDebug, RefuseRealloc, RefuseReallocDebug, nullptr,
                                 nullptr, NoFree, nullptr, nullptr, nullptr};
    COB_MemoryMgr mgr;
    mgr.Init(&refusing, COB_MemoryMgr::kCreated);
    int ooms = 0;
    OBMEM_SetOOMHandler(&mgr, CountOOM, &ooms);
    OBMEM_SetDefaultMgr(&mgr);
    Counted* one = new Counted;
    Counted* many = new Counted[4];
    OBMEM_ResetSystemMgr();
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(many, nullptr);
    // Each failed new runs the handler once, so the two news give 2.
    EXPECT_EQ(ooms, 2);
}

} // namespace
