// Context menus: made with entries whose handlers react like the run's other
// handlers, and operated while their control lives (and pops them up).
#include "BaseGUIObject.h"
#include "ContextMenu.h"
#include "Draw.h"
#include "OperationTable.h"
#include "Oracle.h"
#include "Reactions.h"
#include "World.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

using namespace AUILib;

namespace {

// Looks the control up in the world and returns its world id, or -1 when the world holds no entry
// for it; callers capture this id in menu handlers.
int indexOf(Draw &d, BaseGUIObject &control)
{
    World::Control *entry = d.world().find(&control);
    return entry ? entry->id : -1;
}

using MenuOperation = void (*)(Draw &, ContextMenu &, const std::function<void()> &);

// Menu entry ids are small numbers handed out from 0: an index among 8 reaches
// the ones that exist and some that do not.
const MenuOperation kMenuOperations[] = {
    [](Draw &d, ContextMenu &menu, const std::function<void()> &handler) {
        // The handler given here is the one built in operateMenu, so an entry added by this step
        // reports "menu entry" without an id; flags range over 0..15.
        d.note("AddItem");
        const std::wstring text = d.text();
        const int flags = d.between(0, 15);
        d.call();
        menu.AddItem(text, handler, flags);
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &handler) {
        d.note("InsertItem");
        // The index is drawn against the menu's count at this moment, not against the small id
        // range used by the other steps.
        const int index = d.index(menu.Count());
        const std::wstring text = d.text();
        d.call();
        menu.InsertItem(index, text, handler, 0);
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &) {
        d.note("RemoveItem");
        const int id = d.index(8);
        d.call();
        menu.RemoveItem(id);
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &) {
        d.note("EnableItem");
        const int id = d.index(8);
        const bool enable = d.flag();
        d.call();
        menu.EnableItem(id, enable);
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &) {
        d.note("CheckItem");
        const int id = d.index(8);
        const bool check = d.flag();
        d.call();
        menu.CheckItem(id, check);
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &handler) {
        d.note("AddSubmenu");
        const std::wstring text = d.text();
        const std::wstring tip = d.text();
        d.call();
        // Only a submenu actually returned gets an entry, and that entry carries the same handler,
        // whose weak pointer watches the outer menu.
        if (std::shared_ptr<ContextMenu> sub = menu.AddSubmenu(text, tip))
            sub->AddItem(L"Inner", handler, 0);
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &) {
        d.note("InsertSubmenu");
        const int index = d.index(menu.Count());
        d.call();
        // Fixed text and an empty tip: this step varies only where the submenu goes.
        menu.InsertSubmenu(index, L"Sub", L"");
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &) {
        d.note("AddPictureToItem(path)");
        const int id = d.index(8);
        const std::wstring path = d.path();
        const bool checked = d.flag();
        const int size = d.length();
        d.call();
        // The picture size comes from d.length(), and the bitmap type is always the default.
        menu.AddPictureToItem(id, path, checked, size, BitmapTypeDefault);
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &) {
        d.note("AddPictureToItem(bytes)");
        const int id = d.index(8);
        const PictureArgument picture = d.picture();
        const int size = d.length();
        const bool checked = d.flag();
        d.call();
        // This overload takes size before checked, the reverse of the path overload above; the
        // draws follow the same order as the arguments.
        menu.AddPictureToItem(id, picture.bytes, picture.length, picture.type, size, BitmapTypeDefault, checked);
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &) {
        d.note("SetItemToolTip");
        const int id = d.index(8);
        const std::wstring text = d.text();
        const int width = d.length();
        d.call();
        // The drawn width is applied to the whole menu's tooltip maximum width, not to the one
        // item.
        menu.SetItemToolTip(id, text);
        menu.SetToolTipMaxWidth(width);
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &) {
        d.note("Show(x, y)");
        const int x = d.number();
        const int y = d.number();
        d.call();
        // Coordinates are unrestricted numbers, so the menu may be placed far off any screen.
        menu.Show(x, y);
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &) {
        d.note("Show");
        const bool show = d.flag();
        d.call();
        menu.Show(show);
    },
    [](Draw &d, ContextMenu &menu, const std::function<void()> &) {
        d.note("queries");
        const int id = d.index(8);
        d.call();
        // Every result is dropped: the step only exercises the reads for an id that may or may not
        // exist.
        menu.GetMenuItemIndex(id);
        menu.GetMenuItemID(id);
        menu.IsEnabledItem(id);
        menu.IsCheckedItem(id);
        menu.GetItemFlags(id);
        menu.ItemsChecked();
        menu.ItemsCheckable();
        menu.ItemsDisabledIfReadOnly();
        menu.ItemsDisabledIfEmptyClipBoard();
    },
};

} // namespace

// Builds a new menu for a control with 0 to 4 entries, each one having a 20% chance of being a
// separator instead, and returns it without attaching it to the control.
std::shared_ptr<ContextMenu> makeMenu(Draw &d, BaseGUIObject &owner)
{
    auto menu = std::make_shared<ContextMenu>();
    // In 85% of builds the menu's parent is the owner's own widget; otherwise a parent is drawn
    // for the owner.
    QWidget *parent = d.random().percent(85) ? owner.GetPlatformHandle() : d.parent(owner);
    menu->Create(parent);
    // The serial and control id are taken now and captured by value, so an entry that runs later
    // reports the world and control as they were when the menu was built.
    const unsigned serial = d.world().serial();
    const int control = indexOf(d, owner);
    // A weak_ptr does not keep the menu alive, and expired() lets each handler tell the oracle
    // whether the menu still exists when its entry runs.
    const std::weak_ptr<ContextMenu> weak = menu;
    const int entries = d.random().below(5);
    for (int i = 0; i < entries; ++i) {
        if (d.random().percent(20)) {
            menu->AddSeparator();
            continue;
        }
        menu->AddItem(
            L"Entry " + std::to_wstring(i),
            [serial, control, weak](int id) {
                const std::string entry = "menu entry " + std::to_string(id);
                Oracle::instance().menuEntryRuns(serial, control, !weak.expired(), entry);
                Reactions::react(serial, control, entry, Hint());
            },
            d.random().below(16));
    }
    // The result is returned without being attached; popUpMenu is the caller here that inserts it
    // into the control.
    return menu;
}

// Builds one handler and applies one operation to the menu, picked uniformly from kMenuOperations.
void operateMenu(Draw &d, const std::shared_ptr<ContextMenu> &menu, BaseGUIObject &owner)
{
    const unsigned serial = d.world().serial();
    const int control = indexOf(d, owner);
    // A submenu's entry goes with its menu: once the menu is released, so is it.
    const std::function<void()> handler = [serial, control, weak = std::weak_ptr<ContextMenu>(menu)] {
        Oracle::instance().menuEntryRuns(serial, control, !weak.expired(), "menu entry");
        Reactions::react(serial, control, "menu entry", Hint());
    };
    // The count comes from the array's size (13 entries at present), so a lambda added to the
    // table is drawn without further change.
    const int count = static_cast<int>(sizeof(kMenuOperations) / sizeof(kMenuOperations[0]));
    kMenuOperations[d.random().below(count)](d, *menu, handler);
}

void popUpMenu(Draw &d, BaseGUIObject &owner)
{
    // The control's existing menu is reused; a new one is built and attached only when it has
    // none.
    std::shared_ptr<ContextMenu> menu = owner.GetContextMenu();
    if (!menu) {
        menu = makeMenu(d, owner);
        // Attaching the menu means the next pop-up on this control finds it and skips the build.
        owner.InsertContextMenu(menu);
    }
    // x and y are drawn on both branches, so the number of draws does not depend on atPointer.
    const bool atPointer = d.flag();
    const int x = d.number();
    const int y = d.number();
    d.call();
    if (atPointer)
        menu->Show(true);
    else
        menu->Show(x, y);
}
