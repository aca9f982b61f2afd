#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <QtGlobal>

namespace AUILib {

class BaseGUIObject;
class BaseImpl;

namespace detail {

// Posts `call` to the receiver's widget as a deferred-handler event. Nothing is
// posted when the receiver's implementation or widget is gone. Defined beside
// BoundHandlerWrapper so this header stays free of Qt.
void PostBoundHandler(const std::weak_ptr<BaseImpl> &receiver, std::function<void()> call);

// The receiver's implementation, held weakly by a bound subscriber.
std::weak_ptr<BaseImpl> ReceiverImpl(BaseGUIObject *receiver);

// A handler that threw: logged through the toolkit log, never passed on.
void ReportHandlerFailure(const std::exception *error);
// Calls a caller's handler; a throw is logged (ReportHandlerFailure), and
// whatever called it goes on. Forced inline: the event walk calls it at
// every firing, and GCC weighs a plain `inline` by how many callers the
// instantiation has in the translation unit. A unity batch that also fires
// the list box's row event through Fire left it out of line, and range
// selection and clearing cost 1.9 times the table's instead of 1.1.
template <class Call>
Q_ALWAYS_INLINE void CallGuarded(Call &&call)
{
    try {
        call();
    } catch (const std::exception &error) {
        ReportHandlerFailure(&error);
    } catch (...) {
        ReportHandlerFailure(nullptr);
    }
}
// Moves on at every change that may end what a run of firings took for
// granted (BaseImplQt::FireRun): a subscriber added or removed, a list
// blocked or gone, a control released, a widget or window going, events
// held or left waiting. A run reads it once per firing, and asks the rest
// again only once it moved.
inline std::atomic<unsigned> EventChanges{0};
inline void NoteEventChange()
{
    EventChanges.fetch_add(1, std::memory_order_relaxed);
}

} // namespace detail

template <class Signature>
class EventSignal;

// A control's multicast notification. Subscribers are called in the order they
// were added: direct ones at once on the emitting thread, bound ones later from
// the receiver's event processing. Emit walks a copy of the list taken under the
// lock, so a handler may emit again or change the list: one added during a
// firing waits for the next, one removed during a firing is not called in it
// any more, and a handler may destroy the list's control.
template <class... Args>
class EventSignal<void(Args...)>
{
public:
    using Handler = std::function<void(Args...)>;

    enum Kind { Direct = 0, Bound = 1 };

    EventSignal() = default;
    ~EventSignal()
    {
        // A firing still walking its copy calls nobody once the list is gone.
        std::lock_guard<std::mutex> lock(m_lock);
        for (const EntryPtr &entry : m_entries)
            entry->removed.store(true);
        detail::NoteEventChange();
    }
    EventSignal(const EventSignal &) = delete;
    EventSignal &operator=(const EventSignal &) = delete;

    // Returns an id for Unsubscribe.
    int Subscribe(Handler handler)
    {
        return add(Direct, std::move(handler), nullptr);
    }

    // The handler runs later, posted to the receiver's widget; a receiver gone
    // by then is skipped. An event a control fires is asked again then, as
    // one it held: skipped once that control is released or an item it names
    // is gone, and an item read as it is then (its current row).
    int SubscribeBound(BaseGUIObject *receiver, Handler handler)
    {
        return add(Bound, std::move(handler), receiver);
    }

    bool Unsubscribe(int id)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed.store(true);
                m_entries.erase(it);
                detail::NoteEventChange();
                return true;
            }
        }
        return false;
    }

    void UnsubscribeAll()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const EntryPtr &entry : m_entries)
            entry->removed.store(true);
        m_entries.clear();
        detail::NoteEventChange();
    }

    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_entries.size();
    }

    void SetBlocked(bool blocked)
    {
        m_blocked.store(blocked);
        detail::NoteEventChange();
    }
    bool IsBlocked() const { return m_blocked.load(); }

    // A plain multicast, on the calling thread: EventGate holds nothing of
    // it, and no value is asked again (a control raises its events through
    // BaseImplQt::Fire instead; EventGate.h says where Emit stands).
    void Emit(Args... args)
    {
        const Taken taken = Take();
        // Bound subscribers are posted to first: an event a direct handler
        // raises is posted after this one, in the order the two were raised.
        taken.Post([&](const Handler &handler) -> std::function<void()> {
            // Copies of the arguments as they are now; the handler may run
            // long after the caller's values changed.
            return [handler, copies = std::make_tuple(args...)]() mutable { std::apply(handler, copies); };
        });
        taken.Each([&](const Handler &handler, bool) {
            handler(args...);
            return true;
        });
    }

private:
    struct Entry;
    using EntryPtr = std::shared_ptr<Entry>;

public:
    // The subscribers as they are now, for one firing or many in a row
    // (BaseImplQt::Fire and FireRun; Fire asks again before each direct
    // subscriber after the first what the event names). A subscriber removed
    // since it was taken is skipped.
    class Taken
    {
    public:
        // Whether every subscriber is direct: a bound one is posted to.
        bool AllDirect() const { return m_bound.empty(); }
        // How many direct subscribers with a handler were taken.
        std::size_t DirectCount() const { return m_direct.size(); }
        // Posts `later(handler)` to each bound subscriber, in order. The call
        // runs only while its subscriber is still on the list then.
        template <class Later>
        void Post(Later &&later) const
        {
            for (const EntryPtr &entry : m_bound) {
                if (entry->removed.load() || !entry->handler)
                    continue;
                detail::CallGuarded([&] {
                    detail::PostBoundHandler(entry->receiverImpl, [entry, call = later(entry->handler)] {
                        if (!entry->removed.load())
                            call();
                    });
                });
            }
        }
        // Where a walk over the direct subscribers stands: the next entry,
        // and whether a handler was called yet. Shared by a walk and one
        // that goes on with it from inside a handler (the rest of the
        // subscribers reached first, EventGate::Finish), so each subscriber
        // is called once.
        struct Cursor
        {
            std::size_t next = 0;
            bool called = false;
        };
        // The one walk over the direct subscribers, in order: calls
        // `call(handler, first)`, `first` for the first one called. The walk
        // ends where `call` answers false. A handler that throws is logged,
        // and the walk goes on.
        template <class Call>
        void Each(Call &&call) const
        {
            Cursor at;
            Each(at, call);
        }
        template <class Call>
        Q_ALWAYS_INLINE void Each(Cursor &at, Call &&call) const
        {
            // One subscriber is the common case, and a run of thousands of
            // firings (BaseImplQt::FireRun) would pay the loop's bookkeeping
            // at each: its one entry is walked straight.
            if (Q_LIKELY(m_sole && at.next == 0)) {
                at.next = 1;
                visit(*m_sole, at, call);
                return;
            }
            while (at.next < m_direct.size()) {
                if (!visit(*m_direct[at.next++], at, call)) {
                    at.next = m_direct.size();
                    return;
                }
            }
        }

    private:
        friend class EventSignal;
        // One step of the walk: `entry` called unless it was removed. False
        // where the walk ends.
        template <class Call>
        static Q_ALWAYS_INLINE bool visit(const Entry &entry, Cursor &at, Call &call)
        {
            if (entry.removed.load(std::memory_order_relaxed))
                return true;
            const bool first = !std::exchange(at.called, true);
            bool goOn = true;
            detail::CallGuarded([&] { goOn = call(entry.handler, first); });
            return goOn;
        }
        // Apart, so that a run of firings walks only whom it calls: direct
        // subscribers with a handler, and bound ones.
        std::vector<EntryPtr> m_direct;
        std::vector<EntryPtr> m_bound;
        // The one direct subscriber, when there is only one: held by m_direct.
        const Entry *m_sole = nullptr;
    };
    // Nobody while the list is blocked.
    Taken Take() const
    {
        Taken taken;
        if (m_blocked.load())
            return taken;
        std::lock_guard<std::mutex> lock(m_lock);
        taken.m_direct.reserve(m_entries.size());
        for (const EntryPtr &entry : m_entries) {
            if (entry->kind == Bound)
                taken.m_bound.push_back(entry);
            else if (entry->handler)
                taken.m_direct.push_back(entry);
        }
        if (taken.m_direct.size() == 1)
            taken.m_sole = taken.m_direct.front().get();
        return taken;
    }

private:
    // Shared with the firings walking a copy of the list, which skip it once
    // it is removed.
    struct Entry
    {
        int id = 0;
        int kind = Direct;
        // Beside the handler: a walk reads both at every call.
        std::atomic<bool> removed{false};
        Handler handler;
        BaseGUIObject *receiver = nullptr;
        std::weak_ptr<BaseImpl> receiverImpl;
    };
    int add(int kind, Handler handler, BaseGUIObject *receiver)
    {
        auto entry = std::make_shared<Entry>();
        entry->kind = kind;
        entry->handler = std::move(handler);
        entry->receiver = receiver;
        if (kind == Bound)
            entry->receiverImpl = detail::ReceiverImpl(receiver);
        std::lock_guard<std::mutex> lock(m_lock);
        entry->id = ++m_lastId;
        m_entries.push_back(std::move(entry));
        detail::NoteEventChange();
        return m_lastId;
    }

    std::list<EntryPtr> m_entries;
    mutable std::mutex m_lock;
    std::atomic<bool> m_blocked{false};
    int m_lastId = 0;
};

} // namespace AUILib
