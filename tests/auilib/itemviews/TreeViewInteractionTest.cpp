/*
 * Drives a shown TreeView through hit tests, clicks on check boxes and rows, expansion, in-place
 * label editing, word wrap and virtual nodes, and checks the flags, check states and event order
 * each one gives. The tests run on the ShownTree fixture. Its expectations take a tree where a
 * holds a1 and a2, a1 holds a11 and a12, and b is a top-level sibling of a. A pointWith answer of
 * QPoint(-1, -1) is read as "no such area on that row". A closing test checks CustomStyle's branch
 * geometry and option mask without a view.
 */
#include "TreeView.h"

#include "CustomStyle.h"
#include "Edit.h"
#include "TreeTestSupport.h"
#include "VirtTreeItem.h"

#include <QLineEdit>
#include <QPixmap>
#include <QStandardItem>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AUILib;


TEST_F(ShownTree, HitTestsTellIndentationExpandMarkCheckBoxIconAndRow)
{
    // Seeded with a marker so the next check can show that a miss below the last row leaves the
    // flags as they were.
    unsigned int flags = 0xdead;
    EXPECT_EQ(tree.HitTest(Point{5, viewport()->height() - 2}, &flags), nullptr);
    EXPECT_EQ(flags, 0xdeadu);

    const QRect r = rect(a11);
    // The same row is hit at two x positions, two pixels into its rectangle and two pixels from
    // the viewport's edge. Both name a11 but must report different areas.
    EXPECT_EQ(tree.HitTest(Point{r.left() + 2, r.center().y()}, &flags), a11);
    EXPECT_EQ(flags, 4u);
    EXPECT_EQ(tree.HitTest(Point{2, r.center().y()}, &flags), a11);
    EXPECT_EQ(flags, 8u);
    EXPECT_NE(pointWith(a1, 16), QPoint(-1, -1)); // a1 has children
    EXPECT_EQ(pointWith(a11, 16), QPoint(-1, -1));
    // Without branch marks there is no expand area.
    tree.SetStyle(TreeView::StyleBranches, TreeView::StyleNone);
    EXPECT_EQ(pointWith(a1, 16), QPoint(-1, -1));
    tree.SetStyle(TreeView::StyleNone, TreeView::StyleBranches);

    // The check-box area exists only once check mode turns boxes on, so the same query flips from
    // absent to present.
    EXPECT_EQ(pointWith(a11, 32), QPoint(-1, -1));
    tree.SetCheckMode(TreeView::CheckModeCheckBoxes);
    EXPECT_NE(pointWith(a11, 32), QPoint(-1, -1));

    // An icon area appears once the item has an icon; a filled 16 x 16 pixmap is enough to give it
    // one.
    QPixmap picture(16, 16);
    picture.fill(Qt::blue);
    a2->setIcon(QIcon(picture));
    EXPECT_NE(pointWith(a2, 2), QPoint(-1, -1));

    // The second argument picks the content part or the whole row. Both start at the same left
    // edge, and the content never reaches past the whole row. A null item yields a rect whose
    // right edge is -1.
    const Rect content = tree.GetItemRect(a11, true);
    const Rect whole = tree.GetItemRect(a11, false);
    EXPECT_EQ(content.left, whole.left);
    EXPECT_LE(content.right, whole.right);
    const Rect none = tree.GetItemRect(nullptr, false);
    EXPECT_EQ(none.right, -1);
}

TEST_F(ShownTree, ACheckBoxClickSpreadsToDescendantsAndEveryAncestor)
{
    // Each click lands on the row's check-box point, so checkClicks should record only the clicked
    // item and not the items the check spread to.
    tree.SetCheckMode(TreeView::CheckModeCheckBoxes);
    std::vector<QStandardItem *> checkClicks;
    tree.OnItemCheckClicked.Subscribe([&](QStandardItem *item) { checkClicks.push_back(item); });
    auto clickCheck = [&](QStandardItem *item) {
        const QPoint point = pointWith(item, 32);
        ASSERT_NE(point, QPoint(-1, -1));
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, point);
    };

    // Clicking a1 checks a11 and a12 with it. a stays unchecked because its other child, a2, is
    // not checked.
    clickCheck(a1);
    EXPECT_TRUE(tree.GetCheck(a1));
    EXPECT_TRUE(tree.GetCheck(a11));
    EXPECT_TRUE(tree.GetCheck(a12));
    EXPECT_FALSE(tree.GetCheck(a)); // a2 is still unchecked
    EXPECT_EQ(checkClicks, std::vector<QStandardItem *>{a1});
    // A click two levels up reaches the grandchildren, both ways.
    tree.SetCheck(a1, false);
    tree.SetCheck(a11, false);
    tree.SetCheck(a12, false);
    clickCheck(a);
    for (QStandardItem *item : {a, a1, a2, a11, a12})
        EXPECT_TRUE(tree.GetCheck(item)) << QString::fromStdWString(tree.GetItemText(item)).toStdString();
    clickCheck(a);
    for (QStandardItem *item : {a, a1, a2, a11, a12})
        EXPECT_FALSE(tree.GetCheck(item)) << QString::fromStdWString(tree.GetItemText(item)).toStdString();

    // Checking the last unchecked child checks the parent; grandparents too.
    tree.SetCheck(a1, false);
    // Trace: a11 is checked and a12, a1 and a2 are not. Clicking a2 leaves a unchecked, since a1
    // is not checked. Clicking a12 completes a1's children, so a1 checks, and that completes a's
    // children, so a checks too.
    tree.SetCheck(a12, false);
    tree.SetCheck(a11, true);
    clickCheck(a2);
    EXPECT_FALSE(tree.GetCheck(a));
    clickCheck(a12);
    EXPECT_TRUE(tree.GetCheck(a1));
    EXPECT_TRUE(tree.GetCheck(a));
    // Unchecking a leaf two levels down unchecks the whole line above it.
    clickCheck(a11);
    EXPECT_FALSE(tree.GetCheck(a11));
    EXPECT_FALSE(tree.GetCheck(a1));
    EXPECT_FALSE(tree.GetCheck(a));
    // a12 keeps its check: unchecking goes up the line of ancestors, not across to siblings.
    EXPECT_TRUE(tree.GetCheck(a12));
}

TEST_F(ShownTree, ClicksExpansionAndSelectionFireTheirEvents)
{
    // Each handler records the event name and item text, so the expected log fixes both which
    // events fired and their order. The first click selects before it reports the click, and the
    // double-click adds one double entry and no second select.
    std::vector<std::wstring> log;
    auto name = [&](const char *event) {
        // event is captured by value; it points to a string literal, so it stays valid after name
        // returns.
        return [&log, event, this](QStandardItem *item) {
            log.push_back(std::wstring(event, event + strlen(event)) + L":" + tree.GetItemText(item));
        };
    };
    tree.OnItemClicked.Subscribe(name("click"));
    tree.OnItemDoubleClicked.Subscribe(name("double"));
    tree.OnItemExpanded.Subscribe(name("expand"));
    tree.OnItemCollapsed.Subscribe(name("collapse"));
    tree.OnSelectionChanged.Subscribe(name("select"));

    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, rect(b).center());
    QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, rect(b).center());
    // a1 starts out expanded, so collapsing it before expanding makes both calls change its state
    // and each one fires.
    tree.SetExpanded(a1, false);
    tree.SetExpanded(a1, true);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"select:b", L"click:b", L"double:b", L"collapse:a1", L"expand:a1"}));
}

TEST_F(ShownTree, ALabelIsEditedInPlaceWithTheEditControl)
{
    std::vector<std::wstring> log;
    tree.OnBeginEditLabel.Subscribe([&](QStandardItem *item) { log.push_back(L"begin:" + tree.GetItemText(item)); });
    Edit *created = nullptr;
    tree.OnLabelEditorCreated.Subscribe([&](QStandardItem *, Edit *editor) { created = editor; });
    tree.OnEndEditLabel.Subscribe([&](QStandardItem *item) { log.push_back(L"end:" + tree.GetItemText(item)); });
    tree.OnItemTextReplaced.Subscribe([&](QStandardItem *, std::wstring before, std::wstring after) {
        log.push_back(L"replaced:" + before + L">" + after);
    });

    // Editing is blocked for a2 only: EditLabel returns null there, while a11 still opens an
    // editor.
    tree.DisableEditLabel(a2, true);
    EXPECT_EQ(tree.EditLabel(a2), nullptr);
    Edit *editor = tree.EditLabel(a11);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor, created);
    auto *line = qobject_cast<QLineEdit *>(editor->GetPlatformHandle());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "a11");
    // The editor opens with the whole label selected, so typing replaces it.
    EXPECT_EQ(line->selectedText(), "a11");
    line->setText("renamed");
    tree.EndEditLabel(true);
    EXPECT_EQ(tree.GetItemText(a11), L"renamed");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"begin:a11", L"replaced:a11>renamed", L"end:renamed"}));

    log.clear();
    editor = tree.EditLabel(a12);
    ASSERT_NE(editor, nullptr);
    qobject_cast<QLineEdit *>(editor->GetPlatformHandle())->setText("dropped");
    // Ending with false drops the typed text. The label is kept and OnItemTextReplaced does not
    // fire, though begin and end still do.
    tree.EndEditLabel(false);
    EXPECT_EQ(tree.GetItemText(a12), L"a12");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"begin:a12", L"end:a12"}));

    // Another item's edit asked for while one is open: the open one ends
    // first, and the editor handed out is the new item's.
    log.clear();
    // a11 now reads "renamed". Its edit ends with its text unchanged when a12's edit is asked for,
    // so no replaced entry is logged for it.
    tree.EditLabel(a11);
    editor = tree.EditLabel(a12);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit *>(editor->GetPlatformHandle())->text(), "a12");
    qobject_cast<QLineEdit *>(editor->GetPlatformHandle())->setText("edited");
    tree.EndEditLabel(true);
    EXPECT_EQ(tree.GetItemText(a11), L"renamed");
    EXPECT_EQ(tree.GetItemText(a12), L"edited");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"begin:renamed", L"end:renamed", L"begin:a12",
                                              L"replaced:a12>edited", L"end:edited"}));
}

TEST_F(ShownTree, WordWrapGivesLongLabelsTheirHeightAndTakesItBack)
{
    // With wrap on, the long label gets an explicit size hint taller than a single-line item's.
    // Turning wrap off removes the hint rather than shrinking it.
    tree.SetItemText(b, L"a label long enough to need several lines in a narrow column of this tree view");
    tree.EnableWordWrapText(true);
    EXPECT_TRUE(tree.IsEnabledWordWrapText());
    const QSize wrapped = b->data(Qt::SizeHintRole).toSize();
    const QSize single = a->data(Qt::SizeHintRole).toSize();
    EXPECT_GT(wrapped.height(), single.height());
    tree.EnableWordWrapText(false);
    EXPECT_FALSE(tree.IsEnabledWordWrapText());
    EXPECT_FALSE(b->data(Qt::SizeHintRole).isValid());
}

TEST_F(ShownTree, VirtualNodesFireTheirOwnEvents)
{
    // Virtual nodes are added through the tree and UpdateVirtualView builds their rows. The node's
    // row is then found as row 0 of the underlying Qt model.
    tree.SetVirtualMode(true);
    std::wstring text = L"node";
    VirtTreeItem *node = tree.AddVirtualTreeItem(text, nullptr, any());
    text = L"child";
    tree.AddVirtualTreeItem(text, node, any());
    tree.UpdateVirtualView();
    std::vector<std::string> log;
    tree.OnVirtualItemClicked.Subscribe([&](VirtTreeItem *) { log.push_back("click"); });
    tree.OnVirtualSelectionChanged.Subscribe([&](VirtTreeItem *) { log.push_back("select"); });
    tree.OnVirtualItemExpanded.Subscribe([&](VirtTreeItem *) { log.push_back("expand"); });
    tree.OnVirtualItemCollapsed.Subscribe([&](VirtTreeItem *) { log.push_back("collapse"); });
    const QRect r = treeOf(tree)->visualRect(treeOf(tree)->model()->index(0, 0));
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(tree.CurrentVirtualItem(), node);
    tree.SetExpanded(node, true);
    tree.SetExpanded(node, false);
    // Virtual nodes keep the same select-before-click order as ordinary items.
    EXPECT_EQ(log, (std::vector<std::string>{"select", "click", "expand", "collapse"}));
}

TEST(CustomStyleTest, BranchMarksSitInTheStripAboveTheRowsBottom)
{
    // A 20-pixel indentation, 18-pixel strip: an 8 x 8 box.
    const QRect strip = CustomStyle::BranchStrip(QRect(0, 0, 20, 20));
    // The strip keeps the full width, x 0 to 19, and gives up one pixel at the top and one at the
    // bottom of the 20-pixel row: y 1 to 18.
    EXPECT_EQ(strip, QRect(QPoint(0, 1), QPoint(19, 18)));
    const QRect box = CustomStyle::PlusMinusBox(QRect(0, 0, 20, 18));
    EXPECT_EQ(box.size(), QSize(8, 8));
    // A closed triangle has its first and third points at x = 7, so one edge is vertical. An open
    // one has its first two points at the same y, so one edge is horizontal.
    const QPolygon closed = CustomStyle::Triangle(QRect(0, 0, 20, 18), false);
    EXPECT_EQ(closed.at(0), QPoint(7, 5));
    EXPECT_EQ(closed.at(2).x(), 7);
    const QPolygon open = CustomStyle::Triangle(QRect(0, 0, 20, 18), true);
    EXPECT_EQ(open.at(0).y(), open.at(1).y());

    // A default style starts from a fixed mask. Turning one option on and another off changes it,
    // so SetOption both adds and removes options.
    CustomStyle style;
    EXPECT_EQ(style.Options(), 0x0Au);
    style.SetOption(CustomStyle::showPlusMinus, true);
    style.SetOption(CustomStyle::inactiveHighlight, false);
    EXPECT_EQ(style.Options(), 0x03u);
}

TEST_F(ShownTree, EveryBranchStylePaints)
{
    // Selecting a1 first makes the selected-row painting run too. Flags are only added here, never
    // removed, so each render sees the styles so far combined. The test checks that painting
    // completes, that the view still selects whole rows, and that all six items remain.
    tree.SelectItem(a1, true);
    const TreeView::StyleFlag flags[] = {TreeView::StylePlusMinus, TreeView::StyleNativeBranches,
                                         TreeView::StyleFullRowSelect};
    QPixmap canvas(window.size());
    for (TreeView::StyleFlag flag : flags) {
        tree.SetStyle(TreeView::StyleNone, flag);
        window.render(&canvas);
    }
    tree.SetStyle(TreeView::StyleBranches, TreeView::StyleNone);
    window.render(&canvas);
    EXPECT_EQ(treeOf(tree)->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(tree.Count(), 6);
}
