#pragma once

#include "Delivery.h"
#include "Draw.h"

#include <functional>
#include <string>

class World;

namespace AUILib {
class BaseGUIObject;
}

// What the run's handlers do when an event reaches them. Most of the time
// nothing; otherwise what a handler may do: clear, remove the row or item it
// was told about, add one, change the selection, switch a mode, start another
// operation of the same control (or of the editor it was handed), release the
// control, release the window that holds it, pop up the control's context
// menu (whose entries' handlers act in turn), run a dialog or a question
// modally or finish its window's dialog (ModalRuns); a destruction notice may
// show a dialog with the window being destroyed as parent. The sort functions the run gives
// its controls may do the same (an editor aside) while the control sorts. The
// choice comes from the numbers of the step and of the handler call (or of
// the comparison) within it. A handler that starts an operation may be
// reached again from inside it; past a small depth, and past a number of
// actions per step, handlers only trace their event.
class Reactions
{
public:
    static constexpr int kMaxDepth = 3;
    static constexpr int kMaxActionsPerStep = 40;

    // `serial` is the world the handler was subscribed in, `control` the index of
    // its control there; `editor` is an editor the event handed over (list box and
    // tree view label editing). What an event of the control told goes to the
    // run's checks once it is traced, before the handler acts.
    static void react(unsigned serial, int control, const std::string &event, const Hint &hint,
                      AUILib::BaseGUIObject *editor = nullptr, const Delivery *delivery = nullptr);

    // A new step: the handler calls are counted from 0 again.
    static void startStep();
    // The handler calls (and sort functions acting) under way now.
    static int level();

    // What a sort function given to `control` calls on each comparison: now
    // and then it acts on its control as a handler does. Read what the
    // comparison is handed before: the action may take it away.
    static std::function<void()> sortFunctionOf(World &world, const AUILib::BaseGUIObject &control);

    // The names --skip takes for handler actions.
    static const char *const kActionNames[];
    static const int kActionCount;

private:
    static void sortFunctionCalled(unsigned serial, int control);
};
