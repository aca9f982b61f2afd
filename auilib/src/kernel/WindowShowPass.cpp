#include "WindowShowPass.h"

#include "EventGate.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

// Whether Qt is inside a window's show lives in its private widget data.
#include <private/qwidget_p.h>

namespace AUILib {

namespace {

// GUI thread only, as every control is.
struct ShowState
{
    bool holding = false;
    // The window whose show is held; null once it is gone.
    QPointer<QWidget> window;
    // Event deliveries under way around the call that showed it.
    int outside = 0;
    // Its ShowToParent arrived: Qt's setVisible is done but for delivering it.
    bool shown = false;
    // An event arrived after that one's delivery: the caller's, or the last
    // a dialog's show sends (the focus), each as whole as any event outside
    // a pass.
    bool whole = false;
    // The event loops running where it began.
    int loops = 0;
    // Tells a posted end of an earlier show from this one's.
    unsigned serial = 0;
    // Windows Qt is hiding, from their Hide to their HideToParent, innermost
    // last.
    std::vector<QPointer<QWidget>> hiding;
    // Windows a hide left unhidden and not visible, as a show from inside
    // that hide leaves them, until they are shown or hidden again.
    std::vector<QPointer<QWidget>> leftUnhidden;
};

ShowState &state()
{
    static ShowState show;
    return show;
}

bool attribute(const QWidget *widget, Qt::WidgetAttribute which)
{
    return widget->testAttribute(which);
}

// Shown explicitly and still hidden: Qt's setVisible(true) before it unhides
// the window (making its native window, polishing), or a window hidden by a
// call that a later step may show again.
bool hiddenAfterAShowOrHide(const QWidget *window)
{
    return attribute(window, Qt::WA_WState_ExplicitShowHide) && attribute(window, Qt::WA_WState_Hidden) &&
           !attribute(window, Qt::WA_WState_Visible);
}

bool listed(const std::vector<QPointer<QWidget>> &windows, const QWidget *window)
{
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

void unlist(std::vector<QPointer<QWidget>> &windows, const QObject *window)
{
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [window](const QPointer<QWidget> &listed) { return !listed || listed == window; }),
                  windows.end());
}

// Qt is in the middle of setVisible(true): unhidden and not yet visible (its
// layout and size), or inside show_helper (the pending moves and resizes,
// the children, the window's own Show, its native window).
bool beingShown(const QWidget *window)
{
    if (QWidgetPrivate::get(window)->data.in_show)
        return true;
    return attribute(window, Qt::WA_WState_ExplicitShowHide) && !attribute(window, Qt::WA_WState_Hidden) &&
           !attribute(window, Qt::WA_WState_Visible) && !listed(state().leftUnhidden, window);
}

// Notes a hide of a window as it goes: a window shown again from inside its
// own hide (a handler of the focus its hide moved, say) is left unhidden and
// not yet visible as Qt goes on hiding it, which reads as a show under way.
// Qt keeps it so (it sets the window hidden only before it hides it), and
// shows it no more until it is hidden again.
void noteHide(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Hide && type != QEvent::HideToParent && type != QEvent::ShowToParent)
        return;
    if (!watched->isWidgetType() || !static_cast<QWidget *>(watched)->isWindow())
        return;
    auto *window = static_cast<QWidget *>(watched);
    ShowState &show = state();
    if (type == QEvent::Hide) {
        if (!event->spontaneous()) {
            unlist(show.hiding, nullptr);
            show.hiding.emplace_back(window);
        }
        return;
    }
    unlist(show.hiding, window);
    unlist(show.leftUnhidden, window);
    if (type == QEvent::HideToParent && !attribute(window, Qt::WA_WState_Hidden))
        show.leftUnhidden.emplace_back(window);
}

// Qt is hiding the window, outside any show of it it runs from there.
bool beingHidden(const QWidget *window)
{
    return !QWidgetPrivate::get(window)->data.in_show && listed(state().hiding, window);
}

// The first step of a show an event shows: an event of a window being shown
// or of a widget inside it, or the first events Qt sends a hidden window it
// shows for the first time (its native window made, its polish). A native
// window made or a polish outside a show is rare; its hold ends when control
// is back in the event loop.
bool beginsAShow(QWidget *widget, QEvent *event)
{
    QWidget *window = widget->window();
    if (event->type() == QEvent::Hide || event->type() == QEvent::HideToParent || beingHidden(window))
        return false;
    if (beingShown(window))
        return true;
    if (widget != window || !hiddenAfterAShowOrHide(window))
        return false;
    if (event->type() == QEvent::PlatformSurface)
        return static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated;
    return event->type() == QEvent::Polish;
}

} // namespace

// Sees every event of the application before the widget, its filters and the
// event bridge do: what a show sends first begins the hold before any
// handler can hear of it. Never delivers anything itself: Qt still hands the
// event on after it, to a receiver a handler could have deleted.
class WindowShowPass::Watch : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        noteHide(watched, event);
        ShowState &show = state();
        if (show.holding) {
            // Delivered beside the ShowToParent, not inside it: that event's
            // delivery is over.
            if (show.shown && EventGate::deliveries() - 1 <= show.outside)
                show.whole = true;
            if (watched == show.window && event->type() == QEvent::ShowToParent && show.window->isWindow())
                show.shown = true;
            return false;
        }
        if (watched->isWidgetType() && beginsAShow(static_cast<QWidget *>(watched), event))
            WindowShowPass::begin(static_cast<QWidget *>(watched)->window(), EventGate::deliveries() - 1);
        return false;
    }
};

namespace {

QPointer<QObject> g_watch;

} // namespace

void WindowShowPass::WatchShows()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || g_watch)
        return;
    // A child of the application: it goes with it, and the next application
    // gets a watch of its own.
    auto *watch = new Watch(application);
    g_watch = watch;
    application->installEventFilter(watch);
}

void WindowShowPass::BeforeWindowSystemReport(int deliveries)
{
    if (state().holding)
        return;
    // A native window not yet made is one Qt is making now: the platform
    // hands on what the window system reported from inside that. Rare, so
    // only then are the windows searched for its widget.
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow *window : windows) {
        if (window->handle() || !window->inherits("QWidgetWindow"))
            continue;
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            if (widget->windowHandle() == window && hiddenAfterAShowOrHide(widget)) {
                begin(widget, deliveries);
                return;
            }
        }
    }
}

void WindowShowPass::Settle(int outside)
{
    const ShowState &show = state();
    if (!show.holding)
        return;
    // Outside the call that showed the window, or inside an event delivered
    // after the show's last one. A window gone has no show left to walk, and
    // a show begun inside a nested loop that has returned is over: Qt's call
    // returned before the loop did. Its posted end may never come round
    // there (the loop quit in the turn the show began), and left open it
    // would keep the loop's caller from telling its subscribers.
    if (show.window && EventGate::loops() >= show.loops &&
        (!show.shown || outside > show.outside + (show.whole ? 1 : 0)))
        return;
    finish();
}

bool WindowShowPass::Holding()
{
    return state().holding;
}

void WindowShowPass::begin(QWidget *window, int outside)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    ShowState &show = state();
    show.holding = true;
    show.window = window;
    show.outside = outside < 0 ? 0 : outside;
    show.shown = false;
    show.whole = false;
    show.loops = EventGate::loops();
    const unsigned serial = ++show.serial;
    EventGate::begin();
    // Posted: the next round of any event loop ends it, never Qt's show.
    QMetaObject::invokeMethod(
        application,
        [serial] {
            if (state().holding && state().serial == serial)
                finish();
        },
        Qt::QueuedConnection);
}

void WindowShowPass::finish()
{
    ShowState &show = state();
    if (!show.holding)
        return;
    show.holding = false;
    show.window = nullptr;
    EventGate::end();
}

} // namespace AUILib
