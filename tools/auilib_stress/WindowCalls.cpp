/*
 * Lets a stress run make calls on its windows from outside any handler. arm, at some step starts,
 * schedules either a zero-interval timer counted in loop turns or a queued invocation, and its
 * slot calls call. call picks a window through act, preferring the one Qt is busy in, makes a
 * toolkit or Qt call on it, then sets a fresh witness slider's value and reports to the oracle
 * when the subscriber was not told before SetValue returned. The slot captures the world's serial,
 * so a slot from an earlier world does nothing; file-level counters feed summary.
 */
#include "WindowCalls.h"

#include "AgnosticUIException.h"
#include "BaseGUIObject.h"
#include "Dialog.h"
#include "DragLoop.h"
#include "EventGate.h"
#include "Oracle.h"
#include "Progress.h"
#include "Reactions.h"
#include "Slider.h"
#include "StressRandom.h"
#include "Trace.h"
#include "WitnessSlider.h"
#include "World.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace AUILib;

namespace {

// The share of steps that arm a slot, of 100.
constexpr int kArmedSteps = 4;

// The window whose loop is up, or whose control `near` is (a drag's view or
// field): the calls go there most often, as that is where Qt is busy.
World::Window *busyWindow(World &world, int near)
{
    // The order of preference is the control `near` (checked against the control count), then the
    // active modal widget, then the active popup's parent; the first window that is that widget or
    // contains it is answered.
    QWidget *busy = nullptr;
    if (near >= 0 && static_cast<std::size_t>(near) < world.controls().size())
        busy = world.controls()[static_cast<std::size_t>(near)].widget;
    if (!busy)
        busy = QApplication::activeModalWidget();
    if (!busy)
        if (QWidget *popup = QApplication::activePopupWidget())
            busy = popup->parentWidget();
    if (!busy)
        return nullptr;
    for (World::Window &window : world.windows())
        if (window.widget && (window.widget == busy || window.widget->isAncestorOf(busy)))
            return &window;
    return nullptr;
}

// Where the slot runs, for the trace.
std::string where()
{
    if (DragLoop::inside())
        return "inside a drag";
    if (QApplication::activePopupWidget())
        return "inside a menu";
    if (QApplication::activeModalWidget())
        return "inside a modal run";
    // A loop level above 1 means some nested exec runs on top of the thread's first loop.
    if (QThread::currentThread()->loopLevel() > 1)
        return "inside a nested loop";
    return "in the sequence's loop";
}

// A control of the window to let go: `near` when it is there, else any live one.
void releaseControlOf(World &world, const World::Window &window, int near, StressRandom &random)
{
    // Gathers the live controls whose widget lies in this window; a live `near` replaces the list
    // 70% of the time, even when `near` lies in another window.
    std::vector<World::Control *> inside;
    for (World::Control &control : world.controls())
        if (world.live(control) && world.windowOf(control) == window.id)
            inside.push_back(&control);
    if (near >= 0 && static_cast<std::size_t>(near) < world.controls().size()) {
        World::Control &preferred = world.controls()[static_cast<std::size_t>(near)];
        if (world.live(preferred) && random.percent(70))
            inside.assign(1, &preferred);
    }
    if (inside.empty()) {
        Trace::instance().line("(no control of " + window.name + " to let go)");
        return;
    }
    // releaseControl itself refuses controls held by their dialog, and traces why.
    world.releaseControl(*inside[static_cast<std::size_t>(random.below(static_cast<int>(inside.size())))]);
}

World::Window *anotherWindow(World &world, const World::Window &besides, StressRandom &random)
{
    // Any window with a widget other than `besides`; nullptr when there is none, which DoModeless
    // then gets as no parent.
    std::vector<World::Window *> others;
    for (World::Window &window : world.windows())
        if (window.widget && window.id != besides.id)
            others.push_back(&window);
    return others.empty() ? nullptr : others[static_cast<std::size_t>(random.below(static_cast<int>(others.size())))];
}

bool actOnDialog(World &world, World::Window &window, StressRandom &random, int near)
{
    Trace &trace = Trace::instance();
    // The caller's own hold for the call: its handlers may let the world's go.
    const std::shared_ptr<Dialog> dialog = window.dialog;
    // The buckets out of 100 are: 30 Done, 15 Show(false), 10 Show(true), 10 DoModeless, 5
    // DoModeless with a parent, 10 release the dialog object, 12 close, 8 release a control. Only
    // close answers true, marking the call as Qt's.
    const int roll = random.below(100);
    if (roll < 30) {
        const auto result = random.percent(60) ? Dialog::Accepted : Dialog::Rejected;
        trace.line("Done(" + std::to_string(result) + ") of " + window.name);
        dialog->Done(result);
    } else if (roll < 45) {
        trace.line("Show(false) of " + window.name);
        dialog->Show(false, random.percent(50));
    } else if (roll < 55) {
        trace.line("Show(true) of " + window.name);
        dialog->Show(true, random.percent(50));
    } else if (roll < 65) {
        const bool onTop = random.percent(30);
        trace.line("DoModeless(" + std::string(onTop ? "true" : "false") + ") of " + window.name);
        dialog->DoModeless(onTop);
    } else if (roll < 70) {
        World::Window *parent = anotherWindow(world, window, random);
        const bool onTop = random.percent(30);
        trace.line("DoModeless(" + (parent ? parent->name : std::string("no parent")) + ") of " + window.name);
        dialog->DoModeless(parent ? parent->widget.data() : nullptr, onTop);
    } else if (roll < 80) {
        world.releaseWindow(window, World::Release::Object);
    } else if (roll < 92) {
        world.releaseWindow(window, World::Release::Close);
        return true;
    } else {
        releaseControlOf(world, window, near, random);
    }
    return false;
}

bool actOnWindow(World &world, World::Window &window, StressRandom &random, int near)
{
    Trace &trace = Trace::instance();
    // The buckets are: 35 close, 20 hide and 20 show, all Qt calls that answer true. Rolls 75 to
    // 84 release the loader when the window has one; every other roll releases a control.
    const int roll = random.below(100);
    if (roll < 35) {
        world.releaseWindow(window, World::Release::Close);
        return true;
    }
    if (roll < 55) {
        trace.line("hide " + window.name);
        window.widget->hide();
        return true;
    }
    if (roll < 75) {
        trace.line("show " + window.name);
        window.widget->show();
        return true;
    }
    if (roll < 85 && window.loader)
        world.releaseWindow(window, World::Release::Object);
    else
        releaseControlOf(world, window, near, random);
    return false;
}

// A live control that drags its rows or its selected text, in a dialog's
// window most often (its Done and close take the window away); -1 for none.
int dragged(World &world, StressRandom &random)
{
    // Candidates are split by whether their window holds a dialog.
    std::vector<int> inDialogs;
    std::vector<int> elsewhere;
    for (World::Control &control : world.controls()) {
        if (!world.live(control) || !control.widget)
            continue;
        switch (control.kind) {
        case ControlKindEdit: {
            // A line edit drags its text only when its form lets it.
            auto *line = qobject_cast<QLineEdit *>(control.widget.data());
            if (!line || !line->dragEnabled())
                continue;
            break;
        }
        case ControlKindListBox:
        case ControlKindTreeView: {
            // Rows to drag: handlers clear views often.
            auto *view = qobject_cast<QAbstractItemView *>(control.widget.data());
            if (!view || !view->model() || view->model()->rowCount() == 0)
                continue;
            break;
        }
        case ControlKindMultiLineEdit:
        case ControlKindRichEdit:
        case ControlKindLabel:
        case ControlKindHyperLinkElement:
            break;
        default:
            continue;
        }
        // What is out of sight is seldom dragged.
        if (!control.widget->isVisible() && random.percent(80))
            continue;
        const int window = world.windowOf(control);
        const bool inDialog = window >= 0 && world.windows()[static_cast<std::size_t>(window)].dialog;
        (inDialog ? inDialogs : elsewhere).push_back(control.id);
    }
    // With 2 candidates in dialogs and 3 elsewhere, the dialog list is picked on 75% of draws.
    // With none elsewhere it is always picked, and with both lists empty the answer is -1.
    std::vector<int> &from = !inDialogs.empty() && (elsewhere.empty() || random.percent(75)) ? inDialogs : elsewhere;
    return from.empty() ? -1 : from[static_cast<std::size_t>(random.below(static_cast<int>(from.size())))];
}

// Counters only for summary; they add up over every world in the process.
long long g_calls = 0;
long long g_judged = 0;
long long g_inDrags = 0;

} // namespace

int WindowCalls::arm(World &world)
{
    if (world.skips("window-call"))
        return -1;
    const Progress &progress = Progress::instance();
    // Seeded by the run's seed, the sequence, step + 1 and a constant of its own, so a replay
    // draws the same values and the step's own generator is left as it was.
    StressRandom random(progress.seed(), static_cast<std::uint64_t>(world.sequence()),
                        static_cast<std::uint64_t>(progress.step() + 1), 0x500000u);
    // kArmedSteps of 100, so about 4 in 100 steps arm a slot.
    if (!random.percent(kArmedSteps))
        return -1;
    const unsigned serial = world.serial();
    // The slot's generator is seeded now, so its choices are fixed by the step and not by when the
    // slot runs.
    const std::uint64_t numbers = random.next();
    const int how = random.below(10);
    // A timer fires after a number of turns of whatever loop runs, not of
    // milliseconds, so that a replay fires it where the run did.
    const int turns = how < 4 ? random.below(4) : static_cast<int>(random.between(4, 30));
    const std::string from =
        how < 7 ? "a caller's timer (" + std::to_string(turns) + " turns)" : std::string("a caller's queued signal");
    // Does nothing when there is no world, a different one (serial mismatch) or one tearing down,
    // since the timer or queued call can outlive its world; it passes -1 for `near`.
    auto slot = [serial, numbers, from] {
        World *now = World::current();
        if (!now || now->serial() != serial || now->tearingDown())
            return;
        StressRandom own(numbers, 0x5A17);
        call(*now, own, from, -1);
    };
    Trace::instance().line(from + " is armed: its slot will make a call on a window");
    if (how < 7) {
        // Parented to qApp rather than to anything of the world; it stops and deletes itself when
        // it fires.
        auto *timer = new QTimer(qApp);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, slot, left = turns]() mutable {
            if (left-- > 0)
                return;
            timer->stop();
            timer->deleteLater();
            slot();
        });
        timer->start();
    } else {
        // The slot runs when whatever event loop is up next handles posted events.
        QMetaObject::invokeMethod(qApp, slot, Qt::QueuedConnection);
    }
    // The drag pick is drawn last from this step's own generator, so skipping "drag" changes none
    // of the draws before it.
    return random.percent(50) && !world.skips("drag") ? dragged(world, random) : -1;
}

void WindowCalls::call(World &world, StressRandom &random, const std::string &from, int near)
{
    if (world.tearingDown())
        return;
    // Counted before the owed check, so unjudged calls still count in summary.
    ++g_calls;
    if (DragLoop::inside())
        ++g_inDrags;
    // Only a slot that runs with nothing held and inside no handler is owed
    // the promise: a drag's or a menu's hold makes its events wait lawfully.
    const bool owed = !EventGate::Holding() && Reactions::level() == 0;
    // The witness's window, which nothing of the run's lets go.
    WitnessSlider witness;
    Slider &slider = witness.slider;
    const std::shared_ptr<int> &told = witness.told;

    Trace &trace = Trace::instance();
    trace.line(from + ", " + where() + ": a call on a window" + (owed ? "" : " (something held: not judged)"));
    // act answers whether the call was Qt's, which picks the oracle's category below.
    const bool qtCall = act(world, random, near);
    // The value is 1 to 99, never the slider's starting 0, so a `told` equal to it can only come
    // from this SetValue's subscriber.
    const int value = 1 + random.below(99);
    slider.SetValue(value);
    trace.line("then Slider::SetValue(" + std::to_string(value) + "): its subscriber was " +
               (*told == value ? "told" : "not told"));
    // Calls made while something is held, or inside a handler, are traced but never judged.
    if (!owed)
        return;
    ++g_judged;
    if (*told != value)
        Oracle::instance().probeBroken(qtCall ? Oracle::QtWindowCall : Oracle::Promise,
                                       "Slider::SetValue(" + std::to_string(value) + ") right after " +
                                           (qtCall ? "Qt's" : "the toolkit's") + " call on a window from " + from +
                                           ": its subscriber was not told before it returned");
}

bool WindowCalls::act(World &world, StressRandom &random, int near)
{
    // Windows whose widget lives or whose dialog is still held.
    std::vector<World::Window *> windows;
    for (World::Window &window : world.windows())
        if (window.widget || window.dialog)
            windows.push_back(&window);
    if (windows.empty()) {
        Trace::instance().line("(no window)");
        return false;
    }
    World::Window *window = windows[static_cast<std::size_t>(random.below(static_cast<int>(windows.size())))];
    // The busy window replaces the random pick 85% of the time when `near` is given, and 60%
    // otherwise.
    if (World::Window *busy = busyWindow(world, near); busy && random.percent(near >= 0 ? 85 : 60))
        window = busy;
    // An AgnosticUIException from the toolkit's call is traced, and the call then counts as the
    // toolkit's.
    try {
        if (window->dialog)
            return actOnDialog(world, *window, random, near);
        if (window->widget)
            return actOnWindow(world, *window, random, near);
    } catch (const AgnosticUIException &error) {
        Trace::instance().line(std::string("the call threw: ") + error.what());
    }
    return false;
}

std::string WindowCalls::summary()
{
    return std::to_string(g_calls) + " calls on windows from the caller's slots (" + std::to_string(g_inDrags) +
           " inside drags), " + std::to_string(g_judged) + " with the next call judged";
}
