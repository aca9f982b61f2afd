#include "ModalRun.h"

#include "BaseImplQt.h"
#include "EventGate.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace AUILib {

namespace {

// A modal run under way: its window and, for a menu's, what waits for its end.
struct Run
{
    QPointer<QWidget> window;
    bool menu = false;
    std::vector<std::function<void()>> after;
};

// The runs under way, the innermost last.
std::vector<Run *> &runs()
{
    static std::vector<Run *> underWay;
    return underWay;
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
    for (const Run *run : runs()) {
        if (run->menu && holds(window, run->window.data()))
            return true;
    }
    return false;
}

// Holds back the deferred deletions that come while runs are under way, and
// asks for them again once the outermost is over. A run is started by caller
// code, often a handler of an event Qt is still handling (a key typed into a
// field), and Qt deletes later what was asked for inside a loop in that
// loop: a window a handler of the run deleted later went under Qt's feet,
// which went on with the key in the freed field once the run returned. A
// run whose window such a window holds ends, since that window cannot go
// while it lasts.
class HeldDeletions : public QObject
{
public:
    HeldDeletions() { QCoreApplication::instance()->installEventFilter(this); }
    ~HeldDeletions() override
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeEventFilter(this);
        for (const QPointer<QObject> &object : m_held) {
            if (object)
                object->deleteLater();
        }
    }
    HeldDeletions(const HeldDeletions &) = delete;
    HeldDeletions &operator=(const HeldDeletions &) = delete;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::DeferredDelete || watched == this)
            return false;
        m_held.emplace_back(watched);
        for (const Run *run : runs()) {
            if (run->window && holds(watched, run->window.data()))
                run->window->hide();
        }
        return true;
    }

private:
    std::vector<QPointer<QObject>> m_held;
};

// A run's place among the runs under way, for as long as it lasts; the
// outermost holds the deferred deletions. What waits for a menu's run runs
// once it has left that place: a handler that pops the menu up again starts
// a run of its own.
class Running
{
public:
    Running(QWidget *window, bool menu)
    {
        if (runs().empty())
            m_held = std::make_unique<HeldDeletions>();
        m_run.window = window;
        m_run.menu = menu;
        runs().push_back(&m_run);
    }
    ~Running()
    {
        if (!m_left)
            End();
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

    // Leaves the runs under way (the outermost asks again for the deletions
    // held back) and runs what waited, in the order it came.
    void End()
    {
        runs().pop_back();
        m_left = true;
        m_held.reset();
        // A balloon's filter, say, held until back in an event loop from
        // inside the run, whose loop quit before that hold's end came round:
        // the chosen entry's handler, and the caller's next call, would wait
        // for the caller's own loop.
        EventGate::LoopReturned();
        const std::vector<std::function<void()>> after = std::move(m_run.after);
        for (const std::function<void()> &work : after)
            work();
    }

private:
    Run m_run;
    std::unique_ptr<HeldDeletions> m_held;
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

    Running running(window, false);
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
    running.End();
    if (!guard)
        return QDialog::Rejected;
    const int result = guard->result();
    guard->setAttribute(Qt::WA_ShowModal, wasShowModal);
    if (deleteOnClose) {
        // A dialog run by an entry of its own menu would take the menu with
        // it inside the key press or click that chose the entry, and Qt goes
        // on with the press in the freed menu: it goes once that is over.
        if (holdsRunningMenu(guard)) {
            guard->deleteLater();
        } else {
            // As a deferred deletion of a dialog's window: what Qt raises
            // while it takes the window apart waits until it is gone.
            EventGate::Hold hold;
            delete guard;
        }
    }
    return result;
}

QAction *ModalRun::Popup(QMenu *menu, const QPoint &at)
{
    if (BaseImplQt::DestructionNoticeUnderway())
        return nullptr;
    // Popped up again by a handler of what its own run raised (Qt showing it,
    // or hiding it: the focus going back where it was), the menu would be
    // shown in the middle of Qt's showing or hiding of the same widget, which
    // left Qt naming as its open popup a menu nobody could see or close, and
    // the run waited for ever.
    for (const Run *run : runs()) {
        if (run->menu && run->window == menu)
            return nullptr;
    }
    QPointer<QMenu> guard = menu;
    Running running(menu, true);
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

void ModalRun::AfterMenuRun(const QObject *menu, std::function<void()> work)
{
    for (auto run = runs().rbegin(); run != runs().rend(); ++run) {
        if ((*run)->menu && (*run)->window && holds((*run)->window.data(), menu)) {
            (*run)->after.push_back(std::move(work));
            return;
        }
    }
    work();
}

} // namespace AUILib
