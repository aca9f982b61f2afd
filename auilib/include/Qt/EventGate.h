#pragma once

#include <QPersistentModelIndex>

#include <cstdint>
#include <functional>

class QAbstractItemModel;
class QObject;

namespace AUILib {

// The toolkit's one rule for the events its controls raise. It is written
// here and nowhere else: the other comments and the README point to it.
//
// A handler may do anything the interface allows: clear the rows, remove its
// item, release its control or the window that holds it. An operation of
// Qt's that is still on the stack (a removal that moves the current row before
// the rows go, a sort, a layout pass, the destruction of a window) would not
// survive that, and no check made after the handler returns can protect it.
// So while something is changing, the events every control raises are held,
// and delivered once the change is whole.
//
// The promises, strongest first (where two meet, the stronger wins). They
// give way only in the places listed at the end, each for its reason:
// (a) nobody is handed a gone control, item, row, column or node;
// (b) a call keeps its promise wherever it is made: what it raises reaches
//     its subscribers before it returns, from a handler of any subscriber of
//     any event too (unless Qt's own change is under way, which it then
//     waits for);
// (c) each subscriber hears one control's events in the order its header
//     gives: a row's report before the selection's; every close of a change
//     after an opening it heard, and none without one; two reports of one
//     state by two events (a combo box's pick and its current row) in the
//     order they were raised, so a key press's current row comes before its
//     pick, and a current row a pick's handler sets after the pick; and a
//     report of an item is about that item, wherever its row is by then;
// (d) every subscriber's last report of each state is the control's state;
// (e) the order across controls is the order raised.
//
// How. What goes through the gate: every event a control raises
// (BaseImplQt::Fire and its kin), a control's put-off calls
// (BaseImplQt::WhenWhole), the event bridge's procedures while something
// holds, a bound subscriber's call as it runs (BoundHandlerWrapper), and the
// handler of a context menu's chosen entry. What waits goes out oldest
// first, each asked again at delivery whether its control can deliver and
// whether what it names is there, read as it is then (a menu entry: whether
// its menu and the window holding it are there and not being destroyed); an
// item is told apart by identity (the tree's pointer, the list's persistent
// row), never by its row number. An event on its way to several direct subscribers
// reaches all of them before anything that waited since before it, and is
// asked again before each of them but the first (the first too once the rest
// of another event went out ahead of it): a handler before it may have moved
// or removed the item, or released the control. What a handler's call
// raises goes out before the call returns: a hold it ends delivers the rest
// of the event in hand, then what waited, then its own; with nothing waiting
// its events go out at once, ahead of the later subscribers of the event in
// hand. Those are then not handed a report of state that the call's newer
// one replaced (Delivery), and an event of a change, or a report of the same
// state by another event, first lets the event in hand reach them (Finish);
// meanwhile it counts as under way, so that what waited behind it and goes
// out from there first hands it to its subscribers.
// A bound subscriber is posted to as the event goes out, hears each event in
// that order, and is asked again when its handler runs. Whatever event loop
// takes the posted call runs it, Qt's own inside a change too (the drag a
// list holds the gate around): there it waits with the rest, and goes out
// once the change is whole. Events raised while
// a window that holds the control is being destroyed are not held but
// dropped (BaseImplQt::CanDeliver).
//
// What counts as a change: an operation of a control that changes its model
// or its widget tree holds an EventGate::Hold for its duration; a model
// handed to Watch holds from each of its about-to signals to the matching
// done signal; a pass Qt starts by itself holds until it is whole (Arrives),
// and so does Qt's handling of what the window system reports
// (WatchWindowSystem), Qt's show of a window, whoever called it
// (WindowShowPass), and Qt's deletion of a dialog's window, deferred or at
// the end of its modal run (a menu open on one of its fields closes with it,
// and Qt hands the focus back to another window from inside); a run that
// ends inside a handler or Qt's handling of an event defers it, since Qt
// may go on with one of the window's widgets. Input
// reaches the event bridge's procedures unheld, but
// a text field's own handling of it holds (a key, composed or dropped text,
// an entry of its edit menu, which Qt runs from inside the menu's handling
// of the press that chose it): Qt goes on with the field, or the menu, after
// it reported the change. The gate is one for the GUI thread, not one per
// control: a handler of one control may as well touch the control being
// changed.
//
// Where a promise gives way, and nowhere else:
// 1. A handler's call, with nothing waiting, goes out ahead of the later
//    subscribers of the event in hand: (e) gives way to (b).
// 2. Past kDeepestDraining (64) deliveries running one inside another, a call
//    leaves its events to the deliveries under way below it, which take them
//    in the same order: (b) gives way, since a queue whose every handler ends
//    a hold of its own would otherwise go one level deeper per event, until
//    the stack ran out.
// 3. The event bridge's procedures wait only while something holds: asked
//    while events wait behind a delivery under way, a procedure goes out
//    ahead of them, and (e) gives way. Its answer is Qt's answer to the event
//    in hand (a paint, a move), and what waits, delivered first, would run
//    its handlers inside Qt's handling of that event, where a repaint of the
//    painted widget crashes Qt.
// 4. The destruction notices (OnDestroyed of a dialog and of its elements) go
//    out from inside Qt's destruction of the widget, at once, ahead of
//    whatever waits or is held: (e) gives way to (a). Once Qt's destructor
//    returns the object is gone, so a notice that waited would be handed a
//    gone object or be lost; and what waits must not go out first, inside
//    the destruction, where its handlers would change a widget tree Qt is
//    unlinking.
// 5. EventSignal::Emit, a caller firing an event itself, is a plain
//    multicast on the calling thread, which may be any thread: its direct
//    subscribers are called at once, ahead of whatever waits or is held, and
//    handed the caller's values as given, not asked again (its bound ones
//    are handed copies of them, and wait in the gate as every bound call
//    does). The promises are of what the controls raise; the gate is the GUI
//    thread's, and only what a control raises can be asked again. The
//    controls raise nothing through Emit but the destruction notices (4).
// 6. The caller's functions whose answer Qt needs in the middle of its own
//    operation run at once, inside the change, ahead of whatever waits or is
//    held: (e) gives way, since an answer held would come after Qt needed
//    it. A sort function (a list box's SortFunction, a tree's SortFunc and
//    VirtSortFunc) is called by Qt's sort while it holds every row it
//    compares, and until it returns the control sorted refuses every call
//    that would change it (SortFunctionCall.h): (b) gives way for that
//    control. A tree's CanMoveFunc is asked in the middle of Qt's handling
//    of a drag over the tree, and before a drop moves the rows, which then
//    take what it names by identity. What either raises waits as any event
//    does: a context menu it shows returns before the chosen entry's
//    handler ran, which runs once the change is whole (ContextMenu::Show).
//    A modal run asked for there does not start (ModalRun::MayStart, which
//    logs it): the events of its own window, its buttons' among them, would
//    wait until it was over, and nothing would answer it. A dialog's
//    FilterDone is caller code the toolkit runs as well, but outside any
//    change: Done asks it once before it holds around Qt's finishing, and
//    the window's close asks it unheld, so a question it runs with DoModal
//    is answered by its buttons.
//
// Deletions. A widget or window the toolkit deletes (after Done, a close, a
// release, a run's end; at once, later or once closed) goes only when Qt is
// delivering no event to it or to any object inside it, whichever loop runs
// (a drag, a menu, a modal run, a loop of Qt's own such as a scroll bar's
// menu) and whoever asked (a handler, a caller's timer or signal, a
// destruction notice). Asked for while Qt is inside it, its deletion is put
// off until the last such delivery returns, then posted: it goes at a loop's
// next turn, as Qt's code around that delivery (QWidget::setFocus) may go on
// with it after the delivery returns; Qt's deferred
// deletion of any widget or window, taken by whatever loop, is asked the
// same. Every deletion goes through WidgetDeletion, which sees every
// delivery where Qt hands it out, at O(1) a delivery. A modal run holds back,
// besides, the deferred deletions of what was there before it until it is
// over (WidgetDeletion::RunHold).
//   WindowClosedInsideADrag.ByACallersTimerTheWindowGoesOnceQtsMoveIsOver
//   WidgetDeletion.ADeletionAskedWhileQtIsInsideGoesOnceTheLastDeliveryReturned
//   WidgetDeletion.AWindowAskedToGoInsideQtsOwnCallOnItOutlivesTheCall
//   WidgetDeletion.AWindowEndedInsideQtsFocusChangeGoesOnceTheCallIsOver
//
// The loops that run under a control's operation or under a handler, each
// with what holds around it and what becomes of a window released or a run
// ended inside it, and the test rows that show it. Every one of them takes
// what is posted, a bound subscriber's call among them, and a deletion later
// under the rule above. A hold begun inside any of them until Qt is back in
// an event loop ends as the loop returns (Arrives), and so does a window's
// show begun there (WindowShowPass): a menu's run from a caller's timer, a
// balloon up beside it, returns after its entry's handler ran, and the gate
// is open again. One
// begun by a handler of what waited in the run, as it goes out at the run's
// end, ends as the handler returns: the pass its calls sent is over by then.
//   ContextMenuShownByACallersTimer.AHoldBegunInsideItsRunEndsWithTheRun
//   ContextMenuShownByACallersTimer.AShowBegunInsideItsRunEndsWithTheRun
//   ContextMenuShownByACallersTimer.AHoldBegunByAHandlerOfWhatWaitedOnTheRunEndsWithTheHandler
//   ListBoxDragLoop.AHoldBegunInsideTheDragEndsAsTheDragReturns
// - A list box's and a tree's row drag (Qt's drag loop, on a platform that
//   drags): the gate holds from the move that starts it until Qt is done
//   with that move, so what the drop and a bound call the loop takes raise
//   goes out after it, and a window such a handler releases goes then.
//   ListBoxDragLoop.ABoundCallPostedBeforeADragWaitsForTheDragAndIsAskedAgain
//   TreeViewDragLoop.ABoundSubscriberOfASelectionMadeInsideTheDragRunsOnceTheDragIsOver
//   WindowClosedInsideADrag.ByACallersTimerTheWindowGoesOnceQtsMoveIsOver
// - A line, multi-line or rich edit's, a label's or a hyperlink's drag of
//   its selected text: Qt starts it from a move with the button down, which
//   the field holds (InputHold): as a view's drag.
//   TextDragLoop.ABoundSubscriberOfAChangeMadeInsideTheDragRunsOnceTheDragIsOver
//   WindowClosedInsideADrag.AFormsLineEditThatDragsHoldsItsMoveAsTheOtherFieldsDo
// - A context menu's popup (ContextMenu::Show, ModalRun::Popup): nothing
//   holds inside; every control's events go out there. The chosen entry's
//   handler runs once the run is over, asked again whether its menu and the
//   window holding it are there and not being destroyed; shown while Qt's
//   change is under way, it waits for the change. A window deleted later
//   inside the run goes once the run is over.
//   ContextMenuChosenInItsPopup.TheHandlerRunsOnceQtsHandlingOfTheChoiceIsOver
//   ContextMenuChosenWhileHeld.AnEntryWhoseHoldEndsInsideItsWindowsDestructionIsNotHeard
//   ContextMenuShownByAHandler.AWindowDeletedLaterInsideItsRunGoesOnceTheRunIsOver
// - A control's own menu, the caller's (InsertContextMenu: through the event
//   bridge, an edit's, a tree's on a right click), a button's drop-down menu
//   (InsertMenuBar: on a click, OnClicked told once it closed), and the
//   editable combo box's text-field menu: started once Qt's delivery of the
//   request is over (ControlMenus::ShowOnceQtIsDone), then as a popup above. An entry of the
//   text-field menu holds what its change raises until Qt is done with the
//   press that chose it, not until the menu's run is over: a caller's menu
//   run inside it would otherwise return before its own entry was heard.
//   ControlMenus.AControlsMenuRunsOnceQtsDeliveryOfTheRequestIsOver
//   ComboBoxFixture.TheTextFieldsMenuRunsOnceQtsRequestIsOver
//   ComboBoxHandlers.ACallersMenuInsideTheTextFieldsMenuHearsItsEntryBeforeShowReturns
// - A line, multi-line or rich edit's own edit menu: no loop of its own (Qt
//   pops it up and returns); a chosen entry's change waits until Qt is done
//   with the press that chose it (ControlMenus::PopUpEditMenu).
//   InputHold.AHandlerOfTheUsersChangeMayDeleteTheWindow
// - A spin, double spin or date field's own edit menu, which Qt runs from
//   inside the request, and a scroll bar control's own menu: the gate holds
//   around Qt's handling of the request, its loop included.
//   InputHold.AHandlerOfTheUsersChangeMayDeleteTheWindow (the spin menu's and
//   the scroll bar menu's rows)
// - A dialog's modal run (Dialog::DoModal, ModalRun::Exec): nothing holds
//   inside. A window whose run ends while Qt handles an event of one of its
//   widgets goes once Qt is done with that event; a run is not started while
//   Qt's own change is under way (DoModal returns at once, and the log says
//   why), nor inside a destruction notice, and one asked for inside a
//   destruction waits until it is over; a window deleted later inside the
//   run goes once the run is over; what a run holds back is only what Qt
//   may still be handling, the widgets and windows that were there before it
//   began. Whoever ends the run there, a caller's own event filter too.
//   RunsFromHandlersTest.AWindowWhoseRunEndsInsideQtsHandlingOfItsWidgetGoesOnceQtIsDone
//   RunsFromHandlersTest.AWindowWhoseRunACallersFilterEndsInsideQtsDeliveryGoesOnceQtIsDone
//   RunsFromHandlersTest.AQuestionTheResultFilterRunsIsAnsweredByItsButton
//   RunsFromHandlersTest.ARunAskedForInTheMiddleOfASortDoesNotStart
//   TreeViewDragQuestion.ARunAskedForByCanMoveFuncInsideTheDragDoesNotStart
//   RunsFromHandlers.AFocusLostWhileTheCompletionsGoIsToldOnceTheyAreGone
//   ModalRun.ARunHoldsBackOnlyTheDeletionsOfWidgetsThatWereThereBeforeIt
//   ModalRun.ARunHoldsBackTheDeletionOfAWindowThatWasThereBeforeIt
// - The folder combo box's folder dialog (Qt's own): started once Qt's
//   activation of the row is over (ModalRun::OnceQtIsDone); nothing held
//   inside. The toolkit opens no other dialog of Qt's.
//   ComboBoxFSFixture.TheFolderDialogRunsOnceQtsActivationIsOver
class EventGate
{
public:
    // Holds events from construction to destruction. When the last hold
    // ends, what waits is delivered oldest first, before the call that ended
    // the hold returns, until nothing is left or a new hold begins (a pass of
    // Qt's a handler started, say, while that pass is under way: one the
    // handler ran inside an event is over once the handler is back outside
    // every event). Ended from inside a delivery to several
    // subscribers, it first lets the event in hand reach the rest of them
    // when what waits came before it; past kDeepestDraining deliveries one
    // inside another it leaves what waits to those below.
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
    };

    // What a report of state is about: the control's own state (nothing), an
    // item by its pointer, or a row by its persistent index, which follows
    // the row wherever it moves (two reports are of one row only when they
    // hold the same index).
    struct About
    {
        std::uintptr_t item = 0;
        QPersistentModelIndex row;
    };

    // One event on its way to several direct subscribers, while its walk
    // runs. `rest` hands the event to the subscribers still to come, from
    // inside a handler, when something that must not overtake it is about to
    // go out: an event that waited since before it began (drain), or, for an
    // event that reports a state or a change (`topic` names it, `about` the
    // item; null for news), an event of the same change or a report of the
    // same state by another event than `event` (Finish).
    class Delivery
    {
    public:
        Delivery(const void *topic, About about, const void *event, bool change, void (*rest)(void *),
                 void *context);
        ~Delivery();
        Delivery(const Delivery &) = delete;
        Delivery &operator=(const Delivery &) = delete;

    private:
        friend class EventGate;
        // Hands the event to the rest of its subscribers, once.
        void rest();

        const void *m_topic;
        About m_about;
        const void *m_event;
        bool m_change;
        void (*m_rest)(void *);
        void *m_context;
        // Whatever is queued from its start on has at least this place in
        // the queue's order.
        std::uint64_t m_began = 0;
        bool m_done = false;
    };

    // Whether events are being held now.
    static bool Holding();
    // Whether a hold is open that only the return of an operation on the
    // stack ends (a change of Qt's or the toolkit's, a sort function's or a
    // CanMoveFunc's call inside one), not merely a pass's or a show's, which
    // the next turn of any event loop ends. A modal run started there would
    // hold the events of its own window, its buttons' among them, until it
    // was over.
    static bool ChangeUnderWay();
    // Whether Qt is delivering an event now (a handler or filter of one is
    // on the stack, however deep).
    static bool QtDelivering();
    // Whether a delivery to several subscribers is under way.
    static bool Delivering();
    // A report of state under `topic` (one state a control reports, by one
    // event or a pair of them) about `about`, raised `raised`-th, goes out
    // now; asked only while a delivery to several subscribers is under way
    // (Delivering), which forgets the notes as the outermost one ends.
    static void Told(const void *topic, const About &about, std::uint64_t raised);
    // Whether a newer report of the same state has gone out since: those of
    // a handler's call go out at once, to every subscriber.
    static bool Outdated(const void *topic, const About &about, std::uint64_t raised);
    // An event of a change under `topic`, or a report of state under `topic`
    // about `about` going out by `event`, is about to go out: every event of
    // the same change, and every report of the same state by another event,
    // still on its way to several subscribers first reaches the rest of
    // them. Whether any was found (its subscribers may have run).
    // `own`, the caller's own delivery, is passed over.
    static bool Finish(const void *topic, const About &about, const void *event, bool change,
                       const Delivery *own = nullptr);
    // Whether a delivery asked for now runs at once: nothing is held and
    // nothing waits. It delivers nothing itself: while something waits the
    // answer is no, and the caller's Deliver delivers it. The event bridge's
    // procedures ask only Holding.
    static bool AtOnce();
    // Runs `delivery` now when AtOnce, else queues it behind what waits:
    // until the last hold ends, or, with no hold left (a delivery raised
    // from a handler while older ones wait), delivered after them before
    // this returns. It takes its place before a pass's hold is settled, so
    // nothing a nested loop of what waited takes comes ahead of it. Each
    // queued delivery costs O(1). A control asks through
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
    // event raised while no event at all is being delivered. So does a
    // question to the gate (a call's event raised, Holding) asked back in
    // the very slot of the caller's (a timer's timeout, a queued call) whose
    // call to Qt sent the pass, with no loop begun since: Qt's hide, close
    // or show of a window is over once it returns there
    // (WidgetDeletion::CallerCodeSending). Not an event arriving there,
    // which that call may still be sending (an activation walks its
    // windows), nor anything in another delivery at the slot's level.
    //
    // A nested event loop that a slot of the application starts inside Qt's
    // pass counts as back in an event loop. A hold begun inside a nested
    // loop (a modal run's, a drag's, any of Qt's) ends as that loop returns,
    // at the next question to the gate (Holding, AtOnce, Deliver) or at
    // LoopReturned: the delivery it was about ran inside the loop and is
    // over. Its own end, posted, would come round only in the loop outside,
    // after what the loop's caller does next.
    static void Arrives(bool fromAPass);
    // Called where a loop of the toolkit's returns (a modal run's, a drag's):
    // a hold begun inside it ends now, so that what waited behind it goes out
    // before the run's own work after the loop.
    static void LoopReturned();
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
    // mouse) and closing are not held here: a procedure may still consume
    // them (a text field holds its own handling of input, after that).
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
    // Delivers from the front of the queue while nothing holds, each after
    // the rest of a delivery under way that it must not overtake.
    static void drain();
    static void holdUntilEventLoop();
    // The hold holdUntilEventLoop began that is open now; 0 for none.
    static std::uint64_t openLoopHold();
    // Ends the hold holdUntilEventLoop began, if it is still open.
    static void endLoopHold();
    // Ends it when no more than `deliveries` event deliveries are under way,
    // and the hold of a window's show once the show is whole.
    static void settleLoopHold(int deliveries);
    // The event deliveries under way on the GUI thread, as Qt counts them.
    static int deliveries();
    // The event loops running on the GUI thread, one inside another.
    static int loops();
};

} // namespace AUILib
