/*
 * Drives TreeModel over a small tree of VirtTreeItem nodes shown in a QTreeView and checks what
 * the model reports back. It covers index and parent mapping, check-state and picture roles that
 * stay silent until switched on, check clicks that spread to leaves and ancestors, sorting under a
 * comparator and a scope, persistent indexes across Update, and clearing. The fixture appends
 * every node before setModel, so the view attaches to a complete tree; tests then act through the
 * model's calls and read the nodes directly. Two more tests cover VirtualTreeDelegate's split of a
 * label around its bold range and its row heights.
 */
#include "TreeModel.h"

#include "TreePictureStore.h"
#include "VirtTreeItem.h"
#include "VirtualTreeDelegate.h"

#include <QBuffer>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QTreeView>
#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace AUILib;

namespace {

// root: a (a1, a2 (a21, a22)), b (b1)
struct ModelFixture : ::testing::Test
{
    // The model gets the view at construction, and all seven nodes hang under its root before
    // setModel, so the view never sees a half-built tree.
    ModelFixture()
        : model(&view)
    {
        a = add(L"a", model.Root());
        b = add(L"b", model.Root());
        a1 = add(L"a1", a);
        a2 = add(L"a2", a);
        a21 = add(L"a21", a2);
        a22 = add(L"a22", a2);
        b1 = add(L"b1", b);
        view.setModel(&model);
    }
    // Rows follow call order: a is row 0 and b row 1 under the root, a1 row 0 and a2 row 1 under
    // a, as the index tests expect.
    VirtTreeItem *add(const wchar_t *text, VirtTreeItem *parent)
    {
        auto *item = new VirtTreeItem(parent);
        item->SetText(text);
        parent->AppendChild(item);
        return item;
    }
    // setData with Qt::Checked acts as a toggle, not a set: clicking a checked node again unchecks
    // it, as clicking a twice below shows.
    void click(VirtTreeItem *item) { model.setData(model.IndexFromItem(item), Qt::Checked, Qt::CheckStateRole); }

    QTreeView view;
    TreeModel model;
    VirtTreeItem *a, *b, *a1, *a2, *a21, *a22, *b1;
};

} // namespace

TEST_F(ModelFixture, IndexesFollowTheNodes)
{
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 1);
    // Row 1 under row 0 is a's second child, a2.
    const QModelIndex ia2 = model.index(1, 0, model.index(0, 0));
    EXPECT_EQ(model.ItemFromIndex(ia2), a2);
    EXPECT_EQ(model.parent(ia2), model.index(0, 0));
    EXPECT_FALSE(model.parent(model.index(0, 0)).isValid());
    EXPECT_EQ(model.rowCount(ia2), 2);
    // There are only two top rows, so row 5 gives an invalid index.
    EXPECT_FALSE(model.index(5, 0).isValid());
    EXPECT_EQ(model.IndexFromItem(a21), model.index(0, 0, ia2));
    // The root maps to the invalid index, the parent of the top rows.
    EXPECT_FALSE(model.IndexFromItem(model.Root()).isValid());
    // Items carry the user-checkable flag even while check mode is off, and no editable flag, in
    // line with the refused EditRole below.
    EXPECT_EQ(model.flags(ia2), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    EXPECT_EQ(model.flags(QModelIndex()), Qt::NoItemFlags);
    EXPECT_EQ(model.data(ia2).toString(), "a2");
    EXPECT_FALSE(model.setData(ia2, "x", Qt::EditRole));
}

TEST_F(ModelFixture, CheckStatesAndPicturesShowOnlyWhenSwitchedOn)
{
    const QModelIndex ia = model.index(0, 0);
    a->SetChecked(true);
    // a is checked, yet with check mode off the role returns nothing.
    EXPECT_FALSE(model.data(ia, Qt::CheckStateRole).isValid());
    model.SetCheckMode(1);
    // 2 is Qt::Checked.
    EXPECT_EQ(model.data(ia, Qt::CheckStateRole).toInt(), 2);

    a->SetIcon(1);
    // Icon 1 has no store to be looked up in yet.
    EXPECT_FALSE(model.data(ia, Qt::DecorationRole).isValid());
    TreePictureStore pictures;
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    // Index 0 of a store is its null icon, so the first picture added gets 1.
    ASSERT_EQ(pictures.Add(reinterpret_cast<const unsigned char *>(png.constData()), png.size(), ImageTypePNG, L""), 1);
    model.SetPictures(&pictures);
    EXPECT_TRUE(model.data(ia, Qt::DecorationRole).isValid());
    a->SetIcon(7); // outside the store
    EXPECT_FALSE(model.data(ia, Qt::DecorationRole).isValid());
}

TEST_F(ModelFixture, AClickSpreadsDownToEveryLeafAndUpToEveryAncestor)
{
    click(a2); // check boxes off: nothing changes
    EXPECT_FALSE(a21->GetChecked());
    model.SetCheckMode(1);

    click(a);
    // The count is 3, not 5: only checked leaves count (a1, a21, a22); a and a2 are branches.
    EXPECT_EQ(model.CheckedCount(), 3);
    EXPECT_TRUE(a1->GetChecked() && a2->GetChecked() && a21->GetChecked() && a22->GetChecked());
    EXPECT_TRUE(a->IsCheckAll());
    click(a);
    EXPECT_EQ(model.CheckedCount(), 0);
    EXPECT_FALSE(a21->GetChecked());

    // Three levels: a leaf two levels down reaches the top.
    click(a21);
    // Only a21 is a checked leaf; a2 and a become checked as its ancestors but are not check-all.
    EXPECT_EQ(model.CheckedCount(), 1);
    EXPECT_TRUE(a2->GetChecked());
    EXPECT_FALSE(a2->IsCheckAll());
    EXPECT_TRUE(a->GetChecked());
    EXPECT_FALSE(a->IsCheckAll());
    click(a22);
    // Both of a2's leaves are checked now, while a1 still keeps a from check-all.
    EXPECT_TRUE(a2->IsCheckAll());
    EXPECT_FALSE(a->IsCheckAll());
    click(a1);
    EXPECT_TRUE(a->IsCheckAll());
    click(a21);
    EXPECT_FALSE(a2->IsCheckAll());
    // a2 is checked (one of its leaves is), yet a has an unchecked leaf.
    EXPECT_FALSE(a->IsCheckAll());
    EXPECT_TRUE(a->GetChecked());

    click(b);
    // b has a single leaf, b1, so one click on b makes it check-all.
    EXPECT_TRUE(b->IsCheckAll());
    model.CheckAllItem();
    // 4 is every leaf in the tree: a1, a21, a22 and b1.
    EXPECT_EQ(model.CheckedCount(), 4);
    model.UnCheckAllItem();
    EXPECT_EQ(model.CheckedCount(), 0);
    EXPECT_FALSE(b->IsCheckAll());
}

TEST_F(ModelFixture, APartialStateUnchecksALeafAndKeepsTheCountRight)
{
    model.SetCheckMode(1);
    click(b1);
    EXPECT_EQ(model.CheckedCount(), 1);
    // PartiallyChecked on a leaf clears it and lowers the count from 1 to 0.
    EXPECT_TRUE(model.CheckSubItems(b1, Qt::PartiallyChecked));
    EXPECT_FALSE(b1->GetChecked());
    EXPECT_EQ(model.CheckedCount(), 0);
    // Repeated on the already unchecked leaf it still returns true and the count stays at 0.
    EXPECT_TRUE(model.CheckSubItems(b1, Qt::PartiallyChecked));
    EXPECT_EQ(model.CheckedCount(), 0);
}

TEST_F(ModelFixture, SortingRenumbersRowsAndMovesPersistentIndexes)
{
    const QPersistentModelIndex held(model.IndexFromItem(a22));
    model.sort(0); // no comparator: nothing
    EXPECT_EQ(a2->Child(0), a21);

    // Descending by text: b sorts before a, a2 before a1, a22 before a21.
    model.SetSortFunc([](VirtTreeItem *x, VirtTreeItem *y) { return x->GetText() > y->GetText(); });
    model.sort(0); // no scope yet: nothing
    EXPECT_EQ(model.Root()->Child(0), a);

    // false keeps the sort to the root's direct children.
    model.SetSortScope(model.Root(), false);
    model.sort(0);
    EXPECT_EQ(model.Root()->Child(0), b);
    EXPECT_EQ(b->Row(), 0);
    EXPECT_EQ(a->Row(), 1);
    EXPECT_EQ(a2->Child(0), a21); // not recursive
    EXPECT_EQ(model.ItemFromIndex(model.index(0, 0)), b);
    EXPECT_EQ(model.parent(model.IndexFromItem(a1)).row(), 1);

    // true sorts a's children and, below them, a2's.
    model.SetSortScope(a, true);
    model.sort(0);
    EXPECT_EQ(a->Child(0), a2);
    EXPECT_EQ(a2->Child(0), a22);
    EXPECT_EQ(a22->Row(), 0);
    // The persistent index moved with a22 from row 1 to row 0.
    EXPECT_EQ(held.row(), 0);
    EXPECT_EQ(model.ItemFromIndex(held), a22);
}

TEST_F(ModelFixture, AnUpdateInvalidatesTheIndexesOfNodesThatWentAndKeepsTheOthers)
{
    const QPersistentModelIndex gone(model.IndexFromItem(a21));
    const QPersistentModelIndex kept(model.IndexFromItem(b1));
    const QPersistentModelIndex parent(model.IndexFromItem(a2));
    // a2's children change on the nodes directly, behind the model's back; Update brings the model
    // in line.
    a2->RemoveChilds();
    VirtTreeItem *fresh = add(L"fresh", a2);
    model.Update();
    // Not taken for the node now in its row.
    EXPECT_FALSE(gone.isValid());
    EXPECT_EQ(model.ItemFromIndex(kept), b1);
    EXPECT_EQ(model.ItemFromIndex(parent), a2);
    EXPECT_EQ(model.ItemFromIndex(model.index(0, 0, parent)), fresh);
}

TEST_F(ModelFixture, ClearingAndTheFirstItem)
{
    // The first top node, a, is expanded and its first child, a1, made current.
    model.SelectFirstItem();
    EXPECT_TRUE(view.isExpanded(model.index(0, 0)));
    EXPECT_EQ(model.ItemFromIndex(view.currentIndex()), a1);
    model.SetCheckMode(1);
    click(a);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.CheckedCount(), 0);
    add(L"c", model.Root());
    // A node appended straight to the root after clear is also taken by RemoveAllItem.
    model.RemoveAllItem();
    EXPECT_EQ(model.Root()->ChildCount(), 0);
}

TEST(VirtualTreeDelegateTest, ABoldRangeCutsTheLabelInThree)
{
    // The third argument is an inclusive end: start 2 and end 3 make characters 2 and 3, cd, bold.
    EXPECT_EQ(VirtualTreeDelegate::BoldParts("abcdef", 2, 3), (QStringList{"ab", "cd", "ef"}));
    EXPECT_EQ(VirtualTreeDelegate::BoldParts("abcdef", 0, 5), (QStringList{"", "abcdef", ""}));
    // Stored pairs past the text or out of order still split it once.
    EXPECT_EQ(VirtualTreeDelegate::BoldParts("abcdef", 0, INT_MAX), (QStringList{"", "abcdef", ""}));
    // A start past the text leaves all of it before the bold part.
    EXPECT_EQ(VirtualTreeDelegate::BoldParts("abcdef", 16777215, INT_MAX), (QStringList{"abcdef", "", ""}));
    // With the end before the start the text is cut once, at the start 4: abcd, an empty bold
    // part, then ef.
    EXPECT_EQ(VirtualTreeDelegate::BoldParts("abcdef", 4, 1), (QStringList{"abcd", "", "ef"}));
}

TEST(VirtualTreeDelegateTest, RowsOnlyGrowAndPaintingKeepsTheNodesText)
{
    QTreeView view;
    TreeModel model(&view);
    auto *node = new VirtTreeItem(model.Root());
    node->SetText(L"abcdef");
    node->SetBoldTextPosition(2, 3);
    model.Root()->AppendChild(node);
    view.setModel(&model);
    auto *delegate = new VirtualTreeDelegate(&view);
    view.setItemDelegate(delegate);
    QStyleOptionViewItem option;
    option.font = view.font();
    // 22 pixels at the view's default font.
    EXPECT_EQ(delegate->sizeHint(option, model.index(0, 0)).height(), 22);
    QFont big = view.font();
    big.setPixelSize(60);
    option.font = big;
    const int tall = delegate->sizeHint(option, model.index(0, 0)).height();
    EXPECT_GT(tall, 22);
    option.font = view.font();
    // Back at the default font the row keeps the taller height: the hint does not shrink back.
    EXPECT_EQ(delegate->sizeHint(option, model.index(0, 0)).height(), tall);

    view.resize(200, 100);
    QPixmap canvas(200, 100);
    view.render(&canvas);
    EXPECT_EQ(node->GetText(), L"abcdef");
}
