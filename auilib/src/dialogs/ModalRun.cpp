#include "ModalRun.h"

#include "BaseImplQt.h"
#include "EventGate.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace AUILib {

namespace {

// The menus whose popup runs are under way, the innermost last.
std::vector<QPointer<QMenu>> &runningMenus()
{
    static std::vector<QPointer<QMenu>> menus;
    return menus;
}

// Whether `window` holds a menu whose popup run is under way: the press that
// chose one of its entries may still be running the dialog.
bool holdsRunningMenu(const QObject *window)
{
    for (const QPointer<QMenu> &menu : runningMenus()) {
        for (const QObject *owner = menu.data(); owner; owner = owner->parent()) {
            if (owner == window)
                return true;
        }
    }
    return false;
}

// A menu's place among the running menus, for as long as its run lasts.
class MenuRunning
{
public:
    explicit MenuRunning(QMenu *menu) { runningMenus().emplace_back(menu); }
    ~MenuRunning() { runningMenus().pop_back(); }
    MenuRunning(const MenuRunning &) = delete;
    MenuRunning &operator=(const MenuRunning &) = delete;
};

// Ends the run at the window's own hiding, its end, or once it is no longer a
// window (a handler placed it inside another: nothing is left to close). A
// hiding the platform reports (the window minimized) is not the run's end.
// Remembered, since it may come before the loop runs, and a loop quit before
// it runs runs all the same.
class EndOfRun : public QObject
{
public:
    EndOfRun(QWidget *window, QEventLoop *loop)
        : m_window(window)
        , m_loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, this, [this] { end(); });
    }

    bool Ended() const { return m_ended; }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Hide && !event->spontaneous()) ||
            (event->type() == QEvent::ParentChange && m_window && !m_window->isWindow()))
            end();
        return false;
    }

private:
    void end()
    {
        m_ended = true;
        m_loop->quit();
    }

    QPointer<QWidget> m_window;
    QEventLoop *m_loop;
    bool m_ended = false;
};

} // namespace

int ModalRun::Exec(QDialog *window)
{
    if (BaseImplQt::DestructionNoticeUnderway())
        return QDialog::Rejected;
    QPointer<QDialog> guard = window;
    const bool deleteOnClose = window->testAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    const bool wasShowModal = window->testAttribute(Qt::WA_ShowModal);
    window->setAttribute(Qt::WA_ShowModal, true);
    window->setResult(0);

    QEventLoop loop;
    {
        EndOfRun end(window, &loop);
        {
            // Qt sends the resize and the Show from inside its showing, before
            // the window counts as shown: a handler that ended the dialog there
            // would be undone by the rest of the showing.
            EventGate::Hold hold;
            window->show();
        }
        // A handler of the showing may have ended the dialog already.
        if (guard && guard->isVisible() && !end.Ended())
            loop.exec(QEventLoop::DialogExec);
    }
    if (!guard)
        return QDialog::Rejected;
    const int result = guard->result();
    guard->setAttribute(Qt::WA_ShowModal, wasShowModal);
    if (deleteOnClose) {
        // A dialog run by an entry of its own menu would take the menu with
        // it inside the key press or click that chose the entry, and Qt goes
        // on with the press in the freed menu: it goes once that is over.
        if (holdsRunningMenu(guard))
            guard->deleteLater();
        else
            delete guard;
    }
    return result;
}

QAction *ModalRun::Popup(QMenu *menu, const QPoint &at)
{
    if (BaseImplQt::DestructionNoticeUnderway())
        return nullptr;
    QPointer<QMenu> guard = menu;
    const MenuRunning running(menu);
    QPointer<QAction> chosen;
    // Emitted for an entry of a submenu too, before the menu hides.
    const QMetaObject::Connection choice =
        QObject::connect(menu, &QMenu::triggered, [&chosen](QAction *action) { chosen = action; });
    QEventLoop loop;
    {
        EndOfRun end(menu, &loop);
        {
            // As a dialog's showing: what it raises is delivered once the menu
            // is up, where a handler that closes it ends the run.
            EventGate::Hold hold;
            menu->popup(at);
        }
        if (guard && guard->isVisible() && !end.Ended())
            loop.exec();
    }
    QObject::disconnect(choice);
    return guard ? chosen.data() : nullptr;
}

void ModalRun::OnceQtIsDone(QObject *context, const std::function<void()> &start)
{
    QTimer::singleShot(0, context, [context, start] {
        // A timer's turn may come inside a loop run under a hold (a drag's):
        // the start waits for the hold's end, whose drain may still be inside
        // Qt's operation, and asks for a turn of its own from there. Posted
        // again at every turn, it would keep the loop busy for the hold.
        if (EventGate::Holding()) {
            EventGate::Deliver([guard = QPointer<QObject>(context), start] {
                if (guard)
                    OnceQtIsDone(guard, start);
            });
        } else if (BaseImplQt::DestructionNoticeUnderway()) {
            OnceQtIsDone(context, start);
        } else {
            start();
        }
    });
}

} // namespace AUILib
