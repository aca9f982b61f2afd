#pragma once

#include <functional>

class QAction;
class QDialog;
class QMenu;
class QObject;
class QPoint;

namespace AUILib {

// A dialog's modal run, as QDialog::exec runs it, and a menu's, as QMenu::exec
// runs it, with one difference: the run ends whenever the window stops being
// shown or being a window, also when a handler ended it while the run was
// still showing it. Qt's own runs end their loop only on a hiding that comes
// once the loop runs, and one hidden before would wait for ever on a window
// nobody can see. No run starts while a destruction notice is told (see
// BaseImplQt::NoticeDestruction). What is deleted later while runs are under
// way goes once the outermost is over (a run whose window it holds ends):
// Qt may still be handling, under the run, an event of what it holds.
class ModalRun
{
public:
    // Shows `window` application-modal and returns its result once it is
    // hidden (or destroyed: then QDialog::Rejected). Qt's window-deleting
    // close is kept: a window made to go on close goes once the run ends, or,
    // run by an entry of a menu of its own, once the menu's press is over.
    static int Exec(QDialog *window);
    // Pops `menu` up at `at` (global) and returns the entry chosen in it or
    // in one of its submenus once it is hidden; null when none was, or when
    // the menu is gone. A menu whose run is under way is not popped up again
    // inside it: null at once.
    static QAction *Popup(QMenu *menu, const QPoint &at);
    // Calls `start`, which starts a modal run, from the event loop once the
    // signal or event that asked for it is over: Qt goes on using its widget
    // after a signal of its own returns (a combo box's activation reads the
    // combo box), and inside the run every control's events go out, whose
    // handlers may release that widget. While events are held or a
    // destruction notice is told, it waits for a later turn of the loop.
    // Never once `context` is gone.
    static void OnceQtIsDone(QObject *context, const std::function<void()> &start);
    // Runs `work` once the innermost popup run of `menu`, or of a menu
    // holding it (`menu` a submenu), is over, before that Popup returns; at
    // once when no such run is under way. A chosen entry's handler is
    // caller code: run from Qt's handling of the press or key that chose the
    // entry, it could start a loop of its own inside it, where the menu may
    // go, and Qt then goes on with the press in the freed menu.
    static void AfterMenuRun(const QObject *menu, std::function<void()> work);
};

} // namespace AUILib
