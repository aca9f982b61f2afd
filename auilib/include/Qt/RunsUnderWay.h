#pragma once

#include "WidgetDeletion.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;

namespace AUILib {

// The modal runs under way on the GUI thread (a dialog's, a menu's popup),
// the innermost last: what one run, or a handler started from one, needs to
// know of the others.
class RunsUnderWay
{
public:
    // A run's place among them, for as long as it lasts, and the deletions
    // it holds back (WidgetDeletion::RunHold). What waits for a menu's run
    // runs once it has left its place: a handler that pops the menu up again
    // starts a run of its own.
    class Place
    {
    public:
        Place(QWidget *window, bool menu);
        ~Place();
        Place(const Place &) = delete;
        Place &operator=(const Place &) = delete;

        // Leaves the runs under way (asking again for the deletions held
        // back) and runs what waited, in the order it came.
        void End();

    private:
        friend class RunsUnderWay;
        QPointer<QWidget> m_window;
        bool m_menu;
        std::vector<std::function<void()>> m_after;
        std::unique_ptr<WidgetDeletion::RunHold> m_held;
        bool m_left = false;
    };

    // Whether a popup run of `menu` itself is under way.
    static bool MenuRuns(const QObject *menu);
    // Whether `window` holds a menu whose popup run is under way: the press
    // that chose one of its entries may still be running the dialog.
    static bool HoldsRunningMenu(const QObject *window);
    // Queues `work` behind the innermost popup run of `menu` or of a menu
    // holding it, and says so; false (nothing queued) when none is under way.
    static bool QueueAfterMenuRun(const QObject *menu, std::function<void()> &work);

private:
    static std::vector<Place *> &places();
};

} // namespace AUILib
