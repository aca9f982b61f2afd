/*
 * Keeps a stack of the models being sorted, one per live SortFunctionCall: construction pushes,
 * destruction pops the newest entry, so objects must end in reverse order of creation; runsFor
 * looks up a view's model in it.
 */
#include "SortFunctionCall.h"

#include <QAbstractItemView>

#include <algorithm>

namespace AUILib {

std::vector<const QAbstractItemModel *> SortFunctionCall::s_sorted;

SortFunctionCall::SortFunctionCall(const QAbstractItemModel *sorted)
{
    s_sorted.push_back(sorted);
}

SortFunctionCall::~SortFunctionCall()
{
    s_sorted.pop_back();
}

bool SortFunctionCall::runsFor(const QWidget *view)
{
    const auto *itemView = qobject_cast<const QAbstractItemView *>(view);
    const QAbstractItemModel *model = itemView ? itemView->model() : nullptr;
    if (!model)
        return false;
    return std::find(s_sorted.begin(), s_sorted.end(), model) != s_sorted.end();
}

} // namespace AUILib
