// The list box's columns, header, pictures, row button and appearance.
#include "ListBoxImpl.h"

#include "AUILibUtils.h"
#include "HeaderProxyStyle.h"
#include "Pictures.h"
#include "SizeBound.h"
#include "WideText.h"
#include "WidgetColors.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

namespace AUILib {

// Pushes the whole m_columnNames list into the header labels, so any change to the list, including
// the extra empty name of a row button column, shows only after this is called.
void ListBox::impl::applyColumnNames()
{
    if (ListBoxQt *table = Table())
        table->setHorizontalHeaderLabels(m_columnNames);
}

// Out-of-range counts, an unchanged count and a list that cannot be changed are all ignored.
// Otherwise every row is cleared and the columns are rebuilt with default names and widths.
void ListBox::impl::SetColumnsCount(int count)
{
    ListBoxQt *table = Table();
    if (!table || count < 1 || count > kMaxColumnsCount || count == m_columnCount || !Changeable())
        return;
    // Clear may end an open edit, whose handlers may change the list.
    Clear();
    // The table pointer taken before Clear is not reused; it is fetched again and liveness
    // rechecked before anything else is touched.
    table = Table();
    if (!IsLive() || !table)
        return;
    EventGate::Hold hold;
    m_columnNames.clear();
    // Header pictures of the old columns are dropped only when a header style exists to draw them.
    if (m_headerStyle) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (QTableWidgetItem *header = table->horizontalHeaderItem(column))
                header->setData(Qt::DecorationRole, QVariant());
        }
    }
    m_columnCount = count;
    table->setColumnCount(count);
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(false);
    // The width left after the scroll bar and 2 pixels is split evenly; e.g. a 400-pixel table
    // with a 16-pixel scroll bar and 4 columns gives (400-16-2)/4 = 95 each.
    const int extent = table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    if (!header->isHidden()) {
        header->setDefaultSectionSize((table->width() - extent - 2) / count);
    } else if (count >= 2) {
        for (int column = 0; column < count; ++column)
            table->setColumnWidth(column, (header->width() - extent - 2) / count);
    }
    // Stretch is turned back on so the last column takes whatever the integer division left over.
    header->setStretchLastSection(true);
    // -1 means no width set; -2 (from ResizeColumnToContent) means fit to content; other values
    // are widths given to SetColumnWidth.
    m_columnWidths.assign(static_cast<std::size_t>(count), -1);
    for (int column = 0; column < count; ++column)
        m_columnNames << QStringLiteral("Col %1").arg(column);
    // removeRowButtonColumn clears m_rowButtonImage and addRowButtonColumn does nothing without
    // it, so the image is kept and restored between the two calls.
    if (!m_rowButtonImage.isNull()) {
        const QImage image = m_rowButtonImage;
        removeRowButtonColumn();
        m_rowButtonImage = image;
        addRowButtonColumn();
    }
    m_widthsInitialised = true;
    table->viewport()->update();
}

bool ListBox::impl::SetColumnName(int column, const std::wstring &name)
{
    ListBoxQt *table = Table();
    if (!table || column < 0 || column >= m_columnNames.size() || !Changeable())
        return false;
    // On the first name set before any widths or rows, the default section takes the full width
    // less the scroll bar and 2; e.g. 300 - 16 - 2 = 282.
    if (!m_widthsInitialised && table->rowCount() == 0) {
        const int extent = table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
        table->horizontalHeader()->setDefaultSectionSize(table->width() - extent - 2);
        m_widthsInitialised = true;
    }
    m_columnNames[column] = WideText::toQString(name);
    applyColumnNames();
    // Naming a column shows the header even if EnableColumnNames(false) hid it.
    table->horizontalHeader()->show();
    table->viewport()->update();
    return true;
}

void ListBox::impl::EnableColumnNames(bool show)
{
    if (ListBoxQt *table = Table())
        table->horizontalHeader()->setVisible(show);
}

void ListBox::impl::SetColumnWidth(int column, int width)
{
    ListBoxQt *table = Table();
    if (!table || column < 0 || column >= m_columnCount)
        return;
    // Unlike most setters here, this does not check Changeable.
    m_columnWidths[static_cast<std::size_t>(column)] = width;
    table->setColumnWidth(column, width);
    m_widthsInitialised = true;
    table->viewport()->update();
}

void ListBox::impl::ResizeColumnToContent(int column, bool fit)
{
    ListBoxQt *table = Table();
    if (!table || column < 0 || column >= m_columnCount)
        return;
    // Turning fit off only changes the marker back to -1; the column keeps its current width.
    m_columnWidths[static_cast<std::size_t>(column)] = fit ? -2 : -1;
    if (fit)
        fitColumn(column);
}

bool ListBox::impl::IsSetResizeColumnToContent(int column)
{
    // Out-of-range columns answer false rather than failing.
    return column >= 0 && column < static_cast<int>(m_columnWidths.size()) &&
           m_columnWidths[static_cast<std::size_t>(column)] == -2;
}

void ListBox::impl::SetShowGridlines(bool show)
{
    if (ListBoxQt *table = Table()) {
        table->setShowGrid(show);
        table->viewport()->update();
    }
}

void ListBox::impl::EnableWordWrapText(bool on)
{
    ListBoxQt *table = Table();
    if (!table)
        return;
    m_wordWrap = on;
    // Word wrap cancels every fit-to-content marker and every recorded width.
    if (on)
        std::fill(m_columnWidths.begin(), m_columnWidths.end(), -1);
    table->setWordWrap(on);
}

void ListBox::impl::SetItemsHeight(int height)
{
    ListBoxQt *table = Table();
    if (!table || height <= 0)
        return;
    // Fixed mode keeps every row at the given height; zero or negative heights are ignored.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(height);
}

void ListBox::impl::SetHeaderTooltip(int column, const std::wstring &text)
{
    ListBoxQt *table = Table();
    // A column with no header item is ignored.
    if (QTableWidgetItem *header = table ? table->horizontalHeaderItem(column) : nullptr)
        header->setData(Qt::ToolTipRole, WideText::toQString(text));
}

void ListBox::impl::AddPictureToHeader(int column, const std::wstring &path, int size)
{
    ListBoxQt *table = Table();
    QTableWidgetItem *header = table ? table->horizontalHeaderItem(column) : nullptr;
    // This overload needs a header style; the byte overload below sets the icon without one.
    if (!header || !m_headerStyle)
        return;
    header->setData(Qt::DecorationRole, QIcon(WideText::toQString(path)));
    m_headerStyle->SetPictureSize(column, SizeBound::Square(size));
}

void ListBox::impl::AddPictureToHeader(int column, const unsigned char *bytes, int length, ImageTypes type, int size)
{
    ListBoxQt *table = Table();
    QTableWidgetItem *header = table ? table->horizontalHeaderItem(column) : nullptr;
    if (!header)
        return;
    if (bytes && length > 0) {
        header->setData(Qt::DecorationRole, QIcon(PictureFromBytes(bytes, length, type, size)));
        if (m_headerStyle)
            m_headerStyle->SetPictureSize(column, SizeBound::Square(size));
    } else {
        // Null or empty bytes remove the header picture.
        header->setData(Qt::DecorationRole, QVariant());
    }
    table->horizontalHeader()->viewport()->update();
}

void ListBox::impl::SetHeaderPictureAlign(int column, HeaderStyle style)
{
    // Only PictureAfterText is passed on; any other value leaves the column's stored style as it
    // was.
    if (style == PictureAfterText && m_headerStyle)
        m_headerStyle->SetHeaderStyle(column, style);
}

ListBox::HeaderStyle ListBox::impl::GetHeaderPictureAlign(int column)
{
    // Without a header style the answer is the enum's zero value.
    return m_headerStyle ? m_headerStyle->GetHeaderStyle(column) : static_cast<HeaderStyle>(0);
}

// ---- Pictures ----

void ListBox::impl::AddPictureEx(int row, int column, const std::wstring &path, int size)
{
    ListBoxQt *table = Table();
    if (!table || !Changeable())
        return;
    EventGate::Hold hold;
    // The icon size applies to the whole view and is set even when the cell does not exist.
    table->setIconSize(SizeBound::Square(size));
    // Only an existing item gets the picture; then the column is refitted by fitColumn.
    if (QTableWidgetItem *cell = table->item(row, column)) {
        cell->setData(Qt::DecorationRole, QIcon(WideText::toQString(path)));
        fitColumn(column);
        table->viewport()->update();
    }
}

void ListBox::impl::AddPictureEx(int row, int column, const unsigned char *bytes, int length, ImageTypes type,
                                 int size)
{
    ListBoxQt *table = Table();
    QTableWidgetItem *cell = table ? table->item(row, column) : nullptr;
    if (!cell || !Changeable())
        return;
    EventGate::Hold hold;
    // Null or empty bytes clear the cell's picture; the icon size is changed only when a picture
    // is given.
    if (bytes && length > 0) {
        const QPixmap picture = PictureFromBytes(bytes, length, type, size);
        table->setIconSize(SizeBound::Square(size));
        cell->setData(Qt::DecorationRole, QIcon(picture));
    } else {
        cell->setData(Qt::DecorationRole, QVariant());
    }
    fitColumn(column);
    table->viewport()->update();
}

void ListBox::impl::AddPictureSysIconEx(int row, int column, const std::wstring &path)
{
    ListBoxQt *table = Table();
    QTableWidgetItem *cell = table ? table->item(row, column) : nullptr;
    const QString file = WideText::toQString(path);
    // A path that does not exist leaves the cell unchanged.
    if (!cell || !Changeable() || !QFileInfo::exists(file))
        return;
    EventGate::Hold hold;
    cell->setData(Qt::DecorationRole, FileSystemIcon(file));
    fitColumn(column);
    table->viewport()->update();
}

// ---- Row button ----

void ListBox::impl::addRowButtonColumn()
{
    ListBoxQt *table = Table();
    if (!table || m_rowButtonImage.isNull())
        return;
    QHeaderView *header = table->horizontalHeader();
    // Stretch is turned off first so the new button column does not become the stretched last
    // section.
    header->setStretchLastSection(false);
    table->setColumnCount(m_columnCount + 1);
    // The button column sits just past the real columns and is as wide as the first row is high,
    // or 24 with no rows.
    table->setColumnWidth(m_columnCount, table->rowCount() > 0 ? table->rowHeight(0) : 24);
    for (int column = 0; column < m_columnCount; ++column)
        header->setSectionResizeMode(column, QHeaderView::Interactive);
    // The last real column stretches in place of the button column, which stays fixed.
    header->setSectionResizeMode(m_columnCount - 1, QHeaderView::Stretch);
    header->setSectionResizeMode(m_columnCount, QHeaderView::Fixed);
    // An empty name keeps the label count equal to the column count.
    m_columnNames << QString();
    applyColumnNames();
}

void ListBox::impl::removeRowButtonColumn()
{
    ListBoxQt *table = Table();
    // The image is cleared even when there is no table.
    m_rowButtonImage = QImage();
    if (!table)
        return;
    table->setColumnCount(m_columnCount);
    QHeaderView *header = table->horizontalHeader();
    for (int column = 0; column < m_columnCount; ++column)
        header->setSectionResizeMode(column, QHeaderView::Interactive);
    // The extra name is removed only if one was added, so the names are untouched when there is no
    // button column.
    if (m_columnNames.size() > m_columnCount)
        m_columnNames.removeLast();
    applyColumnNames();
    header->setStretchLastSection(true);
}

void ListBox::impl::AddRowButton(const std::wstring &path)
{
    ListBoxQt *table = Table();
    if (!table || !Changeable())
        return;
    // A picture that does not load changes nothing: a button column keeps
    // its picture (without one it would be taken for a column of text).
    const QImage image(WideText::toQString(path));
    if (image.isNull())
        return;
    const bool had = !m_rowButtonImage.isNull();
    m_rowButtonImage = image;
    EventGate::Hold hold;
    // When a button already exists only its image is replaced; the column is not added again.
    if (!had)
        addRowButtonColumn();
    table->viewport()->update();
}

void ListBox::impl::AddRowButton(const unsigned char *bytes, int length, ImageTypes type)
{
    ListBoxQt *table = Table();
    if (!table || !Changeable())
        return;
    const bool had = !m_rowButtonImage.isNull();
    EventGate::Hold hold;
    if (bytes && length > 0) {
        QImage image;
        // A picture that does not load changes nothing (see above).
        if (!image.loadFromData(bytes, length, AUILibUtils::ImageTypeToStr(type).c_str()) || image.isNull())
            return;
        m_rowButtonImage = image;
        if (!had)
            addRowButtonColumn();
    } else if (had) {
        removeRowButtonColumn();
    }
    table->viewport()->update();
}

// ---- Colours and appearance ----

void ListBox::impl::SetBackgroundColor(int rgb)
{
    // The colour is stored before the table is looked up.
    m_backgroundColor = rgb;
    SetPaletteColor(Table(), QPalette::Base, static_cast<RGBColor>(rgb));
}

void ListBox::impl::SetTextColor(int rgb)
{
    m_textColor = rgb;
    SetPaletteColor(Table(), QPalette::Text, static_cast<RGBColor>(rgb), true);
}

void ListBox::impl::SetItemTextColor(int row, RGBColor color)
{
    ListBoxQt *table = Table();
    // Only the item in column 0 of the row gets the colour.
    if (QTableWidgetItem *cell = table && Changeable() ? table->item(row, 0) : nullptr) {
        EventGate::Hold hold;
        // Alpha is forced to opaque; e.g. 0x00ff0000 becomes 0xffff0000.
        cell->setData(Qt::ForegroundRole, QBrush(QColor(QRgb(color) | 0xff000000U)));
    }
}

void ListBox::impl::UnderlineItems(bool underline)
{
    // The flag is only stored; the repaint lets it take effect.
    m_underlineItems = underline;
    if (ListBoxQt *table = Table())
        table->viewport()->update();
}

void ListBox::impl::EnableItemsAutoTooltip(bool on, int maxLength)
{
    // Both values are read by ShowCustomToolTip.
    m_autoTooltip = on;
    m_autoTooltipLength = maxLength;
}

void ListBox::impl::EnableRowsDragAndDrop(bool on)
{
    ListBoxQt *table = Table();
    if (!table)
        return;
    table->setDragEnabled(on);
    table->setDropIndicatorShown(on);
    table->setDefaultDropAction(on ? Qt::MoveAction : Qt::IgnoreAction);
    table->setDragDropMode(on ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    // Overwrite mode is off so a drop lands between rows rather than onto a cell.
    table->setDragDropOverwriteMode(false);
    m_rowsDragAndDrop = on;
    // Drops stay accepted while either row dragging or SetAcceptDrops is on, so turning one off
    // does not cancel the other.
    table->setAcceptDrops(m_acceptDrops || on);
}

void ListBox::impl::SetAcceptDrops(bool accept)
{
    BaseImplQt::SetAcceptDrops(accept);
    m_acceptDrops = accept;
    if (ListBoxQt *table = Table())
        table->setAcceptDrops(accept || m_rowsDragAndDrop);
}

int ListBox::impl::HitTest(Point point, unsigned int *flags, int *column)
{
    ListBoxQt *table = Table();
    if (!table)
        return -1;
    QTableWidgetItem *cell = table->HitTest(point, flags, column, nullptr);
    // The row under the point, or -1 when no cell is hit; flags and column are filled by the
    // table's HitTest.
    return cell ? cell->row() : -1;
}

Point ListBox::impl::ScreenToClient(Point point)
{
    Point client = BaseImplQt::ScreenToClient(point);
    if (ListBoxQt *table = Table()) {
        // A visible header's height is taken off so y counts from the top of the rows; a hidden
        // header adds nothing.
        const int header = table->horizontalHeader()->isHidden() ? 0 : table->horizontalHeader()->height();
        client.y -= header; // the base took off the frame
    }
    return client;
}

Point ListBox::impl::ClientToScreen(Point point)
{
    Point screen = BaseImplQt::ClientToScreen(point);
    if (ListBoxQt *table = Table()) {
        // The reverse of ScreenToClient: a visible header's height is added back.
        const int header = table->horizontalHeader()->isHidden() ? 0 : table->horizontalHeader()->height();
        screen.y += header; // the base added the frame
    }
    return screen;
}

bool ListBox::impl::ShowCustomToolTip(const QPoint &globalPos)
{
    ListBoxQt *table = Table();
    if (!table)
        return false;
    const QPoint point = table->viewport()->mapFromGlobal(globalPos);
    const QModelIndex index = table->indexAt(point);
    if (index.isValid()) {
        // Over a cell only auto tooltips are shown; false leaves the event to the default
        // handling.
        if (!m_autoTooltip)
            return false;
        Size size;
        int column = -1;
        QTableWidgetItem *cell = table->HitTest(Point{point.x(), point.y()}, nullptr, &column, &size);
        if (!cell || cell->row() < 0)
            return false;
        // Fit-to-content columns never show a cut-off text tooltip.
        if (IsSetResizeColumnToContent(index.column()))
            return false;
        QString text = cell->data(Qt::DisplayRole).toString();
        const QRect rect = table->visualItemRect(cell);
        // No tooltip when the text is empty or its width from HitTest is less than the cell's
        // width.
        if (text.isEmpty() || size.width < rect.width())
            return false;
        // Long text is cut to the limit including the ellipsis; e.g. a limit of 10 and 15
        // characters gives 9 characters plus "…".
        if (m_autoTooltipLength > 0 && text.size() >= m_autoTooltipLength)
            text = text.left(m_autoTooltipLength - 1) + QChar(0x2026);
        QToolTip::showText(globalPos, text, table->viewport(), rect);
        return true;
    }
    QHeaderView *header = table->horizontalHeader();
    if (header->isHidden())
        return false;
    // Outside the cells the header section under the cursor gives its own tooltip text.
    const int section = header->logicalIndexAt(header->mapFromGlobal(globalPos));
    QTableWidgetItem *item = section >= 0 ? table->horizontalHeaderItem(section) : nullptr;
    if (!item)
        return false;
    QToolTip::showText(globalPos, item->data(Qt::ToolTipRole).toString(), header);
    return true;
}

} // namespace AUILib
