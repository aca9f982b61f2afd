#include "CustomQTableWidgetItem.h"

#include "SortFunctionCall.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVariant>

#include <cmath>
#include <typeinfo>

namespace AUILib {

namespace {

enum class SortClass { Integer, Floating, Text };

SortClass classOf(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QChar:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return SortClass::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return SortClass::Floating;
    default:
        return SortClass::Text;
    }
}

// NaN sorts after every number, so the order stays a strict weak ordering.
bool floatingLess(double left, double right)
{
    if (std::isnan(left))
        return false;
    if (std::isnan(right))
        return true;
    return left < right;
}

// The text a value sorts by, read in place when it holds one: each copy of a
// text costs two atomic operations, and a sort of 100,000 rows compares 1.7
// million times.
const QString &textOf(const QVariant &value, QString *converted)
{
    if (value.userType() == QMetaType::QString)
        return *static_cast<const QString *>(value.constData());
    *converted = value.toString();
    return *converted;
}

} // namespace

CustomQTableWidgetItem::CustomQTableWidgetItem(const QString &text, std::shared_ptr<ListBoxSortLinks> links)
    : QTableWidgetItem(text, QTableWidgetItem::UserType)
    // Known from the start: a fill places every cell with its text alone.
    , m_shape(PlainRowHeights::TextShape(text))
    , m_links(std::move(links))
{
}

CustomQTableWidgetItem::~CustomQTableWidgetItem() = default;

const CustomQTableWidgetItem *CustomQTableWidgetItem::From(const QTableWidgetItem &cell)
{
    if (typeid(cell) == typeid(CustomQTableWidgetItem))
        return static_cast<const CustomQTableWidgetItem *>(&cell);
    return dynamic_cast<const CustomQTableWidgetItem *>(&cell);
}

void CustomQTableWidgetItem::setData(int role, const QVariant &value)
{
    // Forgotten first: the model tells the views of the change from inside.
    // Only what a row's height is measured from counts (item data does not).
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::DecorationRole:
    case Qt::CheckStateRole:
    case Qt::FontRole:
    case Qt::SizeHintRole:
        m_shape = Shape::Unknown;
        break;
    default:
        break;
    }
    QTableWidgetItem::setData(role, value);
}

void CustomQTableWidgetItem::read(QDataStream &in)
{
    m_shape = Shape::Unknown;
    QTableWidgetItem::read(in);
}

QTableWidgetItem *CustomQTableWidgetItem::clone() const
{
    return new CustomQTableWidgetItem(*this);
}

bool CustomQTableWidgetItem::sortsAscending(const QTableWidgetItem &other) const
{
    const QTableWidget *table = tableWidget() ? tableWidget() : other.tableWidget();
    return !table || table->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
}

bool CustomQTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    const CustomQTableWidgetItem *cell = From(other);
    const bool otherPinned = cell && cell->m_pinned;
    if (m_pinned != otherPinned) {
        // Qt swaps the operands for a descending sort; pinned rows stay on top either way.
        const bool ascending = sortsAscending(other);
        return m_pinned ? ascending : !ascending;
    }
    if (m_pinned)
        return false; // pinned rows keep their own order (Qt's sort is stable)

    const QVariant mine = data(Qt::DisplayRole);
    const QVariant theirs = other.data(Qt::DisplayRole);
    const SortClass myClass = classOf(mine);
    const SortClass theirClass = classOf(theirs);
    if (myClass != SortClass::Text && theirClass != SortClass::Text) {
        if (myClass == SortClass::Integer && theirClass == SortClass::Integer)
            return mine.toLongLong() < theirs.toLongLong();
        return floatingLess(mine.toReal(), theirs.toReal());
    }
    // A number against a text: numbers first. Comparing them as texts would
    // let 2 < 10 < "15" < 2 go round in a circle.
    if (myClass != theirClass)
        return myClass != SortClass::Text;
    return textLess(other, mine, theirs);
}

bool CustomQTableWidgetItem::textLess(const QTableWidgetItem &other, const QVariant &myValue,
                                      const QVariant &theirValue) const
{
    QString myText;
    QString theirText;
    const QString &mine = textOf(myValue, &myText);
    const QString &theirs = textOf(theirValue, &theirText);
    if (m_links && !m_links->sortFunctions.empty()) {
        const auto found = m_links->sortFunctions.find(other.column());
        if (found != m_links->sortFunctions.end() && found->second) {
            const int column = this->column();
            const CustomQTableWidgetItem *cell = From(other);
            const any myData = m_links->itemData.Get(data(Qt::UserRole).toInt(), column);
            const any theirData = cell && cell->m_links
                                      ? cell->m_links->itemData.Get(other.data(Qt::UserRole).toInt(), column)
                                      : any(0L);
            // The caller's code, inside Qt's sort: its list refuses changes
            // until it returns (SortFunctionCall.h).
            const QTableWidget *table = tableWidget();
            const SortFunctionCall running(table ? table->model() : nullptr);
            return found->second(mine.toStdWString(), myData, theirs.toStdWString(), theirData);
        }
    }
    const bool caseSensitive = !m_links || m_links->caseSensitive;
    return QString::compare(mine, theirs, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) < 0;
}

} // namespace AUILib
