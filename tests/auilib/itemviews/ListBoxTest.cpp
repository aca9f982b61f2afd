/*
 * Tests the ListBox facade over its Qt table: defaults, rows and columns, searches and bounds,
 * item data, check modes, selection events and their cost, and runs of selection reports during
 * one Qt change. It also covers row heights against Qt's own measurement, sorting and pinned rows,
 * pictures and the row button, colours, drag and drop, hit tests, coordinate mapping, the tree
 * stubs, what happens once the widget or the list is gone, and Designer forms. Item data lifetimes
 * are counted through the use_count of a shared_ptr that the table copies. Most tests use
 * ListBoxFixture. The selection-run and gone tests build their own ListBox so they control its
 * lifetime and subscribers.
 */
#include "ListBox.h"

#include "AUILibConfig.h"
#include "AUILibLogger.h"
#include "AgnosticUIException.h"
#include "BaseImpl.h"
#include "CustomQTableWidgetItem.h"
#include "DialogForms.h"
#include "HangGuard.h"
#include "ListBoxFixture.h"
#include "PictureBytes.h"
#include "WorkCost.h"

#include <QBuffer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace AUILib;

namespace {

// A value whose copies the test can count: the list's table holds one per entry.
using Token = std::shared_ptr<int>;


} // namespace

using ListBoxTest = ListBoxFixture;

TEST_F(ListBoxTest, ANewListHasOneUnnamedColumnHiddenHeadersAndSingleSelection)
{
    EXPECT_EQ(list.GetControlKind(), ControlKindListBox);
    ASSERT_NE(table(), nullptr);
    // The platform handle of a ListBox is a ListBoxQt, the class the other test file drives
    // directly.
    EXPECT_STREQ(table()->metaObject()->className(), "AUILib::ListBoxQt");
    EXPECT_EQ(list.GetParentWindow(), &window);
    EXPECT_EQ(list.GetColumnsCount(), 1);
    EXPECT_EQ(table()->columnCount(), 1);
    EXPECT_TRUE(table()->horizontalHeader()->isHidden());
    EXPECT_TRUE(table()->verticalHeader()->isHidden());
    EXPECT_TRUE(list.IsSingleSelection());
    EXPECT_EQ(table()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(table()->showGrid());
    EXPECT_FALSE(list.IsSortingEnabled());
    EXPECT_EQ(list.GetCheckMode(), ListBox::NoCheck);
    EXPECT_EQ(list.IsSetEditItems(), ListBox::NotEditable);
    // One entry per column. -1 is the width a fresh column reports.
    EXPECT_EQ(list.GetColumnsWidth(), std::vector<int>{-1});
    EXPECT_EQ(list.Count(), 0);
    // The first name only reaches the header once a column is named.
    ASSERT_TRUE(list.SetColumnName(0, L"Name"));
    EXPECT_FALSE(table()->horizontalHeader()->isHidden());
    // There is only one column, so naming column 1 is refused.
    EXPECT_FALSE(list.SetColumnName(1, L"Size"));
    list.SetColumnsCount(2);
    ASSERT_TRUE(list.SetColumnName(1, L"Size"));
    // After the column count changes, column 0's header reads "Col 0", not "Name". The name given
    // after the change does show.
    EXPECT_EQ(table()->horizontalHeaderItem(0)->text(), "Col 0");
    EXPECT_EQ(table()->horizontalHeaderItem(1)->text(), "Size");
}

TEST_F(ListBoxTest, RowsAreInsertedFilledAndRead)
{
    // AddItem returns the row the item went to, here 0 in an empty list.
    EXPECT_EQ(list.AddItem(L"b"), 0);
    EXPECT_EQ(list.InsertItem(0, L"a"), 0);
    // Inserting at -1 appends. Traced: a,b plus c gives row 2.
    EXPECT_EQ(list.InsertItem(-1, L"c"), 2);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    // The list makes its rows from its own item class.
    EXPECT_NE(dynamic_cast<CustomQTableWidgetItem *>(table()->item(0, 0)), nullptr);

    list.SetColumnsCount(3);
    EXPECT_EQ(list.Count(), 0) << "another column count deletes the rows";
    auto few = texts({L"x"});
    // Only one text for three columns. The row still gets all three cells.
    EXPECT_EQ(list.AddItemEx(few), 0);
    // Fewer texts than columns: the other cells are there, empty.
    ASSERT_NE(table()->item(0, 2), nullptr);
    EXPECT_EQ(list.GetItemEx(0), (std::list<std::wstring>{L"x", L"", L""}));
    auto all = texts({L"p", L"q", L"r"});
    // Inserting at 0 pushes the x row down to row 1.
    EXPECT_EQ(list.InsertItemEx(0, all), 0);
    EXPECT_EQ(list.GetItem(0, 1), L"q");
    // An out-of-range row reads as an empty string rather than failing.
    EXPECT_EQ(list.GetItem(5, 0), L"");
    list.SetColumnsCount(3);
    EXPECT_EQ(list.Count(), 2) << "the same count changes nothing";

    auto none = texts({});
    // A row with no texts is refused with -1.
    EXPECT_EQ(list.AddRow(none, {}), -1);
    EXPECT_TRUE(list.SetItemText(1, 2, L"z"));
    EXPECT_EQ(list.GetItem(1, 2), L"z");
    // Row 7 does not exist, so the call returns false.
    EXPECT_FALSE(list.SetItemText(7, L"nothing"));
    auto more = texts({L"1", L"2"});
    // Two texts replace the first two cells and leave the third, "z".
    EXPECT_TRUE(list.SetItemTextEx(1, more));
    EXPECT_EQ(list.GetItemEx(1), (std::list<std::wstring>{L"1", L"2", L"z"}));
    // EnsureVisible accepts only existing rows.
    EXPECT_TRUE(list.EnsureVisible(1));
    EXPECT_FALSE(list.EnsureVisible(9));
}

TEST_F(ListBoxTest, SearchesByWholeTextAndByPrefixFromTheRowAfterTheStart)
{
    fill({L"Apple", L"banana", L"apricot", L"Cherry"});
    // Whole-text lookup ignores case: "BANANA" finds row 1. A prefix such as "ban" finds nothing.
    EXPECT_EQ(list.GetItemIndex(L"BANANA"), 1);
    EXPECT_EQ(list.GetItemIndex(L"ban"), -1);
    const struct
    {
        const wchar_t *text;
        int start;
        int row;
    } cases[] = {
        {L"ap", -1, 0}, {L"ap", 0, 2}, {L"ap", 2, 0}, {L"AP", 1, 2}, {L"ch", -1, 3}, {L"kiwi", -1, -1},
        // Starts past either end search from the top.
        {L"ap", INT_MAX, 0}, {L"ch", INT_MIN, 3},
    };
    // FindString matches a prefix without regard to case, begins at the row after `start` and
    // wraps. Traced: "ap" from 0 checks banana, then apricot, giving 2. From 2 it checks Cherry,
    // then wraps to Apple, giving 0. A start of -1, or one past either end, searches from the top.
    for (const auto &c : cases)
        EXPECT_EQ(list.FindString(c.text, c.start), c.row) << QString::fromWCharArray(c.text).toStdString() << c.start;
}

TEST_F(ListBoxTest, CellsWithoutItemsAndRowsOrColumnsOutOfRangeAreLeftAlone)
{
    list.SetColumnsCount(2);
    fill({L"a"});
    // The row's second cell has no item: an empty text matches no item.
    EXPECT_EQ(list.GetItemIndex(L""), -1);
    // The match ignores case, so "A" finds row 0.
    EXPECT_EQ(list.GetItemIndex(L"A"), 0);
    fill({L"b"});
    auto three = texts({L"x", L"y", L"z"});
    // With two rows, -1 and 2 are out of range, as are the integer extremes. Each one is refused.
    for (int row : {-1, 2, INT_MIN, INT_MAX})
        EXPECT_FALSE(list.SetItemTextEx(row, three)) << row;
    // Texts past the last column are left out, and no other row is touched.
    EXPECT_TRUE(list.SetItemTextEx(0, three));
    EXPECT_EQ(list.GetItemEx(0), (std::list<std::wstring>{L"x", L"y"}));
    EXPECT_EQ(list.GetItemEx(1), std::list<std::wstring>{L"b"});
    // A text beyond the columns does not add a column.
    EXPECT_EQ(table()->columnCount(), 2);
}

TEST_F(ListBoxTest, ColumnCountsNoTableCouldShowAreRefused)
{
    fill({L"a"});
    // Counts above kMaxColumnsCount leave the columns and the existing row as they were.
    for (int count : {INT_MAX, 1000000, ListBox::kMaxColumnsCount + 1}) {
        list.SetColumnsCount(count);
        EXPECT_EQ(list.GetColumnsCount(), 1) << count;
        EXPECT_EQ(table()->columnCount(), 1) << count;
        EXPECT_EQ(list.Count(), 1) << count;
    }
    // The limit itself is accepted.
    list.SetColumnsCount(ListBox::kMaxColumnsCount);
    EXPECT_EQ(table()->columnCount(), ListBox::kMaxColumnsCount);
}

TEST_F(ListBoxTest, AnItemAddedToASortedListReportsTheRowItLandedOn)
{
    fill({L"b", L"d"});
    list.SortColumn(0, ListBox::Ascending);
    // With b,d sorted ascending, c lands between them at row 1, and the return value says so.
    EXPECT_EQ(list.AddItem(L"c"), 1);
    EXPECT_EQ(list.AddItem(L"a"), 0);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"a", L"b", L"c", L"d"}));
    auto texts1 = texts({L"bb"});
    // Rows before it are a, b; "bb" sorts after b and before c, so row 2.
    EXPECT_EQ(list.AddItemEx(texts1), 2) << "the row the item is on, not the end it was appended at";
    EXPECT_EQ(list.GetItem(2, 0), L"bb");
    EXPECT_TRUE(list.IsSortingEnabled());
}

// Item data stays with its row through inserts and sorts, and leaves with it.
TEST_F(ListBoxTest, ItemDataFollowsItsRowThroughInsertSortAndDelete)
{
    // Descending, so each AddRow's return shows where sorting moved the row.
    list.SetColumnsCount(2);
    list.SortColumn(0, ListBox::Descending);
    const Token token = std::make_shared<int>(7);
    auto c = texts({L"c", L"cc"});
    auto a = texts({L"a", L"aa"});
    auto b = texts({L"b", L"bb"});
    // The data list is per column: the first entry is the row's, the second is column 1's.
    EXPECT_EQ(list.AddRow(c, {any(std::wstring(L"data c")), any(token)}), 0);
    EXPECT_EQ(list.AddRow(a, {any(std::wstring(L"data a"))}), 1);
    // Rows c,a become c,b,a. Row b landed at 1 although it was appended.
    EXPECT_EQ(list.AddRow(b, {any(std::wstring(L"data b"))}), 1) << "the row it landed on";
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"c", L"b", L"a"}));
    for (int row = 0; row < 3; ++row) {
        const any data = list.GetItemData(row);
        ASSERT_NE(any_cast<std::wstring>(&data), nullptr);
        // Each row's data still matches its text after sorting, so the data moved with its row.
        EXPECT_EQ(*any_cast<std::wstring>(&data), L"data " + list.GetItem(row, 0));
    }
    const any second = list.GetItemDataEx(0, 1);
    ASSERT_NE(any_cast<Token>(&second), nullptr);
    // Three owners: the local token, the table's entry and `second`.
    EXPECT_EQ(token.use_count(), 3) << "the table's entry and the copy just read";

    list.SortColumn(0, ListBox::Ascending);
    // Ascending order puts c at row 2, and its data goes with it.
    EXPECT_EQ(valueOf<std::wstring>(list.GetItemData(2)), L"data c");

    // The deleted row's entries go with it.
    EXPECT_TRUE(list.DeleteItem(2));
    // Deleting row c releases the table's copy. The token and `second` remain, so the count is 2.
    EXPECT_EQ(token.use_count(), 2);
    // Row 2 no longer exists, so it reads as empty.
    EXPECT_TRUE(list.GetItemData(2).empty());

    const Token cleared = std::make_shared<int>(1);
    list.SetItemData(0, any(cleared));
    list.Clear();
    // Clear released the table's copy, so only `cleared` itself owns the value.
    EXPECT_EQ(cleared.use_count(), 1);
}

TEST_F(ListBoxTest, DeletingRowsReleasesTheirItemData)
{
    const Token token = std::make_shared<int>(0);
    for (int i = 0; i < 6; ++i)
        list.AddItem(std::to_wstring(i), any(token));
    // Six rows, each holding a copy, plus the token itself: 7.
    EXPECT_EQ(token.use_count(), 7);
    // The second argument counts rows. Rows 1 and 2 go, leaving labels 0, 3, 4, 5, and the count
    // drops to 5.
    EXPECT_TRUE(list.DeleteItems(1, 2));
    EXPECT_EQ(token.use_count(), 5);
    list.SetSingleSelection(false);
    list.SetSel(0, true);
    list.SetSel(3, true);
    // Rows 0 and 3 now hold labels 0 and 5. Deleting them leaves "3" and "4", and the count drops
    // to 3.
    EXPECT_TRUE(list.DeleteSelItems());
    EXPECT_EQ(token.use_count(), 3);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"3", L"4"}));
}

TEST_F(ListBoxTest, ItemDataOfCellsAndRows)
{
    list.SetColumnsCount(2);
    auto cells = texts({L"a", L"b"});
    list.AddItemEx(cells, any(1L));
    // Every cell of the row carries the same id under Qt::UserRole. The row's data is found
    // through that id.
    EXPECT_EQ(table()->item(0, 1)->data(Qt::UserRole), table()->item(0, 0)->data(Qt::UserRole))
        << "every cell of the row gets the row's id";
    // Data for column 1 is kept apart from the row's data.
    EXPECT_TRUE(list.SetItemDataEx(0, 1, any(2L)));
    EXPECT_EQ(valueOf<long>(list.GetItemDataEx(0, 1)), 2L);
    EXPECT_EQ(valueOf<long>(list.GetItemData(0)), 1L);
    // SetItemData replaces the row's entry: the per-column data goes.
    EXPECT_TRUE(list.SetItemData(0, any(3L)));
    EXPECT_TRUE(list.GetItemDataEx(0, 1).empty());
    EXPECT_EQ(valueOf<long>(list.GetItemData(0)), 3L);
    EXPECT_TRUE(list.RemoveItemData(0));
    EXPECT_TRUE(list.GetItemData(0).empty());
    // After removal, the first cell's id reads -1.
    EXPECT_EQ(table()->item(0, 0)->data(Qt::UserRole).toInt(), -1);
    // There is nothing left to remove, so a second removal fails.
    EXPECT_FALSE(list.RemoveItemData(0));
    // After removal the row takes data again.
    EXPECT_TRUE(list.SetItemDataEx(0, 1, any(4L)));
    EXPECT_EQ(valueOf<long>(list.GetItemDataEx(0, 1)), 4L);

    const struct
    {
        int row;
        int column;
    } refused[] = {{-1, 0}, {1, 0}, {0, 2}, {0, -1}};
    for (const auto &r : refused)
        EXPECT_FALSE(list.SetItemDataEx(r.row, r.column, any(5L))) << r.row << "," << r.column;
    EXPECT_FALSE(list.SetItemData(1, any(5L)));
    // Reading a missing row gives an empty value rather than failing.
    EXPECT_TRUE(list.GetItemDataEx(3, 0).empty());

    // A row without a first cell has no place for its data: refused, nothing changes.
    table()->insertRow(1);
    table()->setItem(1, 1, new QTableWidgetItem("only the second"));
    EXPECT_FALSE(list.SetItemData(1, any(6L)));
    // The refused call left no id on the cell that does exist.
    EXPECT_FALSE(table()->item(1, 1)->data(Qt::UserRole).isValid());
}

TEST_F(ListBoxTest, CheckMarksFollowTheModeOfTheirRows)
{
    fill({L"none"});
    // The check state is set on the Qt item directly, while the list is in NoCheck.
    table()->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_FALSE(list.GetCheck(0)) << "no check mode, no check";
    EXPECT_TRUE(list.CheckedItems().empty());
    // In NoCheck, SetCheck leaves the item's state alone.
    list.SetCheck(0, false);
    EXPECT_EQ(table()->item(0, 0)->checkState(), Qt::Checked);

    list.SetCheckMode(ListBox::UserCheck);
    list.AddItem(L"user");
    // UserCheck rows are user-checkable and start unchecked.
    EXPECT_TRUE(table()->item(1, 0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(table()->item(1, 0)->checkState(), Qt::Unchecked);
    list.SetCheckMode(ListBox::CheckOnIndicator);
    list.AddItem(L"indicator");
    // CheckOnIndicator rows lack Qt's user-checkable flag, while SetCheck still works on them.
    EXPECT_FALSE(table()->item(2, 0)->flags() & Qt::ItemIsUserCheckable);
    list.SetCheck(2, true);
    EXPECT_TRUE(list.GetCheck(2));
    EXPECT_FALSE(list.GetCheck(9));
    // Once a check mode is on, row 0's state, set earlier, counts too.
    EXPECT_EQ(list.CheckedItemsIndexes(), (std::list<int>{0, 2}));
    EXPECT_EQ(list.CheckedItems(), (std::list<std::wstring>{L"none", L"indicator"}));
}

TEST_F(ListBoxTest, EachRowWhoseSelectionChangesFiresItsPairOfEvents)
{
    fill({L"a", L"b", L"c"});
    list.SetSel(1, true);
    list.SetSel(2, true);
    // In single selection, selecting row 2 first deselects row 1. Each row's change logs its own
    // pair.
    EXPECT_EQ(log, (std::vector<std::string>{"item 1", "changed", "item 1", "changed", "item 2", "changed"}));
    EXPECT_EQ(list.SelectedItemsIndexes(), std::list<int>{2});
    EXPECT_EQ(list.SelectedItems(), std::list<std::wstring>{L"c"});

    log.clear();
    list.SetSingleSelection(false);
    EXPECT_FALSE(list.IsSingleSelection());
    // The third argument also makes row 0 the current row.
    list.SetSel(0, true, true);
    EXPECT_EQ(table()->currentRow(), 0);
    EXPECT_EQ(list.SelectedItemsIndexes(), (std::list<int>{0, 2}));
    list.SetSel(2, false);
    list.ClearSel();
    // SetSel logs a pair with no begin or end. ClearSel wraps its single change, row 0, in begin
    // and end.
    EXPECT_EQ(log, (std::vector<std::string>{"item 0", "changed", "item 2", "changed", "begin", "item 0", "changed",
                                             "end"}));
    log.clear();
    // An out-of-range row changes nothing, so nothing is logged.
    list.SetSel(7, true);
    EXPECT_TRUE(log.empty());
}

// A change of the selection costs the rows it changes, not those selected
// already: rows selected and deselected one at a time beside 4,000 selected
// rows cost about what they cost beside 250.
TEST_F(ListBoxTest, ASelectionChangeCostsTheRowsItChangesNotThoseSelectedAlready)
{
    const int changed = 40;
    list.SetSingleSelection(false);
    // The same row height is used for both rounds, so only the count of selected rows differs
    // between them.
    list.SetItemsHeight(14);
    // The fastest of five rounds, each selecting and deselecting `changed` rows one at a time.
    const auto roundBeside = [&](int selected) {
        list.Clear();
        for (int row = 0; row < selected + changed; ++row)
            list.AddItem(L"row");
        QAbstractItemModel *model = table()->model();
        // The base selection goes in through Qt in one call, not row by row through SetSel.
        table()->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(selected - 1, 0)),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        qint64 fastest = LLONG_MAX;
        // The fastest of the five rounds is kept, because a single round can be slowed by
        // unrelated work.
        for (int round = 0; round < 5; ++round) {
            const qint64 start = ThreadCpuNanoseconds();
            for (bool select : {true, false}) {
                for (int row = selected; row < selected + changed; ++row)
                    list.SetSel(row, select);
            }
            fastest = std::min(fastest, ThreadCpuNanoseconds() - start);
        }
        // Each round selects and then deselects the same rows, so only the base selection is left.
        EXPECT_EQ(static_cast<int>(list.SelectedItemsIndexes().size()), selected);
        return fastest;
    };
    const qint64 small = roundBeside(250);
    const qint64 large = roundBeside(4000);
    // Told against a set of every selected row, the large case took 16 times as long.
    EXPECT_LT(large, 4 * small) << "beside 250: " << small << " ns, beside 4,000: " << large << " ns";
}

// The rows of one change of Qt's are reported in a run whose checks are
// made once; what a handler changes part-way (who subscribed, whether the
// list is there, its rows) is heard from that point on, as each report on its
// own would hear it.
TEST(ListBoxSelectionRun, AHandlerPartWayChangesWhatTheRestOfTheRunHears)
{
    // The list is held by unique_ptr so that one case can destroy it in the middle of a run.
    // `second` keeps b's subscription id for the case that unsubscribes it.
    struct Harness
    {
        QWidget window;
        std::unique_ptr<ListBox> list = std::make_unique<ListBox>();
        std::vector<std::string> log;
        int second = 0;
        // Each entry is the subscriber's letter followed by the row, for example "b2".
        void note(const char *who, int row) { log.push_back(who + std::to_string(row)); }
    };
    struct Case
    {
        const char *name;
        std::function<void(Harness &)> atTheSecondRow;
        std::vector<std::string> expected;
    };
    // Without any change the log would read a0 b0 a1 b1 a2 b2 a3 b3. Each case acts in a's
    // delivery of row 1, and its expected log shows what the rest of the run hears.
    const Case cases[] = {
        {"ASubscriberAddedHearsTheRowsAfter",
         [](Harness &h) { h.list->OnItemSelectionChanged.Subscribe([&h](int row) { h.note("n", row); }); },
         {"a0", "b0", "a1", "b1", "a2", "b2", "n2", "a3", "b3", "n3"}},
        {"ASubscriberRemovedHearsNoMore", [](Harness &h) { h.list->OnItemSelectionChanged.Unsubscribe(h.second); },
         {"a0", "b0", "a1", "a2", "a3"}},
        {"AListBlockedHearsNoMore", [](Harness &h) { h.list->OnItemSelectionChanged.SetBlocked(true); },
         {"a0", "b0", "a1", "b1"}},
        {"AListReleasedHearsNoMore", [](Harness &h) { h.list.reset(); }, {"a0", "b0", "a1"}},
        // b hears of row 1 after a moved it.
        {"ARowInsertedAboveMovesTheRowsStillToCome", [](Harness &h) { h.list->InsertItem(0, L"x"); },
         {"a0", "b0", "a1", "b2", "a3", "b3", "a4", "b4"}},
        {"ABoundSubscriberHearsTheRestWhenItsTurnComes",
         [](Harness &h) {
             // A subscription bound to the list itself. The expected log has it hear rows 2 and 3
             // only after the other subscribers have finished.
             h.list->OnItemSelectionChanged.SubscribeBound(h.list.get(), [&h](int row) { h.note("l", row); });
         },
         {"a0", "b0", "a1", "b1", "a2", "b2", "a3", "b3", "l2", "l3"}},
        // Row 3 left the selection again before the run reached it: that
        // change reported it before SetSel returned, to b too, and the run
        // reports it no more.
        {"ARowDeselectedBeforeItsTurnIsReportedOnce", [](Harness &h) { h.list->SetSel(3, false); },
         {"a0", "b0", "a1", "a3", "b3", "b1", "a2", "b2"}},
        {"ARowDeselectedBeforeItsTurnBelowAnInsertedRowIsReportedOnce",
         [](Harness &h) {
             // After the insert, old row 3 is row 4, so the deselection and the reports use 4.
             h.list->InsertItem(0, L"x");
             h.list->SetSel(4, false);
         },
         {"a0", "b0", "a1", "a4", "b4", "b2", "a3", "b3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // Each case gets a fresh window, list and rows, so no case's changes carry into the next.
        h.list->Create(&h.window);
        for (const wchar_t *text : {L"r0", L"r1", L"r2", L"r3"})
            h.list->AddItem(text);
        h.list->SetSingleSelection(false);
        h.list->OnItemSelectionChanged.Subscribe([&h, &c](int row) {
            h.note("a", row);
            if (row == 1)
                c.atTheSecondRow(h);
        });
        h.second = h.list->OnItemSelectionChanged.Subscribe([&h](int row) { h.note("b", row); });
        // The platform handle is the Qt table, so the test can change the selection through Qt's
        // model.
        auto *table = static_cast<QTableWidget *>(h.list->GetPlatformHandle());
        QAbstractItemModel *model = table->model();
        // One Qt change selecting all four rows, which the list reports as a single run.
        table->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(3, 0)),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Delivers events posted during the change before the log is compared.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(h.log, c.expected);
    }
}

// A run's one subscriber that throws is logged at each row, as Fire logs
// it, and the run goes on: no exception reaches Qt's selection model.
TEST(ListBoxSelectionRun, ItsOneSubscriberThatThrowsIsLoggedAtEachRow)
{
    QWidget window;
    ListBox list;
    list.Create(&window);
    for (const wchar_t *text : {L"r0", L"r1", L"r2", L"r3"})
        list.AddItem(text);
    list.SetSingleSelection(false);
    std::vector<int> rows;
    int changes = 0;
    list.OnItemSelectionChanged.Subscribe([&](int row) {
        rows.push_back(row);
        // Each call throws, so every row's delivery goes through the failure path.
        throw std::runtime_error("handler failed");
    });
    list.OnSelectionChanged.Subscribe([&] { ++changes; });
    // The logger is cleared first, so the count covers only this change.
    AUILibLogger::GetInstance().Clear();
    auto *table = static_cast<QTableWidget *>(list.GetPlatformHandle());
    QAbstractItemModel *model = table->model();
    // Every throw is caught inside the list, and select returns normally.
    EXPECT_NO_THROW(table->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(3, 0)),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows));
    EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3}));
    // OnSelectionChanged still fires once per row, despite the throws.
    EXPECT_EQ(changes, 4);
    // One log entry for each of the four throws.
    EXPECT_EQ(AUILibLogger::GetInstance().GetLogCount(), 4u);
    AUILibLogger::GetInstance().Clear();
}

// Rows fit their contents as Qt measures them, cell and row number alike,
// also where one plain row's height stands for the next, and again after the
// font changed.
TEST_F(ListBoxTest, RowsAreAsHighAsQtMeasuresThem)
{
    // Texts of one line, two lines, non-Latin script and none, then plain rows that follow them.
    fill({L"plain", L"two\nlines", L"\x4e2d\x6587", L"another plain", L""});
    for (int row = 0; row < 8; ++row)
        list.AddItem(L"row " + std::to_wstring(row));
    show();
    // The same cells in a plain Qt table, whose every row Qt measures.
    const auto expectQtsHeights = [&] {
        // A reference table set up like the list in everything that sets a row's height.
        QTableWidget reference(table()->rowCount(), table()->columnCount());
        reference.setShowGrid(table()->showGrid());
        reference.setWordWrap(table()->wordWrap());
        reference.setFont(table()->font());
        reference.verticalHeader()->setFont(table()->verticalHeader()->font());
        reference.verticalHeader()->setMinimumSectionSize(table()->verticalHeader()->minimumSectionSize());
        // ResizeToContents makes Qt measure every row of the reference.
        reference.verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        reference.verticalHeader()->hide();
        reference.horizontalHeader()->hide();
        reference.resize(table()->size());
        for (int column = 0; column < table()->columnCount(); ++column) {
            reference.setColumnWidth(column, table()->columnWidth(column));
            reference.setColumnHidden(column, table()->isColumnHidden(column));
            for (int row = 0; row < table()->rowCount(); ++row) {
                if (const QTableWidgetItem *cell = table()->item(row, column))
                    reference.setItem(row, column, cell->clone());
            }
        }
        reference.show();
        // Waits until the reference is shown, so its rows are laid out before they are compared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference, kHangGuardMs));
        for (int row = 0; row < table()->rowCount(); ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(table()->rowHeight(row), reference.rowHeight(row));
        }
    };
    expectQtsHeights();
    QFont larger = table()->font();
    // Doubling the font size makes every measured height change.
    larger.setPointSize(larger.pointSize() * 2);
    table()->setFont(larger);
    table()->verticalHeader()->setFont(larger);
    // The row header is told to measure its sections again with the new font.
    table()->verticalHeader()->resizeSections(QHeaderView::ResizeToContents);
    expectQtsHeights();

    // Cells changed once shown are measured again at the list's next layout,
    // though the layouts in between keep the heights measured last.
    QCoreApplication::processEvents();
    ASSERT_TRUE(list.SetItemText(0, L"now\ntwo lines"));
    ASSERT_TRUE(list.SetItemText(1, L"one line"));
    // The resize forces a layout. The two edited rows must fit their new texts after it.
    window.resize(window.width() + 10, window.height() + 10);
    QCoreApplication::sendPostedEvents();
    expectQtsHeights();
    // A row inserted above, and a row's picture.
    list.InsertItem(0, L"above\nin two lines");
    // A 40-pixel picture makes its row taller than the text alone would.
    const QByteArray picture = FilledPictureBytes(40, 40, Qt::red);
    list.AddPicture(3, reinterpret_cast<const unsigned char *>(picture.constData()), picture.size(), ImageTypePNG, 40,
                    BitmapTypeDefault);
    window.resize(window.width() - 10, window.height() - 10);
    QCoreApplication::sendPostedEvents();
    expectQtsHeights();
    // The list's font alone, its row header's unchanged.
    QCoreApplication::processEvents();
    QFont smaller = table()->font();
    // A third of the doubled size, and never less than 1. The list's font changes while the row
    // header keeps its own.
    smaller.setPointSize(std::max(1, larger.pointSize() / 3));
    table()->setFont(smaller);
    QCoreApplication::processEvents();
    expectQtsHeights();

    // Columns hidden: rows measured while they were shown are measured
    // again, from the columns still shown, or, with none shown, from their
    // numbers, whose font is the smaller here.
    table()->setFont(larger);
    // The row header's font is the small one. Once every column is hidden, rows take their height
    // from their numbers in that font.
    table()->verticalHeader()->setFont(smaller);
    list.SetColumnsCount(2);
    list.AddItem(L"first column only");
    std::list<std::wstring> both{L"first", L"second"};
    list.AddItemEx(both);
    QCoreApplication::processEvents();
    expectQtsHeights();
    // With column 0 hidden, heights come from column 1 only. The first-column-only row then has
    // nothing to measure.
    table()->setColumnHidden(0, true);
    QCoreApplication::processEvents();
    expectQtsHeights();
    table()->setColumnHidden(1, true);
    QCoreApplication::processEvents();
    expectQtsHeights();
}

TEST_F(ListBoxTest, CheckModeThreeFollowsTheSelection)
{
    list.SetCheckMode(ListBox::CheckWithSelection);
    fill({L"a", L"b"});
    // In CheckWithSelection, selecting a row checks it and deselecting unchecks it.
    list.SetSel(1, true);
    EXPECT_EQ(list.CheckedItemsIndexes(), std::list<int>{1});
    list.SetSel(1, false);
    EXPECT_TRUE(list.CheckedItemsIndexes().empty());
}

TEST_F(ListBoxTest, ClearFiresNoSelectionEventsAndKeepsTheColumns)
{
    list.SetColumnsCount(2);
    list.SetColumnName(1, L"Size");
    fill({L"a", L"b"});
    list.SetSel(1, true);
    log.clear();
    // The event is unblocked explicitly before Clear, so the check below shows that Clear leaves
    // it unblocked.
    list.OnSelectionChanged.SetBlocked(false);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Clear deleted a selected row without logging anything.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(list.OnSelectionChanged.IsBlocked());
    EXPECT_EQ(list.GetColumnsCount(), 2);
    // The columns and their names survive Clear.
    EXPECT_EQ(table()->horizontalHeaderItem(1)->text(), "Size");
    fill({L"c"});
    list.SetSel(0, true);
    // After Clear, selection events are reported again.
    EXPECT_EQ(log, (std::vector<std::string>{"item 0", "changed"}));
}

TEST_F(ListBoxTest, DeletingRows)
{
    for (int i = 0; i < 9; ++i)
        list.AddItem(std::to_wstring(i));
    list.SetSingleSelection(false);
    for (int row : {1, 2, 5, 6, 7})
        list.SetSel(row, true);
    // Runs from the last to the first: 5-7, then 1-2.
    std::vector<std::pair<int, int>> removed;
    // Records each range Qt removes, in order, to see how the deletion was split.
    QObject::connect(table()->model(), &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex &, int first, int last) { removed.emplace_back(first, last); });
    EXPECT_TRUE(list.DeleteSelItems());
    // The lower run goes first, so the upper run's rows 1 and 2 keep their indexes when it goes.
    EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{5, 7}, {1, 2}}));
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"0", L"3", L"4", L"8"}));

    // Rows 0 to 3 remain, so index 4 is out of range.
    EXPECT_FALSE(list.DeleteItem(4));
    EXPECT_FALSE(list.DeleteItem(-1));
    EXPECT_FALSE(list.DeleteItems(4, 1));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"3", L"4", L"8"}));
    EXPECT_TRUE(list.DeleteSelItems()) << "nothing selected";

    // A range past the end deletes the rows that are there; an empty one nothing.
    EXPECT_FALSE(list.DeleteItems(0, 0));
    EXPECT_TRUE(list.DeleteItems(1, 10));
    EXPECT_EQ(rows(), std::vector<std::wstring>{L"3"});
}

TEST_F(ListBoxTest, PinnedRowsStayOnTopAndLeaveThePinnedBlockWhenDeleted)
{
    fill({L"b", L"pinned", L"a", L"c"});
    // Pinning row 1 moves "pinned" to the top at once.
    list.DisableSortingForRow(1);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"pinned", L"b", L"a", L"c"}));
    list.SortColumn(0, ListBox::Ascending);
    // Sorting either way orders only the rows below the pinned one.
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"pinned", L"a", L"b", L"c"}));
    list.SortColumn(0, ListBox::Descending);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"pinned", L"c", L"b", L"a"}));
    EXPECT_TRUE(list.DeleteItem(0));
    // The pinned row was deleted, so the block is empty. Pinning row 2 ("a") puts it first: c,b,a
    // becomes a,c,b.
    list.DisableSortingForRow(2);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"a", L"c", L"b"}));
    list.SortColumn(0, ListBox::Ascending);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST_F(ListBoxTest, SortColumnTogglesTheOrderAndKeepsTheCaseRule)
{
    fill({L"b", L"B", L"a"});
    list.SortColumn(0, ListBox::Ascending, true);
    // A case-sensitive sort puts "B" before both lowercase letters.
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"B", L"a", L"b"}));
    // This overload reverses the current order, here to descending.
    list.SortColumn(0, true);
    EXPECT_EQ(table()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"b", L"a", L"B"}));
    list.SortColumn(0, ListBox::Ascending, false);
    EXPECT_EQ(rows().front(), L"a");
    // A mode outside the enum is still answered with true.
    EXPECT_TRUE(list.SortColumn(0, static_cast<ListBox::SortMode>(7), false));

    list.SortingEnable(false);
    EXPECT_FALSE(list.IsSortingEnabled());
    list.SortingEnable(true);
    // Turning sorting back on from off shows no sorted column.
    EXPECT_EQ(table()->horizontalHeader()->sortIndicatorSection(), -1) << "switched on from off: no sorted column";
}

TEST_F(ListBoxTest, AColumnSortFunctionGetsTextsAndItemData)
{
    list.AddItem(L"x", any(3L));
    list.AddItem(L"y", any(1L));
    list.AddItem(L"z", any(2L));
    list.SetColumnSortFunc(0, [](std::wstring, any left, std::wstring, any right) {
        // Compares the rows' long data and ignores the texts: x=3, y=1, z=2 sort as y,z,x.
        return *any_cast<long>(&left) < *any_cast<long>(&right);
    });
    list.SetColumnSortFunc(0, ListBox::SortFunction()); // ignored: the function stays
    list.SortColumn(0, ListBox::Ascending);
    EXPECT_EQ(rows(), (std::vector<std::wstring>{L"y", L"z", L"x"}));
}

TEST_F(ListBoxTest, ColumnWidthsAndFittingToContents)
{
    list.SetColumnsCount(3);
    list.SetColumnWidth(0, 50);
    // Column 5 does not exist. The width list below shows no change from this call.
    list.SetColumnWidth(5, 80);
    list.ResizeColumnToContent(1, true);
    EXPECT_TRUE(list.IsSetResizeColumnToContent(1));
    EXPECT_FALSE(list.IsSetResizeColumnToContent(0));
    EXPECT_FALSE(list.IsSetResizeColumnToContent(9));
    // -2 marks the column fitted to its contents, and -1 a width never set.
    EXPECT_EQ(list.GetColumnsWidth(), (std::vector<int>{50, -2, -1}));
    EXPECT_EQ(table()->columnWidth(0), 50);
    auto row = texts({L"a", L"a much longer text than before"});
    list.AddItemEx(row);
    const int fitted = table()->columnWidth(1);
    // The fitted column is at least as wide as its longest text.
    EXPECT_GE(fitted, table()->fontMetrics().horizontalAdvance("a much longer text than before"));
    list.SetItemText(0, 1, L"x");
    // The fitted width follows the text, so a shorter text narrows the column.
    EXPECT_LT(table()->columnWidth(1), fitted);
    list.EnableWordWrapText(true);
    EXPECT_TRUE(list.IsEnableWordWrapText());
    // After word wrap is switched on, every column reports -1.
    EXPECT_EQ(list.GetColumnsWidth(), (std::vector<int>{-1, -1, -1}));
    list.SetItemsHeight(30);
    // Row height becomes the vertical header's default section size.
    EXPECT_EQ(table()->verticalHeader()->defaultSectionSize(), 30);
    list.SetShowGridlines(true);
    EXPECT_TRUE(table()->showGrid());
}

TEST_F(ListBoxTest, HeaderPicturesTooltipsAndStyles)
{
    list.SetColumnsCount(2);
    list.SetColumnName(0, L"A");
    list.SetColumnName(1, L"B");
    const QByteArray red = SquarePng(Qt::red);
    list.AddPictureToHeader(1, PictureData(red), red.size(), ImageTypePNG, 12, BitmapTypeDefault);
    EXPECT_FALSE(table()->horizontalHeaderItem(1)->icon().isNull());
    // Null bytes remove the header picture.
    list.AddPictureToHeader(1, nullptr, 0, ImageTypePNG, 12, BitmapTypeDefault);
    EXPECT_TRUE(table()->horizontalHeaderItem(1)->icon().isNull());
    list.SetHeaderTooltip(0, L"first");
    EXPECT_EQ(table()->horizontalHeaderItem(0)->toolTip(), "first");

    // The picture alignment defaults to 0.
    EXPECT_EQ(list.GetHeaderPictureAlign(1), 0);
    list.SetHeaderPictureAlign(1, ListBox::PictureAfterText);
    // Setting 0 leaves the alignment that was set before.
    list.SetHeaderPictureAlign(1, static_cast<ListBox::HeaderStyle>(0));
    EXPECT_EQ(list.GetHeaderPictureAlign(1), ListBox::PictureAfterText);
}

TEST_F(ListBoxTest, CellPicturesFromBytesAndFiles)
{
    fill({L"a"});
    const QByteArray red = SquarePng(Qt::red);
    list.AddPicture(0, PictureData(red), red.size(), ImageTypePNG, 20, BitmapTypeDefault);
    EXPECT_FALSE(table()->item(0, 0)->icon().isNull());
    // The picture size argument becomes the table's icon size.
    EXPECT_EQ(table()->iconSize(), QSize(20, 20));
    list.AddPicture(0, nullptr, 0, ImageTypePNG, 20, BitmapTypeDefault);
    EXPECT_TRUE(table()->item(0, 0)->icon().isNull());
    // A path that does not exist leaves the cell without an icon.
    list.AddPictureSysIcon(0, L"/nonexistent/file.txt");
    EXPECT_TRUE(table()->item(0, 0)->icon().isNull());
    list.AddPictureEx(5, 0, PictureData(red), red.size(), ImageTypePNG, 20, BitmapTypeDefault); // no cell: nothing
}

TEST_F(ListBoxTest, TheRowButtonIsAnExtraLastColumn)
{
    list.SetColumnsCount(2);
    fill({L"a"});
    const QByteArray blue = SquarePng(Qt::blue, 10);
    list.AddRowButton(PictureData(blue), blue.size(), ImageTypePNG);
    // The button takes a Qt column of its own, while the list still counts two.
    EXPECT_EQ(table()->columnCount(), 3);
    EXPECT_EQ(list.GetColumnsCount(), 2);
    // The button column has a fixed width.
    EXPECT_EQ(table()->horizontalHeader()->sectionResizeMode(2), QHeaderView::Fixed);
    // The button's cell (made as it is painted) is no cell of the list: it opens no editor.
    list.SetEditItems(ListBox::EditWithBorder);
    int edited = -1;
    list.OnEditorCreated.Subscribe([&edited](int, int column, BaseGUIObject *) { edited = column; });
    table()->setItem(0, 2, new QTableWidgetItem);
    // Editing the button's cell raises no editor event, so `edited` keeps -1.
    table()->editItem(table()->item(0, 2));
    EXPECT_EQ(edited, -1);
    // A new column count keeps the button column.
    list.SetColumnsCount(3);
    // Three list columns plus the button column make four.
    EXPECT_EQ(table()->columnCount(), 4);
    // Null bytes remove the button column. The last data column then stretches again.
    list.AddRowButton(nullptr, 0, ImageTypePNG);
    EXPECT_EQ(table()->columnCount(), 3);
    EXPECT_TRUE(table()->horizontalHeader()->stretchLastSection());
}

TEST_F(ListBoxTest, APictureThatFailsToLoadKeepsTheRowButton)
{
    show();
    list.SetColumnsCount(2);
    fill({L"a"});
    const QByteArray blue = SquarePng(Qt::blue, 10);
    list.AddRowButton(PictureData(blue), blue.size(), ImageTypePNG);
    const QByteArray junk("not a picture");
    // Bytes that are not a picture, then a missing file, each leave the working button in place.
    list.AddRowButton(PictureData(junk), junk.size(), ImageTypePNG);
    list.AddRowButton(L"/no/such/picture.png");
    EXPECT_EQ(table()->columnCount(), 3);
    // Painting makes the button's cell, which the hit test below needs.
    table()->grab(); // the button's cell is made while painting
    unsigned int flags = 0;
    int column = -1;
    const QPoint button = centre(0, 2);
    // Row 0, with the button flag and the last data column, as in the hit test of the other file.
    EXPECT_EQ(list.HitTest(Point{button.x(), button.y()}, &flags, &column), 0);
    EXPECT_EQ(flags, 16u);
    EXPECT_EQ(column, 1);
    // Without a button column a failed picture adds none.
    list.AddRowButton(nullptr, 0, ImageTypePNG);
    // With no button column, a picture that fails to load does not create one.
    list.AddRowButton(PictureData(junk), junk.size(), ImageTypePNG);
    EXPECT_EQ(table()->columnCount(), 2);
}

TEST_F(ListBoxTest, ColoursAndDragAndDropSettings)
{
    list.SetBackgroundColor(0x102030);
    EXPECT_EQ(list.GetBackgroundColor(), 0x102030);
    // 0x102030 splits into red 0x10, green 0x20 and blue 0x30 of the base colour.
    EXPECT_EQ(table()->palette().color(QPalette::Base), QColor(0x10, 0x20, 0x30));
    list.SetTextColor(0x405060);
    EXPECT_EQ(list.GetTextColor(), 0x405060);
    EXPECT_EQ(table()->palette().color(QPalette::Text), QColor(0x40, 0x50, 0x60));
    fill({L"a"});
    list.SetItemTextColor(0, 0x80112233);
    // The expected foreground is the low three bytes, 0x11, 0x22, 0x33. The top byte 0x80 does not
    // show in it.
    EXPECT_EQ(table()->item(0, 0)->foreground().color(), QColor(0x11, 0x22, 0x33));

    list.EnableRowsDragAndDrop(true);
    EXPECT_TRUE(list.IsEnableRowsDragAndDrop());
    EXPECT_TRUE(table()->dragEnabled());
    EXPECT_EQ(table()->dragDropMode(), QAbstractItemView::DragDrop);
    // Row drag and drop moves rows rather than copying them.
    EXPECT_EQ(table()->defaultDropAction(), Qt::MoveAction);
    EXPECT_TRUE(table()->acceptDrops());
    list.SetAcceptDrops(false);
    EXPECT_TRUE(table()->acceptDrops()) << "rows drag and drop still wants drops";
    EXPECT_FALSE(list.IsAcceptDrops());
    list.EnableRowsDragAndDrop(false);
    // With both the setting and row drag and drop off, the table takes no drops.
    EXPECT_FALSE(table()->acceptDrops());
    list.SetAcceptDrops(true);
    EXPECT_TRUE(table()->acceptDrops());
}

TEST_F(ListBoxTest, WidgetEventsReachTheListsEvents)
{
    show();
    fill({L"a", L"b"});
    list.SetColumnName(0, L"Name");
    std::vector<std::string> events;
    list.OnItemClick.Subscribe([&](int row) { events.push_back("click " + std::to_string(row)); });
    list.OnItemDoubleClick.Subscribe([&](int row) { events.push_back("double " + std::to_string(row)); });
    list.OnItemChanged.Subscribe([&](int row) { events.push_back("changed " + std::to_string(row)); });
    list.OnHeaderClick.Subscribe([&](int column) { events.push_back("header " + std::to_string(column)); });
    // A single click on row 1.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, centre(1));
    // A double click reports a click on row 0 before the double click itself.
    doubleClick(centre(0));
    // A text change made in code also reports OnItemChanged.
    list.SetItemText(0, L"renamed");
    QHeaderView *header = table()->horizontalHeader();
    // Five pixels into the first section, on the header's viewport.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(header->sectionPosition(0) + 5, 5));
    EXPECT_EQ(events, (std::vector<std::string>{"click 1", "click 0", "double 0", "changed 0", "header 0"}));
}

TEST_F(ListBoxTest, TheHitTestNamesTheRowColumnAndPart)
{
    fill({L"first", L"second"});
    unsigned int flags = 0;
    int column = 5;
    // Near the bottom of the viewport, below both rows. The result is -1, the flags are 1, and the
    // column is reset from 5 to -1.
    EXPECT_EQ(list.HitTest(Point{5, table()->viewport()->height() - 2}, &flags, &column), -1);
    EXPECT_EQ(flags, 1u);
    EXPECT_EQ(column, -1);
    const QPoint point = centre(1);
    EXPECT_EQ(list.HitTest(Point{point.x(), point.y()}, &flags, &column), 1);
    // Over the text of a row's cell, the flags are 4.
    EXPECT_EQ(flags, 4u);
    EXPECT_EQ(column, 0);
    // The out pointers may be null, and the row is still returned.
    EXPECT_EQ(list.HitTest(Point{point.x(), point.y()}, nullptr, nullptr), 1);
}

TEST_F(ListBoxTest, TheMappingsAccountForTheHeaderAndTheFrame)
{
    const QPoint global = table()->mapToGlobal(QPoint(0, 0));
    const Point plain = list.ClientToScreen(Point{0, 0});
    // With the header hidden, client (0,0) sits one frame width inside the table's corner.
    EXPECT_EQ(plain.x, global.x() + table()->frameWidth());
    EXPECT_EQ(plain.y, global.y() + table()->frameWidth());
    list.SetColumnName(0, L"Name");
    // The header is given a height of 21, so the expected offset is known exactly.
    table()->horizontalHeader()->resize(table()->horizontalHeader()->width(), 21);
    const Point origin = list.ClientToScreen(Point{0, 0});
    // A shown header moves the client origin down by its height.
    EXPECT_EQ(origin.y, global.y() + table()->frameWidth() + 21);
    // ScreenToClient reverses the mapping exactly.
    const Point back = list.ScreenToClient(origin);
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
}

TEST_F(ListBoxTest, TheTreeInterfaceAnswersNothing)
{
    auto some = texts({L"a"});
    // A list has no tree. Each tree call gives null, -1, false or empty, and no row is added.
    EXPECT_EQ(list.AddRootItem(some, {}), nullptr);
    EXPECT_EQ(list.InsertRootItem(0, some, {}), nullptr);
    EXPECT_EQ(list.AddSubitem(nullptr, some, {}), nullptr);
    EXPECT_EQ(list.InsertSubitem(nullptr, 0, some, {}), nullptr);
    EXPECT_EQ(list.GetTreeItem(0), nullptr);
    EXPECT_EQ(list.GetParentItem(nullptr), nullptr);
    EXPECT_TRUE(list.GetRootItems().empty());
    EXPECT_TRUE(list.GetChildItems(nullptr).empty());
    EXPECT_TRUE(list.GetItemTexts(nullptr).empty());
    EXPECT_TRUE(list.GetItemDatas(nullptr).empty());
    EXPECT_TRUE(list.GetItemImageIndexes(nullptr).empty());
    EXPECT_EQ(list.SetExpanded(nullptr, true), -1);
    EXPECT_EQ(list.DisableChildItem(nullptr, true), -1);
    EXPECT_EQ(list.GetTreeItemIndex(nullptr), -1);
    EXPECT_FALSE(list.IsDisabledChildItem(nullptr));
    EXPECT_EQ(list.DeleteItem(static_cast<ListBoxTreeItem *>(nullptr)), 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ListBoxGoneTest, AGoneWidgetMakesTheOperationsAnswerTheirFailureValue)
{
    ListBox list;
    list.AddItem(L"a");
    // The widget is deleted while the list lives, and the list's handle then reads null.
    delete list.GetPlatformHandle();
    EXPECT_EQ(list.GetPlatformHandle(), nullptr);
    // With no widget, each query returns its failure value: -1, false, an empty string or an empty
    // value.
    EXPECT_EQ(list.Count(), -1);
    EXPECT_EQ(list.AddItem(L"b"), -1);
    auto some = std::list<std::wstring>{L"x"};
    EXPECT_EQ(list.AddItemEx(some), -1);
    EXPECT_EQ(list.AddRow(some, {}), -1);
    EXPECT_FALSE(list.DeleteItem(0)) << "nothing was deleted";
    EXPECT_FALSE(list.DeleteItems(0, 1));
    EXPECT_FALSE(list.DeleteSelItems());
    EXPECT_EQ(list.GetItem(0), L"");
    EXPECT_FALSE(list.SetItemData(0, any(1L)));
    EXPECT_TRUE(list.GetItemData(0).empty());
    EXPECT_FALSE(list.IsSingleSelection());
    EXPECT_FALSE(list.IsSortingEnabled());
    EXPECT_EQ(list.FindString(L"a"), -1);
    EXPECT_EQ(list.HitTest(Point{1, 1}, nullptr, nullptr), -1);
    // These calls have no result to check. The test only needs them to return.
    list.Clear();
    list.SetColumnsCount(3);
    list.ClearSel();
    list.ShowSelection(false);
    // Create and IdealSize throw instead of returning a failure value.
    EXPECT_THROW(list.Create(nullptr), AgnosticUIException);
    EXPECT_THROW(list.IdealSize(), AgnosticUIException);
}

TEST(ListBoxGoneTest, AListDroppedUnplacedTakesItsWidgetAlong)
{
    auto list = std::make_unique<ListBox>();
    // QPointer becomes null when the widget is destroyed.
    QPointer<QWidget> widget = list->GetPlatformHandle();
    list.reset();
    // The widget goes by deferred deletion, so those events are flushed before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
}

// Dropped while its widget stays with its parent: the widget sorts, paints
// and takes clicks without reaching the list.
TEST(ListBoxGoneTest, TheWidgetOutlivesItsList)
{
    QWidget parent;
    auto list = std::make_unique<ListBox>();
    // The parent owns the widget, so the widget outlives the list.
    list->Create(&parent);
    list->SetCheckMode(ListBox::CheckWithSelection);
    list->AddItem(L"b");
    list->AddItem(L"a");
    auto *table = static_cast<ListBoxQt *>(list->GetPlatformHandle());
    list.reset();
    // Sorting, a click and a paint all run with the list already destroyed.
    table->sortItems(0);
    EXPECT_EQ(table->item(0, 0)->text(), "a");
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, 0)).center());
    table->grab();
}

// Designer forms: a list widget's items and a table widget's columns and cells.
class ListBoxFormTest : public DialogFormTest
{
};

TEST_F(ListBoxFormTest, AFormsListAndTableBecomeListBoxesWithTheirItems)
{
    // A list widget with two items and current row 1, then a table widget with two named columns,
    // two rows and three items, one cell left empty.
    const QByteArray body = R"(
<item><widget class="QListWidget" name="list"><property name="currentRow"><number>1</number></property>
 <item><property name="text"><string>One</string></property></item>
 <item><property name="text"><string>Two</string></property></item>
</widget></item>
<item><widget class="QTableWidget" name="table">
 <column><property name="text"><string>Name</string></property></column>
 <column><property name="text"><string>Size</string></property></column>
 <item row="0" column="0"><property name="text"><string>b</string></property></item>
 <item row="0" column="1"><property name="text"><string>2</string></property></item>
 <item row="1" column="0"><property name="text"><string>a</string></property></item>
 <row><property name="text"><string>r0</string></property></row>
 <row><property name="text"><string>r1</string></property></row>
</widget></item>
)";
    auto dialog = std::make_unique<CountingDialog>(form(dialogForm(body)), nullptr, 0, 1.0, L"");
    // The form's list widget becomes a ListBox.
    auto list = std::dynamic_pointer_cast<ListBox>(dialog->GetElementByName(L"list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetItem(1), L"Two");
    // An ascending sort works on the converted list and keeps One before Two.
    list->SortColumn(0, ListBox::Ascending);
    EXPECT_EQ(list->GetItem(0), L"One");
    // The form's items were replaced by the list's own item class.
    EXPECT_NE(dynamic_cast<CustomQTableWidgetItem *>(
                  static_cast<QTableWidget *>(list->GetPlatformHandle())->item(0, 0)),
              nullptr);

    auto table = std::dynamic_pointer_cast<ListBox>(dialog->GetElementByName(L"table"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumnsCount(), 2);
    EXPECT_EQ(table->Count(), 2);
    // Row 0 reads back from the form's cells as "b", "2".
    EXPECT_EQ(table->GetItemEx(0), (std::list<std::wstring>{L"b", L"2"}));
    auto *widget = static_cast<QTableWidget *>(table->GetPlatformHandle());
    EXPECT_EQ(widget->horizontalHeaderItem(1)->text(), "Size");
    table->SortColumn(0, ListBox::Ascending);
    // Sorting on column 0 puts row "a" first.
    EXPECT_EQ(table->GetItem(0), L"a");
    EXPECT_TRUE(table->SetItemData(0, any(1L)));
    // Sorted rows a, b plus c: the new row lands at 2.
    EXPECT_EQ(table->AddItem(L"c"), 2);
}

TEST_F(ListBoxTest, PicturesAndTheRowButtonFromFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A name with a non-ASCII letter, so the path has to survive the wide-string conversion.
    const QString path = dir.filePath(QStringLiteral("picture \u00e9.png"));
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(path, "PNG"));
    const std::wstring file = path.toStdWString();

    list.SetColumnsCount(2);
    auto cells = texts({L"first", L"second"});
    list.InsertRow(0, cells, {});
    list.AddPicture(0, file, 12, BitmapTypeDefault);
    EXPECT_FALSE(table()->item(0, 0)->icon().isNull());
    // The picture size argument becomes the icon size, as it does with bytes.
    EXPECT_EQ(table()->iconSize(), QSize(12, 12));
    list.AddPictureEx(0, 1, file, 14, BitmapTypeDefault);
    EXPECT_FALSE(table()->item(0, 1)->icon().isNull());
    // The icon is cleared first, so an icon seen afterwards comes from the system-icon call.
    table()->item(0, 1)->setIcon(QIcon());
    list.AddPictureSysIconEx(0, 1, file);
    EXPECT_FALSE(table()->item(0, 1)->icon().isNull()) << "the desktop's icon of an existing file";

    list.SetColumnName(0, L"Name");
    list.AddPictureToHeader(0, file, 10, BitmapTypeDefault);
    EXPECT_FALSE(table()->horizontalHeaderItem(0)->icon().isNull());
    list.EnableColumnNames(false);
    EXPECT_TRUE(table()->horizontalHeader()->isHidden());
    list.EnableColumnNames(true);
    EXPECT_FALSE(table()->horizontalHeader()->isHidden());

    list.AddRowButton(file);
    EXPECT_EQ(table()->columnCount(), 3);
    // The button column is as wide as a row is high.
    EXPECT_EQ(table()->columnWidth(2), table()->rowHeight(0));
    EXPECT_EQ(list.GetSkinManager(), GetGlobalSkinManager());
    const Size ideal = list.IdealSize();
    // IdealSize takes its width from the table's size hint.
    EXPECT_EQ(ideal.width, table()->sizeHint().width());
}

TEST_F(ListBoxTest, HeaderSectionsShowTheirTooltips)
{
    show();
    list.SetColumnName(0, L"Name");
    list.SetHeaderTooltip(0, L"The file's name");
    QHeaderView *header = table()->horizontalHeader();
    // A global point five pixels into the first header section, at half the header's height.
    const QPoint over = header->mapToGlobal(QPoint(header->sectionPosition(0) + 5, header->height() / 2));
    EXPECT_TRUE(list.GetBaseImpl()->ShowCustomToolTip(over));
    EXPECT_EQ(QToolTip::text(), "The file's name");
    QToolTip::hideText();
    list.EnableColumnNames(false);
    // With the header hidden, a point in the viewport shows no tooltip.
    EXPECT_FALSE(list.GetBaseImpl()->ShowCustomToolTip(table()->viewport()->mapToGlobal(QPoint(5, 200))));
}

// A run with one direct subscriber calls it without Fire's checks at each
// row, and asks again only once something changed: a subscriber added or a
// list blocked part-way is heard from the next row on.
TEST(ListBoxSelectionRun, ItsOneSubscriberHearsWhatAHandlerChangesPartWay)
{
    struct Case
    {
        const char *name;
        std::function<void(ListBox &, std::vector<std::string> &)> atTheSecondRow;
        std::vector<std::string> expected;
    };
    // Like the harness cases, but with one subscriber the log reads a0 a1 a2 a3 when nothing
    // changes.
    const Case cases[] = {
        {"ASubscriberAddedHearsTheRowsAfter",
         [](ListBox &list, std::vector<std::string> &log) {
             // n joins during row 1 and hears rows 2 and 3.
             list.OnItemSelectionChanged.Subscribe([&log](int row) { log.push_back("n" + std::to_string(row)); });
         },
         {"a0", "a1", "a2", "n2", "a3", "n3"}},
        {"AListBlockedHearsNoMore",
         [](ListBox &list, std::vector<std::string> &) { list.OnItemSelectionChanged.SetBlocked(true); },
         {"a0", "a1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        ListBox list;
        // A fresh list for each case, so one case's subscribers do not carry into the next.
        list.Create(&window);
        for (const wchar_t *text : {L"r0", L"r1", L"r2", L"r3"})
            list.AddItem(text);
        list.SetSingleSelection(false);
        std::vector<std::string> log;
        list.OnItemSelectionChanged.Subscribe([&](int row) {
            log.push_back("a" + std::to_string(row));
            if (row == 1)
                c.atTheSecondRow(list, log);
        });
        auto *table = static_cast<QTableWidget *>(list.GetPlatformHandle());
        QAbstractItemModel *model = table->model();
        table->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(3, 0)),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The expected logs differ only in what each case's handler changed after row 1.
        EXPECT_EQ(log, c.expected);
    }
}

// X leaves the run at its first row and deselects that row: the change it
// makes is reported inside the delivery of the run's first row, to Y alone,
// and the run's older report of the row is then Y's no more.
TEST(ListBoxSelectionRun, ARunInsideADeliveryKeepsItsReportsInOrder)
{
    QWidget window;
    ListBox list;
    list.Create(&window);
    for (const wchar_t *text : {L"r0", L"r1", L"r2", L"r3"})
        list.AddItem(text);
    list.SetSingleSelection(false);
    std::vector<int> heard;
    int x = 0;
    auto *table = static_cast<QTableWidget *>(list.GetPlatformHandle());
    QAbstractItemModel *model = table->model();
    // Deselected through Qt's selection model: its report comes by a run of
    // its own, begun inside the delivery.
    x = list.OnItemSelectionChanged.Subscribe([&](int row) {
        list.OnItemSelectionChanged.Unsubscribe(x);
        table->selectionModel()->select(model->index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    });
    list.OnItemSelectionChanged.Subscribe([&](int row) { heard.push_back(row); });
    // Rows 1 to 3 are selected in a single Qt change.
    table->selectionModel()->select(QItemSelection(model->index(1, 0), model->index(3, 0)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Y hears row 1 once, from the nested report, and then rows 2 and 3.
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3}));
    // Row 1 has been deselected, so rows 2 and 3 remain selected.
    EXPECT_EQ(list.SelectedItemsIndexes(), (std::list<int>{2, 3}));
}

// A report of a row reaches every subscriber however many reports of other
// rows the subscribers before them raise meanwhile: those are noted by their
// row, and a note of another row outdates nothing. Each round's first row
// goes out to sixteen subscribers, each of which selects four more rows;
// their notes fill the gate's table as it grows, so that a note told apart
// by less than its row would share a slot with the first row's and drop it,
// in one round or another.
TEST(ListBoxSelectionRun, ReportsOfOtherRowsToldMeanwhileOutdateNoRow)
{
    constexpr int kSubscribers = 16;
    constexpr int kSelectedEach = 4;
    constexpr int kRounds = 8;
    // The first row plus 16 × 4 = 64 rows selected by the subscribers: 65 rows a round, 520 in
    // all.
    constexpr int kRowsARound = 1 + kSubscribers * kSelectedEach;
    QWidget window;
    ListBox list;
    list.Create(&window);
    for (int row = 0; row < kRounds * kRowsARound; ++row)
        list.AddItem(L"r" + std::to_wstring(row));
    list.SetSingleSelection(false);
    int first = -1;
    int next = -1;
    std::vector<int> heardFirst(kSubscribers, 0);
    for (int s = 0; s < kSubscribers; ++s) {
        list.OnItemSelectionChanged.Subscribe([&, s](int row) {
            // Subscribers act only on the round's first row. Reports of the rows they select are
            // ignored here.
            if (row != first)
                return;
            // Counts how many times this subscriber heard the first row.
            ++heardFirst[static_cast<std::size_t>(s)];
            for (int n = 0; n < kSelectedEach; ++n)
                list.SetSel(next++, true);
        });
    }
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        first = round * kRowsARound;
        next = first + 1;
        // Counts are reset each round, so every round must reach each subscriber exactly once.
        std::fill(heardFirst.begin(), heardFirst.end(), 0);
        list.SetSel(first, true);
        // Each of the sixteen heard the first row once, despite 64 reports raised in between.
        EXPECT_EQ(heardFirst, std::vector<int>(kSubscribers, 1));
        // Every subscriber ran its four selections: first + 1 + 64 = first + 65.
        EXPECT_EQ(next, first + kRowsARound);
    }
}
