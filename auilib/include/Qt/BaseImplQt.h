#pragma once

#include "BaseGUIObject.h"
#include "BaseImpl.h"
#include "EventGate.h"
#include "EventSignal.h"
#include "ItemRef.h"
#include "OwnerRef.h"
#include "SortFunctionCall.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace AUILib {

class FormElement;
class PromptsPopup;

namespace detail {

// A slot of an implementation, called only while its widget is not being
// destroyed, and keeping the implementation alive while it runs when asked
// to. It takes the first signal arguments, as many as the wrapped slot takes
// (Qt's own count).
template <class Impl, class Slot, class ArgList, bool KeepsAlive>
struct ImplSlot;

template <class Impl, class Slot, bool KeepsAlive, class... Args>
struct ImplSlot<Impl, Slot, QtPrivate::List<Args...>, KeepsAlive>
{
    Impl *impl;
    Slot slot;

    void operator()(Args... args)
    {
        // A signal sent while Qt destroys the widget reaches a control that is
        // already gone for its callers.
        if (impl->WidgetBeingDestroyed())
            return;
        if constexpr (KeepsAlive) {
            const auto keepAlive = impl->weak_from_this().lock();
            slot(args...);
        } else {
            slot(args...);
        }
    }
};

} // namespace detail

// A tool tip shown over part of a widget. The area is in widget coordinates
// with inclusive edges.
struct ToolTipRecord
{
    QString key;
    QString text;
    QRect area;
};

struct ToolTipRegion
{
    // Empty for the dialog's own entry. Weak: the region lives in the
    // control's own implementation, which a strong reference would keep alive
    // for ever.
    std::weak_ptr<BaseGUIObject> control;
    std::unique_ptr<ToolTipRecord> record;
};

// The Qt bodies of the common control operations, written once against the
// control's QWidget, and the one way every control's implementation deals with
// its widget, its connections and its public control:
// - MakeWidget makes the control's own widget (deleted with the
//   implementation while it has no Qt parent; a widget placed by Create or a
//   form belongs to its Qt parent), WrapWidget drives one that exists;
// - WidgetAs<W>() is the widget or null once Qt has begun to delete it: the
//   gone-widget check of every control-specific operation. Qt sends focus-out,
//   hide and destroyed from inside the widget's destructor, while a QPointer
//   still holds it; the widget counts as gone from the moment its own class's
//   destructor is done (its dynamic class is no longer the one made or
//   wrapped), so a handler those signals reach finds a gone control;
// - Connect and SingleShot tie every Qt connection and timer to a context
//   that dies with the implementation, so no signal reaches it afterwards;
// - Fire is the one way a control raises one of its public events, from
//   the implementation, the widget or a delegate alike; IsLive is the one
//   way to ask afterwards whether the control is still there, and ItemRef
//   the one way to hold an item across it (Owner is an OwnerRef, never a
//   plain pointer).
// Implementations are made with MakeImpl, which cuts every connection before
// any destructor runs.
class BaseImplQt : public BaseImpl, public std::enable_shared_from_this<BaseImplQt>
{
public:
    // `owner` is the public control whose events this implementation fires.
    explicit BaseImplQt(BaseGUIObject *owner = nullptr);
    ~BaseImplQt() override;

    // The widget made or wrapped; null before that and once Qt began to
    // delete it.
    QWidget *GetWidget() override;
    // Whether Qt is inside the widget's destructor: it is still there, but
    // counts as gone.
    bool WidgetBeingDestroyed() const;
    // Whether a window that holds the widget is being destroyed: what the
    // control raises then reaches nobody.
    bool WindowBeingDestroyed() const;
    // Whether Qt is taking `widget` apart, or a window holding it: a widget
    // placed there, or a menu run from there, would join a focus chain and a
    // widget tree Qt is unlinking.
    static bool BeingDestroyed(const QWidget *widget);
    // Whether `widget`, or a window holding it, is being destroyed or has its
    // deletion posted already (a modal run ended inside a handler leaves its
    // window to go once Qt is done with the event): a window made its child
    // now would go with it.
    static bool DeletionUnderWay(const QWidget *widget);
    // Whether showing `widget` would reach a widget Qt is taking apart: the
    // widget or a window holding it (BeingDestroyed), or, from a destruction
    // notice's handler (the one caller code that runs inside Qt's
    // destruction), one below the widget, or anywhere in its window while
    // that has no native window yet, which Qt makes for the whole tree. Qt
    // would lay out and polish the half-gone widget and walk the child lists
    // it is emptying.
    static bool ShowingReachesDestruction(const QWidget *widget);
    // Tells a control's handlers that its widget or window goes, from inside
    // Qt's destructor. Until the notice returns, no modal run starts: its loop
    // would hand the widgets Qt is taking apart what still waits for them (a
    // second deferred deletion among them), which Qt drops only as each
    // destructor ends.
    static void NoticeDestruction(const std::function<void()> &notice);
    static bool DestructionNoticeUnderway();
    // Whether a handler of a control's event, or an event procedure, is
    // running on the GUI thread: Qt may go on with the widget that raised it
    // once it returns, whoever handed Qt the event (one handed to notify
    // directly counts as no delivery of Qt's).
    static bool HandlerRunning() { return s_handlersRunning > 0; }
    // Marks a call of handlers for HandlerRunning while it lasts.
    class HandlerCall
    {
    public:
        HandlerCall() { ++s_handlersRunning; }
        ~HandlerCall() { --s_handlersRunning; }
        HandlerCall(const HandlerCall &) = delete;
        HandlerCall &operator=(const HandlerCall &) = delete;
    };

    // Whether giving `widget` the parent `parent` would make it its own
    // ancestor: `parent` is the widget or lies inside it.
    static bool WouldOwnItself(const QWidget *widget, const QWidget *parent);
    // A position bounded to a quarter of the int range, far beyond any
    // screen: Qt adds a window's position, a size or a frame to it in int.
    static int BoundedCoordinate(long long value);
    // A length or a sum of them, worked out in long long, as the nearest int.
    static int Saturated(long long value);
    // A point of the interface bounded so, for Qt's mapping to and from the
    // screen.
    static QPoint BoundedPoint(Point point);
    // Called by a toolkit window from the first line of its own destructor:
    // Qt hides a dialog, moving the focus out of it, in QDialog's destructor,
    // before QWidget's marks the window as being destroyed. From here on the
    // controls inside count as in a window being destroyed.
    static void WindowDestructionBegins(QWidget *window);

    // The implementation of a public control, null for none or another kind.
    static std::shared_ptr<BaseImplQt> Of(const BaseGUIObject *control);

    // Raises the public control's `event` with `values`: the one way every
    // control fires, from its implementation, its widget or a delegate. The
    // event goes through EventGate, whose comment holds the rule for when and
    // in what order it reaches its subscribers. What Fire asks on the way:
    // - at delivery, and again before each direct subscriber but the first
    //   (the first too once the rest of another event went out ahead of it),
    //   whether the control can deliver (CanDeliver) and every item or control
    //   it names is there, read as it is then: an item named by an ItemRef
    //   (its current row, or the model's object for it), a column by a
    //   ColumnRef, a page by a PageRef, a control by a ControlRef, never by a
    //   plain pointer or a number kept from before;
    // - the same for a bound subscriber's handler, posted to its receiver,
    //   when it runs;
    // - who subscribed, as it is raised: an event of nobody is not kept.
    // The implementation stays alive while the handlers run, even if one of
    // them releases the control.
    // The answer says whether the firing code may go on: false once the
    // control is released or this implementation retired (stop quietly).
    // True says nothing of what a handler changed: whatever is held across
    // the call is held by ItemRef and asked again, and the widget is asked
    // for again.
    template <class T, class... Args, class... Values>
    bool Fire(EventSignal<void(Args...)> T::*event, Values &&...values)
    {
        return fire<Told::News>(event, event, std::forward<Values>(values)...);
    }
    // Fire for a report of the control's state that replaces the one before
    // it: its value, its text, its current row or tab, its selection. A
    // direct subscriber after the first is not handed it once a newer report
    // of the same state went out meanwhile. News (a click, an item changed or
    // removed) goes through Fire and is never dropped.
    template <class T, class... Args, class... Values>
    bool FireState(EventSignal<void(Args...)> T::*event, Values &&...values)
    {
        return fire<Told::State>(event, event, std::forward<Values>(values)...);
    }
    // FireState for an event that reports the same state as another one
    // (`state`): a combo box's row picked is its current row, as its
    // selection's report tells it. A newer report by the same event replaces
    // it; before a report by the other event goes out, it first reaches the
    // rest of its subscribers.
    template <class T, class... Args, class... StateArgs, class... Values>
    bool FireStateOf(EventSignal<void(StateArgs...)> T::*state, EventSignal<void(Args...)> T::*event,
                     Values &&...values)
    {
        return fire<Told::State>(state, event, std::forward<Values>(values)...);
    }
    // Fire for the two events that open and close a change of the control
    // (a list box's OnSelectionBegin and OnSelectionEnd, a tree's
    // OnMultiSelectionChanging and OnMultiSelectionChanged), `closing` naming
    // the pair. Neither is ever dropped, and before the next one of the pair
    // goes out, one still on its way to several direct subscribers first
    // reaches the rest of them.
    template <class T, class... Args, class... ClosingArgs, class... Values>
    bool FireOpening(EventSignal<void(ClosingArgs...)> T::*closing, EventSignal<void(Args...)> T::*event,
                     Values &&...values)
    {
        return fire<Told::Opening>(closing, event, std::forward<Values>(values)...);
    }
    template <class T, class... Args, class... Values>
    bool FireClosing(EventSignal<void(Args...)> T::*event, Values &&...values)
    {
        return fire<Told::Closing>(event, event, std::forward<Values>(values)...);
    }
    // FireState for a report of one item's state, the item named by the
    // first value: whether it is selected where each item is selected on its
    // own (a multiple selection). A newer report of another item does not
    // replace it, whatever rows the two items have by then: items are told
    // apart by identity (a tree's item, a list's persistent row).
    template <class T, class... Args, class... Values>
    bool FireItemState(EventSignal<void(Args...)> T::*event, Values &&...values)
    {
        return fire<Told::ItemState>(event, event, std::forward<Values>(values)...);
    }
    // FireItemState for a report of one item's state that tells the whole
    // state as well: in a single selection, an item's report says which one
    // is selected. Any newer report of the whole state replaces it, and so
    // does a newer report of its item given either way. The control may
    // switch between the two ways of reporting while a report is on its
    // way: each stays a report about its own item.
    template <class T, class... Args, class... Values>
    bool FireWholeState(EventSignal<void(Args...)> T::*event, Values &&...values)
    {
        return fire<Told::WholeState>(event, event, std::forward<Values>(values)...);
    }

    // Whether Fire of the event would reach anyone: a caller asks before it
    // makes the item reference the event names, which a fill would otherwise
    // make for every cell it places, most often for no handler at all.
    template <class T, class... Args>
    bool Heard(EventSignal<void(Args...)> T::*event) const
    {
        const T *owner = OwnerAs<T>();
        return !owner || (owner->*event).Count() > 0;
    }

    // Runs `call` now, or, while EventGate holds or older deliveries wait,
    // once they are delivered: the one way a control puts off what must not
    // run inside a change of Qt's, and the one way to ask, when it runs,
    // whether it still applies. It runs only while this implementation is
    // live and can deliver (CanDeliver), and keeps it alive while it runs, so
    // `call` may use `this`; items it names it holds by ItemRef and asks
    // itself. The answer is Fire's: whether the caller may go on (it may have
    // run already, behind older deliveries, and released the control).
    template <class Call>
    bool WhenWhole(Call call)
    {
        const std::shared_ptr<BaseImplQt> keepAlive = weak_from_this().lock();
        EventGate::Deliver([weak = weak_from_this(), call = std::move(call)]() mutable {
            const std::shared_ptr<BaseImplQt> self = weak.lock();
            if (self && self->CanDeliver())
                call();
        });
        return IsLive();
    }

    // One event fired many times in a row (a report for each of the
    // thousands of rows a selection gained), each firing as Fire's, at the
    // cost of a call to the handlers: what Fire asks before it calls them
    // (the control can deliver, nothing is held or waiting, who subscribed)
    // is asked at the first firing, and again only after a change that may
    // alter the answer (detail::EventChanges): one compare per firing. Where
    // the answer is no (events are held, a subscriber is bound, more than one
    // is direct, each of which Fire asks again by identity, or a delivery to
    // several subscribers is under way, which notes the reports of state it
    // tells), the caller fires that one through Fire, with the values Fire
    // takes.
    template <class T, class... Args>
    class FireRun
    {
    public:
        FireRun(BaseImplQt &impl, EventSignal<void(Args...)> T::*event)
            : m_impl(impl)
            , m_keepAlive(impl.weak_from_this().lock())
            , m_event(event)
        {
        }
        // Whether the gate lets the next firing through at once
        // (FireThroughGate).
        bool Fits()
        {
            if (Q_LIKELY(detail::EventChanges.load(std::memory_order_relaxed) == m_fitsAt))
                return true;
            return refit();
        }
        // A firing as Fire's, through the gate, which Fits asked: calls the
        // handlers now, so only right after Fits said yes. The answer is
        // Fire's: whether the caller may go on (it may have released the
        // control). Inline, with the walk (tell, Taken::Each): a firing of
        // thousands then costs about as much as the call to its handler.
        Q_ALWAYS_INLINE bool FireThroughGate(Args... args) const
        {
            typename EventSignal<void(Args...)>::Taken::Cursor cursor;
            auto values = std::forward_as_tuple(args...);
            m_impl.tell<Told::News>(m_taken, cursor, values, m_about, Report(), false,
                                    std::index_sequence_for<Args...>{});
            return Q_LIKELY(detail::EventChanges.load(std::memory_order_relaxed) == m_fitsAt) || m_impl.IsLive();
        }

    private:
        // Asks what Fire asks, once for each count of changes.
        Q_NEVER_INLINE bool refit()
        {
            const unsigned changes = detail::EventChanges.load(std::memory_order_relaxed);
            if (m_askedAt == changes)
                return false;
            m_askedAt = changes;
            m_fitsAt = kNever;
            m_taken = {};
            // While anything waits, AtOnce says no: the firing goes through
            // Fire, behind it. Inside a delivery to several subscribers a
            // report may be one a subscriber must not hear after a newer one
            // (FireState).
            if (!EventGate::AtOnce() || EventGate::Delivering())
                return false;
            T *owner = m_impl.CanDeliver() ? m_impl.OwnerAs<T>() : nullptr;
            if (!owner)
                return false;
            m_taken = (owner->*m_event).Take();
            // One direct subscriber is told what the caller named, as it is
            // now; a second would need it asked again after the first.
            if (!m_taken.AllDirect() || m_taken.DirectCount() > 1)
                return false;
            // Counted from before AtOnce: whatever changed since is asked
            // about again at the next firing.
            m_fitsAt = changes;
            return true;
        }

        // Wider than the count of changes: a value the count never takes.
        static constexpr std::uint64_t kNever = ~std::uint64_t(0);

        BaseImplQt &m_impl;
        const std::shared_ptr<BaseImplQt> m_keepAlive;
        EventSignal<void(Args...)> T::*m_event;
        typename EventSignal<void(Args...)>::Taken m_taken;
        // News is about nothing; made once, not at each of thousands of
        // firings (its row is a persistent index, made and dropped in Qt).
        const EventGate::About m_about;
        // The count of changes at which the subscribers were last asked for,
        // and at which FireThroughGate may fire (kNever: not at all).
        std::uint64_t m_askedAt = kNever;
        std::uint64_t m_fitsAt = kNever;
    };

    // Whether the public control still lives and this is still its
    // implementation: the check after anything that may have run a handler.
    bool IsLive() const { return !m_retired && m_owner.get() != nullptr; }
    // Whether an event of the control may reach its handlers now: it lives,
    // and neither its widget nor a window holding it is being destroyed.
    bool CanDeliver() const { return IsLive() && !WidgetBeingDestroyed() && !WindowBeingDestroyed(); }
    // Whether a call may change the control now: not while one of its sort
    // functions runs, inside a sort that holds its rows (SortFunctionCall.h).
    // A call that would change the rows, the selection or the sort asks
    // first, and refused does nothing and gives its empty answer.
    bool Changeable() const { return !SortFunctionCall::RunsFor(m_widget.data()); }

    // Called once the Designer form holding the control is built, its
    // properties set and its connections made: what the control needs of the
    // form beyond that (a line's orientation, a button box's standard buttons,
    // a list widget's items, values the implementation keeps beside the
    // widget) it takes here. The form's values win over the control's own
    // defaults, which its constructor applied. Nothing by default.
    virtual void OnFormLoaded(const FormElement &element);
    // Whether the event bridge hands mouse and wheel events to the control's
    // procedure while the control is disabled. Yes by default.
    virtual bool TakesMouseEventsWhenDisabled() const;
    // Whether the control pops up a context menu of its own, so that the
    // event bridge leaves the stored context menu alone. No by default.
    virtual bool HasOwnContextMenu() const;

    // Cuts every connection and timer made through Connect and SingleShot
    // and gives up a widget that never got a parent. Runs once, from
    // MakeImpl's deleter before any destructor (else from this destructor).
    void Retire();

    void Show(bool show, bool repaint) override;
    bool IsVisible() override;
    void Enable(bool enable, bool withChildren) override;
    bool IsEnabled() override;
    int GetLogicalPixelsX() override;
    int GetLogicalPixelsY() override;
    Rect GetWindowRect() override;
    Rect GetClientRect() override;
    Point ScreenToClient(Point point) override;
    Point ClientToScreen(Point point) override;
    Size IdealSize() override;
    Size MinimumIdealSize() override;
    Size MinimumSize() override;
    Size MaximumSize() override;
    void SetMinimumSize(const Size &size) override;
    void SetMaximumSize(const Size &size) override;
    void MoveWindow(int x, int y, int width, int height, bool repaint) override;
    int GetFrarmeWidth() override;
    int SetTimer(unsigned int id, unsigned int milliseconds) override;
    void KillTimer(unsigned int id) override;
    void Update() override;
    void Update(const Region &region) override;
    void Repaint() override;
    void Repaint(const Region &region) override;
    SizePolicy GetSizePolicy() override;
    void SetSizePolicy(const SizePolicy &policy) override;
    void SetAcceptDrops(bool accept) override;
    bool IsAcceptDrops() override;
    void SetTrackMouseEvent() override;
    bool IsTrackMouseEvent() override;
    void SetTrackMouseFlag(bool track) override;
    int GetWidthForText(std::wstring &text, FontData *font) override;
    bool ShowBalloonTipEx(const std::wstring &text, const std::wstring &iconPath, bool unused, bool persistent) override;
    bool ShowBalloonTipEx(const std::wstring &text, const unsigned char *iconBytes, int byteCount, bool unused,
                          bool persistent) override;
    bool ShowBalloonTipEx(const std::wstring &text, BalloonTipIconType icon, bool unused, bool persistent) override;
    bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text, const std::wstring &iconPath,
                          bool unused, bool persistent) override;
    bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text, const unsigned char *iconBytes,
                          int byteCount, bool unused, bool persistent) override;
    bool ShowBalloonTipEx(const std::wstring &title, const std::wstring &text, BalloonTipIconType icon, bool unused,
                          bool persistent) override;
    bool HideBalloonTipEx() override;
    bool IsBalloonTipDisplayed() override;
    void OnSkinChange() override;
    bool ShowCustomToolTip(const QPoint &globalPos) override;
    bool SetParent(QWidget *parent) override;
    void ReservedOperation() override;
    std::int32_t *ReservedField() override;

    // The event bridge shows the text of the first region containing the cursor.
    std::vector<ToolTipRegion> &ToolTipRegions() { return m_toolTipRegions; }

protected:
    // The widget, or AgnosticUIException("Control is not valid."): the check of
    // the common operations.
    QWidget *widgetOrThrow();

    // The widget as the control's own Qt class, or null once it is gone (or is
    // of another class): control-specific setters then do nothing and getters
    // answer a neutral value.
    template <class W>
    W *WidgetAs() const
    {
        QWidget *widget = liveWidget();
        // A live widget is of the class made or wrapped: asked for that class
        // (as every operation of a control is), no walk of the class chain.
        if (widget && m_widgetClass == &W::staticMetaObject)
            return static_cast<W *>(widget);
        return qobject_cast<W *>(widget);
    }
    // The widget as W, or AgnosticUIException("Control is not valid.").
    template <class W>
    W *WidgetAsOrThrow()
    {
        widgetOrThrow();
        return WidgetAs<W>();
    }

    // Makes the control's widget without a parent; it is deleted with this
    // implementation unless it has a Qt parent by then.
    template <class W, class... Args>
    W *MakeWidget(Args &&...args)
    {
        W *widget = new W(std::forward<Args>(args)...);
        m_widget = widget;
        m_widgetClass = widget->metaObject();
        m_madeWidget = widget;
        noteWhenGone(widget);
        return widget;
    }
    // Drives a widget that exists (a form's, a button box's); it stays its
    // owner's.
    template <class W>
    W *WrapWidget(W *existing)
    {
        m_widget = existing;
        m_widgetClass = existing ? existing->metaObject() : nullptr;
        m_madeWidget = nullptr;
        noteWhenGone(existing);
        return existing;
    }

    // QObject::connect of a signal to a lambda, with this implementation's
    // context: the slot (which may capture `this`) is never called once the
    // implementation is retired, and the implementation stays alive while it
    // runs, even when a handler it fires drops the control.
    template <class Sender, class Signal, class Slot>
    QMetaObject::Connection Connect(const Sender *sender, Signal signal, Slot slot)
    {
        return connectSlot<true>(sender, signal, std::move(slot));
    }
    // Connect for a slot that uses `this` for nothing once a handler may have
    // run: it takes note of what Qt tells, or ends with a Fire, which keeps
    // the implementation alive itself. Keeping it alive costs two atomic
    // operations a signal, and a fill sends several signals for each row.
    template <class Sender, class Signal, class Slot>
    QMetaObject::Connection Observe(const Sender *sender, Signal signal, Slot slot)
    {
        return connectSlot<false>(sender, signal, std::move(slot));
    }
    // A single-shot timer, on Connect's terms.
    template <class Slot>
    void SingleShot(int milliseconds, Slot slot)
    {
        QTimer::singleShot(milliseconds, m_context.get(),
                           detail::ImplSlot<BaseImplQt, Slot, QtPrivate::List<>, true>{this, std::move(slot)});
    }
    // For the Qt calls that take a context object of their own.
    QObject *ConnectionContext() const { return m_context.get(); }

    // The public control, null once it is destroyed.
    BaseGUIObject *Owner() const { return m_owner.get(); }
    template <class T>
    T *OwnerAs() const
    {
        BaseGUIObject *owner = m_owner.get();
        Q_ASSERT(!owner || dynamic_cast<T *>(owner));
        return static_cast<T *>(owner);
    }

    // Null (0, 0, -1, -1) until MoveWindow or hiding a dialog stores one.
    QRect m_savedGeometry;

private:
    template <bool KeepsAlive, class Sender, class Signal, class Slot>
    QMetaObject::Connection connectSlot(const Sender *sender, Signal signal, Slot slot)
    {
        using SignalArgs = typename QtPrivate::FunctionPointer<Signal>::Arguments;
        constexpr int count = QtPrivate::ComputeFunctorArgumentCount<Slot, SignalArgs>::Value;
        static_assert(count >= 0, "the slot does not take the signal's arguments");
        using SlotArgs = typename QtPrivate::List_Left<SignalArgs, count>::Value;
        return QObject::connect(sender, signal, m_context.get(),
                                detail::ImplSlot<BaseImplQt, Slot, SlotArgs, KeepsAlive>{this, std::move(slot)});
    }

    template <class V>
    using ValueOf = detail::EventValue<std::decay_t<V>>;
    template <class Tuple, std::size_t I>
    using ValueAt = ValueOf<std::tuple_element_t<I, std::decay_t<Tuple>>>;

    // Whether every item and control the event names is there now.
    template <class Tuple, std::size_t... I>
    static bool allThere(const Tuple &values, std::index_sequence<I...>)
    {
        return (ValueAt<Tuple, I>::IsThere(std::get<I>(values)) && ...);
    }
    // The event's values kept as a waiting event keeps them: items followed
    // by identity through whatever runs before they are read.
    template <class Tuple, std::size_t... I>
    static auto kept(const Tuple &values, std::index_sequence<I...>)
    {
        return std::make_tuple(
            ValueAt<Tuple, I>::Keep(std::decay_t<std::tuple_element_t<I, Tuple>>(std::get<I>(values)))...);
    }

    // What an event tells: news, a report of state that a newer one
    // replaces (FireState, FireItemState, FireWholeState), or the opening
    // or close of a change (FireOpening, FireClosing).
    enum class Told { News, State, ItemState, WholeState, Opening, Closing };
    struct Report
    {
        // The state reported; null for news.
        const void *state = nullptr;
        std::uint64_t raised = 0;
    };

    // A report of the whole state is noted, and asked after, both as its
    // item's and as the whole state's (EventGate keeps a note of each).
    template <Told told>
    static void noteTold(const Report &report, const EventGate::About &about)
    {
        EventGate::Told(report.state, about, report.raised);
        if constexpr (told == Told::WholeState)
            EventGate::Told(report.state, EventGate::About(), report.raised);
    }
    template <Told told>
    static bool outdated(const Report &report, const EventGate::About &about)
    {
        if constexpr (told == Told::WholeState)
            if (EventGate::Outdated(report.state, EventGate::About(), report.raised))
                return true;
        return EventGate::Outdated(report.state, about, report.raised);
    }

    template <Told told, class T, class... StateArgs, class... Args, class... Values>
    bool fire(EventSignal<void(StateArgs...)> T::*state, EventSignal<void(Args...)> T::*event, Values &&...values)
    {
        static_assert(sizeof...(Args) == sizeof...(Values), "one value for each of the event's arguments");
        static_assert((!std::is_pointer_v<std::decay_t<Values>> && ...),
                      "an event names items and controls by identity (ItemRef, ControlRef), never by pointer");
        const std::shared_ptr<BaseImplQt> keepAlive = weak_from_this().lock();
        if (!CanDeliver())
            return false;
        T *owner = OwnerAs<T>();
        // Nobody to tell: nothing is kept waiting (a fill raises an event
        // for every cell it places, most often to no handler at all).
        if (owner && (owner->*event).Count() == 0)
            return true;
        // A report's state, and its place in the order reports were raised:
        // a newer one of the same state replaces it.
        const Report report{told == Told::News || !owner ? nullptr : &(owner->*state),
                            told == Told::News ? 0 : ++s_reportsRaised};
        if (EventGate::AtOnce())
            return emitNow<told, T>(event, report, std::forward_as_tuple(std::forward<Values>(values)...),
                                    std::index_sequence_for<Values...>{});
        return WhenWhole([this, event, report,
                          held = std::make_tuple(detail::EventValue<std::decay_t<Values>>::Keep(
                              std::forward<Values>(values))...)]() mutable {
            emitNow<told, T>(event, report, held, std::index_sequence_for<Values...>{});
        });
    }

    // What a report is about: the item its first value names, by identity,
    // for a report of one item's state; the control itself otherwise. Read
    // once, as the event goes out: a row's index is made persistent, and
    // follows the row from there.
    template <Told told, class Held>
    static EventGate::About aboutOf(const Held &held)
    {
        EventGate::About about;
        if constexpr (told == Told::ItemState || told == Told::WholeState) {
            auto [item, row] = ValueAt<Held, 0>::Identity(std::get<0>(held));
            about.item = item;
            if (row.isValid())
                about.row = row;
        }
        return about;
    }

    // The one walk over an event's direct subscribers: each called in turn
    // with what `held` names as it is then. Before each one after the first
    // (the first too, `askFirst`) the control and the items are asked again,
    // and a report of state that a newer one replaced meanwhile is not handed
    // on; the walk ends for good once the control cannot deliver or an item
    // is gone. `cursor` is where it stands, shared with a walk that goes on
    // with it from inside a handler (EventGate::Delivery).
    template <Told told, class Taken, class Held, std::size_t... I>
    Q_ALWAYS_INLINE void tell(const Taken &taken, typename Taken::Cursor &cursor, Held &held,
                              const EventGate::About &about, Report report, bool askFirst,
                              std::index_sequence<I...> order)
    {
        const HandlerCall running;
        taken.Each(cursor, [&](const auto &handler, bool first) {
            if (!first || askFirst) {
                if (!CanDeliver() || !allThere(held, order))
                    return false;
                // A handler before this one changed the state, and its
                // newer report reached this subscriber already.
                if constexpr (told == Told::State || told == Told::ItemState || told == Told::WholeState) {
                    if (outdated<told>(report, about))
                        return true;
                }
            }
            handler(ValueAt<Held, I>::Get(std::get<I>(held))...);
            return true;
        });
    }

    // The event's delivery, now: bound subscribers posted to, direct ones
    // told in order (tell), the first at once (nothing ran since it was
    // asked, unless the rest of an older event went out first), and nothing
    // once the control or the item is gone.
    template <Told told, class T, class Event, class Tuple, std::size_t... I>
    bool emitNow(Event event, Report report, Tuple &&values, std::index_sequence<I...> order)
    {
        constexpr bool isState = told == Told::State || told == Told::ItemState || told == Told::WholeState;
        constexpr bool isChange = told == Told::Opening || told == Told::Closing;
        if (!CanDeliver())
            return false;
        if (!allThere(values, order))
            return true;
        T *owner = OwnerAs<T>();
        if (!owner)
            return IsLive();
        const auto &signal = owner->*event;
        const auto taken = signal.Take();
        // Bound subscribers are posted to first: what the event names is
        // taken before a direct handler can change it, and an event a direct
        // handler raises is posted after this one.
        taken.Post([&](const auto &handler) { return askedAgain(handler, values, order); });
        typename std::decay_t<decltype(taken)>::Cursor cursor;
        const bool alone = taken.DirectCount() <= 1;
        if (alone && (told == Told::News || !EventGate::Delivering())) {
            // Nobody to ask again, and no delivery under way that might
            // have to give way to this one or let it wait: no item is read
            // for the gate.
            tell<told>(taken, cursor, values, EventGate::About(), report, false, order);
            return IsLive();
        }
        // Followed by identity from here: a handler may run before each
        // subscriber.
        auto held = kept(values, order);
        const EventGate::About about = aboutOf<told>(held);
        bool askFirst = false;
        const auto rest = [&] { tell<told>(taken, cursor, held, about, report, askFirst, order); };
        // To several subscribers: what a handler raises while nothing waits
        // goes out at once, and what must not overtake this event first
        // hands it to the subscribers after that handler.
        std::optional<EventGate::Delivery> delivery;
        const auto underWay = [&] {
            const auto restOf = [](void *context) { (*static_cast<decltype(rest) *>(context))(); };
            delivery.emplace(told == Told::News ? nullptr : report.state, about, &signal, isChange, restOf,
                             const_cast<void *>(static_cast<const void *>(&rest)));
        };
        if constexpr (told != Told::News) {
            if (EventGate::Delivering()) {
                // The rest of an event of this change on its way to others,
                // or of a report of this state by another event, goes out
                // first. This one is under way meanwhile: what waited behind
                // it, let out by a hold those handlers end, first hands it
                // to its subscribers, each asked again (a close that waited
                // overtook the opening it closes).
                underWay();
                // Told from inside Finish, the first is asked again too.
                askFirst = true;
                askFirst = EventGate::Finish(report.state, about, &signal, isChange, &*delivery);
            }
        }
        if (!alone && !delivery)
            underWay();
        if constexpr (isState)
            noteTold<told>(report, about);
        rest();
        return IsLive();
    }

    // The call posted for a bound subscriber: it keeps what the event names
    // as a held event does, and asks for it again when it runs (the receiver
    // is asked by the posted event itself).
    template <class Handler, class Tuple, std::size_t... I>
    std::function<void()> askedAgain(const Handler &handler, const Tuple &values, std::index_sequence<I...> order)
    {
        return [weak = weak_from_this(), handler, held = kept(values, order), order]() mutable {
            const std::shared_ptr<BaseImplQt> self = weak.lock();
            if (self && self->CanDeliver() && allThere(held, order))
                handler(ValueAt<decltype(held), I>::Get(std::get<I>(held))...);
        };
    }

    // The widget while it is whole: null once Qt began to delete it or the
    // window it stands in.
    QWidget *liveWidget() const;
    // Its going is a change a run of firings asks about (FireRun).
    static void noteWhenGone(QWidget *widget);
    // Whether the widget is a window that said its destruction began.
    static bool isGoing(const QWidget *widget);
    static bool holdsGoingWidget(const QWidget *root);

    // Creates the balloon on first use, prepares it, lets `decorate` set title
    // and icon, and shows it; false when the balloon refuses (no widget).
    bool showBalloon(const std::wstring &text, bool persistent, bool closeOnInteraction,
                     const std::function<void(PromptsPopup &)> &decorate);

    std::vector<ToolTipRegion> m_toolTipRegions;
    std::int32_t m_reserved = 0;
    bool m_trackMouse = false;
    bool m_acceptDrops = false;
    std::shared_ptr<PromptsPopup> m_balloon;
    OwnerRef<BaseGUIObject> m_owner;
    QPointer<QWidget> m_widget;
    // The widget's class as made or wrapped.
    const QMetaObject *m_widgetClass = nullptr;
    QPointer<QWidget> m_madeWidget;
    std::unique_ptr<QObject> m_context;
    bool m_retired = false;
    // Reports raised so far, on the GUI thread: each report's place in
    // the order they were raised.
    static inline std::uint64_t s_reportsRaised = 0;
    static inline int s_handlersRunning = 0;
};

// A control's implementation as MakeImpl hands it over. The gate holds from
// before the implementation is made until the end of the full expression
// that made it, by when the control keeps it: what waited goes out only then.
// Delivered at the first hold an implementation's constructor ended, a
// handler that ran an event loop let the new widget's events ask its control
// for an implementation the control did not hold yet.
template <class Impl>
class MadeImpl
{
public:
    template <class... Args>
    explicit MadeImpl(Args &&...args)
        : m_impl(new Impl(std::forward<Args>(args)...), [](Impl *impl) {
            impl->Retire();
            delete impl;
        })
    {
    }
    MadeImpl(const MadeImpl &) = delete;
    MadeImpl &operator=(const MadeImpl &) = delete;

    template <class U>
    operator std::shared_ptr<U>() const // NOLINT: the control keeps it as this
    {
        return m_impl;
    }

private:
    // Declared first: it begins before the implementation is made.
    EventGate::Hold m_hold;
    std::shared_ptr<Impl> m_impl;
};

// Makes a control's implementation, shared, with a deleter that retires it
// first: no connection of it fires while its destructors run. Meant for the
// control's member initializer (see MadeImpl).
template <class Impl, class... Args>
MadeImpl<Impl> MakeImpl(Args &&...args)
{
    return MadeImpl<Impl>(std::forward<Args>(args)...);
}

} // namespace AUILib
