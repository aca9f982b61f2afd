// The toolkit's list box against a plain QTableWidget doing the same, 100,000 rows of one column:
// filling it row by row and sorting it (the headline ratio), each of those alone (the sort in the
// other order each iteration), showing it for the first time, and scrolling through it once shown
// with every visible row painted. Then the selection of 20,000 rows, told to a handler row by row
// (the table's handler walks the rows Qt reports changed): selecting them one at a time, a Shift
// range over all of them, and clearing them. Last, rows deleted one at a time from among 8,000
// separate selected ranges, none of them selected itself. Widgets run on the offscreen platform.
//
// Every case runs once untimed before any is timed: the first case timed would otherwise pay the
// process's cold start (fonts, styles, the allocator's first pages). Then each runs kRepetitions
// times, the cases in a shuffled order, and counts by its median (BenchReport.h says why).
#include "BenchReport.h"
#include "DeferredDeletes.h"

#include "ListBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableWidget>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <vector>

namespace {

const int kRows = 100000;
const int kSelectedRows = 20000;
// Every other row selected: as many separate ranges as half the rows.
const int kRangeRows = 16000;
const int kDeletedRows = 200;

const std::vector<std::wstring> &Texts()
{
    static std::vector<std::wstring> texts;
    if (texts.empty()) {
        std::mt19937 random(42);
        for (int i = 0; i < kRows; ++i)
            texts.push_back(L"Document " + std::to_wstring(random() % 1000000) + L".pdf");
    }
    return texts;
}

void FillListBox(AUILib::ListBox &list, int rows = kRows)
{
    for (int i = 0; i < rows; ++i)
        list.AddItem(Texts()[static_cast<std::size_t>(i)]);
}

void FillTable(QTableWidget &table, int rows = kRows)
{
    table.setColumnCount(1);
    for (int i = 0; i < rows; ++i) {
        const int row = table.rowCount();
        table.insertRow(row);
        table.setItem(row, 0, new QTableWidgetItem(QString::fromStdWString(Texts()[static_cast<std::size_t>(i)])));
    }
}

// Steps through the whole list a page at a time, painting what shows.
void ScrollThrough(QAbstractItemView &view)
{
    QScrollBar *bar = view.verticalScrollBar();
    const int steps = 200;
    for (int i = 0; i <= steps; ++i) {
        bar->setValue(bar->maximum() / steps * i);
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
}

// A case is made once (its constructor prepares what every iteration shares), then Run is timed
// once per iteration; a case with kResets puts its widget back untimed before each Run.
template <class Case>
void Timed(benchmark::State &state)
{
    Case c;
    for (auto _ : state) {
        if constexpr (Case::kResets) {
            state.PauseTiming();
            c.Reset();
            state.ResumeTiming();
        }
        c.Run();
    }
}

template <class Case>
void Untimed()
{
    Case c;
    if constexpr (Case::kResets)
        c.Reset();
    c.Run();
}

struct Fill_ListBox
{
    static constexpr bool kResets = false;
    void Run()
    {
        DeferredDeletes deletes;
        AUILib::ListBox list;
        FillListBox(list);
        benchmark::DoNotOptimize(list.Count());
    }
};

struct Fill_QTableWidget
{
    static constexpr bool kResets = false;
    void Run()
    {
        QTableWidget table;
        FillTable(table);
        benchmark::DoNotOptimize(table.rowCount());
    }
};

struct FillSort_ListBox
{
    static constexpr bool kResets = false;
    void Run()
    {
        DeferredDeletes deletes;
        AUILib::ListBox list;
        FillListBox(list);
        list.SortColumn(0, AUILib::ListBox::Ascending);
        benchmark::DoNotOptimize(list.Count());
    }
};

struct FillSort_QTableWidget
{
    static constexpr bool kResets = false;
    void Run()
    {
        QTableWidget table;
        FillTable(table);
        table.setSortingEnabled(true);
        table.sortByColumn(0, Qt::AscendingOrder);
        benchmark::DoNotOptimize(table.rowCount());
    }
};

struct Sort_ListBox
{
    static constexpr bool kResets = false;
    Sort_ListBox() { FillListBox(list); }
    void Run()
    {
        list.SortColumn(0, ascending ? AUILib::ListBox::Ascending : AUILib::ListBox::Descending);
        ascending = !ascending;
    }
    DeferredDeletes deletes;
    AUILib::ListBox list;
    bool ascending = true;
};

struct Sort_QTableWidget
{
    static constexpr bool kResets = false;
    Sort_QTableWidget()
    {
        FillTable(table);
        table.setSortingEnabled(true);
    }
    void Run()
    {
        table.sortByColumn(0, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        ascending = !ascending;
    }
    QTableWidget table;
    bool ascending = true;
};

// Filled, shown and painted once: the list measures the height of every row
// for its first layout (its rows fit their contents), the table does not.
struct FirstShow_ListBox
{
    static constexpr bool kResets = false;
    void Run()
    {
        DeferredDeletes deletes;
        AUILib::ListBox list;
        FillListBox(list);
        QWidget *widget = list.GetPlatformHandle();
        widget->resize(400, 600);
        widget->show();
        benchmark::DoNotOptimize(widget->grab());
    }
};

struct FirstShow_QTableWidget
{
    static constexpr bool kResets = false;
    void Run()
    {
        QTableWidget table;
        FillTable(table);
        table.resize(400, 600);
        table.show();
        benchmark::DoNotOptimize(table.grab());
    }
};

struct Scroll_ListBox
{
    static constexpr bool kResets = false;
    Scroll_ListBox()
    {
        FillListBox(list);
        QWidget *widget = list.GetPlatformHandle();
        widget->resize(400, 600);
        widget->show();
        ScrollThrough(*static_cast<QAbstractItemView *>(widget)); // the first layout is FirstShow's
    }
    void Run() { ScrollThrough(*static_cast<QAbstractItemView *>(list.GetPlatformHandle())); }
    DeferredDeletes deletes;
    AUILib::ListBox list;
};

struct Scroll_QTableWidget
{
    static constexpr bool kResets = false;
    Scroll_QTableWidget()
    {
        FillTable(table);
        table.resize(400, 600);
        table.show();
        ScrollThrough(table);
    }
    void Run() { ScrollThrough(table); }
    QTableWidget table;
};

// A list box of kSelectedRows rows in extended selection, each row whose
// selection changes told to a handler.
struct SelectionListBox
{
    static constexpr bool kResets = true;
    SelectionListBox()
    {
        FillListBox(list, kSelectedRows);
        list.SetSingleSelection(false);
        list.OnItemSelectionChanged.Subscribe([this](int row) { told += row >= 0; });
        list.OnSelectionChanged.Subscribe([this] { ++told; });
    }
    QTableWidget *Table() { return static_cast<QTableWidget *>(list.GetPlatformHandle()); }
    // The rows first..last selected, as a Shift-click from the first to the last selects them.
    void SelectRange(int first, int last)
    {
        QAbstractItemModel *model = Table()->model();
        Table()->selectionModel()->select(QItemSelection(model->index(first, 0), model->index(last, 0)),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    DeferredDeletes deletes;
    AUILib::ListBox list;
    long long told = 0;
};

// The same table in Qt, with a handler told each row the selection model reports changed.
struct SelectionTable
{
    static constexpr bool kResets = true;
    SelectionTable()
    {
        FillTable(table, kSelectedRows);
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.setSelectionMode(QAbstractItemView::ExtendedSelection);
        QObject::connect(table.selectionModel(), &QItemSelectionModel::selectionChanged,
                         [this](const QItemSelection &selected, const QItemSelection &deselected) {
                             for (const QItemSelection *changed : {&deselected, &selected}) {
                                 for (const QItemSelectionRange &range : *changed) {
                                     if (range.left() > 0)
                                         continue;
                                     for (int row = range.top(); row <= range.bottom(); ++row) {
                                         itemHandler(row);
                                         selectionHandler();
                                     }
                                 }
                             }
                         });
        itemHandler = [this](int row) { told += row >= 0; };
        selectionHandler = [this] { ++told; };
    }
    void SelectRange(int first, int last)
    {
        QAbstractItemModel *model = table.model();
        table.selectionModel()->select(QItemSelection(model->index(first, 0), model->index(last, 0)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QTableWidget table;
    std::function<void(int)> itemHandler;
    std::function<void()> selectionHandler;
    long long told = 0;
};

struct SelectEach_ListBox : SelectionListBox
{
    void Reset() { list.ClearSel(); }
    void Run()
    {
        for (int row = 0; row < kSelectedRows; ++row)
            list.SetSel(row);
    }
};

struct SelectEach_QTableWidget : SelectionTable
{
    void Reset() { table.clearSelection(); }
    void Run()
    {
        QAbstractItemModel *model = table.model();
        for (int row = 0; row < kSelectedRows; ++row)
            table.selectionModel()->select(model->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

struct SelectRange_ListBox : SelectionListBox
{
    void Reset() { list.ClearSel(); }
    void Run() { SelectRange(0, kSelectedRows - 1); }
};

struct SelectRange_QTableWidget : SelectionTable
{
    void Reset() { table.clearSelection(); }
    void Run() { SelectRange(0, kSelectedRows - 1); }
};

struct ClearSelection_ListBox : SelectionListBox
{
    void Reset() { SelectRange(0, kSelectedRows - 1); }
    void Run() { list.ClearSel(); }
};

struct ClearSelection_QTableWidget : SelectionTable
{
    void Reset() { SelectRange(0, kSelectedRows - 1); }
    void Run() { table.clearSelection(); }
};

// Selects every other row of the view's kRangeRows, each a range of its own, in one change.
void SelectEveryOtherRow(QAbstractItemView &view)
{
    QAbstractItemModel *model = view.model();
    QItemSelection ranges;
    for (int row = 0; row < kRangeRows; row += 2)
        ranges.select(model->index(row, 0), model->index(row, 0));
    view.selectionModel()->select(ranges, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The rows deleted, bottom first so that each is still where it was: unselected rows spread
// over the whole list.
template <class Delete>
void DeleteAmidRanges(Delete deleteRow)
{
    const int step = kRangeRows / kDeletedRows;
    for (int i = kDeletedRows - 1; i >= 0; --i)
        deleteRow(i * step + 1);
}

struct DeleteAmidRanges_ListBox
{
    static constexpr bool kResets = true;
    DeleteAmidRanges_ListBox() { list.SetSingleSelection(false); }
    void Reset()
    {
        list.Clear();
        FillListBox(list, kRangeRows);
        SelectEveryOtherRow(*static_cast<QAbstractItemView *>(list.GetPlatformHandle()));
    }
    void Run()
    {
        DeleteAmidRanges([this](int row) { list.DeleteItem(row); });
    }
    DeferredDeletes deletes;
    AUILib::ListBox list;
};

struct DeleteAmidRanges_QTableWidget
{
    static constexpr bool kResets = true;
    DeleteAmidRanges_QTableWidget()
    {
        table.setSelectionBehavior(QAbstractItemView::SelectRows);
        table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    void Reset()
    {
        table.setRowCount(0);
        FillTable(table, kRangeRows);
        SelectEveryOtherRow(table);
    }
    void Run()
    {
        DeleteAmidRanges([this](int row) { table.removeRow(row); });
    }
    QTableWidget table;
};

struct Step
{
    const char *name;
    void (*timed)(benchmark::State &);
    void (*untimed)();
    // Whether the case runs kRepetitions times: all but the one whose single iteration takes Qt
    // itself over a minute.
    bool repeated;
};

#define ORBEL_BENCH_PAIR(step, repeated)                                                                             \
    Step{"BM_" #step "_ListBox", Timed<step##_ListBox>, Untimed<step##_ListBox>, repeated},                          \
        Step{"BM_" #step "_QTableWidget", Timed<step##_QTableWidget>, Untimed<step##_QTableWidget>, repeated}

const Step kSteps[] = {
    ORBEL_BENCH_PAIR(Fill, true),           ORBEL_BENCH_PAIR(FillSort, true),    ORBEL_BENCH_PAIR(Sort, true),
    ORBEL_BENCH_PAIR(FirstShow, true),      ORBEL_BENCH_PAIR(Scroll, true),      ORBEL_BENCH_PAIR(SelectEach, false),
    ORBEL_BENCH_PAIR(SelectRange, true),    ORBEL_BENCH_PAIR(ClearSelection, true),
    ORBEL_BENCH_PAIR(DeleteAmidRanges, true),
};

// Whether --benchmark_filter keeps the benchmark (a regular expression, or its negation after '-').
bool Selected(const std::string &name)
{
    std::string filter = benchmark::GetBenchmarkFilter();
    const bool negated = !filter.empty() && filter.front() == '-';
    if (negated)
        filter.erase(0, 1);
    if (filter.empty() || filter == "all")
        filter = ".";
    return std::regex_search(name, std::regex(filter)) != negated;
}

} // namespace

int main(int argc, char **argv)
{
    KeepFreedMemory();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Texts();
    InitializeWithDefaults(argc, argv, {"--benchmark_enable_random_interleaving=true"});
    for (const Step &step : kSteps)
        benchmark::RegisterBenchmark(step.name, step.timed)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(step.repeated ? kRepetitions : 1);
    for (const Step &step : kSteps) {
        if (Selected(step.name))
            step.untimed();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printf("\nList box against QTableWidget, %d rows, selections of %d, %d deletions amid %d ranges (list box / "
           "table, aim: at most 1.5)\n",
           kRows, kSelectedRows, kDeletedRows, kRangeRows / 2);
    for (const char *step : {"FillSort", "Fill", "Sort", "FirstShow", "Scroll", "SelectEach", "SelectRange",
                             "ClearSelection", "DeleteAmidRanges"}) {
        const auto ratio =
            reporter.Ratio(std::string("BM_") + step + "_ListBox", std::string("BM_") + step + "_QTableWidget");
        if (ratio)
            printf("  %-16s %6.2f\n", step, *ratio);
    }
    benchmark::Shutdown();
    return 0;
}
