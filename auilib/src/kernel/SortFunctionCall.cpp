#include "SortFunctionCall.h"

#include <QAbstractItemView>

#include <algorithm>
#include <vector>

namespace AUILib {

int SortFunctionCall::s_running = 0;

namespace {

// The models whose sort functions are running, the innermost last.
std::vector<const QAbstractItemModel *> &sortedModels()
{
    static std::vector<const QAbstractItemModel *> models;
    return models;
}

} // namespace

SortFunctionCall::SortFunctionCall(const QAbstractItemModel *sorted)
{
    sortedModels().push_back(sorted);
    ++s_running;
}

SortFunctionCall::~SortFunctionCall()
{
    sortedModels().pop_back();
    --s_running;
}

bool SortFunctionCall::runsFor(const QWidget *view)
{
    const auto *itemView = qobject_cast<const QAbstractItemView *>(view);
    const QAbstractItemModel *model = itemView ? itemView->model() : nullptr;
    if (!model)
        return false;
    const std::vector<const QAbstractItemModel *> &models = sortedModels();
    return std::find(models.begin(), models.end(), model) != models.end();
}

} // namespace AUILib
