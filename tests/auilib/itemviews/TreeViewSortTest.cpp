/*
 * Exercises TreeView sorting by comparing the whole tree layout as one string after each sort. The
 * fixture builds a fixed two-level tree, and `all()` renders four levels (top, a, a1, b) so a
 * single comparison shows which levels a sort reached. Further tests check that the comparator
 * receives item data, that virtual mode sorts only through a `VirtSortFunc`, how row drag and drop
 * depends on check mode and virtual mode, and that a non-strict virtual comparator still yields a
 * permutation of the level.
 */
#include "TreeView.h"

#include "TreeTestSupport.h"
#include "VirtTreeItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace AUILib;

namespace {

// Descending by text: every sorted level visibly changes its order.
bool descending(std::wstring a, any, std::wstring b, any)
{
    return a > b;
}

// root level: a (a2, a1 (a12, a11)), b (b2, b1) in insertion order 1, 2.
struct SortTree : ::testing::Test
{
    // Inserting at FirstItemHandle puts each second child before the first, so the child levels
    // start in descending text order while the top level starts ascending; either comparator
    // direction therefore has a level it must move.
    void SetUp() override
    {
        a = tree.AddItem(L"a", any());
        b = tree.AddItem(L"b", any());
        a1 = tree.AddSubItem(L"a1", any(), a);
        a2 = tree.InsertItem(L"a2", a, TreeView::FirstItemHandle, any());
        tree.AddSubItem(L"a11", any(), a1);
        tree.InsertItem(L"a12", a1, TreeView::FirstItemHandle, any());
        tree.AddSubItem(L"b1", any(), b);
        tree.InsertItem(L"b2", b, TreeView::FirstItemHandle, any());
    }
    // A null parent walks the top level from GetRootItem; otherwise it walks the parent's children
    // through NextSibling. Every text gets a trailing space, so a level with no children renders
    // as an empty string.
    std::wstring order(QStandardItem *parent)
    {
        std::wstring out;
        for (QStandardItem *item = parent ? tree.GetFirstChild(parent) : tree.GetRootItem(); item;
             item = tree.NextSibling(item))
            out += tree.GetItemText(item) + L" ";
        return out;
    }
    // Levels appear in the fixed order top, a, a1, b, joined by "| ". The initial tree renders as
    // "a b | a2 a1 | a12 a11 | b2 b1 ".
    std::wstring all() { return order(nullptr) + L"| " + order(a) + L"| " + order(a1) + L"| " + order(b); }

    TreeView tree;
    QStandardItem *a, *b, *a1, *a2;
};

} // namespace

TEST_F(SortTree, TheScopeDecidesWhichLevelsAreSorted)
{
    const std::wstring unsorted = all();
    EXPECT_EQ(unsorted, L"a b | a2 a1 | a12 a11 | b2 b1 ");
    tree.SortChildren(nullptr, true); // no comparator: nothing moves
    EXPECT_EQ(all(), unsorted);

    // A plain SortFunc is accepted outside virtual mode; the virtual test below shows that the
    // wrong kind of function is refused.
    ASSERT_TRUE(tree.SetSortFunc(TreeView::SortFunc(descending)));
    struct Case
    {
        bool useA;
        bool recursive;
        const wchar_t *expected;
    };
    const Case cases[] = {
        {true, false, L"a b | a2 a1 | a12 a11 | b2 b1 "},     // a's children already descend
        {false, false, L"b a | a2 a1 | a12 a11 | b2 b1 "},    // top level only
    };
    // With `descending`, a non-recursive sort of a leaves "a2 a1" unchanged. A non-recursive sort
    // of the top level turns "a b" into "b a" and leaves every child level alone.
    for (const Case &c : cases) {
        tree.SortChildren(c.useA ? a : nullptr, c.recursive);
        EXPECT_EQ(all(), c.expected);
    }
    // Ascending now, to see the sorted levels move.
    ASSERT_TRUE(tree.SetSortFunc(TreeView::SortFunc([](std::wstring x, any, std::wstring y, any) { return x < y; })));
    // Non-recursive: only a's own level becomes "a1 a2", and a1's children keep "a12 a11". The
    // recursive call that follows also reaches a1.
    tree.SortChildren(a, false);
    EXPECT_EQ(all(), L"b a | a1 a2 | a12 a11 | b2 b1 ");
    tree.SortChildren(a, true);
    EXPECT_EQ(all(), L"b a | a1 a2 | a11 a12 | b2 b1 ");
    // RootItemHandle selects the top level just as nullptr does. The recursive nullptr sort is the
    // only call that reaches b's children.
    tree.SortChildren(TreeView::RootItemHandle, false);
    EXPECT_EQ(all(), L"a b | a1 a2 | a11 a12 | b2 b1 ");
    tree.SortChildren(nullptr, true);
    EXPECT_EQ(all(), L"a b | a1 a2 | a11 a12 | b1 b2 ");
}

TEST_F(SortTree, TheComparatorSeesEachItemsData)
{
    tree.SetItemData(a, any(2));
    tree.SetItemData(b, any(1));
    int empties = 0;
    tree.SetSortFunc(TreeView::SortFunc([&](std::wstring, any x, std::wstring, any y) {
        empties += x.empty() + y.empty();
        // a holds 2 and b holds 1, so ordering by data puts b first even though ordering by text
        // would put a first.
        return valueOf<int>(x) < valueOf<int>(y);
    }));
    tree.SortChildren(nullptr, false);
    EXPECT_EQ(order(nullptr), L"b a ");
    EXPECT_EQ(empties, 0);
    // b's children were added with an empty `any`, so the comparator now sees empty values and the
    // counter rises.
    tree.SortChildren(b, false); // b's children have no data
    EXPECT_GT(empties, 0);
}

TEST(TreeViewSortTest, VirtualChildrenSortThroughTheModel)
{
    TreeView tree;
    // Each mode accepts only its own kind of sort function; the function kind is refused when it
    // does not match the mode.
    EXPECT_FALSE(tree.SetSortFunc(TreeView::VirtSortFunc()));
    tree.SetVirtualMode(true);
    EXPECT_FALSE(tree.SetSortFunc(TreeView::SortFunc(descending)));
    std::vector<VirtTreeItem *> nodes;
    for (const wchar_t *text : {L"b", L"c", L"a"}) {
        std::wstring value(text);
        nodes.push_back(tree.AddVirtualTreeItem(value, nullptr, any()));
    }
    std::wstring child = L"child";
    VirtTreeItem *nested = tree.AddVirtualTreeItem(child, nodes[2], any());
    tree.UpdateVirtualView();
    ASSERT_TRUE(tree.SetSortFunc(
        TreeView::VirtSortFunc([](VirtTreeItem *x, VirtTreeItem *y) { return x->GetText() < y->GetText(); })));
    tree.SortVirtChildren(tree.RootItem(), false);
    // The nodes were added as b, c, a at rows 0, 1, 2. An ascending sort by text gives a
    // (nodes[2]) at row 0 and c (nodes[1]) at row 2.
    EXPECT_EQ(tree.GetChildItem(tree.RootItem(), 0), nodes[2]);
    EXPECT_EQ(nodes[2]->Row(), 0);
    EXPECT_EQ(nodes[1]->Row(), 2);
    // After the move, expansion and the parent link still follow nodes[2] rather than the row it
    // used to occupy.
    tree.SetExpanded(nodes[2], true);
    EXPECT_TRUE(tree.IsExpanded(nodes[2]));
    EXPECT_FALSE(tree.IsExpanded(nodes[0]));
    EXPECT_EQ(tree.GetParentItem(nested), nodes[2]);
}

TEST(TreeViewSortTest, RowDragAndDropIsRefusedWithCheckBoxesAndKeepsAskedForDrops)
{
    TreeView tree;
    QWidget *widget = tree.GetPlatformHandle();
    tree.SetCheckMode(TreeView::CheckModeCheckBoxes);
    // Check boxes block row drag and drop: the call returns false and leaves dragging off.
    EXPECT_FALSE(tree.EnableRowsDragAndDrop(true));
    EXPECT_FALSE(tree.IsEnableRowsDragAndDrop());
    EXPECT_FALSE(treeOf(tree)->dragEnabled());
    tree.SetCheckMode(TreeView::CheckModeNone);

    EXPECT_TRUE(tree.EnableRowsDragAndDrop(true));
    EXPECT_TRUE(tree.IsEnableRowsDragAndDrop());
    EXPECT_TRUE(widget->acceptDrops());
    EXPECT_EQ(treeOf(tree)->defaultDropAction(), Qt::MoveAction);
    // Because drops were also asked for separately, turning row drag and drop off clears dragging
    // but leaves acceptDrops on.
    tree.SetAcceptDrops(true);
    EXPECT_TRUE(tree.EnableRowsDragAndDrop(false));
    EXPECT_FALSE(treeOf(tree)->dragEnabled());
    EXPECT_TRUE(widget->acceptDrops());
    tree.SetAcceptDrops(false);
    EXPECT_FALSE(widget->acceptDrops());
    EXPECT_FALSE(tree.IsAcceptDrops());

    tree.SetVirtualMode(true);
    EXPECT_FALSE(tree.EnableRowsDragAndDrop(true));
}

// A function that is no strict ordering (<= instead of <) is a common slip: a
// sort that trusted it would run past the ends of a level of equal nodes.
TEST(TreeViewSortTest, AVirtualSortFunctionThatIsNoStrictOrderingSortsWithinTheLevel)
{
    // 48 "same" items are followed by 16 "first" items. With `<=`, equal texts compare true both
    // ways, yet the result must still be a permutation with all 16 "first" rows at the front.
    TreeView tree;
    tree.SetVirtualMode(true);
    std::vector<VirtTreeItem *> nodes;
    for (int i = 0; i < 64; ++i) {
        std::wstring text = i < 48 ? L"same" : L"first";
        nodes.push_back(tree.AddVirtualTreeItem(text, nullptr, any()));
    }
    tree.UpdateVirtualView();
    ASSERT_TRUE(tree.SetSortFunc(
        TreeView::VirtSortFunc([](VirtTreeItem *x, VirtTreeItem *y) { return x->GetText() <= y->GetText(); })));
    tree.SortVirtChildren(tree.RootItem(), false);
    std::vector<VirtTreeItem *> sorted;
    for (int row = 0; row < tree.ChildCount(tree.RootItem()); ++row)
        sorted.push_back(tree.GetChildItem(tree.RootItem(), row));
    ASSERT_EQ(sorted.size(), nodes.size());
    EXPECT_TRUE(std::is_permutation(sorted.begin(), sorted.end(), nodes.begin()));
    for (std::size_t row = 0; row < sorted.size(); ++row)
        EXPECT_EQ(sorted[row]->GetText(), row < 16 ? L"first" : L"same") << row;
}
