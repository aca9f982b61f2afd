#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>
#include <vector>

class QTableWidget;

namespace AUILib {

// The heights of a table's plain rows, for a table whose rows fit their
// contents: a row is plain when each of its cells is empty or one line of
// printable ASCII in the table's font, with no picture, check box, font or
// size of its own. Every plain row with text in the same columns is as high
// as the next, so each such pattern is measured once, by Qt, instead of laying
// out every row's text: a first showing of 100,000 rows spent seconds there.
class PlainRowHeights
{
public:
    // The height Qt gave a row of the same pattern, or -1 (the row is not
    // plain, or its pattern was not measured yet). `pattern` receives the
    // row's pattern for Remember, or kNotPlain. While an editor is open
    // (`editing`) its height counts: no row is plain.
    int Lookup(const QTableWidget &table, int row, bool editing, quint64 *pattern);
    // Qt's height of a row of `pattern`.
    void Remember(quint64 pattern, int height);
    // The font or the style changed: heights are measured afresh.
    void Clear();

    static constexpr quint64 kNotPlain = ~quint64(0);
    // What a row's height asks of a cell: empty, one line whose every glyph
    // is in the table's font, or anything else. A list box cell keeps it
    // (CustomQTableWidgetItem), each layout asks it of every row.
    enum class Shape : unsigned char { Unknown, Empty, PlainText, Other };
    // The shape of a cell with this text and nothing else.
    static Shape TextShape(const QString &text);

    // What else Qt's height of a row depends on: the columns it measures
    // (those not hidden, up to the row header's precision, those in view
    // first), the grid, the delegate. A precision that takes in every column
    // leaves the columns in view out: they only order the measure.
    struct Layout
    {
        int columns = -1;
        int precision = 0;
        int left = -1;
        int right = -1;
        quint64 hidden = 0;
        bool grid = false;
        const void *delegate = nullptr;
        bool operator==(const Layout &other) const;
    };
    // The table's layout now; false for a table wider than the pattern's bits.
    static bool LayoutOf(const QTableWidget &table, Layout *layout);

private:
    static bool plainCell(const QTableWidget &table, int row, int column, bool *hasText);
    static bool layoutOf(const QTableWidget &table, int columns, Layout *layout);

    Layout m_layout;
    std::vector<std::pair<quint64, int>> m_heights;
};

} // namespace AUILib
