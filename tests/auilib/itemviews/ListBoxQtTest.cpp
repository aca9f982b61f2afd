/*
 * Drives the Qt table behind a list box with real mouse, key, focus and drop events, and checks
 * how it reacts: check marks in each check mode, begin and end notices around presses and Ctrl+A,
 * selection when focus arrives, keyboard search, row moves, hit tests, elided tooltips and header
 * pictures. The tests build on ListBoxFixture, whose `list`, `table()`, `fill`, `centre`, `rows`
 * and `log` they use. Where a part's position depends on the style, the findPart helper scans a
 * row's pixels with the list's own HitTest until the wanted flag turns up, and the test then
 * clicks that point.
 */
#include "ListBoxQt.h"

#include "BaseImpl.h"
#include "HangGuard.h"
#include "HeaderProxyStyle.h"
#include "ListBoxFixture.h"
#include "PictureBytes.h"

#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionHeader>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace AUILib;

namespace {

// The first point of the row whose hit flags include `flag`; (-1, -1) when none.
QPoint findPart(ListBoxQt *table, int row, unsigned int flag)
{
    // The rectangle is in viewport coordinates. The scan walks its horizontal middle line one
    // pixel at a time, so the point it returns can be passed straight to a viewport click.
    const QRect rect = table->visualRect(table->model()->index(row, 0));
    for (int x = rect.left(); x <= rect.right(); ++x) {
        // The flags are reset for each pixel, so a flag reported at an earlier pixel cannot match
        // here.
        unsigned int flags = 0;
        const QPoint point(x, rect.center().y());
        // HitTest gives a non-null result only over an item, and only then are the flags looked
        // at.
        if (table->HitTest(Point{point.x(), point.y()}, &flags, nullptr, nullptr) && (flags & flag))
            return point;
    }
    // Callers assert against this value before they click, so a style without the part stops the
    // test instead of sending a click to (-1, -1).
    return QPoint(-1, -1);
}

} // namespace

// Adds a click helper on top of the fixture, so that modifiers such as Shift can go with a left
// click.
class ListBoxQtTest : public ListBoxFixture
{
protected:
    void click(const QPoint &point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Item views take mouse events on their viewport, not on the table itself, so points such
        // as those from centre() are viewport coordinates.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, modifiers, point);
    }
};

// In CheckOnIndicator mode only a click on the indicator toggles a check. Other modes decide
// whether a plain click on the row does.
TEST_F(ListBoxQtTest, CheckMarksFollowClicksByMode)
{
    show();
    list.SetCheckMode(ListBox::CheckOnIndicator);
    fill({L"a", L"b", L"c"});
    // Flag 8 marks the part whose click the following lines show toggling the check.
    const QPoint indicator = findPart(table(), 0, 8);
    ASSERT_NE(indicator, QPoint(-1, -1));
    // Beside the indicator nothing toggles; on it the check does.
    click(centre(0) + QPoint(40, 0));
    EXPECT_FALSE(list.GetCheck(0));
    click(indicator);
    EXPECT_TRUE(list.GetCheck(0));

    // For each mode, whether a click beside the indicator ends with row 1 checked.
    const struct
    {
        ListBox::CheckMode mode;
        bool toggles;
    } modes[] = {{ListBox::NoCheck, false}, {ListBox::UserCheck, false}, {ListBox::CheckWithSelection, true}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.mode);
        // SetCheck does nothing in NoCheck (see CheckMarksFollowTheModeOfTheirRows), so row 1 is
        // cleared under CheckOnIndicator before the mode under test is set.
        list.SetCheckMode(ListBox::CheckOnIndicator);
        list.SetCheck(1, false);
        list.SetCheckMode(m.mode);
        click(centre(1) + QPoint(40, 0));
        // In NoCheck, GetCheck answers false whatever the item holds, so the mode goes back before
        // reading. Otherwise the NoCheck case would pass without proving anything.
        list.SetCheckMode(ListBox::CheckOnIndicator);
        EXPECT_EQ(list.GetCheck(1), m.toggles);
    }
}

// Single selection logs no begin or end at all. In extended mode, begin comes with the key press
// and end comes only with the release.
TEST_F(ListBoxQtTest, SelectionBeginsAndEndsAroundPressesAndCtrlAInExtendedModeOnly)
{
    show();
    fill({L"a", L"b"});
    click(centre(0));
    QTest::keyClick(table(), Qt::Key_A, Qt::ControlModifier);
    for (const std::string &entry : log)
        EXPECT_TRUE(entry != "begin" && entry != "end") << entry;

    list.SetSingleSelection(false);
    log.clear();
    // A press without its release, so the test can see that the run is still open.
    QTest::keyPress(table(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "begin");
    EXPECT_NE(log.back(), "end");
    QTest::keyRelease(table(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(log.back(), "end");
    EXPECT_EQ(list.SelectedItemsIndexes(), (std::list<int>{0, 1}));

    // A press on one of the selected rows: the others leave the selection,
    // the pressed row stays in it, which is no change.
    log.clear();
    // Rows 0 and 1 are selected. The press drops row 0, which logs the pair for item 0, and keeps
    // row 1, which logs nothing.
    click(centre(1));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "item 0", "changed", "end"}));
    EXPECT_EQ(list.SelectedItemsIndexes(), std::list<int>{1});
}

TEST_F(ListBoxQtTest, FocusSelectsTheCurrentRowWhenNothingIsSelected)
{
    show();
    fill({L"a", L"b"});
    // NoUpdate moves the current row to 1 without selecting it, which sets up the "nothing
    // selected" case.
    table()->selectionModel()->setCurrentIndex(table()->model()->index(1, 0), QItemSelectionModel::NoUpdate);
    table()->clearSelection();
    // Focus is taken away first so that setFocus produces a real focus-in.
    table()->clearFocus();
    log.clear();
    table()->setFocus(Qt::TabFocusReason);
    // Focus arrives asynchronously, with the window's activation, so the test waits, with
    // kHangGuardMs as the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table()->hasFocus(); }, kHangGuardMs));
    EXPECT_EQ(list.SelectedItemsIndexes(), std::list<int>{1});
    EXPECT_EQ(log, (std::vector<std::string>{"item 1", "changed"}));

    table()->clearFocus();
    table()->clearSelection();
    // With this option off, the same focus-in leaves the selection empty.
    list.SelectItemOnSetFocus(false);
    table()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table()->hasFocus(); }, kHangGuardMs));
    EXPECT_TRUE(list.SelectedItemsIndexes().empty());
}

TEST_F(ListBoxQtTest, KeyboardSearchOnlyWhenAutomaticSearchIsOn)
{
    show();
    fill({L"apple", L"banana", L"cherry"});
    table()->setFocus();
    // "b" moves the current row to banana, row 1.
    table()->keyboardSearch("b");
    EXPECT_EQ(table()->currentRow(), 1);
    list.SetAutomaticSearch(false);
    // With automatic search off, "c" would have reached cherry, row 2. The current row stays on 1.
    table()->keyboardSearch("c");
    EXPECT_EQ(table()->currentRow(), 1);
}

// A drop moves whole rows, the empty cells of them too; after the last row
// means at the row count. Sorting stays off afterwards.
TEST_F(ListBoxQtTest, DroppedRowsMoveWholeAndSortingStaysOff)
{
    // Two columns, so that the empty second cell of row b can be seen to move with its row.
    list.SetColumnsCount(2);
    for (const wchar_t *text : {L"a", L"b", L"c", L"d"}) {
        auto row = texts({text, L"x"});
        list.AddItemEx(row, any(std::wstring(text)));
    }
    // takeItem removes the item and hands it over, so it is deleted here, and the cell is left
    // without any item.
    delete table()->takeItem(1, 1); // row b has an empty second cell
    // The list is sorted first, so the test can show that the move turns sorting off.
    list.SortColumn(0, ListBox::Ascending);
    list.SetSingleSelection(false);
    list.SetSel(0, true);
    list.SetSel(1, true);
    // A target of -1 puts rows a and b after the last row. Traced: a,b,c,d becomes c,d,a,b.
    table()->MoveSelectedRows(-1);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"c", L"d", L"a", L"b"}));
    EXPECT_EQ(list.GetItem(2, 1), L"x");
    // Row b's second cell is still without an item at its new place, row 3.
    EXPECT_EQ(table()->item(3, 1), nullptr);
    EXPECT_EQ(valueOf<std::wstring>(list.GetItemData(3)), L"b") << "data moves with its row";
    EXPECT_FALSE(list.IsSortingEnabled());
    // Sorting is off, but the header still shows its indicator.
    EXPECT_TRUE(table()->horizontalHeader()->isSortIndicatorShown());

    list.ClearSel();
    list.SetSel(3, true);
    // Row 3 (b) goes before row 1. Traced: c,d,a,b becomes c,b,d,a.
    table()->MoveSelectedRows(1);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"c", L"b", L"d", L"a"}));
}

TEST_F(ListBoxQtTest, ADropFromElsewhereIsIgnored)
{
    fill({L"a", L"b"});
    list.EnableRowsDragAndDrop(true);
    list.SetSel(0, true);
    QMimeData data;
    data.setText("a");
    // The drag carries plain text, not rows taken from this table, so the drop is refused and the
    // rows stay as they were.
    QDropEvent drop(centre(1), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(table()->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"a", L"b"}));
}

TEST_F(ListBoxQtTest, TheHitTestFindsTheCheckIndicatorThePictureAndTheRowButton)
{
    list.SetColumnsCount(2);
    list.SetCheckMode(ListBox::UserCheck);
    auto row = texts({L"first", L"second"});
    list.AddItemEx(row);
    const QByteArray bytes = FilledPictureBytes(16, 16, Qt::green);
    list.AddRowButton(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), ImageTypePNG);
    // Puts in column 2 the item that painting would otherwise make, since this test paints
    // nothing.
    table()->setItem(0, 2, new QTableWidgetItem);

    // Flag 8 is found in the row, as in the first test.
    EXPECT_NE(findPart(table(), 0, 8), QPoint(-1, -1));
    int column = -1;
    unsigned int flags = 0;
    Size size;
    const QPoint button = table()->visualRect(table()->model()->index(0, 2)).center();
    ASSERT_NE(table()->HitTest(Point{button.x(), button.y()}, &flags, &column, &size), nullptr);
    // The button's cell reports flag 16.
    EXPECT_EQ(flags, 16u);
    EXPECT_EQ(column, 1) << "the button column counts as the last data column";
    const QPoint second = centre(0, 1);
    table()->HitTest(Point{second.x(), second.y()}, &flags, &column, &size);
    EXPECT_EQ(flags, 4u);
    // The test expects the size of the second cell to be the advance of "second" plus 11.
    EXPECT_EQ(size.width, table()->fontMetrics().horizontalAdvance("second") + 11);
}

TEST_F(ListBoxQtTest, AutoTooltipsShowTheElidedTextOfCutCells)
{
    show();
    list.SetColumnsCount(2); // the last column stretches
    list.SetColumnWidth(0, 60);
    fill({L"a text far too long for its cell", L"ok"});
    BaseImpl &impl = *list.GetBaseImpl();
    // ShowCustomToolTip takes a global position, so the viewport point is mapped to the screen
    // first.
    const QPoint longCell = table()->viewport()->mapToGlobal(centre(0));
    EXPECT_FALSE(impl.ShowCustomToolTip(longCell)) << "auto tooltips are off";
    // The expected tooltip is the text's first six characters followed by the ellipsis U+2026.
    list.EnableItemsAutoTooltip(true, 7);
    EXPECT_TRUE(impl.ShowCustomToolTip(longCell));
    EXPECT_EQ(QToolTip::text(), QString("a text") + QChar(0x2026));
    QToolTip::hideText();
    EXPECT_FALSE(impl.ShowCustomToolTip(table()->viewport()->mapToGlobal(centre(1)))) << "the text fits";
}

// A recorded style without a picture leaves the section to the standard
// style; with a picture, the picture goes after the label.
TEST_F(ListBoxQtTest, TheHeaderDrawsPicturesAfterTheirLabels)
{
    list.SetColumnsCount(2);
    list.SetColumnName(0, L"Name");
    list.SetColumnName(1, L"Size");
    show();
    QHeaderView *header = table()->horizontalHeader();
    // A picture of the header with no picture style, to compare against.
    const QImage plain = header->grab().toImage();
    list.SetHeaderPictureAlign(0, ListBox::PictureAfterText);
    // An alignment set without a picture leaves every pixel as the standard style drew it.
    EXPECT_EQ(header->grab().toImage(), plain);

    const QByteArray bytes = FilledPictureBytes(16, 16, Qt::red);
    list.AddPictureToHeader(0, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), ImageTypePNG,
                            8, BitmapTypeDefault);
    const QImage drawn = header->grab().toImage();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // The picture is expected past the section's start, the width of "Name" and two header
    // margins.
    const int x = header->sectionViewportPosition(0) + header->fontMetrics().horizontalAdvance("Name") + 2 * margin;
    // Three pixels into the 16-pixel red square, both across and down from the margin.
    EXPECT_EQ(drawn.pixelColor(x + 3, margin + 3), QColor(Qt::red));
}

// Extended selection with check marks that follow it: a click toggles its
// row, a Shift click checks the whole range it selects.
TEST_F(ListBoxQtTest, ExtendedSelectionChecksTheRangeAShiftClickSelects)
{
    show();
    list.SetSingleSelection(false);
    list.SetCheckMode(ListBox::CheckWithSelection);
    fill({L"a", L"b", L"c", L"d"});
    // In CheckWithSelection mode, a plain click selects row 0 and so checks it.
    click(centre(0));
    EXPECT_EQ(list.CheckedItemsIndexes(), std::list<int>{0});
    // Shift extends the selection from row 0 to row 2, and each row in that range becomes checked.
    click(centre(2), Qt::ShiftModifier);
    EXPECT_EQ(list.SelectedItemsIndexes(), (std::list<int>{0, 1, 2}));
    EXPECT_EQ(list.CheckedItemsIndexes(), (std::list<int>{0, 1, 2}));
    // A plain click replaces the selection with row 3 alone, and row 3 becomes checked.
    click(centre(3));
    EXPECT_EQ(list.SelectedItemsIndexes(), std::list<int>{3});
    EXPECT_TRUE(list.GetCheck(3));
}
