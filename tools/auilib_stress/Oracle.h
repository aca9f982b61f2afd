#pragma once

#include "AUITypes.h"
#include "CostWatch.h"
#include "Delivery.h"
#include "Emissions.h"
#include "HandlerEffects.h"
#include "LastReports.h"
#include "OrderChecks.h"
#include "Promises.h"
#include "World.h"

#include <QPersistentModelIndex>

#include <map>
#include <memory>
#include <string>
#include <tuple>

class Draw;
class StressOptions;
struct Operation;

namespace AUILib {
class BaseGUIObject;
class Edit;
class TreeView;
class VirtTreeItem;
} // namespace AUILib

// What the run checks of what it is told, besides crashes: each event a
// handler receives, each step and each outermost call are held up against
// what the controls report, and a check that fails ends the run as a crash
// does (seed, sequence, the last calls, the replay command). The checks, by
// the names --skip takes:
//   last-report   after a step, the last current-row or selection report of
//                 each control still holds (LastReports)
//   pairs         each subscriber, direct or bound, hears a control's
//                 Changing and Changed, Begin and End in pairs: never a close
//                 with no opening open to it, never more open than the
//                 control has, and by the end of the step every one closed
//                 (OpenPairs)
//   row-order     each subscriber of a list box hears a row's selection
//                 report before the selection's report that followed it
//                 (RowOrder)
//   replaced      a report of state its first direct subscriber was told
//                 reaches each later one but where a newer report of the
//                 same state (of the same item, by identity) went out
//                 meanwhile or what it names is gone, and never after such
//                 a newer one; so does an opening (ReplacedReports)
//   gone-item     no event names a row, an item, a tab or a column the
//                 control no longer holds when it is delivered, to any of
//                 its subscribers, bound ones included
//   same-row      each direct subscriber of one delivery is told the row the
//                 first was told, by identity: under its row number now, and
//                 not at all once the row is gone (a subscriber before it
//                 may have moved or removed it)
//   after-release no event but OnDestroyed reaches a handler of a control
//                 that was released, and no context menu's entry runs its
//                 handler once its menu was released
//   handler-set   what the last handler of a call left is still there when
//                 the call returns (HandlerEffects)
//   promise       a call whose answer or next read depends on its own
//                 events' handlers keeps its promise whatever delivery it is
//                 made from: EditLabel and SetExpanded of a virtual item
//                 (Promises)
//   cost          no operation costs many times the median of its kind
//                 (CostWatch)
//   modal-answer  a modal run the run's handlers start ends when its button
//                 is clicked: a question whose click goes unheard would
//                 hold the step for ever (ModalRuns)
//   window-kept   a dialog shown modeless from a destruction notice, with
//                 the window being destroyed as parent, keeps a window of its
//                 own once that destruction is over (ModalRuns)
//   qt-window-call promise, after the caller's own Qt call on a window
//                 (QWidget::close, hide, show) from its slot rather than the
//                 toolkit's (WindowCalls)
class Oracle
{
public:
    enum Check {
        LastReport,
        Pairs,
        GoneItem,
        SameRow,
        AfterRelease,
        HandlerSet,
        Promise,
        Cost,
        RowOrdering,
        Replaced,
        ModalAnswer,
        WindowKept,
        QtWindowCall
    };
    static const char *const kNames[];
    static const int kCount;

    static Oracle &instance();
    // Once, after the application exists.
    void setUp(const StressOptions &options);
    void sequenceStarts();
    // The run's handlers of one event of a control, in the order subscribed.
    void subscribed(int control, const std::string &event, std::vector<Emissions::Listener> listeners);

    // A handler was reached, before it acts; `level` is the number of handler
    // calls under way around it (the subscribers of one delivery share it).
    void delivered(unsigned serial, int control, const Delivery &delivery, int level);
    // A handler is about to act, and has acted (on its own control, told
    // about `event`).
    void handlerActs();
    // A context menu's chosen entry runs its handler; `menuThere` whether
    // the menu it belongs to still is (one that waited in the gate is asked
    // again when it goes out).
    void menuEntryRuns(unsigned serial, int control, bool menuThere, const std::string &entry);
    void handlerDone(World &world, const World::Control &entry, const std::string &event);

    // An operation of a control, run by a step or a handler. What
    // operationStarts answers goes back to operationEnds, which does not
    // touch the control: a handler may have released it.
    struct Start
    {
        std::string size;     // of the control, for the cost's bucket
        long long actions = 0; // handler actions before it
        long long paints = 0;  // widgets painted before it
    };
    Start operationStarts(World &world, AUILib::BaseGUIObject &control, const Operation &operation);
    void operationEnds(AUILib::ControlKind kind, const Operation &operation, const Draw &draw, const Start &start);

    // Around the toolkit's calls whose promises are held to (Promises), once
    // their arguments are drawn: what the first answers goes back to the
    // second, and the tree is null there when a handler released it.
    int editLabelCalled(AUILib::TreeView &tree, QStandardItem *item);
    void editLabelAnswered(int promise, AUILib::TreeView *tree, AUILib::Edit *editor);
    int expandCalled(AUILib::TreeView &tree, AUILib::VirtTreeItem *node, bool expanded);
    void expandReturned(int promise, AUILib::TreeView *tree);

    // A step begins and ends; its checks wait for the events still held.
    void stepStarts(World &world);
    void stepEnds(World &world);
    // The sequence's last step is over: what its checks waited for is
    // judged before the world goes.
    void sequenceEnds(World &world);

    // The outermost call (a step, or a handler the event loop ran between
    // steps) while it lives; when it ends, what its last handler left is
    // checked.
    class Call
    {
    public:
        explicit Call(World &world);
        ~Call();
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

    private:
        World &m_world;
    };
    bool inCall() const { return m_callDepth > 0; }
    // The outermost call is input to a widget.
    void inputArrives() { m_callIsInput = true; }

    // A check the run's own probes make (a menu's or a modal run's promise,
    // a question's answer, a dialog's window) failed, unless --skip left it out.
    void probeBroken(Check check, const std::string &what);

private:
    Oracle() = default;
    bool on(Check check) const { return !m_skipped[check]; }
    static bool insideADelivery();
    [[noreturn]] void fail(Check check, const std::string &what);
    void checkNamed(const World::Control &entry, AUILib::BaseGUIObject &control, const Delivery &delivery);
    void checkColumn(const World::Control &entry, AUILib::BaseGUIObject &control, const Delivery &delivery);
    static const World::Control *entryOf(AUILib::BaseGUIObject &control);
    // Fails the promise check with what `broken` says, when it says anything.
    void promiseKept(AUILib::BaseGUIObject *control, const std::string &broken);
    void checkSameRow(const World::Control &entry, AUILib::BaseGUIObject &control, const Delivery &delivery,
                      long long firing);
    // What the checks of a step that waited for its held events judge once
    // they are out (or nothing, when events still wait).
    void checkWaitingStep(World &world);
    void checkStep(World &world);
    void checkCall(World &world);
    // The order checks of one delivery, to any subscriber (OrderChecks).
    // The firing the delivery belongs to, 0 where the run cannot tell.
    long long checkOrder(const World::Control &entry, AUILib::BaseGUIObject &control, const Delivery &delivery,
                         int level);
    // What a report names, by identity, for the order checks.
    static void identify(Heard &heard, AUILib::BaseGUIObject &control, const Delivery &delivery);
    // Every firing is whole: the reports among them a later subscriber
    // was not told are judged.
    void firingsOver();
    static ControlsNow controlsNow();
    void orderBroken(OrderChecks::Check check, const std::string &what);

    // The row one delivery named to its first direct subscriber, by identity,
    // for the subscribers after it: by firing (Emission::seq).
    struct FirstTold
    {
        int told = -1;
        QPersistentModelIndex row;
        bool followed = false;
    };

    bool m_skipped[QtWindowCall + 1] = {};
    std::map<long long, FirstTold> m_firstTold;
    OrderChecks m_order{controlsNow(),
                        [this](OrderChecks::Check check, const std::string &what) { orderBroken(check, what); },
                        // No later subscriber of a whole firing is told anything more.
                        [this](long long firing) { m_firstTold.erase(firing); }};
    LastReports m_reports;
    HandlerEffects m_effects;
    Promises m_promises;
    std::unique_ptr<CostWatch> m_cost;
    int m_callDepth = 0;
    bool m_callIsInput = false;
    bool m_callCheckWaits = false;
    bool m_stepCheckWaits = false;
    int m_waitedStep = -1;
    long long m_actions = 0;
    int m_addedRow = -1;
    QStandardItem *m_addedItem = nullptr;
};
