#pragma once

#include <string>

class StressRandom;
class World;

// What a caller's own code does to its windows from its timers and signals (a
// download finished, a reply arrived), not from a handler: it finishes a
// dialog, hides or shows it, shows it modeless, closes a window, lets a dialog
// or a control go. Such a slot runs inside whatever loop is up when it comes
// round: a menu's, a modal run's, Qt's drag loop under a view or a text field
// (the drag's own timer calls here too), or the sequence's own between steps.
//
// After each such call the caller's next call is held to the promise every
// call keeps (promise): a slider's SetValue tells its subscriber before it
// returns, when the slot began with nothing held and inside no handler. After
// the caller's own Qt call on a window (QWidget::close, hide, show) instead
// of the toolkit's, the same is judged apart (qt-window-call).
class WindowCalls
{
public:
    // At a step's start, now and then: a timer or a queued signal whose slot
    // makes one call. Drawn from the step's numbers of its own, so the step's
    // other draws stay as they were. Half the time the step is then a drag
    // of a control that drags its rows or text, one in a dialog most often:
    // its index is answered, else -1.
    static int arm(World &world);
    // One call on a window of the world from a caller's slot (`from`, for the
    // trace); `near` is a control whose window is preferred (-1 for none).
    static void call(World &world, StressRandom &random, const std::string &from, int near);

    // What the run made so far, for its last line: the calls, the ones whose
    // next call was judged, and those made inside Qt's drag loop.
    static std::string summary();

private:
    // Whether the call was Qt's (QWidget::close, hide, show), not the toolkit's.
    static bool act(World &world, StressRandom &random, int near);
};
