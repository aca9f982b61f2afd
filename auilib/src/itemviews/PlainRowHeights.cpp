/*
 * Remembers row heights for table rows whose cells are all empty or plain printable text, keyed by
 * a bit pattern of the columns that hold text, so a row with a known pattern need not be measured
 * again. Lookup classifies each cell of a row, builds the table's Layout, drops every stored
 * height when that layout changed, and returns a stored height or -1. After a -1 the caller
 * measures the row and passes the pattern and height to Remember.
 */
#include "PlainRowHeights.h"

#include "CustomQTableWidgetItem.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace AUILib {

namespace {

// A table wider than the pattern's bits is measured row by row.
constexpr int kMostColumns = 63;

// Any picture, check state, font or size hint can change a row's height, so a cell with one is
// Other; a display value that is not a string is Other too.
PlainRowHeights::Shape shapeOf(const QTableWidgetItem &cell)
{
    using Shape = PlainRowHeights::Shape;
    if (cell.data(Qt::DecorationRole).isValid() || cell.data(Qt::CheckStateRole).isValid() ||
        cell.data(Qt::FontRole).isValid() || cell.data(Qt::SizeHintRole).isValid())
        return Shape::Other;
    const QVariant display = cell.data(Qt::DisplayRole);
    if (!display.isValid() || display.isNull())
        return Shape::Empty;
    if (display.userType() != QMetaType::QString)
        return Shape::Other;
    // The variant's type was just checked, so its string is read in place.
    return PlainRowHeights::TextShape(*static_cast<const QString *>(display.constData()));
}

} // namespace

PlainRowHeights::Shape PlainRowHeights::TextShape(const QString &text)
{
    // A null string is Empty, but an empty non-null string passes the check below and is
    // PlainText.
    if (text.isNull())
        return Shape::Empty;
    // Only characters 0x20 through 0x7e count; a tab, a newline or any non-ASCII character makes
    // the text Other.
    const bool plain =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    return plain ? Shape::PlainText : Shape::Other;
}

bool PlainRowHeights::Layout::operator==(const Layout &other) const
{
    return columns == other.columns && precision == other.precision && left == other.left && right == other.right &&
           hidden == other.hidden && grid == other.grid && delegate == other.delegate;
}

// Returns false only for a cell of shape Other; a missing item is plain and has no text. A shape
// found here is kept on a CustomQTableWidgetItem, so later lookups skip the role reads.
bool PlainRowHeights::plainCell(const QTableWidget &table, int row, int column, bool *hasText)
{
    const QTableWidgetItem *cell = table.item(row, column);
    *hasText = false;
    if (!cell)
        return true;
    const CustomQTableWidgetItem *known = CustomQTableWidgetItem::From(*cell);
    Shape shape = known ? known->KnownShape() : Shape::Unknown;
    if (shape == Shape::Unknown) {
        shape = shapeOf(*cell);
        if (known)
            known->KeepShape(shape);
    }
    *hasText = shape == Shape::PlainText;
    return shape != Shape::Other;
}

bool PlainRowHeights::LayoutOf(const QTableWidget &table, Layout *layout)
{
    return layoutOf(table, table.columnCount(), layout);
}

bool PlainRowHeights::layoutOf(const QTableWidget &table, int columns, Layout *layout)
{
    // Too wide for the pattern: no layout, so Lookup answers -1 and every row is measured.
    if (columns > kMostColumns)
        return false;
    const QHeaderView *header = table.horizontalHeader();
    layout->columns = columns;
    // Qt's table measures the columns in view, then, up to the row header's
    // precision, those beside them; a negative precision is every column.
    layout->precision = table.verticalHeader()->resizeContentsPrecision();
    // When every column is measured, which columns are in view cannot change a height, so left and
    // right stay -1 and scrolling keeps the stored heights.
    if (layout->precision < 0 || layout->precision >= columns) {
        layout->precision = -1;
        layout->left = layout->right = -1;
    } else {
        // The columns in view: from the first, to the last or, when the
        // columns end short of the viewport's right edge, to the last column.
        layout->left = std::max(0, header->visualIndexAt(0));
        const int right = header->visualIndexAt(table.viewport()->width());
        layout->right = right < 0 ? columns - 1 : right;
    }
    layout->grid = table.showGrid();
    layout->delegate = table.itemDelegate();
    layout->hidden = 0;
    // Bit n is set for each hidden column n.
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column))
            layout->hidden |= quint64(1) << column;
    }
    return true;
}

// On every early -1 the pattern stays kNotPlain, so a Remember that follows stores nothing.
// Example: three columns, text in columns 0 and 2 and column 1 empty, give pattern 0b101 (5); the
// height stored for 5 under the same layout is returned.
int PlainRowHeights::Lookup(const QTableWidget &table, int row, bool editing, quint64 *pattern)
{
    *pattern = kNotPlain;
    const int columns = table.columnCount();
    // Wrapped text makes a row's height its own.
    if (editing || table.wordWrap())
        return -1;
    Layout layout;
    if (!layoutOf(table, columns, &layout))
        return -1;
    quint64 rowPattern = 0;
    for (int column = 0; column < columns; ++column) {
        bool hasText = false;
        if (!plainCell(table, row, column, &hasText))
            return -1;
        if (hasText)
            rowPattern |= quint64(1) << column;
    }
    // Checked only once every cell has passed; a changed layout drops all heights stored under the
    // old one.
    if (!(layout == m_layout)) {
        m_layout = layout;
        m_heights.clear();
    }
    *pattern = rowPattern;
    // A linear search: with duplicate patterns the first stored height wins.
    for (const auto &known : m_heights) {
        if (known.first == rowPattern)
            return known.second;
    }
    return -1;
}

void PlainRowHeights::Remember(quint64 pattern, int height)
{
    // Duplicates are not checked for; the entry is appended.
    if (pattern != kNotPlain)
        m_heights.emplace_back(pattern, height);
}

void PlainRowHeights::Clear()
{
    m_heights.clear();
}

} // namespace AUILib
