#include "PlainRowHeights.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace AUILib {

namespace {

// A table wider than the pattern's bits is measured row by row.
constexpr int kMostColumns = 63;

// One line whose every glyph is in the table's font.
bool plainText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

} // namespace

bool PlainRowHeights::Layout::operator==(const Layout &other) const
{
    return columns == other.columns && left == other.left && right == other.right && hidden == other.hidden &&
           grid == other.grid && delegate == other.delegate;
}

bool PlainRowHeights::plainCell(const QTableWidget &table, int row, int column, bool *hasText)
{
    const QTableWidgetItem *cell = table.item(row, column);
    *hasText = false;
    if (!cell)
        return true;
    if (cell->data(Qt::DecorationRole).isValid() || cell->data(Qt::CheckStateRole).isValid() ||
        cell->data(Qt::FontRole).isValid() || cell->data(Qt::SizeHintRole).isValid())
        return false;
    const QVariant display = cell->data(Qt::DisplayRole);
    if (!display.isValid() || display.isNull())
        return true;
    if (display.userType() != QMetaType::QString)
        return false;
    *hasText = true;
    return plainText(*static_cast<const QString *>(display.constData()));
}

int PlainRowHeights::Lookup(const QTableWidget &table, int row, bool editing, quint64 *pattern)
{
    *pattern = kNotPlain;
    const int columns = table.columnCount();
    // Wrapped text makes a row's height its own.
    if (editing || columns > kMostColumns || table.wordWrap())
        return -1;
    const QHeaderView *header = table.horizontalHeader();
    Layout layout;
    layout.columns = columns;
    layout.left = header->visualIndexAt(0);
    layout.right = header->visualIndexAt(table.viewport()->width());
    layout.grid = table.showGrid();
    layout.delegate = table.itemDelegate();
    quint64 rowPattern = 0;
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column))
            layout.hidden |= quint64(1) << column;
        bool hasText = false;
        if (!plainCell(table, row, column, &hasText))
            return -1;
        if (hasText)
            rowPattern |= quint64(1) << column;
    }
    if (!(layout == m_layout)) {
        m_layout = layout;
        m_heights.clear();
    }
    *pattern = rowPattern;
    for (const auto &known : m_heights) {
        if (known.first == rowPattern)
            return known.second;
    }
    return -1;
}

void PlainRowHeights::Remember(quint64 pattern, int height)
{
    if (pattern != kNotPlain)
        m_heights.emplace_back(pattern, height);
}

void PlainRowHeights::Clear()
{
    m_heights.clear();
}

} // namespace AUILib
