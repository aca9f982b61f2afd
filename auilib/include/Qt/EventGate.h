#pragma once

#include <cstdint>
#include <functional>

class QAbstractItemModel;
class QObject;

namespace AUILib {

// The toolkit's one rule for events raised while Qt is changing something.
//
// A handler may do anything the interface allows: clear the rows, remove its
// item, release its control or the window that holds it. An operation of Qt's
// that is still on the stack (a removal that moves the current row before the
// rows go, a sort, a layout pass, the destruction of a window) would not
// survive that, and no check made after the handler returns can protect it.
// So while something is changing, the events every control raises are held,
// and delivered once the change is whole: in the order they were raised, each
// asked again at delivery whether its control is still there and whether the
// item it names is still there (BaseImplQt::Fire with an ItemRef does both).
// The order is one for everything the gate delivers. Outside a change, what
// a call raises goes out before it returns, also from a handler of an event
// still on its way to other subscribers; those are then not handed a report
// of state older than one they heard (Delivery). So a caller that follows the
// events ends where the controls are: its last report of each state is the
// control's state.
//
// What counts as a change: an operation of a control that changes its model
// or its widget tree holds an EventGate::Hold for its duration; a model
// handed to Watch holds from each of its about-to signals to the matching
// done signal; a pass Qt starts by itself holds until it is whole (Arrives),
// and so does Qt's handling of what the window system reports
// (WatchWindowSystem) and Qt's show of a window, whoever called it
// (WindowShowPass). The gate is one for the GUI thread, not one per
// control: a handler of one control may as well touch the control being
// changed.
//
// Events raised while a window that holds the control is being destroyed are
// not held but dropped (BaseImplQt::CanDeliver); the destruction notices the
// interface names (OnDestroyed) are emitted directly and still arrive.
class EventGate
{
public:
    // Holds events from construction to destruction. When the last hold
    // ends, what waits is delivered oldest first until nothing is left or a
    // new hold begins (a pass of Qt's a handler started, say), before the
    // call that ended the hold returns. That is a call's promise wherever it
    // is made from, a handler of any subscriber of any event included: what
    // it raises has reached its subscribers when it returns (unless Qt's own
    // change is under way, which it then waits for). A hold ended from
    // inside a delivery delivers the older events still waiting before its
    // own. Only past kDeepestDraining (64) deliveries running one inside
    // another does a call leave its events to the deliveries under way below
    // it, which take them in the same order: a queue whose every handler
    // ends a hold of its own would otherwise go one level deeper per event.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
    };

    // One event on its way to several direct subscribers. Nothing waits for
    // it: what a handler raises goes out at once, as anywhere else, and a
    // later subscriber of this event is asked again by identity for what it
    // names and is not handed a report of a state that a newer report has
    // replaced meanwhile (BaseImplQt::FireState): it heard that one first.
    // While any such delivery is under way the reports told are noted
    // (Told); the notes are forgotten when the next outermost one begins.
    class Delivery
    {
    public:
        Delivery();
        ~Delivery();
        Delivery(const Delivery &) = delete;
        Delivery &operator=(const Delivery &) = delete;
    };

    // Whether events are being held now.
    static bool Holding();
    // Whether a delivery to several subscribers is under way.
    static bool Delivering();
    // A report of state about `about` (an item, or 0 for the control's own
    // state) under `topic` (one state a control reports, by one event or a
    // pair of them), raised `raised`-th, goes out now; asked only while a
    // delivery to several subscribers is under way (Delivering).
    static void Told(const void *topic, std::uintptr_t about, std::uint64_t raised);
    // Whether a newer report of the same state has gone out since: those of
    // a handler's call go out at once, to every subscriber.
    static bool Outdated(const void *topic, std::uintptr_t about, std::uint64_t raised);
    // Whether a delivery asked for now runs at once: nothing is held and no
    // older delivery waits. The gate's one answer to "may it go out now".
    static bool AtOnce();
    // Runs `delivery` now when AtOnce, else queues it behind what waits:
    // until the last hold ends, or, with no hold left (a delivery raised
    // from a handler while older ones wait), delivered after them before
    // this returns. Each queued delivery costs O(1). A control asks through
    // BaseImplQt::WhenWhole, which also asks whether it is still there.
    static void Deliver(std::function<void()> delivery);
    // Holds events from each about-to signal of the model (rows or columns
    // inserted, removed or moved, a layout change, a reset) to its done
    // signal, while `context` lives. Slots run in the order they were
    // connected: watch a model before a view or selection model is given it,
    // or the view's own reactions to the about-to signal come first.
    static void Watch(QAbstractItemModel *model, QObject *context);

    // Passes Qt starts by itself, from the event loop: a posted layout
    // request's layout pass, a window the platform resized or closed, the
    // activation a hidden window hands on. Qt sends the geometry, visibility
    // and activation events of such a pass from inside the delivery of
    // another event, and walks its own copies of widget lists around them.
    // The event bridge calls Arrives for every event Qt delivers it. One of
    // those kinds (`fromAPass`) sent from inside another event holds every
    // event from there on until control is back in an event loop, where Qt's
    // pass is whole. An event delivered outside any other (the outermost
    // delivery, or a direct call's) ends such a hold first, since whatever
    // pass began it is over, and is itself delivered as before; so does any
    // event raised while no event at all is being delivered.
    //
    // A nested event loop that a slot of the application starts inside Qt's
    // pass counts as back in an event loop.
    static void Arrives(bool fromAPass);
    // Holds every event from here until Qt's delivery of the event under way
    // is over, as for a pass (nothing when no event is being delivered): for
    // a filter that shows, hides or moves a widget of its own while Qt hands
    // another widget's event to its filters. What that raises would run at
    // the end of the filter's own call, and a handler that deleted the other
    // widget there would leave Qt walking that widget's filters.
    static void HoldWhileQtDelivers();

    // What the window system reports (a window activated or deactivated, as
    // a click on another window or a window that goes does; a window moved,
    // resized, minimized) Qt turns into a pass outside any event: for an
    // activation it sends the activation events of every window concerned
    // and then moves the focus, from lists and pointers it took before the
    // first of them, so a handler that released a widget there leaves Qt
    // walking a freed one. Each such report is handled under a Hold, and
    // what it raised is delivered once Qt is done with it. Input (keys, the
    // mouse) and closing are not held: a procedure may still consume them.
    // Every control asks for this when it is made; the first one installs it,
    // and the watch on Qt's shows of windows (WindowShowPass) with it.
    static void WatchWindowSystem();

    // The number of deliveries waiting: while there are any, a handler may
    // still run before the current call returns.
    static int Waiting();

private:
    friend class ModelWatch;
    friend class WindowShowPass;
    static void begin();
    static void end();
    // Delivers from the front of the queue while nothing holds.
    static void drain();
    static void holdUntilEventLoop();
    // Ends the hold holdUntilEventLoop began, if it is still open.
    static void endLoopHold();
    // Ends it when no more than `deliveries` event deliveries are under way,
    // and the hold of a window's show once the show is whole.
    static void settleLoopHold(int deliveries);
    // The event deliveries under way on the GUI thread, as Qt counts them.
    static int deliveries();
};

} // namespace AUILib
