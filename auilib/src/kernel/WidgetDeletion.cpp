#include "WidgetDeletion.h"

#include "BaseImplQt.h"
#include "EventGate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <private/qobject_p.h>
#include <private/qthread_p.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace AUILib {

namespace {

// A deletion that waits for the deliveries at `level` and above to return:
// the lowest level at which Qt was delivering to the object or inside it.
struct PutOff
{
    QPointer<QObject> object;
    int level;
};

// One delivery under way, as the hook noted it.
struct Level
{
    // Only compared, never read: it may name an object a caller's own code
    // freed meanwhile.
    const QObject *receiver;
    // Whether it hands its event to caller code (a slot) rather than to Qt's
    // own handling.
    bool toCallerCode;
    // The event loops running as it began.
    int loops;
    // Tells it from any other delivery, earlier or later, at its level.
    std::uint64_t serial;
};

struct Deletions
{
    // Each delivery under way on the GUI thread, outermost first: one entry
    // per level.
    std::vector<Level> levels;
    std::uint64_t delivered = 0;
    std::vector<PutOff> putOff;
    std::vector<WidgetDeletion::RunHold *> runs;
    // Set once, on the GUI thread; read by every thread's sends.
    std::atomic<QThreadData *> guiThread{nullptr};
};

Deletions &deletions()
{
    static Deletions state;
    return state;
}

// Every object that goes with `object`: its own, the windows of the widgets
// among them (a top-level widget's window is no child of it), and theirs.
template <class Visit>
void eachGoingWith(const QObject *object, Visit visit)
{
    std::vector<const QObject *> pending{object};
    while (!pending.empty()) {
        const QObject *next = pending.back();
        pending.pop_back();
        visit(next);
        if (next->isWidgetType()) {
            const auto *widget = static_cast<const QWidget *>(next);
            if (widget->isWindow()) {
                if (const QWindow *window = widget->windowHandle())
                    pending.push_back(window);
            }
        }
        for (const QObject *child : next->children())
            pending.push_back(child);
    }
}

// The lowest level (from 1) at which Qt delivers to `object` or inside it;
// 0 for none.
int lowestLevelInUse(const QObject *object)
{
    const std::vector<Level> &levels = deletions().levels;
    const std::size_t below = levels.size();
    if (below == 0)
        return 0;
    std::size_t lowest = below;
    eachGoingWith(object, [&](const QObject *going) {
        for (std::size_t level = 0; level < lowest; ++level) {
            if (levels[level].receiver == going) {
                lowest = level;
                break;
            }
        }
    });
    return lowest < below ? static_cast<int>(lowest) + 1 : 0;
}

// A queued call runs a slot, and so does a timer's timeout: what that sends,
// it sends from inside the caller's own calls, which are over once it makes
// its next one. Any other event is Qt's own handling (a widget's, a window's,
// the application's, or that of an object of Qt's such as a text layout's
// step), which may go on between the events it sends.
bool handsToCallerCode(const QObject *receiver, const QEvent *event)
{
    if (event->type() == QEvent::MetaCall)
        return true;
    if (event->type() != QEvent::Timer || receiver->isWidgetType())
        return false;
    // A timer of QTimer::singleShot calls its slot from its own event.
    return qobject_cast<const QTimer *>(receiver) ||
           std::strcmp(receiver->metaObject()->className(), "QSingleShotTimer") == 0;
}

// Posts the deletion of `object` again, once its earlier one was taken and
// kept back. Qt drops a deferred deletion posted to an object it still
// believes has one waiting (deleteLater's flag outlives the event kept back),
// whenever any other event waits for it: the object would never go.
void postAgain(QObject *object)
{
    QObjectPrivate::get(object)->deleteLaterCalled = false;
    object->deleteLater();
}

} // namespace

// One delivery's entry, for as long as it lasts, and Qt's own count of
// deliveries under way around it, as Qt keeps it.
struct WidgetDeletion::Hook
{
    class Delivery
    {
    public:
        Delivery(const QObject *receiver, bool toCallerCode, QThreadData *thread)
            : m_counter(thread)
        {
            Deletions &state = deletions();
            state.levels.push_back({receiver, toCallerCode, thread->loopLevel, ++state.delivered});
        }
        ~Delivery()
        {
            Deletions &state = deletions();
            const int level = static_cast<int>(state.levels.size());
            state.levels.pop_back();
            if (Q_UNLIKELY(!state.putOff.empty()))
                carryOut(level);
        }
        Delivery(const Delivery &) = delete;
        Delivery &operator=(const Delivery &) = delete;

    private:
        QScopedScopeLevelCounter m_counter;
    };

    // Qt's notify callback: called for every event sent, before Qt counts
    // the delivery and hands it to the application's notify. On the GUI
    // thread it does both itself, as Qt would, around its own entry;
    // elsewhere it leaves the event to Qt. A deferred deletion that must
    // wait is answered here, and goes no further.
    static bool onDelivery(void **data)
    {
        auto *receiver = static_cast<QObject *>(data[0]);
        auto *event = static_cast<QEvent *>(data[1]);
        QThreadData *guiThread = deletions().guiThread.load(std::memory_order_relaxed);
        QCoreApplication *application = QCoreApplication::instance();
        if (!application || !receiver || !event || !guiThread ||
            QObjectPrivate::get(receiver)->threadData.loadRelaxed() != guiThread)
            return false;
        if (event->type() == QEvent::DeferredDelete && keepsBack(receiver)) {
            *static_cast<bool *>(data[2]) = true;
            return true;
        }
        const Delivery delivery(receiver, handsToCallerCode(receiver, event), guiThread);
        *static_cast<bool *>(data[2]) = application->notify(receiver, event);
        return true;
    }

    // Qt's deferred deletion of a widget or a window arrives: put off while
    // Qt delivers inside it below, else held back by a run it was there
    // before; carried out by Qt otherwise.
    static bool keepsBack(QObject *object)
    {
        if (!object->isWidgetType() && !object->isWindowType())
            return false;
        return putOff(object) || takenByARun(object);
    }

    // Puts the deletion of `object` off while Qt delivers to it or inside
    // it; whether it did.
    static bool putOff(QObject *object)
    {
        Deletions &state = deletions();
        const int level = lowestLevelInUse(object);
        if (level == 0)
            return false;
        for (PutOff &waiting : state.putOff) {
            if (waiting.object == object) {
                waiting.level = std::min(waiting.level, level);
                return true;
            }
        }
        state.putOff.push_back({object, level});
        return true;
    }

    // The deliveries at `level` and above returned: what waited for them is
    // posted, unless Qt is still inside it further out, and goes at the next
    // turn of a loop. Not at once: the delivery returns into Qt's own code,
    // which may go on with the object or a widget inside it (QWidget::setFocus
    // sends the focus in, then goes on with the widget, its window and the
    // focus chain); a loop's turn is where Qt expects a deferred deletion.
    static void carryOut(int level)
    {
        Deletions &state = deletions();
        std::vector<QPointer<QObject>> due;
        for (auto waiting = state.putOff.begin(); waiting != state.putOff.end();) {
            if (waiting->object && waiting->level < level) {
                ++waiting;
                continue;
            }
            const int still = waiting->object ? lowestLevelInUse(waiting->object) : 0;
            if (still > 0) {
                waiting->level = still;
                ++waiting;
                continue;
            }
            if (waiting->object)
                due.push_back(waiting->object);
            waiting = state.putOff.erase(waiting);
        }
        for (const QPointer<QObject> &object : due) {
            if (object)
                postAgain(object);
        }
    }
};

void WidgetDeletion::Watch()
{
    Deletions &state = deletions();
    QCoreApplication *application = QCoreApplication::instance();
    if (state.guiThread.load(std::memory_order_relaxed) || !application)
        return;
    state.guiThread.store(QObjectPrivate::get(application)->threadData.loadRelaxed(), std::memory_order_relaxed);
    QInternal::registerCallback(QInternal::EventNotifyCallback, &Hook::onDelivery);
}

namespace {

// Watched from the application's making on, before any delivery: one under
// way when the watch began would not be seen.
void watchFromTheStart()
{
    WidgetDeletion::Watch();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFromTheStart)

void WidgetDeletion::Now(QObject *object)
{
    Watch();
    if (!object)
        return;
    if (!Hook::putOff(object))
        delete object;
}

void WidgetDeletion::Later(QObject *object)
{
    Watch();
    if (object)
        object->deleteLater();
}

bool WidgetDeletion::GoesOnClose(const QWidget *window)
{
    return window && window->testAttribute(Qt::WA_DeleteOnClose);
}

void WidgetDeletion::GoOnClose(QWidget *window, bool go)
{
    // Qt posts the deletion once the window is closed (QWidget::close),
    // which Hook then takes as every deferred deletion.
    if (window)
        window->setAttribute(Qt::WA_DeleteOnClose, go);
}

bool WidgetDeletion::Asked(const QObject *object)
{
    if (!object)
        return false;
    if (QObjectPrivate::get(object)->deleteLaterCalled)
        return true;
    const Deletions &state = deletions();
    for (const PutOff &waiting : state.putOff) {
        if (waiting.object == object)
            return true;
    }
    for (const RunHold *run : state.runs) {
        for (const QPointer<QObject> &held : run->m_held) {
            if (held == object)
                return true;
        }
    }
    return false;
}

bool WidgetDeletion::InUse(const QObject *object)
{
    return object && lowestLevelInUse(object) > 0;
}

int WidgetDeletion::CallerCodeSending(int level)
{
    // Down through Qt's own handling, within the event loop running now: a
    // delivery taken by a loop begun since (a menu a handler ran) is that
    // loop's, and the pass it sends goes on between its events whoever
    // started the loop.
    const Deletions &state = deletions();
    QThreadData *thread = state.guiThread.load(std::memory_order_relaxed);
    if (!thread)
        return 0;
    for (int below = std::min(level, static_cast<int>(state.levels.size())) - 1; below >= 1; --below) {
        const Level &delivery = state.levels[static_cast<std::size_t>(below - 1)];
        if (delivery.loops != thread->loopLevel)
            return 0;
        if (delivery.toCallerCode)
            return below;
    }
    return 0;
}

std::uint64_t WidgetDeletion::DeliveryAt(int level)
{
    const std::vector<Level> &levels = deletions().levels;
    if (level < 1 || level > static_cast<int>(levels.size()))
        return 0;
    return levels[static_cast<std::size_t>(level - 1)].serial;
}

bool WidgetDeletion::takenByARun(QObject *object)
{
    // The innermost run first: a run inside another takes what it holds
    // before the one further out is asked.
    const std::vector<RunHold *> &runs = deletions().runs;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if ((*run)->take(object))
            return true;
    }
    return false;
}

WidgetDeletion::RunHold::RunHold(QWidget *window)
    : m_window(window)
{
    const QWidgetList widgets = QApplication::allWidgets();
    const QWindowList windows = QGuiApplication::allWindows();
    m_there.reserve(static_cast<std::size_t>(widgets.size() + windows.size()));
    m_there.insert(widgets.begin(), widgets.end());
    m_there.insert(windows.begin(), windows.end());
    deletions().runs.push_back(this);
}

WidgetDeletion::RunHold::~RunHold()
{
    std::vector<RunHold *> &runs = deletions().runs;
    runs.erase(std::remove(runs.begin(), runs.end(), this), runs.end());
    for (const QPointer<QObject> &object : m_held) {
        if (object)
            postAgain(object);
    }
}

bool WidgetDeletion::RunHold::take(QObject *object)
{
    if (m_there.count(object) == 0)
        return false;
    m_held.emplace_back(object);
    if (m_window && object->isWidgetType() && BaseImplQt::WouldOwnItself(static_cast<QWidget *>(object), m_window)) {
        // What the hide sends (the window's deactivation) waits until Qt's
        // hide is over: a handler of it may move the window elsewhere, which
        // frees what Qt's hide goes on with.
        const EventGate::Hold hold;
        m_window->hide();
    }
    return true;
}

} // namespace AUILib
