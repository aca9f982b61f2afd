#include "EventGate.h"

#include "EventSignal.h"
#include "WindowShowPass.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

// How deep inside event deliveries Qt is lives in its private thread data;
// the window system's reports pass through a handler only its private
// interface lets one install.
#include <private/qobject_p.h>
#include <private/qthread_p.h>
#include <qpa/qwindowsysteminterface_p.h>

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

namespace AUILib {

namespace {

// How many deliveries may run inside one another, each emptying the queue for
// a call that ended a hold inside the one below. Past that, a call's events
// are left to the deliveries under way below it, which take them in turn: a
// queue whose every handler ends a hold of its own would otherwise go one
// level deeper per event.
constexpr int kDeepestDraining = 64;

// GUI thread only, as every control is.
struct GateState
{
    int depth = 0;
    // Delivery loops under way, one inside another.
    int draining = 0;
    // In the order raised: taken from the front only.
    std::deque<std::function<void()>> queue;
    // The hold holdUntilEventLoop began, open until the event loop ends it.
    bool loopHold = false;
    // Deliveries to several subscribers under way, one inside another.
    int deliveries = 0;
    // While there are any: the newest report told of each state.
    std::map<std::pair<const void *, std::uintptr_t>, std::uint64_t> told;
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

} // namespace

EventGate::Hold::Hold()
{
    EventGate::begin();
}

EventGate::Hold::~Hold()
{
    EventGate::end();
}

EventGate::Delivery::Delivery()
{
    ++state().deliveries;
}

EventGate::Delivery::~Delivery()
{
    GateState &gate = state();
    // Nothing told before binds a delivery that begins afresh.
    if (--gate.deliveries == 0)
        gate.told.clear();
}

bool EventGate::Delivering()
{
    return state().deliveries > 0;
}

void EventGate::Told(const void *topic, std::uintptr_t about, std::uint64_t raised)
{
    GateState &gate = state();
    Q_ASSERT(gate.deliveries > 0);
    std::uint64_t &newest = gate.told[{topic, about}];
    newest = std::max(newest, raised);
}

bool EventGate::Outdated(const void *topic, std::uintptr_t about, std::uint64_t raised)
{
    const GateState &gate = state();
    const auto found = gate.told.find({topic, about});
    return found != gate.told.end() && found->second > raised;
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
        std::function<void()> running = std::move(gate.queue.front());
        gate.queue.pop_front();
        running();
    }
}

bool EventGate::Holding()
{
    settleLoopHold(0);
    return state().depth > 0;
}

bool EventGate::AtOnce()
{
    settleLoopHold(0);
    const GateState &gate = state();
    return gate.depth == 0 && gate.queue.empty();
}

void EventGate::Deliver(std::function<void()> delivery)
{
    if (AtOnce()) {
        delivery();
        return;
    }
    GateState &gate = state();
    gate.queue.push_back(std::move(delivery));
    detail::NoteEventChange();
    // Raised outside any hold while older deliveries wait: delivered after
    // them, still before the call that raised it returns.
    if (gate.depth == 0)
        drain();
}

void EventGate::Arrives(bool fromAPass)
{
    const int deliveries = deliveriesUnderWay();
    if (fromAPass && deliveries > 1)
        holdUntilEventLoop();
    else
        settleLoopHold(1);
}

void EventGate::HoldWhileQtDelivers()
{
    if (deliveriesUnderWay() > 0)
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
    begin();
    // Posted: the next round of any event loop delivers it, never Qt's pass.
    QMetaObject::invokeMethod(application, [] { endLoopHold(); }, Qt::QueuedConnection);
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
    // middle of Qt's own code) only outside every event.
    if (state().loopHold && deliveriesUnderWay() <= deliveries)
        endLoopHold();
    WindowShowPass::Settle(deliveriesUnderWay() - deliveries);
}

int EventGate::deliveries()
{
    return deliveriesUnderWay();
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
