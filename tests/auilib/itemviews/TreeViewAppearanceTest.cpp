/*
 * Checks how TreeView's appearance calls reach its Qt widget: text, background and selection
 * colours and item heights appended as style-sheet rules, fonts for the control and for single
 * items, style flags mapped onto the view and its CustomStyle, pictures stored once by content in
 * a TreePictureStore, pictures read from files, pictures of virtual nodes, and item tool tips.
 * Each test builds its own TreeView. implOf reaches the private impl to read the store, the style
 * and the tool-tip width, which the public calls do not return.
 */
#include "TreeView.h"

#include "CustomStyle.h"
#include "HangGuard.h"
#include "TreePictureStore.h"
#include "TreeTestSupport.h"
#include "TreeViewImpl.h"
#include "VirtTreeItem.h"
#include "PictureBytes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace AUILib;

namespace {

// static_pointer_cast does no check; it relies on a TreeView's base impl being a TreeView::impl.
std::shared_ptr<TreeView::impl> implOf(TreeView &tree)
{
    return std::static_pointer_cast<TreeView::impl>(tree.GetBaseImpl());
}

} // namespace

TEST(TreeViewAppearanceTest, ColoursAndHeightsGrowTheStyleSheet)
{
    TreeView tree;
    QWidget *widget = tree.GetPlatformHandle();
    // Each colour call appends a rule instead of replacing the one before; the later rule wins, so
    // two calls leave two color rules with 00ff00 last.
    tree.SetTextColor(0xff0000, false);
    tree.SetTextColor(0x00ff00, false);
    EXPECT_EQ(widget->styleSheet().count("QTreeView{color:"), 2);
    EXPECT_TRUE(widget->styleSheet().endsWith("QTreeView{color:#00ff00;}"));
    EXPECT_EQ(tree.GetTextColor(), 0x00ff00);
    // The top byte is dropped: only the low 24 bits, 102030, reach the rule.
    tree.SetBackgroundColor(0xff102030);
    EXPECT_TRUE(widget->styleSheet().endsWith("QTreeView{background-color:#102030;}"));
    // A background of -1 writes a transparent selection background and keeps only the text colour.
    tree.SetSelectionColors(0xffffff, -1);
    EXPECT_TRUE(widget->styleSheet().endsWith(
        "QTreeView{selection-background-color: transparent; selection-color:#ffffff;}"));
    tree.SetSelectionColors(0x000000, 0x0000ff);
    EXPECT_TRUE(widget->styleSheet().endsWith(
        "QTreeView{selection-background-color: #0000ff; selection-color:#000000;}"));
    // Custom selection colours are also recorded on the style the widget uses.
    EXPECT_TRUE(implOf(tree)->Style()->HasCustomSelectionColors());

    tree.AddItem(L"row", any());
    // A row is added first so there is an item height to measure.
    const int natural = tree.GetItemHeight();
    EXPECT_GT(natural, 0);
    const QString sheet = widget->styleSheet();
    tree.SetItemHeight(0);
    tree.SetItemHeight(-4);
    // Zero and negative heights are ignored: the sheet is unchanged and the height stays the
    // natural one.
    EXPECT_EQ(widget->styleSheet(), sheet);
    EXPECT_EQ(tree.GetItemHeight(), natural);
    tree.SetItemHeight(30);
    // A positive height appends an item rule, and GetItemHeight reads that height back.
    EXPECT_TRUE(widget->styleSheet().endsWith("QTreeView::item { height: 30px }"));
    EXPECT_EQ(tree.GetItemHeight(), 30);
}

TEST(TreeViewAppearanceTest, FontsAndColoursOfItems)
{
    TreeView tree;
    QStandardItem *item = tree.AddItem(L"item", any());
    QStandardItem *other = tree.AddItem(L"other", any());
    FontData font;
    font.italic = 1;
    font.underline = 1;
    font.size = 15;
    tree.SetFont(font, false);
    FontData keep; // negative fields keep what the control has
    keep.bold = 1;
    // Only bold is given here; italic, underline and size 15 from the first call stay.
    tree.SetFont(keep, false);
    FontData now = tree.GetFont();
    EXPECT_EQ(now.italic, 1);
    EXPECT_EQ(now.underline, 1);
    EXPECT_EQ(now.bold, 1);
    EXPECT_NEAR(now.size, 15, 0.5);

    EXPECT_EQ(tree.GetItemFont(item).underline, 1); // no font of its own: the control's
    FontData own;
    own.underline = 0;
    // The item's own font sets only underline, to 0.
    tree.SetItemFont(item, own);
    EXPECT_EQ(tree.GetItemFont(item).underline, 0);
    EXPECT_FALSE(tree.IsItemBold(other));
    tree.SetItemBold(other, true);
    EXPECT_TRUE(tree.IsItemBold(other));
    tree.SetItemBold(other, false);
    EXPECT_FALSE(tree.IsItemBold(other));
    FontData big;
    big.size = 20;
    tree.SetFont(big, true); // reaches the items with fonts of their own
    EXPECT_NEAR(tree.GetItemFont(item).size, 20, 0.5);

    // Without a colour of its own an item reports the control's.
    EXPECT_EQ(tree.GetItemTextColor(item), tree.GetTextColor());
    tree.SetItemTextColor(item, 0x336699);
    EXPECT_EQ(tree.GetItemTextColor(item), 0x336699);
    // true also pushes the colour onto items that had their own, replacing 0x336699.
    tree.SetTextColor(0x111111, true);
    EXPECT_EQ(tree.GetItemTextColor(item), 0x111111);
    // The root handle reads -1 for its colour, and a null item's font reads size -1.
    EXPECT_EQ(tree.GetItemTextColor(TreeView::RootItemHandle), -1);
    EXPECT_EQ(tree.GetItemFont(nullptr).size, -1.0);
}

TEST(TreeViewAppearanceTest, StyleFlags)
{
    TreeView tree;
    QWidget *widget = tree.GetPlatformHandle();
    CustomStyle *style = implOf(tree)->Style();
    // The widget is drawn by the impl's CustomStyle.
    EXPECT_EQ(widget->style(), style);
    tree.AddItem(L"row", any());
    // Drag and drop goes on first so the check-box style can be seen to switch it off.
    ASSERT_TRUE(tree.EnableRowsDragAndDrop(true));

    // SetStyle takes the flags to clear first and those to set second. Setting check boxes also
    // turns on multi-selection and turns off drag and drop.
    tree.SetStyle(TreeView::StyleNone, TreeView::StyleCheckBoxes);
    EXPECT_EQ(tree.GetCheckMode(), TreeView::CheckModeCheckBoxes);
    EXPECT_TRUE(tree.IsSetMultiSelection());
    EXPECT_FALSE(tree.IsEnableRowsDragAndDrop());
    tree.SetStyle(TreeView::StyleCheckBoxes, TreeView::StyleNone);
    EXPECT_EQ(tree.GetCheckMode(), TreeView::CheckModeNone);

    const QString base = widget->styleSheet();
    tree.SetStyle(TreeView::StyleInactiveHighlight, TreeView::StyleNone);
    // Clearing inactive highlight clears the style option and appends a rule that makes inactive
    // items transparent.
    EXPECT_FALSE(style->Options() & CustomStyle::inactiveHighlight);
    EXPECT_TRUE(widget->styleSheet().endsWith("QTreeView::item:!active { background-color: transparent; }"));
    tree.SetStyle(TreeView::StyleNone, TreeView::StyleInactiveHighlight);
    // Setting it again takes that rule out, leaving the sheet as it was.
    EXPECT_EQ(widget->styleSheet(), base);

    tree.SetStyle(TreeView::StyleNone, TreeView::StyleFlag(TreeView::StyleFullRowSelect | TreeView::StylePlusMinus));
    // Full-row select shows up as row selection in the view.
    EXPECT_EQ(treeOf(tree)->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(style->Options() & CustomStyle::showPlusMinus);
    tree.SetStyle(TreeView::StyleFlag(TreeView::StyleNativeBranches | TreeView::StyleBranches), TreeView::StyleNone);
    // Clearing both branch flags leaves native branches off and hideBranches on.
    EXPECT_EQ(style->Options() & (CustomStyle::nativeBranches | CustomStyle::hideBranches), CustomStyle::hideBranches);
}

TEST(TreeViewAppearanceTest, PicturesAreStoredOnceByTheirWholeContent)
{
    TreeView tree;
    QStandardItem *item = tree.AddItem(L"item", any());
    QStandardItem *other = tree.AddItem(L"other", any());
    const QByteArray red = SquarePng(Qt::red);
    // The same bytes added for two items are stored once; both items get index 1.
    EXPECT_EQ(tree.AddPicture(item, PictureData(red), red.size(), ImageTypePNG, 16, BitmapTypeDefault), 1);
    EXPECT_EQ(tree.AddPicture(other, PictureData(red), red.size(), ImageTypePNG, 16, BitmapTypeDefault), 1);
    TreePictureStore *store = implOf(tree)->Pictures();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->Count(), 2); // the null icon and one picture
    EXPECT_FALSE(item->icon().isNull());
    // The size argument sets the view's icon size to 16 by 16.
    EXPECT_EQ(treeOf(tree)->iconSize(), QSize(16, 16));

    // Equal on every fifth byte, different elsewhere: two pictures.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray blue;
    QBuffer buffer(&blue);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    QByteArray decoy = blue;
    // The changed byte sits two from the end, moved one lower when its offset is a multiple of 5:
    // in 1002 bytes it is offset 999, in 1000 bytes offset 998. The XOR with 0x5a makes it differ
    // for sure.
    int changed = decoy.size() - 2;
    if (changed % 5 == 0)
        --changed;
    decoy[changed] = char(decoy[changed] ^ 0x5a);
    // ContentHash does not see that byte, so both hash alike; the store still keeps two entries,
    // since it compares whole contents.
    EXPECT_EQ(TreePictureStore::ContentHash(PictureData(blue), blue.size()),
              TreePictureStore::ContentHash(PictureData(decoy), decoy.size()));
    const int first = store->Add(PictureData(blue), blue.size(), ImageTypeBMP, L"");
    const int second = store->Add(PictureData(decoy), decoy.size(), ImageTypeBMP, L"");
    // After the null icon at 0 and red at 1, the two bitmaps take 2 and 3.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 3);

    const unsigned char zero[] = {0, 1, 2, 3};
    struct Case
    {
        const unsigned char *data;
        int length;
        ImageTypes type;
    };
    // Each is refused: no data, no image type, and four bytes that decode as neither PNG nor ICO.
    const Case refused[] = {{nullptr, 4, ImageTypePNG}, {PictureData(red), red.size(), ImageTypeNone}, {zero, 4, ImageTypePNG},
                            {zero, 4, ImageTypeICO} /* may start with 0, but does not decode */};
    for (const Case &c : refused)
        EXPECT_EQ(tree.AddPicture(item, c.data, c.length, c.type, 16, BitmapTypeDefault), -1);
    // LastItemHandle is a handle, not an item, so the add fails.
    EXPECT_EQ(tree.AddPicture(TreeView::LastItemHandle, PictureData(red), red.size(), ImageTypePNG, 16, BitmapTypeDefault),
              -1);
    // With a null item the picture is only stored; its content is already there, so the earlier
    // index comes back.
    EXPECT_EQ(tree.AddPicture(static_cast<QStandardItem *>(nullptr), PictureData(blue), blue.size(), ImageTypeBMP, 16,
                              BitmapTypeDefault),
              first); // registered only

    EXPECT_TRUE(tree.SetPicture(other, first));
    EXPECT_FALSE(tree.SetPicture(other, -1));
    // ItemCount counts the items that have a picture: item and other.
    EXPECT_EQ(store->ItemCount(), 2u);
    tree.RemoveItem(other);
    EXPECT_EQ(store->ItemCount(), 1u); // no entry of a removed item
    tree.RemoveAllItems(false);
    // Removing items while keeping pictures drops every item entry but leaves four pictures: the
    // null icon, red and both bitmaps.
    EXPECT_EQ(store->ItemCount(), 0u);
    EXPECT_EQ(store->Count(), 4);
    tree.RemoveAllItems(true);
    // true drops the pictures too, down to the null icon.
    EXPECT_EQ(store->Count(), 1);
}

TEST(TreeViewAppearanceTest, PictureFilesAreOpenedByTheirUnicodeNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A name with characters outside ASCII, built from UTF-8 bytes.
    const QString path = dir.filePath(QString::fromUtf8("Bild \xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SquarePng(Qt::yellow));
    file.close();
    // A name that ends in a dot, holding a valid PNG.
    QFile dotted(dir.filePath("picture."));
    ASSERT_TRUE(dotted.open(QIODevice::WriteOnly));
    dotted.write(SquarePng(Qt::yellow));
    dotted.close();

    TreeView tree;
    QStandardItem *item = tree.AddItem(L"item", any());
    const int index = tree.AddPicture(item, path.toStdWString(), 24, BitmapTypeDefault);
    // A new store's first picture gets index 1.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(tree.GetItemPicturePath(item), path.toStdWString());
    // The dotted name is refused, though its content decodes.
    EXPECT_EQ(tree.AddPicture(item, dir.filePath("picture.").toStdWString(), 24, BitmapTypeDefault), -1);
    EXPECT_EQ(tree.AddPicture(item, dir.filePath("missing.png").toStdWString(), 24, BitmapTypeDefault), -1);
}

TEST(TreeViewAppearanceTest, VirtualPicturesLiveUntilTheModeIsLeft)
{
    TreeView tree;
    // In virtual mode pictures go to a store the tree keeps for its nodes.
    tree.SetVirtualMode(true);
    std::wstring text = L"node";
    VirtTreeItem *node = tree.AddVirtualTreeItem(text, nullptr, any());
    tree.UpdateVirtualView();
    const QByteArray red = SquarePng(Qt::red);
    EXPECT_EQ(tree.AddPicture(node, PictureData(red), red.size(), ImageTypePNG, 16, BitmapTypeDefault), 1);
    // The index is kept on the node, which the model reads for the decoration role.
    EXPECT_EQ(node->GetIcon(), 1);
    EXPECT_TRUE(treeOf(tree)->model()->index(0, 0).data(Qt::DecorationRole).isValid());
    EXPECT_TRUE(tree.SetPicture(node, 1));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("node.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SquarePng(Qt::green));
    file.close();
    // A different picture read from a file takes the next index, 2.
    EXPECT_EQ(tree.AddPicture(node, dir.filePath("node.png").toStdWString(), 16, BitmapTypeDefault), 2);
    EXPECT_EQ(tree.GetItemPicturePath(node), dir.filePath("node.png").toStdWString());
    tree.RemoveAllVirtualItems();
    EXPECT_EQ(implOf(tree)->Pictures()->Count(), 3); // kept: the null icon and two pictures
    tree.SetVirtualMode(false);
    // Leaving virtual mode drops the store.
    EXPECT_EQ(implOf(tree)->Pictures(), nullptr);
}

TEST(TreeViewAppearanceTest, ToolTipsShowOverTheirItemWrappedToTheMaximumWidth)
{
    QWidget window;
    TreeView tree;
    tree.Create(&window);
    window.resize(300, 200);
    tree.GetPlatformHandle()->resize(300, 200);
    QStandardItem *item = tree.AddItem(L"item", any());
    QStandardItem *bare = tree.AddItem(L"bare", any());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));

    // Of the three widths only 200 is kept: after 50 and 32767 the width still reads 200.
    tree.SetItemToolTipMaxWidth(200);
    tree.SetItemToolTipMaxWidth(50);
    tree.SetItemToolTipMaxWidth(32767);
    EXPECT_EQ(implOf(tree)->ItemToolTipMaxWidth(), 200);
    tree.SetItemTooltip(item, L"about the item");
    EXPECT_EQ(tree.GetItemToolTip(item), L"about the item");
    QWidget *viewport = treeOf(tree)->viewport();
    // ShowCustomToolTip takes a global point, so the row's centre is mapped out of the viewport.
    auto over = [&](QStandardItem *target) {
        return viewport->mapToGlobal(treeOf(tree)->visualRect(target->index()).center());
    };
    EXPECT_TRUE(implOf(tree)->ShowCustomToolTip(over(item)));
    EXPECT_TRUE(QToolTip::text().contains("about the item"));
    // The tip's markup carries the maximum width in pixels.
    EXPECT_TRUE(QToolTip::text().contains("max-width:200px"));
    QToolTip::hideText();
    // Hiding is not immediate; the wait until the text reads empty is bounded by the hang guard.
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::text().isEmpty(), kHangGuardMs);
    // Over an item without a tip no text shows, yet the call returns true while another item still
    // has one.
    EXPECT_TRUE(implOf(tree)->ShowCustomToolTip(over(bare)));
    EXPECT_TRUE(QToolTip::text().isEmpty());
    tree.SetItemTooltip(item, L"");
    EXPECT_EQ(tree.GetItemToolTip(item), L"");
    EXPECT_FALSE(implOf(tree)->ShowCustomToolTip(over(item))); // no tool tips left at all

    tree.SetVirtualMode(true);
    std::wstring text = L"node";
    VirtTreeItem *node = tree.AddVirtualTreeItem(text, nullptr, any());
    // The node's tip is set before the view is updated and is found again through its model row.
    tree.SetItemTooltip(node, L"about the node");
    tree.UpdateVirtualView();
    const QPoint at = viewport->mapToGlobal(treeOf(tree)->visualRect(treeOf(tree)->model()->index(0, 0)).center());
    EXPECT_TRUE(implOf(tree)->ShowCustomToolTip(at));
    EXPECT_TRUE(QToolTip::text().contains("about the node"));
    QToolTip::hideText();
}
