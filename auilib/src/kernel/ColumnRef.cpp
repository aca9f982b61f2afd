/*
 * A column number of an item model that can follow that model's changes. Hold attaches a Follower,
 * which shifts the number when top-level columns are inserted, removed or moved, and sets it to -1
 * when its column is removed or the model resets. Copies share that Follower through its shared
 * pointer. Get reads the followed number if there is one, else the stored one, and answers -1
 * without a model or past its column count.
 */
#include "ColumnRef.h"

#include <QAbstractItemModel>
#include <QObject>

namespace AUILib {

// Moves the column's number as the model's columns move, as Qt moves a
// persistent index's row.
class ColumnRef::Follower : public QObject
{
public:
    Follower(QAbstractItemModel *model, int column)
        : m_column(column)
    {
        using M = QAbstractItemModel;
        connect(model, &M::columnsInserted, this, [this](const QModelIndex &parent, int first, int last) {
            if (!parent.isValid() && m_column >= first)
                m_column += last - first + 1;
        });
        connect(model, &M::columnsRemoved, this, [this](const QModelIndex &parent, int first, int last) {
            if (parent.isValid() || m_column < first)
                return;
            // A removed column becomes -1; one after the removed range shifts down, e.g. column 5
            // after removing 2..3 becomes 3.
            m_column = m_column <= last ? -1 : m_column - (last - first + 1);
        });
        connect(model, &M::columnsMoved, this,
                [this](const QModelIndex &from, int first, int last, const QModelIndex &to, int destination) {
                    if (from.isValid() || to.isValid() || m_column < 0)
                        return;
                    const int count = last - first + 1;
                    if (m_column >= first && m_column <= last) {
                        // Qt names the destination before the move.
                        m_column = destination > first ? destination - count + (m_column - first)
                                                       : destination + (m_column - first);
                    } else if (m_column > last && m_column < destination) {
                        m_column -= count;
                    } else if (m_column >= destination && m_column < first) {
                        m_column += count;
                    }
                });
        connect(model, &M::modelReset, this, [this] { m_column = -1; });
    }
    int column() const { return m_column; }

private:
    int m_column;
};

ColumnRef::ColumnRef(const QAbstractItemModel *model, int column)
    : m_model(const_cast<QAbstractItemModel *>(model))
    , m_column(model && column >= 0 && column < model->columnCount() ? column : -1)
{
}

ColumnRef::~ColumnRef() = default;
ColumnRef::ColumnRef(const ColumnRef &other) = default;
ColumnRef &ColumnRef::operator=(const ColumnRef &other) = default;

ColumnRef &ColumnRef::Hold()
{
    // A -1 column is never followed, and a second Hold keeps the existing Follower.
    if (!m_follower && m_model && m_column >= 0)
        m_follower = std::make_shared<Follower>(m_model.data(), m_column);
    return *this;
}

int ColumnRef::Get() const
{
    if (!m_model)
        return -1;
    const int column = m_follower ? m_follower->column() : m_column;
    return column < m_model->columnCount() ? column : -1;
}

bool ColumnRef::IsThere() const
{
    return Get() >= 0;
}

} // namespace AUILib
