#pragma once

#include "ItemRef.h"

#include <QPointer>

#include <memory>

class QAbstractItemModel;

namespace AUILib {

// A column of a model (a list box's header section, say), named by an event:
// followed through the model's column insertions, removals and moves as an
// ItemRef follows a row, gone once the column is removed or the model reset,
// and read as the column's number then. Qt keeps no persistent index for a
// column of a model without rows, so the column is followed by the model's
// own signals, and only once Hold() is called: an event delivered at once
// costs no connection.
class ColumnRef
{
public:
    ColumnRef(const QAbstractItemModel *model, int column);
    ~ColumnRef();
    ColumnRef(const ColumnRef &other);
    ColumnRef &operator=(const ColumnRef &other);

    // From here on the column is followed through changes of its model.
    ColumnRef &Hold();
    bool IsThere() const;
    // The column's number now; -1 once it is gone.
    int Get() const;

private:
    class Follower;
    QPointer<QAbstractItemModel> m_model;
    int m_column = -1;
    // Shared by the copies of one held column: they name the same column.
    std::shared_ptr<Follower> m_follower;
};

namespace detail {

template <>
struct EventValue<ColumnRef>
{
    static ColumnRef Keep(ColumnRef value) { return std::move(value.Hold()); }
    static bool IsThere(const ColumnRef &value) { return value.IsThere(); }
    static int Get(const ColumnRef &value) { return value.Get(); }
};

} // namespace detail

} // namespace AUILib
