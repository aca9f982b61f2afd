#pragma once

#include <QPointer>

#include <cstdint>
#include <unordered_set>
#include <vector>

class QObject;
class QWidget;

namespace AUILib {

// The one way the toolkit deletes a widget or a window: at once, later (Qt's
// deferred deletion) or once closed. The rule it keeps is written in
// EventGate.h ("Deletions"): an object goes only while Qt is delivering no
// event to it or to anything inside it, whichever loop runs and whoever
// asked. A deletion asked for while Qt is inside it is put off until the
// last such delivery returns, then posted for the loop's next turn. Every
// deferred deletion of a widget
// or a window Qt takes, the toolkit's or not, is asked the same.
//
// What Qt delivers is seen where every delivery passes (Qt's notify
// callback): each delivery notes its receiver for as long as it lasts, one
// entry per level of deliveries one inside another, O(1) a delivery.
class WidgetDeletion
{
public:
    // Starts watching Qt's deliveries on the GUI thread; every control asks
    // when it is made, the first one installs it.
    static void Watch();
    // Deletes `object` now, or, while Qt delivers an event to it or to
    // anything inside it, at a loop's turn once the last such delivery
    // returns.
    static void Now(QObject *object);
    // Posts the deletion of `object` (Qt's deleteLater): the loop that takes
    // it carries it out under the rule above.
    static void Later(QObject *object);
    // Whether `window` goes once it is closed (posted, as Later), and making
    // it so or not.
    static bool GoesOnClose(const QWidget *window);
    static void GoOnClose(QWidget *window, bool go = true);
    // Whether the deletion of `object` has been asked for and is not carried
    // out yet: posted, put off, or held back by a modal run.
    static bool Asked(const QObject *object);
    // Whether Qt is delivering an event to `object` or to anything inside it
    // (a widget, a window of one, any object it owns).
    static bool InUse(const QObject *object);
    // The innermost delivery under way below `level` (levels count from 1,
    // outermost first) that hands its event to caller code, a queued call or
    // a timer's timeout whose slot runs the caller's own calls, with only
    // Qt's own handling above it and no event loop begun since. 0 for none.
    static int CallerCodeSending(int level);
    // What tells the delivery under way at `level` from any other, earlier
    // or later, at that level; 0 for none.
    static std::uint64_t DeliveryAt(int level);

    // For as long as one modal run lasts, holds back the deferred deletions
    // of the widgets and windows that were there when it began, and asks for
    // each again once it is over. A run is started by caller code, often a
    // handler of an event Qt is still handling, and what was there before it
    // may be under Qt's handling below it; what the run made, and every other
    // object (a caller's timers, files, models), goes as Qt takes it. Asked
    // for again as the run returns, what a run held goes once Qt is done with
    // the event that started the run, or, when it was there before a run
    // further out too, once that one is over.
    class RunHold
    {
    public:
        // `window`: the run's own window. A held deletion of a widget that
        // holds it hides it, which ends the run: that widget cannot go while
        // it lasts.
        explicit RunHold(QWidget *window);
        ~RunHold();
        RunHold(const RunHold &) = delete;
        RunHold &operator=(const RunHold &) = delete;

    private:
        friend class WidgetDeletion;
        // Whether this run holds the deletion of `object` back (takes it).
        bool take(QObject *object);

        QPointer<QWidget> m_window;
        std::unordered_set<const QObject *> m_there;
        std::vector<QPointer<QObject>> m_held;
    };

private:
    // Where every delivery passes (defined with it).
    struct Hook;
    // Whether the innermost run that holds `object` back takes its deletion.
    static bool takenByARun(QObject *object);
};

} // namespace AUILib
