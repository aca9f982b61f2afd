// The tree view control against a plain QStandardItemModel in a QTreeView: each
// builds a tree of 100,000 items (1,000 parents of 99 children), expands every
// parent, checks every item and walks the whole tree reading each text. The
// virtual mode does the same with its own nodes. Then the multiple selection,
// on a shown list of 20,000 rows: selecting them one at a time, a Shift-click
// over all of them and the plain click that clears them again. Every case runs
// once untimed first, so that none of them pays the process's cold start. The
// trees are then built kRepetitions times, the cases in a shuffled order, and
// count by their medians (BenchReport.h says why).
#include "BenchReport.h"
#include "DeferredDeletes.h"

#include "TreeView.h"
#include "VirtTreeItem.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTreeView>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kParents = 1000;
constexpr int kChildren = 99; // 1,000 + 99,000 = 100,000 items

std::vector<std::wstring> makeTexts()
{
    std::vector<std::wstring> texts;
    texts.reserve(kParents * (kChildren + 1));
    for (int i = 0; i < kParents * (kChildren + 1); ++i)
        texts.push_back(L"Item " + std::to_wstring(i));
    return texts;
}

const std::vector<std::wstring> &texts()
{
    static const std::vector<std::wstring> all = makeTexts();
    return all;
}

void treeControl()
{
    const std::vector<std::wstring> &names = texts();
    DeferredDeletes deletes;
    AUILib::TreeView tree;
    tree.SetUpdatesEnabled(false);
    tree.SetCheckMode(AUILib::TreeView::CheckModeCheckBoxes);
    std::size_t next = 0;
    for (int p = 0; p < kParents; ++p) {
        QStandardItem *parent = tree.InsertItem(names[next++], nullptr, AUILib::TreeView::LastItemHandle,
                                                AUILib::any());
        for (int c = 0; c < kChildren; ++c)
            tree.AddSubItem(names[next++], AUILib::any(), parent);
        tree.SetExpanded(parent, true);
    }
    std::size_t length = 0;
    for (QStandardItem *parent = tree.GetRootItem(); parent; parent = tree.NextSibling(parent)) {
        tree.SetCheck(parent, true);
        length += tree.GetItemText(parent).size();
        for (QStandardItem *child = tree.GetFirstChild(parent); child; child = tree.NextSibling(child)) {
            tree.SetCheck(child, true);
            length += tree.GetItemText(child).size();
        }
    }
    benchmark::DoNotOptimize(length);
}

void treeVirtual()
{
    const std::vector<std::wstring> &names = texts();
    DeferredDeletes deletes;
    AUILib::TreeView tree;
    tree.SetUpdatesEnabled(false);
    tree.SetVirtualMode(true);
    tree.EnableVirtualItemCheckboxes(true);
    std::size_t next = 0;
    std::vector<AUILib::VirtTreeItem *> parents;
    for (int p = 0; p < kParents; ++p) {
        std::wstring text = names[next++];
        AUILib::VirtTreeItem *parent = tree.AddVirtualTreeItem(text, nullptr, AUILib::any());
        for (int c = 0; c < kChildren; ++c) {
            text = names[next++];
            tree.AddVirtualTreeItem(text, parent, AUILib::any());
        }
        parents.push_back(parent);
    }
    tree.UpdateVirtualView();
    for (AUILib::VirtTreeItem *parent : parents)
        tree.SetExpanded(parent, true);
    std::size_t length = 0;
    AUILib::VirtTreeItem *root = tree.RootItem();
    for (int p = 0; p < tree.ChildCount(root); ++p) {
        AUILib::VirtTreeItem *parent = tree.GetChildItem(root, p);
        tree.SetCheck(parent, true, true); // the parent and its children
        length += tree.GetItemText(parent).size();
        for (int c = 0; c < tree.ChildCount(parent); ++c)
            length += tree.GetItemText(tree.GetChildItem(parent, c)).size() + tree.GetCheck(parent);
    }
    benchmark::DoNotOptimize(length);
}

void treeQt()
{
    const std::vector<std::wstring> &names = texts();
    QTreeView view;
    view.setUpdatesEnabled(false);
    auto *model = new QStandardItemModel(&view);
    view.setModel(model);
    std::size_t next = 0;
    for (int p = 0; p < kParents; ++p) {
        auto *parent = new QStandardItem(QString::fromStdWString(names[next++]));
        parent->setCheckable(true);
        model->appendRow(parent);
        for (int c = 0; c < kChildren; ++c) {
            auto *child = new QStandardItem(QString::fromStdWString(names[next++]));
            child->setCheckable(true);
            parent->appendRow(child);
        }
        view.setExpanded(parent->index(), true);
    }
    std::size_t length = 0;
    for (int p = 0; p < model->rowCount(); ++p) {
        QStandardItem *parent = model->item(p, 0);
        parent->setCheckState(Qt::Checked);
        length += parent->text().toStdWString().size();
        for (int c = 0; c < parent->rowCount(); ++c) {
            QStandardItem *child = parent->child(c, 0);
            child->setCheckState(Qt::Checked);
            length += child->text().toStdWString().size();
        }
    }
    benchmark::DoNotOptimize(length);
}

constexpr int kRows = 20000;

// A shown list of kRows top-level rows, in the tree control or in a plain
// QTreeView with its own extended selection.
struct ControlRows
{
    ControlRows()
    {
        tree.SetMultiSelection(true);
        // Frozen while filled: each row added would fit the column again.
        tree.SetUpdatesEnabled(false);
        for (int row = 0; row < kRows; ++row)
            items.push_back(tree.AddItem(texts()[row], AUILib::any()));
        tree.SetUpdatesEnabled(true);
        view()->resize(400, 300);
        view()->show();
    }
    QTreeView *view() { return qobject_cast<QTreeView *>(tree.GetPlatformHandle()); }
    QModelIndex index(int row) { return items[row]->index(); }

    DeferredDeletes deletes;
    AUILib::TreeView tree;
    std::vector<QStandardItem *> items;
};

struct QtRows
{
    QtRows()
    {
        model = new QStandardItemModel(&widget);
        for (int row = 0; row < kRows; ++row)
            model->appendRow(new QStandardItem(QString::fromStdWString(texts()[row])));
        widget.setModel(model);
        widget.setSelectionMode(QAbstractItemView::ExtendedSelection);
        widget.resize(400, 300);
        widget.show();
    }
    QTreeView *view() { return &widget; }
    QModelIndex index(int row) { return model->index(row, 0); }

    QTreeView widget;
    QStandardItemModel *model = nullptr;
};

// A click on the row, scrolled into view first, as the mouse gives it.
void click(QTreeView *view, const QModelIndex &index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, modifiers);
    QApplication::sendEvent(view->viewport(), &release);
}

// A selection case: `timed` on fresh rows that `prepare` set up untimed.
template <class Rows>
void selectionCase(benchmark::State &state, void (*prepare)(Rows &), void (*timed)(Rows &))
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            Rows rows;
            prepare(rows);
            state.ResumeTiming();
            timed(rows);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

template <class Rows>
void selectionOnce(void (*prepare)(Rows &), void (*timed)(Rows &))
{
    Rows rows;
    prepare(rows);
    timed(rows);
}

template <class Rows>
void nothing(Rows &)
{
}

void selectControl(ControlRows &rows)
{
    for (QStandardItem *item : rows.items)
        rows.tree.SelectItem(item, true);
    benchmark::DoNotOptimize(rows.tree.IsSelectedItem(rows.items.back()));
}

void selectQt(QtRows &rows)
{
    for (int row = 0; row < kRows; ++row)
        rows.widget.selectionModel()->setCurrentIndex(rows.index(row), QItemSelectionModel::Select);
    benchmark::DoNotOptimize(rows.widget.selectionModel()->isSelected(rows.index(kRows - 1)));
}

template <class Rows>
void clickFirst(Rows &rows)
{
    click(rows.view(), rows.index(0));
}

template <class Rows>
void shiftClickLast(Rows &rows)
{
    click(rows.view(), rows.index(kRows - 1), Qt::ShiftModifier);
}

template <class Rows>
void selectAllByShiftClick(Rows &rows)
{
    clickFirst(rows);
    shiftClickLast(rows);
    rows.view()->scrollTo(rows.index(kRows / 2));
}

template <class Rows>
void clickMiddle(Rows &rows)
{
    click(rows.view(), rows.index(kRows / 2));
}

void BM_Tree_Control(benchmark::State &state)
{
    for (auto _ : state)
        treeControl();
}

void BM_Tree_Virtual(benchmark::State &state)
{
    for (auto _ : state)
        treeVirtual();
}

void BM_Tree_Qt(benchmark::State &state)
{
    for (auto _ : state)
        treeQt();
}

void BM_Select_Control(benchmark::State &state)
{
    selectionCase<ControlRows>(state, nothing, selectControl);
}
void BM_Select_Qt(benchmark::State &state)
{
    selectionCase<QtRows>(state, nothing, selectQt);
}
void BM_Range_Control(benchmark::State &state)
{
    selectionCase<ControlRows>(state, clickFirst, shiftClickLast);
}
void BM_Range_Qt(benchmark::State &state)
{
    selectionCase<QtRows>(state, clickFirst, shiftClickLast);
}
void BM_Clear_Control(benchmark::State &state)
{
    selectionCase<ControlRows>(state, selectAllByShiftClick, clickMiddle);
}
void BM_Clear_Qt(benchmark::State &state)
{
    selectionCase<QtRows>(state, selectAllByShiftClick, clickMiddle);
}

// Every case once, untimed.
void warmUp()
{
    treeControl();
    treeVirtual();
    treeQt();
    selectionOnce<ControlRows>(nothing, selectControl);
    selectionOnce<QtRows>(nothing, selectQt);
    selectionOnce<ControlRows>(clickFirst, shiftClickLast);
    selectionOnce<QtRows>(clickFirst, shiftClickLast);
    selectionOnce<ControlRows>(selectAllByShiftClick, clickMiddle);
    selectionOnce<QtRows>(selectAllByShiftClick, clickMiddle);
}

} // namespace

BENCHMARK(BM_Tree_Control)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_Tree_Virtual)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_Tree_Qt)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
// The selection cases build their rows afresh, untimed, for every iteration:
// a fixed count keeps a run to minutes (selecting the rows one at a time
// takes Qt itself over a minute, and a clear well under a millisecond).
constexpr int kSelectIterations = 1;
constexpr int kRangeIterations = 10;
BENCHMARK(BM_Select_Control)->Unit(benchmark::kMillisecond)->Iterations(kSelectIterations);
BENCHMARK(BM_Select_Qt)->Unit(benchmark::kMillisecond)->Iterations(kSelectIterations);
BENCHMARK(BM_Range_Control)->Unit(benchmark::kMillisecond)->Iterations(kRangeIterations);
BENCHMARK(BM_Range_Qt)->Unit(benchmark::kMillisecond)->Iterations(kRangeIterations);
BENCHMARK(BM_Clear_Control)->Unit(benchmark::kMillisecond)->Iterations(kRangeIterations);
BENCHMARK(BM_Clear_Qt)->Unit(benchmark::kMillisecond)->Iterations(kRangeIterations);

int main(int argc, char **argv)
{
    KeepFreedMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    InitializeWithDefaults(argc, argv, {"--benchmark_enable_random_interleaving=true"});
    warmUp();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\nTree of 100,000 items against QStandardItemModel + QTreeView (build, expand, check, walk; "
           "ours / Qt, target: at most 1.5)\n");
    for (const char *kind : {"Control", "Virtual"}) {
        const auto ratio = reporter.Ratio(std::string("BM_Tree_") + kind, "BM_Tree_Qt");
        if (ratio)
            printf("  %-8s %6.2f\n", kind, *ratio);
    }
    printf("Multiple selection of 20,000 rows against QTreeView (ours / Qt, target: at most 1.5)\n");
    for (const char *kind : {"Select", "Range", "Clear"}) {
        // Named with their fixed count of iterations.
        const std::string iterations =
            "/iterations:" + std::to_string(std::string(kind) == "Select" ? kSelectIterations : kRangeIterations);
        const auto ratio = reporter.Ratio(std::string("BM_") + kind + "_Control" + iterations,
                                          std::string("BM_") + kind + "_Qt" + iterations);
        if (ratio)
            printf("  %-8s %6.2f\n", kind, *ratio);
    }
    benchmark::Shutdown();
    return 0;
}
