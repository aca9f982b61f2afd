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

// What a block of `size` bytes takes from the default manager, worked out here
// rather than asked of the budget: a header that keeps the block aligned as the
// manager's own blocks are, and the block itself rounded up to that alignment.
constexpr size_t kAlignment = alignof(std::max_align_t);

constexpr size_t taken(size_t size)
{
    return kAlignment + (size + kAlignment - 1) / kAlignment * kAlignment;
}

TEST(ReadingBudgetTest, HoldsAtMostItsBudgetAndRefusesEverythingOnceItRefused)
{
    // A block counts what it takes, header and rounding included: the two fill
    // the budget exactly, and not a byte more fits.
    const size_t most = taken(600) + taken(400);
    ReadingBudget budget(most);
    void *first = alloc(budget, 600);
    void *second = alloc(budget, 400);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % kAlignment, 0u);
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
    const size_t most = taken(20) + taken(80);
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
