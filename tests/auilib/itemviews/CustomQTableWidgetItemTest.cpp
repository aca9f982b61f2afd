/*
 * Tests two behaviours of CustomQTableWidgetItem: how two cells compare when a table sorts, and
 * how PlainRowHeights decides whether a cell is plain. The `cell` helper builds one cell from a
 * display value, a pinned flag and optional shared ListBoxSortLinks. The comparison tests run `<`
 * directly, or sort a QTableWidget whose header indicator tells the comparison which order is
 * being sorted. The last test asks a PlainRowHeights for a row's pattern before and after changing
 * the cell, and checks the second answer against a fresh measurement of a copy.
 */
#include "CustomQTableWidgetItem.h"

#include "PlainRowHeights.h"

#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace AUILib;

namespace {

// Returns an owning pointer: tests that hand the cell to a table call release(), because the table
// then owns it and deletes it.
std::unique_ptr<CustomQTableWidgetItem> cell(const QVariant &value, bool pinned = false,
                                             std::shared_ptr<ListBoxSortLinks> links = nullptr)
{
    // The text stays empty and the value goes in through DisplayRole as a QVariant, so the cell
    // keeps the value's type; the cases show this matters, since 9 < 10 as ints while "10" < "9"
    // as texts.
    auto item = std::make_unique<CustomQTableWidgetItem>(QString(), std::move(links));
    item->setData(Qt::DisplayRole, value);
    item->SetPinned(pinned);
    return item;
}

} // namespace

TEST(CustomQTableWidgetItemTest, NumbersCompareAsNumbersAndTextsAsTexts)
{
    // Each case gives the expected result of `left < right`, e.g. the ints 9 and 10 give true, and
    // the texts "10" and "9" also give true because texts compare character by character.
    const struct
    {
        QVariant left;
        QVariant right;
        bool less;
    } cases[] = {
        {9, 10, true},
        {QStringLiteral("10"), QStringLiteral("9"), true},
        {2.5, 3, true},          // a Double against an Int: numerically
        {3, 2.5, false},
        {qlonglong(1) << 40, 1, false},
        {true, 2, true},
        {QChar('A'), 66, true},  // QChar counts as an integer
        {1.0f, 0.5, false},
        {std::nan(""), 1.0, false}, // NaN sorts after every number
        {1.0, std::nan(""), true},
        {5, QStringLiteral("abc"), true}, // numbers before texts
        {QStringLiteral("abc"), 5, false},
        {QStringLiteral("B"), QStringLiteral("a"), true}, // case-sensitive by default
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.left.toString().toStdString() + " < " + c.right.toString().toStdString());
        // Both cells are temporaries with no links and no pin, so only the built-in rule decides.
        EXPECT_EQ(*cell(c.left) < *cell(c.right), c.less);
    }
}

TEST(CustomQTableWidgetItemTest, TheCaseRuleAndSortFunctionsComeFromTheLinks)
{
    // The links are shared by every cell built with them; turning case sensitivity off makes "a"
    // sort before "B".
    auto links = std::make_shared<ListBoxSortLinks>();
    links->caseSensitive = false;
    EXPECT_TRUE(*cell(QStringLiteral("a"), false, links) < *cell(QStringLiteral("B"), false, links));

    // A plain table cell (no links) hands the function a long 0 as its data.
    QTableWidget table(1, 2);
    // The id returned by Add is stored in the cell's UserRole, which is how the sort function
    // later receives the wstring "mine" as the left cell's data.
    const int id = links->itemData.Add(any(std::wstring(L"mine")), 0);
    auto *mine = new CustomQTableWidgetItem(QStringLiteral("x"), links);
    mine->setData(Qt::UserRole, id);
    table.setItem(0, 0, mine);
    auto *plain = new QTableWidgetItem(QStringLiteral("y"));
    // `plain` is an ordinary QTableWidgetItem, so it has no links and no stored data; the function
    // is expected to receive a long 0 for it.
    QTableWidget other(1, 1);
    other.setItem(0, 0, plain);
    std::wstring seen;
    long theirs = -1;
    // Once set, this function decides the comparison: it returns true and records both texts, the
    // left data and the right data for the checks below.
    links->sortFunctions[0] = [&](std::wstring left, any leftData, std::wstring right, any rightData) {
        seen = left + L"," + right + L"," + *any_cast<std::wstring>(&leftData);
        theirs = *any_cast<long>(&rightData);
        return true;
    };
    // True here comes from the installed function rather than the text rule; `seen` then reads
    // "x,y,mine".
    EXPECT_TRUE(*mine < *plain);
    EXPECT_EQ(seen, L"x,y,mine");
    EXPECT_EQ(theirs, 0L);
}

// Pinned rows stay first in both orders: Qt asks `right < left` for a
// descending sort, so the answer depends on the order being sorted.
TEST(CustomQTableWidgetItemTest, PinnedCellsComeFirstInBothOrders)
{
    // Each order gets a fresh table, so the second sort does not start from the first one's
    // result.
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        SCOPED_TRACE(order);
        QTableWidget table(0, 1);
        const std::vector<std::pair<QVariant, bool>> values = {
            {QStringLiteral("m"), false}, {QStringLiteral("z-pinned"), true}, {QStringLiteral("a"), false},
            {7, true}, {3, false}, {QStringLiteral("a-pinned"), true},
        };
        for (const auto &value : values) {
            table.insertRow(table.rowCount());
            table.setItem(table.rowCount() - 1, 0, cell(value.first, value.second).release());
        }
        // sortByColumn also sets the header's sort indicator, which the comparison reads to tell
        // whether Qt is asking `right < left`.
        table.sortByColumn(0, order); // as the list sorts: through the header's indicator
        QStringList texts;
        for (int row = 0; row < table.rowCount(); ++row)
            texts << table.item(row, 0)->text();
        // Pinned rows keep their own order among themselves.
        const QStringList pinned{"z-pinned", "7", "a-pinned"};
        EXPECT_EQ(texts.mid(0, 3), pinned);
        // Unpinned cells follow the normal rule, numbers before texts: ascending gives 3, a, m,
        // and descending reverses it. The pinned cells keep their insertion order, so they compare
        // as equivalent to each other.
        EXPECT_EQ(texts.mid(3), order == Qt::AscendingOrder ? QStringList({"3", "a", "m"}) : QStringList({"m", "a", "3"}));
    }
}

// Irreflexive, asymmetric and transitive, with incomparability transitive as
// well: what std::stable_sort needs of the comparison.
TEST(CustomQTableWidgetItemTest, TheComparisonIsAStrictWeakOrdering)
{
    QTableWidget table(0, 1);
    // The values mix ints, a double, a numeric text, NaN, infinity, texts differing only in case,
    // and two pinned cells, so every branch of the comparison meets every other.
    const std::vector<std::pair<QVariant, bool>> values = {
        {2, false},  {10, false}, {QStringLiteral("15"), false}, {2.5, false}, {std::nan(""), false},
        {QStringLiteral("b"), false}, {QStringLiteral("B"), false}, {1, true}, {QStringLiteral("x"), true},
        {std::numeric_limits<double>::infinity(), false},
    };
    std::vector<QTableWidgetItem *> cells;
    for (const auto &value : values) {
        table.insertRow(table.rowCount());
        // The table owns the cells; `cells` keeps raw pointers only for the checks.
        cells.push_back(cell(value.first, value.second).release());
        table.setItem(table.rowCount() - 1, 0, cells.back());
    }
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        // Only the indicator is set and no sort runs, so the rows stay where they are while the
        // comparison changes direction.
        table.horizontalHeader()->setSortIndicator(0, order);
        auto less = [](const QTableWidgetItem *a, const QTableWidgetItem *b) { return *a < *b; };
        auto equivalent = [&](const QTableWidgetItem *a, const QTableWidgetItem *b) {
            return !less(a, b) && !less(b, a);
        };
        // Every pair and every triple is checked, which is 10 × 10 × 10 = 1000 triples per order.
        for (auto *a : cells) {
            EXPECT_FALSE(less(a, a));
            for (auto *b : cells) {
                if (less(a, b)) {
                    EXPECT_FALSE(less(b, a)) << a->text().toStdString() << " " << b->text().toStdString();
                }
                for (auto *c : cells) {
                    if (less(a, b) && less(b, c)) {
                        EXPECT_TRUE(less(a, c)) << a->text().toStdString() << " " << b->text().toStdString() << " "
                                                << c->text().toStdString();
                    }
                    // E.g. the pinned 1 and the pinned "x" are equivalent, so anything equivalent
                    // to both must be equivalent to each.
                    if (equivalent(a, b) && equivalent(b, c)) {
                        EXPECT_TRUE(equivalent(a, c));
                    }
                }
            }
        }
    }
}

// The row heights ask each cell once whether it is plain and keep the
// answer in the cell: every change of what a row is measured from is asked
// again, and the answer matches a cell made afresh with the same data.
TEST(CustomQTableWidgetItemTest, WhetherACellIsPlainFollowsItsChanges)
{
    // The pattern the row heights read of the one row of a table holding `item`.
    const auto plainPattern = [](QTableWidget &table, PlainRowHeights &heights) {
        quint64 pattern = 0;
        // Only the pattern written through the pointer is compared; the return value of Lookup is
        // ignored.
        heights.Lookup(table, 0, false, &pattern);
        return pattern;
    };
    const auto tableOf = [](QTableWidgetItem *item) {
        auto table = std::make_unique<QTableWidget>(1, 1);
        // Both the measured table and the fresh table use the same setting, so their patterns can
        // differ only by the cell.
        table->setWordWrap(false);
        table->setItem(0, 0, item);
        return table;
    };
    const struct
    {
        const char *name;
        QString text;
        // Applied after the first lookup, so the answer kept from that lookup has to be replaced.
        std::function<void(CustomQTableWidgetItem &)> change;
    } cases[] = {
        {"plain text", QStringLiteral("plain"), [](CustomQTableWidgetItem &) {}},
        {"an empty text", QStringLiteral(""), [](CustomQTableWidgetItem &) {}},
        {"no text", QString(), [](CustomQTableWidgetItem &) {}},
        {"two lines", QStringLiteral("two\nlines"), [](CustomQTableWidgetItem &) {}},
        {"text beyond ASCII", QString::fromWCharArray(L"\x4e2d\x6587"), [](CustomQTableWidgetItem &) {}},
        {"plain, then two lines", QStringLiteral("plain"),
         [](CustomQTableWidgetItem &item) { item.setText(QStringLiteral("two\nlines")); }},
        {"two lines, then edited plain", QStringLiteral("two\nlines"),
         [](CustomQTableWidgetItem &item) { item.setData(Qt::EditRole, QStringLiteral("plain")); }},
        {"plain, then a picture", QStringLiteral("plain"),
         [](CustomQTableWidgetItem &item) {
             QPixmap picture(8, 8);
             // Filled so the icon has defined pixels rather than an uninitialised pixmap.
             picture.fill(Qt::red);
             item.setIcon(QIcon(picture));
         }},
        {"plain, then a check box", QStringLiteral("plain"),
         [](CustomQTableWidgetItem &item) { item.setCheckState(Qt::Unchecked); }},
        {"plain, then a font", QStringLiteral("plain"),
         [](CustomQTableWidgetItem &item) { item.setFont(QFont()); }},
        {"plain, then a size", QStringLiteral("plain"),
         [](CustomQTableWidgetItem &item) { item.setSizeHint(QSize(10, 90)); }},
        {"a check box, then taken off", QStringLiteral("plain"),
         [](CustomQTableWidgetItem &item) {
             item.setCheckState(Qt::Checked);
             // Clearing the check-state role takes the box off again, so the cell should measure
             // like a copy that has no box.
             item.setData(Qt::CheckStateRole, QVariant());
         }},
        {"plain, then item data", QStringLiteral("plain"),
         [](CustomQTableWidgetItem &item) { item.setData(Qt::UserRole, 7); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto *item = new CustomQTableWidgetItem(c.text);
        const auto table = tableOf(item);
        PlainRowHeights heights;
        // This first lookup stores the plainness answer in the cell, before the change is made.
        plainPattern(*table, heights);
        c.change(*item);
        // The same PlainRowHeights asks again after the change; a stale kept answer would show up
        // as a different pattern.
        const quint64 kept = plainPattern(*table, heights);
        PlainRowHeights fresh;
        // The copy carries the changed cell's data into a plain QTableWidgetItem, measured by a
        // new PlainRowHeights inside a temporary table that owns it.
        EXPECT_EQ(kept, plainPattern(*tableOf(new QTableWidgetItem(*item)), fresh));
    }
}
