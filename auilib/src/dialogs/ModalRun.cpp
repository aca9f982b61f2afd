#include "ModalRun.h"

#include "BaseImplQt.h"
#include "EventGate.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

namespace AUILib {

namespace {

// A menu's popup run under way, and what waits for its end.
struct MenuRun
{
    QPointer<QMenu> menu;
    std::vector<std::function<void()>> after;
};

// The menus whose popup runs are under way, the innermost last.
std::vector<MenuRun *> &runningMenus()
{
    static std::vector<MenuRun *> runs;
    return runs;
}

bool holds(const QObject *outer, const QObject *inner)
{
    for (const QObject *owner = inner; owner; owner = owner->parent()) {
        if (owner == outer)
            return true;
    }
    return false;
}

// Whether `window` holds a menu whose popup run is under way: the press that
// chose one of its entries may still be running the dialog.
bool holdsRunningMenu(const QObject *window)
{
    for (const MenuRun *run : runningMenus()) {
        if (holds(window, run->menu.data()))
            return true;
    }
    return false;
}

// A menu's place among the running menus, for as long as its run lasts. What
// waits for the run's end runs once it has left that place: a handler that
// pops the menu up again starts a run of its own.
class MenuRunning
{
public:
    explicit MenuRunning(QMenu *menu)
    {
        m_run.menu = menu;
        runningMenus().push_back(&m_run);
    }
    ~MenuRunning()
    {
        if (!m_left)
            runningMenus().pop_back();
    }
    MenuRunning(const MenuRunning &) = delete;
    MenuRunning &operator=(const MenuRunning &) = delete;

    // Leaves the running menus and runs what waited, in the order it came.
    void End()
    {
        runningMenus().pop_back();
        m_left = true;
        const std::vector<std::function<void()>> after = std::move(m_run.after);
        for (const std::function<void()> &work : after)
            work();
    }

private:
    MenuRun m_run;
    bool m_left = false;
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
    MenuRunning running(menu);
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
    // Qt's handling of the press that chose an entry is over by now, and
    // the entry's handler runs.
    running.End();
    return guard ? chosen.data() : nullptr;
}

void ModalRun::AfterMenuRun(const QObject *menu, std::function<void()> work)
{
    std::vector<MenuRun *> &runs = runningMenus();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if ((*run)->menu && holds((*run)->menu.data(), menu)) {
            (*run)->after.push_back(std::move(work));
            return;
        }
    }
    work();
}

} // namespace AUILib
