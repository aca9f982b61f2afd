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

namespace {

int digitsOf(int number)
{
    int digits = 0;
    for (; number > 0; number /= 10)
        ++digits;
    return digits;
}

} // namespace

// The digits of a row's number, when the row has no header item of its own:
// Qt's table then gives the number and nothing else, and asking the model for
// each role of each of 100,000 rows costs more than the rest of the measure.
int ListBoxRowHeader::plainNumberDigits(int logicalIndex) const
{
    const QTableWidget *table = m_table;
    if (!table || parentWidget() != table || table->model() != model() || table->verticalHeaderItem(logicalIndex))
        return 0;
    return digitsOf(logicalIndex + 1);
}

// The digits of a section's text as the model gives it: a row's number, as
// Qt's table gives it, or a text of digits. 0 for a section of its own size,
// font or picture, or of any other text, which is measured as it is.
int ListBoxRowHeader::headerTextDigits(int logicalIndex) const
{
    const QAbstractItemModel *headers = model();
    for (int role : {Qt::SizeHintRole, Qt::FontRole, Qt::DecorationRole}) {
        if (headers->headerData(logicalIndex, orientation(), role).isValid())
            return 0;
    }
    const QVariant display = headers->headerData(logicalIndex, orientation(), Qt::DisplayRole);
    if (display.userType() == QMetaType::Int)
        return digitsOf(display.toInt());
    if (display.userType() == QMetaType::QString) {
        const QString text = display.toString();
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
            return text.size();
    }
    return 0;
}

QSize ListBoxRowHeader::sectionSizeFromContents(int logicalIndex) const
{
    if (!model() || isSortIndicatorShown())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    int digits = plainNumberDigits(logicalIndex);
    if (digits == 0)
        digits = headerTextDigits(logicalIndex);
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

ListBoxRowHeader::MeasureKey ListBoxRowHeader::measureKey() const
{
    // A header in view lays out its own texts, as Qt does.
    if (!m_measureKey || !isHidden())
        return MeasureKey();
    MeasureKey key = m_measureKey();
    if (key.empty())
        return key;
    key.insert(key.end(), {static_cast<qint64>(m_changes), count(), minimumSectionSize(), maximumSectionSize(),
                           count() > 0 ? static_cast<qint64>(sectionResizeMode(0)) : -1, isSortIndicatorShown()});
    return key;
}

bool ListBoxRowHeader::viewportEvent(QEvent *event)
{
    // Qt measures every row again as the header's viewport is resized, for
    // sections that stretch to fill it. Rows that fit their contents keep
    // the heights measured for the same key; the table still hears that the
    // header's geometry changed.
    if (event->type() == QEvent::Resize && stretchSectionCount() == 0 && !stretchLastSection()) {
        const MeasureKey key = measureKey();
        if (!key.empty() && key == m_measuredKey) {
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
    MeasureKey key = measureKey();
    if (!key.empty() && key == m_measuredKey)
        return;
    m_measuredKey = std::move(key);
    QHeaderView::updateGeometries();
}

} // namespace AUILib
