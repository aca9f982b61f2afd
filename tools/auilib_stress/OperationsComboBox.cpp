// Combo boxes and folder combo boxes.
#include "ComboBox.h"
#include "ComboBoxFS.h"
#include "Draw.h"
#include "DrawnArguments.h"
#include "OperationTable.h"

using namespace AUILib;

namespace {

using Role = OperationRole;

// Draws an index bounded by the combo box's Count() at the moment of drawing, so an index drawn
// before a call reflects the rows that existed then. The ComboBox operations below that take a row
// index draw it here.
int row(Draw &d, ComboBox &c)
{
    return d.index(c.Count());
}

void addRows(OperationTable &t)
{
    const ControlKind k = ControlKindComboBox;
    t.add<ComboBox>(k, "AddItem", Role::Add, [](ComboBox &c, Draw &d) {
        const std::wstring text = d.text();
        const any value = drawData(d);
        d.call();
        // AddItem's return value is handed to d.added.
        d.added(c.AddItem(text, value));
    });
    t.add<ComboBox>(k, "AddSeparator", Role::Add, [](ComboBox &c, Draw &d) {
        // Half the separators get an empty text. A flag then picks InsertSeparator at a drawn row
        // or AddSeparator, both with an empty any. The separator colour is then set to a fixed
        // value while d.alive().
        const std::wstring text = d.random().percent(50) ? std::wstring() : d.text();
        const bool insert = d.flag();
        const int at = row(d, c);
        d.call();
        insert ? c.InsertSeparator(at, text, any()) : c.AddSeparator(text, any());
        if (d.alive())
            c.SetSeparatorColor(0x808080);
    });
    t.add<ComboBox>(k, "InsertItem", Role::Add, [](ComboBox &c, Draw &d) {
        // The index is drawn before the text and the data, so it is bounded by the count before
        // the insertion.
        const int at = row(d, c);
        const std::wstring text = d.text();
        const any value = drawData(d);
        d.call();
        d.added(c.InsertItem(at, text, value));
    });
    t.add<ComboBox>(k, "AddPicture", Role::Change, [](ComboBox &c, Draw &d) {
        // The row, scale and a two-length Size are drawn first, then a flag picks a path or an
        // in-memory picture. AddButton then targets the same row with a fixed file name while
        // d.alive().
        const int at = row(d, c);
        const ScalePicture s = drawScale(d);
        const Size size{d.length(), d.length()};
        if (d.flag()) {
            const std::wstring path = d.path();
            d.call();
            c.AddPicture(at, path, s, size, BitmapTypeDefault);
        } else {
            const PictureArgument p = d.picture();
            d.call();
            c.AddPicture(at, p.bytes, p.length, p.type, s, size, BitmapTypeDefault);
        }
        if (d.alive())
            c.AddButton(at, L"none.png");
    });
    t.add<ComboBox>(k, "Clear", Role::Clear, [](ComboBox &c, Draw &d) {
        d.call();
        c.Clear();
    });
    t.add<ComboBox>(k, "DeleteString", Role::Remove, [](ComboBox &c, Draw &d) {
        // The index from row() is used as drawn, and no check against the count is made here.
        const int at = row(d, c);
        d.call();
        c.DeleteString(at);
    });
    t.add<ComboBox>(k, "SetCurSel", Role::Select, [](ComboBox &c, Draw &d) {
        const int at = row(d, c);
        d.call();
        c.SetCurSel(at);
        if (d.alive())
            c.GetCurSel();
    });
    t.add<ComboBox>(k, "SetCurrentText", Role::Change, [](ComboBox &c, Draw &d) {
        const std::wstring text = d.text();
        d.call();
        c.SetCurrentText(text);
        if (d.alive())
            c.CurrentText();
    });
    t.add<ComboBox>(k, "SetItemData", Role::Change, [](ComboBox &c, Draw &d) {
        // The value is drawn even when remove is chosen, so both branches consume the same draws.
        // GetItemData then reads the same row back.
        const int at = row(d, c);
        const any value = drawData(d);
        const bool remove = d.flag();
        d.call();
        remove ? c.RemoveItemData(at) : c.SetItemData(at, value);
        if (d.alive())
            c.GetItemData(at);
    });
    t.add<ComboBox>(k, "DisableItem", Role::Select, [](ComboBox &c, Draw &d) {
        const int at = row(d, c);
        const bool disable = d.flag();
        d.call();
        c.DisableItem(at, disable);
        if (d.alive())
            c.IsItemDisabled(at);
    });
    t.add<ComboBox>(k, "SetItemFont", Role::Change, [](ComboBox &c, Draw &d) {
        const int at = row(d, c);
        FontData font = d.font();
        d.call();
        c.SetItemFont(at, font);
        if (d.alive())
            c.GetItemFont(at);
    });
    t.add<ComboBox>(k, "SetFont", Role::Change, [](ComboBox &c, Draw &d) {
        const FontData font = d.font();
        d.call();
        c.SetFont(font);
    });
    t.add<ComboBox>(k, "OnlyNumbers", Role::Mode, [](ComboBox &c, Draw &d) {
        // The two bounds are drawn independently and nothing orders them, so low may exceed high.
        const bool enable = d.flag();
        const int low = d.number(), high = d.number();
        d.call();
        c.OnlyNumbers(enable, low, high);
    });
    t.add<ComboBox>(k, "SetMaxVisibleItems", Role::Change, [](ComboBox &c, Draw &d) {
        const int count = d.number();
        d.call();
        c.SetMaxVisibleItems(count);
        if (d.alive())
            c.GetMaxVisibleItems();
    });
    t.add<ComboBox>(k, "FindString", Role::Read, [](ComboBox &c, Draw &d) {
        // The search starts from the drawn row. The text at that same row is read afterwards, only
        // while d.alive().
        const std::wstring text = d.text();
        const int after = row(d, c);
        d.call();
        c.FindString(text, after);
        if (d.alive())
            c.GetItemText(after);
    });
    t.add<ComboBox>(k, "AdjustItemWidth", Role::Change, [](ComboBox &c, Draw &d) {
        d.call();
        c.AdjustItemWidth();
    });
    t.add<ComboBox>(k, "SetAutoComplete", Role::Mode, [](ComboBox &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.SetAutoComplete(on);
        if (d.alive())
            c.IsAutoComplete();
    });
    t.add<ComboBox>(k, "SetEditSel", Role::Select, [](ComboBox &c, Draw &d) {
        // Start and length are both bounded by the current text length plus one; for a text of
        // "abc" each bound is 4. Because they are drawn independently, start plus length may pass
        // the end of the text.
        const int size = static_cast<int>(c.CurrentText().size());
        const int start = d.index(size + 1), length = d.index(size + 1);
        d.call();
        c.SetEditSel(start, length);
        if (d.alive())
            c.SelectionStart();
        if (d.alive())
            c.SelectionLength();
    });
    t.add<ComboBox>(k, "SetCaretPosition", Role::Select, [](ComboBox &c, Draw &d) {
        // The caret position uses the same bound of text length plus one as SetEditSel.
        const int position = d.index(static_cast<int>(c.CurrentText().size()) + 1);
        d.call();
        c.SetCaretPosition(position);
        if (d.alive())
            c.GetCaretPosition();
    });
    t.add<ComboBox>(k, "ShowDropDown", Role::Change, [](ComboBox &c, Draw &d) {
        const bool show = d.flag();
        d.call();
        c.ShowDropDown(show);
        if (d.alive())
            c.GetDroppedState();
    });
    t.add<ComboBox>(k, "Colours", Role::Change, [](ComboBox &c, Draw &d) {
        // The two colours are reused across the setters. The drop-down button background is set
        // and then at once reset, and a fixed radius of 5 ends the sequence, each step guarded by
        // d.alive().
        const unsigned int a = d.colour(), b = d.colour();
        d.call();
        c.SetTextColor(a);
        if (d.alive())
            c.SetSelectedItemTextColor(b);
        if (d.alive())
            c.SetSelectedItemBgColor(a);
        if (d.alive())
            c.SetBackgroundColor(a, b, a);
        if (d.alive())
            c.SetDropDownButtonBackgroundColor(b);
        if (d.alive())
            c.ResetDropDownButtonBackgroundColor();
        if (d.alive())
            c.SetBorderRadius(5);
    });
    t.add<ComboBox>(k, "SetEditable", Role::Mode, [](ComboBox &c, Draw &d) {
        const bool editable = d.flag();
        d.call();
        c.SetEditable(editable);
    });
    t.add<ComboBox>(k, "EnableEditListMode", Role::Mode, [](ComboBox &c, Draw &d) {
        const bool on = d.flag();
        d.call();
        c.EnableEditListMode(on);
    });
    t.add<ComboBox>(k, "ShowBalloonTip", Role::Change, [](ComboBox &c, Draw &d) {
        // The title, text and icon are drawn even when the 30 percent hide branch is taken, so
        // both branches consume the same draws.
        const std::wstring title = d.text(), text = d.text();
        const auto icon = d.choice({BalloonTipIconNone, BalloonTipIconInformation, BalloonTipIconWarning,
                                    BalloonTipIconCritical});
        const bool hide = d.random().percent(30);
        d.call();
        hide ? c.HideBalloonTip() : c.ShowBalloonTip(title, text, icon);
    });
    t.add<ComboBox>(k, "SetAddToListOnEnterKey", Role::Mode, [](ComboBox &c, Draw &d) {
        const bool add = d.flag();
        d.call();
        c.SetAddToListOnEnterKey(add);
        if (d.alive())
            c.GetWndPtr();
    });
}

void addFolders(OperationTable &t)
{
    const ControlKind k = ControlKindComboBoxFS;
    // This capture-free lambda draws one of three item types and is copied into the
    // AddSearchFolderItem operation that uses it.
    auto type = [](Draw &d) {
        return d.choice({ComboBoxFS::ItemTypeStandardFolder, ComboBoxFS::ItemTypeBrowse,
                         ComboBoxFS::ItemTypePickedFolder});
    };
    t.add<ComboBoxFS>(k, "InitComboBoxFS", Role::Clear, [](ComboBoxFS &c, Draw &d) {
        d.call();
        c.InitComboBoxFS();
    });
    t.add<ComboBoxFS>(k, "AddSearchFolderItem", Role::Add, [type](ComboBoxFS &c, Draw &d) {
        // The text is drawn first. A flag then picks the argument-list form or the FSData form. In
        // the FSData form a second flag picks InsertSearchFolderItem at an index bounded by
        // Count(), or AddSearchFolderItem.
        const std::wstring text = d.text();
        if (d.flag()) {
            const ComboBoxFS::ItemType kind = type(d);
            const int number = d.number();
            const std::wstring path = d.folder();
            const std::wstring second = d.text();
            d.call();
            c.AddSearchFolderItem(text, kind, number, path, second);
        } else {
            ComboBoxFS::FSData data;
            data.type = type(d);
            data.number = d.number();
            data.folderPath = d.folder();
            data.secondText = d.text();
            const bool insert = d.flag();
            const int at = d.index(c.Count());
            d.call();
            insert ? c.InsertSearchFolderItem(at, text, data) : c.AddSearchFolderItem(text, data);
        }
    });
    t.add<ComboBoxFS>(k, "GetSearchFolderItem", Role::Read, [](ComboBoxFS &c, Draw &d) {
        // out starts default-constructed and the same object is passed to GetSearchFolderItem and
        // then, while d.alive(), to GetCurSearchFolderItem.
        const int at = d.index(c.Count());
        ComboBoxFS::FSData out;
        d.call();
        c.GetSearchFolderItem(out, at);
        if (d.alive())
            c.GetCurSearchFolderItem(out);
    });
    t.add<ComboBoxFS>(k, "SetCurSel", Role::Select, [](ComboBoxFS &c, Draw &d) {
        const int at = d.index(c.Count());
        d.call();
        c.SetCurSel(at);
    });
    t.add<ComboBoxFS>(k, "AutoUpdateComboboxViewWidth", Role::Change, [](ComboBoxFS &c, Draw &d) {
        // UpdateCustomColors follows the width update only while d.alive().
        d.call();
        c.AutoUpdateComboboxViewWidth();
        if (d.alive())
            c.UpdateCustomColors();
    });
}

} // namespace

void addComboBoxOperations(OperationTable &t)
{
    // Registers the ComboBox operations first and the ComboBoxFS operations second.
    addRows(t);
    addFolders(t);
}
