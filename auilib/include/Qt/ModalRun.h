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
// BaseImplQt::NoticeDestruction). A widget that was there when a run began
// and is deleted later while it lasts goes once the run is over (a run whose
// window it holds ends): Qt may still be handling, under the run, an event of
// that widget (WidgetDeletion::RunHold).
class ModalRun
{
public:
    // Whether a dialog's run may start now: not while a destruction notice
    // is told, nor in the middle of a change that holds the toolkit's events
    // until it returns (a sort function, a tree's CanMoveFunc), where none of
    // the run's own buttons would be heard until the run was over. A refusal
    // there is logged. A pass's hold, which the run's loop ends, is no such
    // change.
    static bool MayStart();
    // Shows `window` application-modal and returns its result once it is
    // hidden (or destroyed: then QDialog::Rejected); QDialog::Rejected at
    // once when it may not start (MayStart). Qt's window-deleting close is
    // kept: a window made to go on close goes as the run ends, or, ended
    // inside Qt's handling of an event or a handler (a press on one of its
    // widgets ran it, or an entry of a menu of its own), once Qt is done
    // with that event.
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
