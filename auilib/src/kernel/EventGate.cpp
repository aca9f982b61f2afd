#include "EventGate.h"

#include "EventSignal.h"
#include "WidgetDeletion.h"
#include "WindowShowPass.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>
#include <QThread>

// How deep inside event deliveries Qt is lives in its private thread data;
// the window system's reports pass through a handler only its private
// interface lets one install.
#include <private/qobject_p.h>
#include <private/qthread_p.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace AUILib {

namespace {

// How many deliveries may run inside one another, each emptying the queue for
// a call that ended a hold inside the one below. Past that, a call's events
// are left to the deliveries under way below it, which take them in turn: a
// queue whose every handler ends a hold of its own would otherwise go one
// level deeper per event.
constexpr int kDeepestDraining = 64;

// A row's identity for as long as an index to it is kept. Qt shares one
// block among the persistent indexes made of a row (a removed row keeps its
// own), and the index they read is the one kept in that block: its address
// stays the row's wherever the row moves. The persistent index's own order
// and equality compare the rows where they are now, which a sort reorders
// and a removal turns into "no row", equal to every other removed one; kept
// under them, a note or a delivery is not found where it was put. An index
// of no row reads one index shared by all of them.
const void *identityOf(const QPersistentModelIndex &row)
{
    return &static_cast<const QModelIndex &>(row);
}

// What a note or a delivery under way is about: the state or change, and
// the item or row the report names, by identity.
struct NoteKey
{
    NoteKey(const void *topic, const EventGate::About &about)
        : topic(topic)
        , item(about.item)
        , row(identityOf(about.row))
    {
    }
    bool operator==(const NoteKey &other) const
    {
        return topic == other.topic && item == other.item && row == other.row;
    }

    const void *topic;
    std::uintptr_t item;
    const void *row;
};

struct NoteKeyHash
{
    std::size_t operator()(const NoteKey &key) const noexcept
    {
        const std::size_t hash = std::hash<const void *>()(key.topic) * 31 + std::hash<std::uintptr_t>()(key.item);
        return hash * 31 + std::hash<const void *>()(key.row);
    }
};

// The newest report told of one state. The row's index is kept with it: a
// row's identity is its own only while an index to it lives.
struct Note
{
    QPersistentModelIndex row;
    std::uint64_t newest = 0;
};
using Notes = std::unordered_map<NoteKey, Note, NoteKeyHash>;

// Buckets that forgetting the notes may keep: clearing walks every bucket,
// so those a burst of notes left behind would cost each delivery after it.
constexpr std::size_t kBucketsKept = 64;

// GUI thread only, as every control is.
struct GateState
{
    int depth = 0;
    // Delivery loops under way, one inside another.
    int draining = 0;
    // In the order raised: taken from the front only. Each delivery has its
    // place in the order (`raised`).
    struct Waiting
    {
        std::uint64_t raised;
        std::function<void()> delivery;
    };
    std::deque<Waiting> queue;
    std::uint64_t raised = 0;
    // The hold holdUntilEventLoop began, open until the event loop ends it.
    bool loopHold = false;
    // Which one it is: each is told apart from those before it, so that the
    // posted end of one a loop already ended leaves a later one open.
    std::uint64_t loopHolds = 0;
    // The depth of nested event loops it began in.
    int loopHoldLevel = 0;
    // The innermost delivery below it that runs caller code (a timer's
    // slot): what Qt sent from the caller's call there is over once no
    // more deliveries than that are under way. 0: only outside every event.
    int loopHoldBase = 0;
    // That delivery: another at its level later is not the slot.
    std::uint64_t loopHoldSlot = 0;
    // Runs whose end delivers what waited in them, one inside another.
    int endingRun = 0;
    // Deliveries to several subscribers under way, one inside another,
    // outermost first.
    std::vector<EventGate::Delivery *> deliveries;
    // While there are any: the newest report told of each state.
    Notes told;
    // Where each open EventGate::Hold began, innermost last: the event
    // deliveries and the event loops then under way.
    struct Opened
    {
        int deliveries;
        int loops;
    };
    std::vector<Opened> opened;
};

GateState &state()
{
    static GateState gate;
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    return gate;
}

// The number of event deliveries under way on the GUI thread, as Qt counts
// them: one inside an event handler or filter, more inside an event sent from
// there.
int deliveriesUnderWay()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return 0;
    const QThreadData *thread = QObjectPrivate::get(application)->threadData.loadRelaxed();
    return thread ? thread->scopeLevel : 0;
}

// The event loops running on the GUI thread, one inside another.
int loopLevel()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return 0;
    const QThreadData *thread = QObjectPrivate::get(application)->threadData.loadRelaxed();
    return thread ? thread->loopLevel : 0;
}

// Whether the pass the loop's hold is about is over: no more deliveries under
// way, less `discount`, than outside every event, or back in the very slot of
// the caller's that sent it, asking (not at an event's arrival: the slot's
// own call to Qt, an activation walking its windows, may be sending it).
bool passSent(int discount)
{
    const GateState &gate = state();
    const int outside = deliveriesUnderWay() - discount;
    if (outside <= 0)
        return true;
    return discount == 0 && gate.loopHoldBase > 0 && outside <= gate.loopHoldBase &&
           WidgetDeletion::DeliveryAt(gate.loopHoldBase) == gate.loopHoldSlot;
}

} // namespace

EventGate::Hold::Hold()
{
    state().opened.push_back({deliveriesUnderWay(), loopLevel()});
    EventGate::begin();
}

EventGate::Hold::~Hold()
{
    GateState &gate = state();
    Q_ASSERT(!gate.opened.empty());
    gate.opened.pop_back();
    EventGate::end();
}

EventGate::Delivery::Delivery(const void *topic, About about, const void *event, bool change, void (*rest)(void *),
                              void *context)
    : m_topic(topic)
    , m_about(std::move(about))
    , m_event(event)
    , m_change(change)
    , m_rest(rest)
    , m_context(context)
{
    GateState &gate = state();
    m_began = gate.raised;
    gate.deliveries.push_back(this);
}

EventGate::Delivery::~Delivery()
{
    GateState &gate = state();
    Q_ASSERT(!gate.deliveries.empty() && gate.deliveries.back() == this);
    gate.deliveries.pop_back();
    if (!gate.deliveries.empty())
        return;
    // Nothing told before binds a delivery that begins afresh.
    if (gate.told.bucket_count() > kBucketsKept)
        gate.told = Notes();
    else if (!gate.told.empty())
        gate.told.clear();
}

void EventGate::Delivery::rest()
{
    if (m_done)
        return;
    m_rest(m_context);
    // The walk is over when its rest returns: every subscriber after the
    // one running was called, or the walk stopped for good.
    m_done = true;
}

bool EventGate::Delivering()
{
    return !state().deliveries.empty();
}

void EventGate::Told(const void *topic, const About &about, std::uint64_t raised)
{
    GateState &gate = state();
    Q_ASSERT(!gate.deliveries.empty());
    const auto [note, added] = gate.told.try_emplace(NoteKey(topic, about));
    if (added)
        note->second.row = about.row;
    note->second.newest = std::max(note->second.newest, raised);
}

bool EventGate::Outdated(const void *topic, const About &about, std::uint64_t raised)
{
    const GateState &gate = state();
    if (gate.told.empty())
        return false;
    const auto found = gate.told.find(NoteKey(topic, about));
    return found != gate.told.end() && found->second.newest > raised;
}

bool EventGate::Finish(const void *topic, const About &about, const void *event, bool change, const Delivery *own)
{
    // News never waits for another delivery.
    if (!topic)
        return false;
    GateState &gate = state();
    bool found = false;
    const NoteKey key(topic, about);
    // Oldest first, by place on the stack: one found stays there while its
    // rest runs, and one that begins meanwhile is over by its return.
    for (std::size_t place = 0; place < gate.deliveries.size(); ++place) {
        Delivery *delivery = gate.deliveries[place];
        if (delivery == own || delivery->m_topic != topic || !(NoteKey(delivery->m_topic, delivery->m_about) == key))
            continue;
        if (!change && !delivery->m_change && delivery->m_event == event)
            continue;
        found = true;
        delivery->rest();
    }
    return found;
}

void EventGate::begin()
{
    ++state().depth;
    detail::NoteEventChange();
}

void EventGate::end()
{
    // A hold around a window's show (the toolkit's own Show) ends the show's
    // with it, so what both held goes out before the call returns.
    WindowShowPass::Settle(deliveriesUnderWay());
    GateState &gate = state();
    Q_ASSERT(gate.depth > 0);
    if (--gate.depth == 0)
        drain();
}

void EventGate::drain()
{
    GateState &gate = state();
    if (gate.draining >= kDeepestDraining)
        return;
    // Oldest first, whoever ended the hold: a delivery that holds and ends
    // its hold delivers what older deliveries left waiting before its own,
    // and the loop below it finds the queue emptied.
    struct Draining
    {
        int &count;
        explicit Draining(int &c) : count(++c) {}
        ~Draining() { --count; }
    } draining(gate.draining);
    while (gate.depth == 0 && !gate.queue.empty()) {
        // A delivery under way that began after the front was queued (one
        // of its handlers ended the hold) first reaches the rest of its
        // subscribers: its event came before the front. Outermost first, in
        // the order raised.
        const std::uint64_t front = gate.queue.front().raised;
        if (!gate.deliveries.empty() && gate.deliveries.back()->m_began > front) {
            Delivery *behind = nullptr;
            for (Delivery *delivery : gate.deliveries) {
                if (delivery->m_began > front && !delivery->m_done) {
                    behind = delivery;
                    break;
                }
            }
            if (behind) {
                behind->rest();
                // Its subscribers may have held, or emptied the queue.
                continue;
            }
        }
        std::function<void()> running = std::move(gate.queue.front().delivery);
        gate.queue.pop_front();
        running();
        // Going out as a run ends (LoopReturned), with nothing held as it
        // began: a pass's hold open now was begun by what its handlers called
        // (a window hidden, moved), sent from inside those calls, which have
        // returned. Left open, it would outlive the run and keep the caller's
        // next call from telling its subscribers. Dropped, not ended: ending
        // would drain once more one level deeper, for every such handler.
        if (gate.loopHold && gate.endingRun > 0) {
            gate.loopHold = false;
            --gate.depth;
            if (deliveriesUnderWay() == 0)
                WindowShowPass::Settle(0);
        } else if (gate.loopHold && passSent(0)) {
            // Elsewhere a pass of Qt's that the handler ran inside an event
            // holds until it is whole. Back outside every event it is: what
            // waits behind it goes on before the call that ended the hold
            // returns, not at the next round of the event loop.
            settleLoopHold(0);
        }
    }
}

bool EventGate::Holding()
{
    settleLoopHold(0);
    return state().depth > 0;
}

bool EventGate::ChangeUnderWay()
{
    settleLoopHold(0);
    const GateState &gate = state();
    return gate.depth > (gate.loopHold ? 1 : 0) + (WindowShowPass::Holding() ? 1 : 0);
}

bool EventGate::QtDelivering()
{
    return deliveriesUnderWay() > 0;
}

bool EventGate::AtOnce()
{
    // Something waits: not settled here, where ending a pass's hold would
    // deliver it, and its handlers change what the caller named before the
    // caller's event is kept by identity. Deliver takes the event's place
    // first, then settles.
    const GateState &gate = state();
    if (!gate.queue.empty())
        return false;
    settleLoopHold(0);
    return gate.depth == 0;
}

void EventGate::Deliver(std::function<void()> delivery)
{
    GateState &gate = state();
    // Nothing held (so no hold of a pass of Qt's left to settle) and nothing
    // waiting: at once.
    if (gate.depth == 0 && gate.queue.empty()) {
        delivery();
        return;
    }
    // Its place in the order first, then the pass's hold settled: ending it
    // delivers what waits, whose handlers may run a nested event loop that
    // takes a later posted call (a bound subscriber's), which must find this
    // one ahead of it.
    gate.queue.push_back({gate.raised++, std::move(delivery)});
    detail::NoteEventChange();
    settleLoopHold(0);
    // Raised outside any hold while older deliveries wait: delivered after
    // them, still before the call that raised it returns.
    if (gate.depth == 0)
        drain();
}

namespace {

// Whether the event now arriving, `deliveries` deep, comes from inside an
// operation that holds the gate (EventGate::Hold) and began outside this
// event: the toolkit's own call that hides, shows or moves a window, from
// wherever it was made (a handler, a caller's timer slot, itself one event
// deep), and what Qt sends on from there (a window's deactivation, handed to
// each of its widgets, two events deeper than the call). That operation's
// hold covers it, and once the operation returns Qt is done with all it
// sent; only a pass Qt starts by itself goes on after the event in hand. An
// event a nested loop delivers under such a hold (a drag's, a menu's run) is
// the loop's, not the operation's.
bool sentInsideAHeldOperation(int deliveries)
{
    const GateState &gate = state();
    if (gate.opened.empty())
        return false;
    const GateState::Opened &innermost = gate.opened.back();
    return innermost.deliveries < deliveries && innermost.loops == loopLevel();
}

} // namespace

void EventGate::Arrives(bool fromAPass)
{
    const int deliveries = deliveriesUnderWay();
    if (fromAPass && deliveries > 1) {
        // Taken for a pass of Qt's, the hide a caller's timer made with
        // Dialog::Done held the gate until the event loop turned, after the
        // slot had gone on: its next call returned untold.
        if (!sentInsideAHeldOperation(deliveries))
            holdUntilEventLoop();
    } else {
        settleLoopHold(1);
    }
}

void EventGate::HoldWhileQtDelivers()
{
    // Inside a held operation of the toolkit's (a handler moved the window
    // the balloon follows), that operation's hold lasts until Qt is done with
    // the event in hand.
    const int deliveries = deliveriesUnderWay();
    if (deliveries > 0 && !sentInsideAHeldOperation(deliveries))
        holdUntilEventLoop();
}

void EventGate::holdUntilEventLoop()
{
    GateState &gate = state();
    if (gate.loopHold)
        return;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    gate.loopHold = true;
    gate.loopHoldLevel = loopLevel();
    gate.loopHoldBase = WidgetDeletion::CallerCodeSending(deliveriesUnderWay());
    gate.loopHoldSlot = WidgetDeletion::DeliveryAt(gate.loopHoldBase);
    const std::uint64_t hold = ++gate.loopHolds;
    begin();
    // Posted: the next round of any event loop delivers it, never Qt's pass.
    QMetaObject::invokeMethod(
        application,
        [hold] {
            if (openLoopHold() == hold)
                endLoopHold();
        },
        Qt::QueuedConnection);
}

std::uint64_t EventGate::openLoopHold()
{
    const GateState &gate = state();
    return gate.loopHold ? gate.loopHolds : 0;
}

void EventGate::endLoopHold()
{
    GateState &gate = state();
    if (!gate.loopHold)
        return;
    gate.loopHold = false;
    end();
}

void EventGate::settleLoopHold(int deliveries)
{
    // A pass of Qt's that began the hold ran inside an event, one delivery
    // deeper than the one that started it: no more deliveries under way than
    // that, and the pass is over. Anywhere but at an event's arrival (in the
    // middle of Qt's own code) only outside every event, or back in the
    // caller's slot whose call sent it: Qt's hide or show of a window a
    // timer's slot called has returned before the slot's next call.
    // Nor can it outlive the nested loop it began in.
    const GateState &gate = state();
    if (gate.loopHold &&
        (passSent(deliveries) || loopLevel() < gate.loopHoldLevel))
        endLoopHold();
    WindowShowPass::Settle(deliveriesUnderWay() - deliveries);
}

void EventGate::LoopReturned()
{
    GateState &gate = state();
    ++gate.endingRun;
    settleLoopHold(0);
    --gate.endingRun;
}

int EventGate::deliveries()
{
    return deliveriesUnderWay();
}

int EventGate::loops()
{
    return loopLevel();
}

namespace {

class WindowSystemPass : public QWindowSystemEventHandler
{
public:
    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent *event) override
    {
        // Handed on from inside Qt's making of a window it shows, what this
        // raises waits for the whole show, not only for this report.
        WindowShowPass::BeforeWindowSystemReport(deliveriesUnderWay());
        switch (event->type) {
        case QWindowSystemInterfacePrivate::ActivatedWindow:
        case QWindowSystemInterfacePrivate::WindowStateChanged:
        case QWindowSystemInterfacePrivate::GeometryChange:
        case QWindowSystemInterfacePrivate::WindowScreenChanged:
        case QWindowSystemInterfacePrivate::ApplicationStateChanged: {
            EventGate::Hold hold;
            return QWindowSystemEventHandler::sendEvent(event);
        }
        default:
            return QWindowSystemEventHandler::sendEvent(event);
        }
    }
};

} // namespace

void EventGate::WatchWindowSystem()
{
    // One for the process: Qt keeps the handler across applications.
    static WindowSystemPass pass;
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(&pass);
    WindowShowPass::WatchShows();
}

int EventGate::Waiting()
{
    return static_cast<int>(state().queue.size());
}

// Pairs a model's about-to signals with their done signals. Qt nests them
// (a done signal always ends the latest change begun), so a count suffices.
class ModelWatch : public QObject
{
public:
    ModelWatch(QAbstractItemModel *model, QObject *context)
        : QObject(context)
    {
        using M = QAbstractItemModel;
        const auto open = [this] {
            ++m_open;
            EventGate::begin();
        };
        const auto close = [this] { closeOne(); };
        connect(model, &M::rowsAboutToBeInserted, this, open);
        connect(model, &M::rowsInserted, this, close);
        connect(model, &M::rowsAboutToBeRemoved, this, open);
        connect(model, &M::rowsRemoved, this, close);
        connect(model, &M::rowsAboutToBeMoved, this, open);
        connect(model, &M::rowsMoved, this, close);
        connect(model, &M::columnsAboutToBeInserted, this, open);
        connect(model, &M::columnsInserted, this, close);
        connect(model, &M::columnsAboutToBeRemoved, this, open);
        connect(model, &M::columnsRemoved, this, close);
        connect(model, &M::columnsAboutToBeMoved, this, open);
        connect(model, &M::columnsMoved, this, close);
        connect(model, &M::layoutAboutToBeChanged, this, open);
        connect(model, &M::layoutChanged, this, close);
        connect(model, &M::modelAboutToBeReset, this, open);
        connect(model, &M::modelReset, this, close);
        // A model destroyed in the middle of a change ends it.
        connect(model, &QObject::destroyed, this, [this] { closeAll(); });
    }
    ~ModelWatch() override { closeAll(); }

private:
    void closeOne()
    {
        // A done signal without its about-to (the watch began mid-change) ends nothing.
        if (m_open == 0)
            return;
        --m_open;
        EventGate::end();
    }
    void closeAll()
    {
        while (m_open > 0)
            closeOne();
    }

    // Changes begun and not yet done.
    int m_open = 0;
};

void EventGate::Watch(QAbstractItemModel *model, QObject *context)
{
    if (model && context)
        new ModelWatch(model, context);
}

} // namespace AUILib
