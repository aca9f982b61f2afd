#pragma once

#include <QAbstractItemModel>
#include <QModelIndex>
#include <QString>

// The first row anywhere in a model (its first column) showing text, or an
// invalid index.
inline QModelIndex findRow(const QAbstractItemModel *model, const QString &text)
{
    const QModelIndexList found =
        model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.first();
}
