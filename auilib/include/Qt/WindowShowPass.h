#pragma once

class QWidget;

namespace AUILib {

// Qt's show of a window as a pass the gate holds (EventGate), whoever called
// it: the toolkit's own Show holds for its whole call, but a caller may show a
// window with Qt's QWidget::show(), a form's window QUiLoader built, say.
//
// Qt walks copies of its widget lists through such a show: it creates the
// native window (the platform may hand on the window system's reports from
// there, another window's activation or paint among them), polishes every
// widget, sends the pending moves and resizes, shows the children one by one
// and then the window. A handler that moved a widget out of the window there,
// embedded the window in another or released it, would leave Qt walking a
// freed widget. So from the show's first step every event is held, and what
// waits goes out once the show is whole: after the window's ShowToParent (the
// last event of Qt's setVisible), at the first point where no more event
// deliveries are under way than around the call that showed it (the caller's
// next call into the toolkit, the end of a hold around the show) or inside an
// event delivered after that one (the caller's next, or the focus a dialog's
// show hands on last), or when control is back in an event loop, or once the
// nested loop it began in has returned, whichever comes first. A window gone
// in the middle of its show ends it the same way.
//
// One show at a time: Qt shows no other window inside a show of its own, and
// a show a handler starts waits with the handler.
class WindowShowPass
{
public:
    // Once per application (again for a new one): watches every event for
    // the first step of a window's show. Every control asks for it when it
    // is made (through EventGate::WatchWindowSystem).
    static void WatchShows();
    // The window system's reports are about to be handed on: if Qt is making
    // the native window of a window it is about to show (the platform hands
    // them on from there), the show begins now. `deliveries`: the event
    // deliveries under way.
    static void BeforeWindowSystemReport(int deliveries);
    // Ends the hold of a show that is whole, when no more than `outside`
    // event deliveries are under way outside the one that asks (the
    // deliveries under way, less one at an event's arrival).
    static void Settle(int outside);
    // Whether a show's hold is open.
    static bool Holding();

private:
    class Watch;
    static void begin(QWidget *window, int outside);
    static void finish();
};

} // namespace AUILib
