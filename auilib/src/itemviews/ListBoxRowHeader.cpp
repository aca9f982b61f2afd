#include "ListBoxRowHeader.h"

#include <QEvent>
#include <QTableWidget>

#include <algorithm>

namespace AUILib {

ListBoxRowHeader::ListBoxRowHeader(QTableWidget *table)
    : QHeaderView(Qt::Vertical, table)
    , m_table(table)
{
}

// The digits of a row's number, when the row has no header item of its own:
// Qt's table then gives the number and nothing else, and asking the model for
// each role of each of 100,000 rows costs more than the rest of the measure.
int ListBoxRowHeader::plainNumberDigits(int logicalIndex) const
{
    const QTableWidget *table = m_table;
    if (!table || parentWidget() != table || table->model() != model() || table->verticalHeaderItem(logicalIndex))
        return 0;
    int digits = 0;
    for (int number = logicalIndex + 1; number > 0; number /= 10)
        ++digits;
    return digits;
}

QSize ListBoxRowHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QAbstractItemModel *headers = model();
    if (!headers || isSortIndicatorShown())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    if (const int digits = plainNumberDigits(logicalIndex)) {
        const auto known = m_numberSizes.find(digits);
        if (known != m_numberSizes.end())
            return known->second;
    }
    // A section of its own size, font or picture is measured as it is.
    for (int role : {Qt::SizeHintRole, Qt::FontRole, Qt::DecorationRole}) {
        if (headers->headerData(logicalIndex, orientation(), role).isValid())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
    }
    // A row's number, as Qt's table gives it, or a text of digits.
    const QVariant display = headers->headerData(logicalIndex, orientation(), Qt::DisplayRole);
    int digits = 0;
    if (display.userType() == QMetaType::Int && display.toInt() > 0) {
        for (int number = display.toInt(); number > 0; number /= 10)
            ++digits;
    } else if (display.userType() == QMetaType::QString) {
        const QString text = display.toString();
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
            digits = text.size();
    }
    if (digits == 0)
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    const auto known = m_numberSizes.find(digits);
    if (known != m_numberSizes.end())
        return known->second;
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    m_numberSizes.emplace(digits, size);
    return size;
}

void ListBoxRowHeader::changeEvent(QEvent *event)
{
    QHeaderView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_numberSizes.clear();
        ++m_changes;
    }
}

QByteArray ListBoxRowHeader::measureKey() const
{
    // A header in view lays out its own texts, as Qt does.
    if (!m_measureKey || !isHidden())
        return QByteArray();
    QByteArray key = m_measureKey();
    if (key.isEmpty())
        return key;
    const auto add = [&key](const auto &value) {
        key.append(reinterpret_cast<const char *>(&value), static_cast<int>(sizeof value));
    };
    add(m_changes);
    add(count());
    add(minimumSectionSize());
    add(maximumSectionSize());
    add(count() > 0 ? static_cast<int>(sectionResizeMode(0)) : -1);
    add(isSortIndicatorShown());
    return key;
}

bool ListBoxRowHeader::viewportEvent(QEvent *event)
{
    // Qt measures every row again as the header's viewport is resized, for
    // sections that stretch to fill it. Rows that fit their contents keep
    // the heights measured for the same key; the table still hears that the
    // header's geometry changed.
    if (event->type() == QEvent::Resize && stretchSectionCount() == 0 && !stretchLastSection()) {
        const QByteArray key = measureKey();
        if (!key.isEmpty() && key == m_measuredKey) {
            emit geometriesChanged();
            return QAbstractItemView::viewportEvent(event);
        }
    }
    return QHeaderView::viewportEvent(event);
}

void ListBoxRowHeader::updateGeometries()
{
    // Measuring again is Qt's delayed resize, which this arms; one already
    // armed, or a measure Qt starts itself (rows inserted, a mode set), runs
    // as before.
    QByteArray key = measureKey();
    if (!key.isEmpty() && key == m_measuredKey)
        return;
    m_measuredKey = std::move(key);
    QHeaderView::updateGeometries();
}

} // namespace AUILib
