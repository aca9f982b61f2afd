#pragma once

#include <vector>

class QAbstractItemModel;
class QWidget;

namespace AUILib {

// A caller's sort function, called by a sort to compare two rows.
//
// A sort function is caller code like a handler, but it cannot be held until
// the change is whole: the sort calls it in the middle. Qt's sorts of a table
// and of a standard model, and the virtual tree's sort of a level, hold every
// row they compare and write the rows back in their new order once they are
// done; a row removed, inserted, moved or given another text from inside (a
// text change moves a row of a sorted table at once) would leave the sort
// with freed rows or a list that is no longer the one it began with. So while
// a sort function of a model runs, the control showing that model refuses
// every call that would change its rows, its selection or its sort
// (BaseImplQt::Changeable): such a call changes nothing and gives its empty
// answer. Reading the control is allowed, and so is releasing it or its
// window: Qt deletes the widget later, never under the sort.
class SortFunctionCall
{
public:
    // Marks a sort function of `sorted` as running until destroyed. Marks
    // nest: a sort function may sort another control.
    explicit SortFunctionCall(const QAbstractItemModel *sorted);
    ~SortFunctionCall();
    SortFunctionCall(const SortFunctionCall &) = delete;
    SortFunctionCall &operator=(const SortFunctionCall &) = delete;

    // Whether a sort function of the model `view` shows is running; false
    // for a widget that is no item view. Asked by every call that changes a
    // list or a tree: one read while no sort function runs.
    static bool RunsFor(const QWidget *view) { return !s_sorted.empty() && runsFor(view); }

private:
    static bool runsFor(const QWidget *view);

    // The models whose sort functions are running, the innermost last. GUI
    // thread only, as every control is.
    static std::vector<const QAbstractItemModel *> s_sorted;
};

} // namespace AUILib
