#include "ModalRun.h"

#include "AUILibLogger.h"
#include "BaseImplQt.h"
#include "EventGate.h"
#include "RunsUnderWay.h"
#include "WidgetDeletion.h"

#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace AUILib {

namespace {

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

bool ModalRun::MayStart()
{
    if (BaseImplQt::DestructionNoticeUnderway())
        return false;
    if (EventGate::ChangeUnderWay()) {
        AUILibLogger::GetInstance().LogWarning(
            L"A modal run asked for in the middle of a change (a sort function, a drag's question) was not started: "
            L"its window's buttons would be heard only once it was over.");
        return false;
    }
    return true;
}

int ModalRun::Exec(QDialog *window)
{
    if (!MayStart())
        return QDialog::Rejected;
    QPointer<QDialog> guard = window;
    const bool deleteOnClose = WidgetDeletion::GoesOnClose(window);
    WidgetDeletion::GoOnClose(window, false);
    const bool wasShowModal = window->testAttribute(Qt::WA_ShowModal);
    window->setAttribute(Qt::WA_ShowModal, true);
    window->setResult(0);

    RunsUnderWay::Place running(window, false);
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
        // Ended inside Qt's handling of an event (a press on a list of the
        // window, a wheel turned over its combo box, a key in a field, whose
        // handler ran it; an entry of the window's own menu chosen by a key),
        // the window would take the widget Qt goes on with once the handler
        // returns: it goes once Qt is back in its loop, as a released
        // control's window does.
        if (EventGate::QtDelivering() || BaseImplQt::HandlerRunning() || RunsUnderWay::HoldsRunningMenu(guard)) {
            WidgetDeletion::Later(guard);
        } else {
            // As a deferred deletion of a dialog's window: what Qt raises
            // while it takes the window apart waits until it is gone.
            EventGate::Hold hold;
            WidgetDeletion::Now(guard);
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
    if (RunsUnderWay::MenuRuns(menu))
        return nullptr;
    QPointer<QMenu> guard = menu;
    RunsUnderWay::Place running(menu, true);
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
    if (!RunsUnderWay::QueueAfterMenuRun(menu, work))
        work();
}

} // namespace AUILib
