#pragma once

#include <functional>

class QMenu;
class QPoint;
class QWidget;

namespace AUILib {

// The menus a control pops up by itself when Qt asks for one (a right click,
// the menu key): the menu the caller gave the control (InsertContextMenu),
// and a text field's own edit menu.
class ControlMenus
{
public:
    // Calls `show`, which runs a menu's loop (ContextMenu::Show), once Qt's
    // delivery of the request is over (ModalRun::OnceQtIsDone): inside it,
    // every control's events go out, and a handler that released the window
    // would leave Qt going on with the request in a freed widget. Never once
    // `widget` is gone or being destroyed.
    static void ShowOnceQtIsDone(QWidget *widget, const std::function<void()> &show);

    // Pops up a field's own edit menu at `at` (global), as Qt does: no loop
    // of its own, and it goes once closed. Qt runs a chosen entry from
    // inside the menu's handling of the press that chose it, once it has
    // hidden the menu: what the entry's change raises waits until Qt is done
    // with that press, since a handler that deletes the window takes the
    // menu, the field's child, with it. A null menu shows nothing.
    static void PopUpEditMenu(QMenu *menu, const QPoint &at);
};

} // namespace AUILib
