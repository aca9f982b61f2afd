#include "ListBoxRowHeader.h"

#include <QEvent>

#include <algorithm>

namespace AUILib {

ListBoxRowHeader::ListBoxRowHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
}

QSize ListBoxRowHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QAbstractItemModel *headers = model();
    if (!headers || isSortIndicatorShown())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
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
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_numberSizes.clear();
}

} // namespace AUILib
