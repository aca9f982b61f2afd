// The reading's allocator holds at most its budget at once, and once it has
// refused a block refuses every later one.

#include "ReadingBudget.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void *alloc(ReadingBudget &budget, size_t size)
{
    return budget.allocator()->Alloc(budget.allocator(), size);
}

void release(ReadingBudget &budget, void *block)
{
    budget.allocator()->Free(budget.allocator(), block);
}

TEST(ReadingBudgetTest, HoldsAtMostItsBudgetAndRefusesEverythingOnceItRefused)
{
    // A block counts what it takes, header and rounding included.
    EXPECT_GT(ReadingBudget::chargeFor(1), 1u);
    EXPECT_EQ(ReadingBudget::chargeFor(1), ReadingBudget::chargeFor(alignof(std::max_align_t)));
    EXPECT_GE(ReadingBudget::chargeFor(600), 600u);
    const size_t most = ReadingBudget::chargeFor(600) + ReadingBudget::chargeFor(400);
    ReadingBudget budget(most);
    void *first = alloc(budget, 600);
    void *second = alloc(budget, 400);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % alignof(std::max_align_t), 0u);
    std::memset(first, 1, 600);
    std::memset(second, 2, 400);
    EXPECT_FALSE(budget.exceeded());
    release(budget, second);
    // Given back, the room is there again.
    second = alloc(budget, 400);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(budget.peak(), most);

    EXPECT_EQ(alloc(budget, 1), nullptr);
    EXPECT_TRUE(budget.exceeded());
    release(budget, first);
    release(budget, second);
    // Refused once, nothing more is kept, however little it asks.
    EXPECT_EQ(alloc(budget, 1), nullptr);
    EXPECT_EQ(budget.allocator()->AllocDebug(budget.allocator(), 1, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(budget.allocator()->Realloc(budget.allocator(), nullptr, 1), nullptr);
    EXPECT_EQ(budget.peak(), most);

    // A block larger than the whole budget is refused, not wrapped around.
    ReadingBudget small(100);
    EXPECT_EQ(alloc(small, size_t(-1) - 8), nullptr);
    EXPECT_TRUE(small.exceeded());
}

TEST(ReadingBudgetTest, ABlockGrownOrShrunkKeepsItsBytesAndIsCountedAtItsSize)
{
    const size_t most = ReadingBudget::chargeFor(20) + ReadingBudget::chargeFor(80);
    ReadingBudget budget(most);
    _IOB_Allocator *allocator = budget.allocator();
    auto *block = static_cast<char *>(allocator->Realloc(allocator, nullptr, 10));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "0123456789", 10);
    block = static_cast<char *>(allocator->ReallocDebug(allocator, block, 60, __FILE__, __LINE__));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "0123456789", 10), 0);
    block = static_cast<char *>(allocator->Realloc(allocator, block, 20));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "0123456789", 10), 0);
    // 20 held: 80 more fit, and growing past the budget fails with the block as it was.
    void *rest = alloc(budget, 80);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(budget.peak(), most);
    EXPECT_EQ(allocator->Realloc(allocator, block, 200), nullptr);
    EXPECT_EQ(std::memcmp(block, "0123456789", 10), 0);
    EXPECT_TRUE(budget.exceeded());
    release(budget, rest);
    release(budget, block);
    release(budget, nullptr);
}

} // namespace
