// The list box.
#include "Draw.h"
#include "ListBox.h"
#include "OperationTable.h"
#include "SortFunctions.h"

using namespace AUILib;

namespace {

using Role = OperationRole;

// The bound is the row count read when the argument is drawn, before d.call(), so it reflects the
// rows present at that moment.
int row(Draw &d, ListBox &c)
{
    return d.index(c.Count());
}

// Like row, but bounded by the column count at draw time.
int column(Draw &d, ListBox &c)
{
    return d.index(c.GetColumnsCount());
}

// The drawn texts are copied into a std::list, the container the row and cell methods take.
std::list<std::wstring> cells(Draw &d)
{
    const std::vector<std::wstring> texts = d.texts(4);
    return std::list<std::wstring>(texts.begin(), texts.end());
}

// Each of three outcomes has a one-in-three chance: an empty any (noted in the log), an int, or a
// wide string.
any rowData(Draw &d)
{
    switch (d.random().below(3)) {
    case 0:
        d.note("no data");
        return any();
    case 1: {
        const int value = d.number();
        return any(value);
    }
    default:
        return any(d.text());
    }
}

std::list<any> datas(Draw &d)
{
    std::list<any> values;
    // Between 0 and 4 values, drawn separately from the cells, so the number of data values can
    // differ from the number of texts in the same row.
    const int count = d.between(0, 4);
    for (int i = 0; i < count; ++i)
        values.push_back(rowData(d));
    return values;
}

// EditDefault is one of the five choices alongside the explicit edit kinds.
ListBox::EditMode editMode(Draw &d)
{
    return d.choice({ListBox::EditNone, ListBox::EditText, ListBox::EditComboBox, ListBox::EditDate,
                     ListBox::EditDefault});
}

// Row-adding, row-removing and column-count operations for the list box. Each draws its indexes
// from the current counts before d.call().
void addListRows(OperationTable &t)
{
    const ControlKind k = ControlKindListBox;
    t.add<ListBox>(k, "AddItem", Role::Add, [](ListBox &c, Draw &d) {
        const std::wstring text = d.text();
        const any value = rowData(d);
        d.call();
        // Only AddItem and InsertItem have their result passed to d.added here; the other add
        // operations drop theirs.
        d.added(c.AddItem(text, value));
    });
    t.add<ListBox>(k, "AddItemEx", Role::Add, [](ListBox &c, Draw &d) {
        std::list<std::wstring> texts = cells(d);
        const any value = rowData(d);
        d.call();
        c.AddItemEx(texts, value);
    });
    t.add<ListBox>(k, "AddRow", Role::Add, [](ListBox &c, Draw &d) {
        std::list<std::wstring> texts = cells(d);
        std::list<any> values = datas(d);
        d.call();
        c.AddRow(texts, values);
    });
    t.add<ListBox>(k, "InsertItem", Role::Add, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        const std::wstring text = d.text();
        const any value = rowData(d);
        d.call();
        d.added(c.InsertItem(at, text, value));
    });
    t.add<ListBox>(k, "InsertItemEx", Role::Add, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        std::list<std::wstring> texts = cells(d);
        d.call();
        // InsertItemEx always gets the int 7 as its data, not a value from rowData.
        c.InsertItemEx(at, texts, any(7));
    });
    t.add<ListBox>(k, "InsertRow", Role::Add, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        std::list<std::wstring> texts = cells(d);
        std::list<any> values = datas(d);
        d.call();
        c.InsertRow(at, texts, values);
    });
    t.add<ListBox>(k, "Clear", Role::Clear, [](ListBox &c, Draw &d) {
        d.call();
        c.Clear();
    });
    t.add<ListBox>(k, "DeleteItem", Role::Remove, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        d.call();
        // The bool result is recorded as the text "true" or "false".
        d.answer(c.DeleteItem(at) ? "true" : "false");
    });
    t.add<ListBox>(k, "DeleteItems", Role::Remove, [](ListBox &c, Draw &d) {
        const int first = row(d, c);
        // 60% of draws keep the count in -1..4, so -1 and 0 are tried, and the rest use any
        // d.number().
        const int count = d.random().percent(60) ? d.between(-1, 4) : d.number();
        d.call();
        c.DeleteItems(first, count);
    });
    t.add<ListBox>(k, "DeleteSelItems", Role::Remove, [](ListBox &c, Draw &d) {
        d.call();
        c.DeleteSelItems();
    });
    t.add<ListBox>(k, "SetColumnsCount", Role::Clear, [](ListBox &c, Draw &d) {
        // A handler told of a column alone (a header's click) takes that
        // column away, with those after it.
        const bool toldColumn = d.hint().column >= 0 && !d.hint().hasRow;
        if (toldColumn)
            d.note(std::to_string(d.hint().column) + " (the column it was told of)");
        // Example: a hint of column 2 with no row gives SetColumnsCount(2), leaving columns 0 and
        // 1. Without such a hint, 70% of draws take -1..5.
        const int count = toldColumn ? d.hint().column : d.random().percent(70) ? d.between(-1, 5) : d.number();
        d.call();
        c.SetColumnsCount(count);
        // The count is read back only if the control survived the change.
        if (d.alive())
            c.GetColumnsCount();
    });
}

// Selection, check, sorting and edit-mode operations, all drawing row or column indexes from the
// current counts.
void addSelection(OperationTable &t)
{
    const ControlKind k = ControlKindListBox;
    t.add<ListBox>(k, "SetSel", Role::Select, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        // Two separate flags: whether the row ends up selected, and the third argument passed to
        // SetSel.
        const bool select = d.flag(), current = d.flag();
        d.call();
        c.SetSel(at, select, current);
    });
    t.add<ListBox>(k, "ClearSel", Role::Select, [](ListBox &c, Draw &d) {
        d.call();
        c.ClearSel();
    });
    t.add<ListBox>(k, "SetCheck", Role::Select, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        const bool check = d.flag();
        d.call();
        c.SetCheck(at, check);
        // The check is read back at the same drawn index.
        if (d.alive())
            c.GetCheck(at);
    });
    t.add<ListBox>(k, "EnsureVisible", Role::Select, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        d.call();
        c.EnsureVisible(at);
    });
    t.add<ListBox>(k, "SetCheckMode", Role::Mode, [](ListBox &c, Draw &d) {
        const auto mode = d.choice({ListBox::NoCheck, ListBox::UserCheck, ListBox::CheckOnIndicator,
                                    ListBox::CheckWithSelection});
        d.call();
        c.SetCheckMode(mode);
        if (d.alive())
            c.GetCheckMode();
    });
    t.add<ListBox>(k, "SetSingleSelection", Role::Mode, [](ListBox &c, Draw &d) {
        const bool single = d.flag();
        d.call();
        c.SetSingleSelection(single);
        if (d.alive())
            c.IsSingleSelection();
    });
    t.add<ListBox>(k, "SortingEnable", Role::Mode, [](ListBox &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.SortingEnable(on);
        if (d.alive())
            c.IsSortingEnabled();
    });
    t.add<ListBox>(k, "SortColumn", Role::Mode, [](ListBox &c, Draw &d) {
        const int at = column(d, c);
        const bool sensitive = d.flag();
        // The column and the case flag are drawn before this choice, so both overloads share them;
        // only the explicit-order branch draws a sort mode.
        if (d.flag()) {
            d.call();
            c.SortColumn(at, sensitive);
        } else {
            const auto mode = d.choice({ListBox::Ascending, ListBox::Descending});
            d.call();
            c.SortColumn(at, mode, sensitive);
        }
    });
    t.add<ListBox>(k, "SetColumnSortFunc", Role::Mode, [](ListBox &c, Draw &d) {
        const int at = column(d, c);
        const bool descending = d.flag();
        d.call();
        // The comparator comes from SortFunctions::forList, given d.world(), this list and the
        // drawn direction.
        c.SetColumnSortFunc(at, SortFunctions::forList(d.world(), c, descending));
    });
    t.add<ListBox>(k, "DisableSortingForRow", Role::Mode, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        d.call();
        c.DisableSortingForRow(at);
    });
    t.add<ListBox>(k, "SelectionFlags", Role::Mode, [](ListBox &c, Draw &d) {
        // Three independent flags, one for each of the three setters called in turn.
        const bool a = d.flag(), b = d.flag(), e = d.flag();
        d.call();
        c.ShowSelection(a);
        if (d.alive())
            c.SelectItemOnSetFocus(b);
        if (d.alive())
            c.SetAutomaticSearch(e);
    });
    t.add<ListBox>(k, "EnableRowsDragAndDrop", Role::Mode, [](ListBox &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.EnableRowsDragAndDrop(on);
        if (d.alive())
            c.IsEnableRowsDragAndDrop();
    });
    t.add<ListBox>(k, "SetEditItems", Role::Mode, [](ListBox &c, Draw &d) {
        const auto editable = d.choice({ListBox::NotEditable, ListBox::EditWithBorder, ListBox::EditWithoutFrame,
                                        ListBox::EditSilently});
        d.call();
        c.SetEditItems(editable);
        if (d.alive())
            c.IsSetEditItems();
    });
    t.add<ListBox>(k, "SetItemEditMode", Role::Mode, [](ListBox &c, Draw &d) {
        // The row and column are drawn independently, each from its own current count.
        const int at = row(d, c), col = column(d, c);
        const ListBox::EditMode mode = editMode(d);
        d.call();
        c.SetItemEditMode(at, col, mode);
    });
    t.add<ListBox>(k, "SetColumnEditMode", Role::Mode, [](ListBox &c, Draw &d) {
        const int col = column(d, c);
        const ListBox::EditMode mode = editMode(d);
        d.call();
        c.SetColumnEditMode(col, mode);
    });
}

// Cell text, data, pictures, columns, appearance and read operations.
void addCells(OperationTable &t)
{
    const ControlKind k = ControlKindListBox;
    t.add<ListBox>(k, "SetItemText", Role::Change, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        // Form 0 sets the row's text, form 1 one cell's text, and form 2 all cells from a list.
        const int form = d.between(0, 2);
        if (form == 0) {
            const std::wstring text = d.text();
            d.call();
            c.SetItemText(at, text);
        } else if (form == 1) {
            const int col = column(d, c);
            const std::wstring text = d.text();
            d.call();
            c.SetItemText(at, col, text);
        } else {
            std::list<std::wstring> texts = cells(d);
            d.call();
            c.SetItemTextEx(at, texts);
        }
    });
    t.add<ListBox>(k, "SetItemData", Role::Change, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        const any value = rowData(d);
        // The flag chooses row-level data; otherwise a column is drawn and the data goes to that
        // single cell.
        if (d.flag()) {
            d.call();
            c.SetItemData(at, value);
        } else {
            const int col = column(d, c);
            d.call();
            c.SetItemDataEx(at, col, value);
        }
    });
    t.add<ListBox>(k, "RemoveItemData", Role::Change, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        d.call();
        c.RemoveItemData(at);
    });
    t.add<ListBox>(k, "AddPicture", Role::Change, [](ListBox &c, Draw &d) {
        const int at = row(d, c);
        // Six forms: path or bytes for the row, path or bytes for one cell, and a system icon for
        // the row or for one cell. The size is drawn in all six, though the system-icon forms do
        // not use it.
        const int form = d.between(0, 5);
        const int size = d.length();
        if (form == 0) {
            const std::wstring path = d.path();
            d.call();
            c.AddPicture(at, path, size, BitmapTypeDefault);
        } else if (form == 1) {
            const PictureArgument p = d.picture();
            d.call();
            c.AddPicture(at, p.bytes, p.length, p.type, size, BitmapTypeDefault);
        } else if (form == 2) {
            const int col = column(d, c);
            const std::wstring path = d.path();
            d.call();
            c.AddPictureEx(at, col, path, size, BitmapTypeDefault);
        } else if (form == 3) {
            const int col = column(d, c);
            const PictureArgument p = d.picture();
            d.call();
            c.AddPictureEx(at, col, p.bytes, p.length, p.type, size, BitmapTypeDefault);
        } else if (form == 4) {
            const std::wstring path = d.path();
            d.call();
            c.AddPictureSysIcon(at, path);
        } else {
            const int col = column(d, c);
            const std::wstring path = d.path();
            d.call();
            c.AddPictureSysIconEx(at, col, path);
        }
    });
    t.add<ListBox>(k, "AddPictureToHeader", Role::Change, [](ListBox &c, Draw &d) {
        const int col = column(d, c);
        const int size = d.length();
        // A flag picks a header image from a path or from picture bytes.
        if (d.flag()) {
            const std::wstring path = d.path();
            d.call();
            c.AddPictureToHeader(col, path, size, BitmapTypeDefault);
        } else {
            const PictureArgument p = d.picture();
            d.call();
            c.AddPictureToHeader(col, p.bytes, p.length, p.type, size, BitmapTypeDefault);
        }
    });
    t.add<ListBox>(k, "AddRowButton", Role::Change, [](ListBox &c, Draw &d) {
        // A flag picks a row button image from a path or from picture bytes.
        if (d.flag()) {
            const std::wstring path = d.path();
            d.call();
            c.AddRowButton(path);
        } else {
            const PictureArgument p = d.picture();
            d.call();
            c.AddRowButton(p.bytes, p.length, p.type);
        }
    });
    t.add<ListBox>(k, "Columns", Role::Change, [](ListBox &c, Draw &d) {
        // The column is drawn before the switch, so every case uses the same index; case 5 ignores
        // it.
        const int col = column(d, c);
        switch (d.between(0, 5)) {
        case 0: {
            const std::wstring name = d.text();
            const bool show = d.flag();
            d.call();
            c.SetColumnName(col, name);
            if (d.alive())
                c.EnableColumnNames(show);
            break;
        }
        case 1: {
            const int width = d.length();
            d.call();
            c.SetColumnWidth(col, width);
            break;
        }
        case 2: {
            const bool fit = d.flag();
            d.call();
            c.ResizeColumnToContent(col, fit);
            if (d.alive())
                c.IsSetResizeColumnToContent(col);
            break;
        }
        case 3: {
            const std::wstring text = d.text();
            d.call();
            c.SetHeaderTooltip(col, text);
            break;
        }
        case 4: {
            // The choice has a single option, so every draw gives PictureAfterText.
            const auto style = d.choice({ListBox::PictureAfterText});
            d.call();
            c.SetHeaderPictureAlign(col, style);
            if (d.alive())
                c.GetHeaderPictureAlign(col);
            break;
        }
        default:
            d.call();
            c.GetColumnsWidth();
            break;
        }
    });
    t.add<ListBox>(k, "Looks", Role::Change, [](ListBox &c, Draw &d) {
        switch (d.between(0, 6)) {
        case 0: {
            const unsigned int a = d.colour(), b = d.colour();
            d.call();
            c.SetBackgroundColor(static_cast<int>(a));
            if (d.alive())
                c.SetTextColor(static_cast<int>(b));
            if (d.alive())
                c.GetBackgroundColor();
            if (d.alive())
                c.GetTextColor();
            break;
        }
        case 1: {
            const bool on = d.flag();
            d.call();
            c.SetShowGridlines(on);
            // Underlining is set to the opposite of the gridline flag, so enabling gridlines turns
            // underlining off.
            if (d.alive())
                c.UnderlineItems(!on);
            break;
        }
        case 2: {
            const bool on = d.flag();
            d.call();
            c.EnableWordWrapText(on);
            if (d.alive())
                c.IsEnableWordWrapText();
            break;
        }
        case 3: {
            const int height = d.length();
            d.call();
            c.SetItemsHeight(height);
            break;
        }
        case 4: {
            const int at = row(d, c);
            const unsigned int colour = d.colour();
            d.call();
            c.SetItemTextColor(at, colour);
            break;
        }
        case 5: {
            const bool on = d.flag();
            const int length = d.length();
            d.call();
            c.EnableItemsAutoTooltip(on, length);
            break;
        }
        default: {
            const std::wstring text = d.text();
            // The search start is drawn as a row index, and the same text is then looked up with
            // GetItemIndex.
            const int start = row(d, c);
            d.call();
            c.FindString(text, start);
            if (d.alive())
                c.GetItemIndex(text);
            break;
        }
        }
    });
    // The row and column are drawn once, before d.call(), and every getter below uses them. All
    // results are dropped, and each getter checks that the control is still alive.
    t.add<ListBox>(k, "Reads", Role::Read, [](ListBox &c, Draw &d) {
        const int at = row(d, c), col = column(d, c);
        d.call();
        c.Count();
        if (d.alive())
            c.GetItem(at, col);
        if (d.alive())
            c.GetItemEx(at);
        if (d.alive())
            c.GetItemData(at);
        if (d.alive())
            c.GetItemDataEx(at, col);
        if (d.alive())
            c.SelectedItems();
        if (d.alive())
            c.SelectedItemsIndexes();
        if (d.alive())
            c.CheckedItems();
        if (d.alive())
            c.CheckedItemsIndexes();
    });
    t.add<ListBox>(k, "HitTest", Role::Read, [](ListBox &c, Draw &d) {
        const Point point = d.point();
        const bool outputs = d.flag();
        // flags and col start at zero and are passed only when outputs is set; otherwise HitTest
        // gets null pointers for both.
        unsigned int flags = 0;
        int col = 0;
        d.call();
        c.HitTest(point, outputs ? &flags : nullptr, outputs ? &col : nullptr);
    });
    // The same drawn texts feed the root add, the root insert and the subitem. Every tree call
    // that takes an item is given nullptr.
    t.add<ListBox>(k, "TreeItems", Role::Read, [](ListBox &c, Draw &d) {
        std::list<std::wstring> texts = cells(d);
        const int at = row(d, c);
        d.call();
        c.AddRootItem(texts, {});
        if (d.alive())
            c.InsertRootItem(at, texts, {});
        if (d.alive())
            c.AddSubitem(nullptr, texts, {});
        if (d.alive())
            c.GetTreeItem(at);
        if (d.alive())
            c.GetRootItems();
        if (d.alive())
            c.SetExpanded(nullptr, true);
        if (d.alive())
            c.GetTreeItemIndex(nullptr);
        // The cast selects the overload taking a ListBoxTreeItem pointer, not the int-row
        // DeleteItem used by the DeleteItem operation.
        if (d.alive())
            c.DeleteItem(static_cast<ListBoxTreeItem *>(nullptr));
    });
}

} // namespace

// All three list box groups are added to one table: rows, then selection and modes, then cells.
void addListBoxOperations(OperationTable &t)
{
    addListRows(t);
    addSelection(t);
    addCells(t);
}
