#include "Reactions.h"

#include "BaseGUIObject.h"
#include "DragLoop.h"
#include "ModalRuns.h"
#include "OperationTable.h"
#include "Oracle.h"
#include "Progress.h"
#include "ScopedCount.h"
#include "StressRandom.h"
#include "Trace.h"
#include "VirtTreeItem.h"
#include "World.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace AUILib;

namespace {

int g_depth = 0;
int g_calls = 0;
int g_sortCalls = 0;
int g_actions = 0;
// Handler calls under way: the handlers of one delivery are called at one
// level, what they set off at a deeper one.
int g_level = 0;

enum Action {
    Nothing,
    Clear,
    Remove,
    Select,
    Mode,
    AnyOperation,
    Editor,
    ReleaseControl,
    ReleaseWindow,
    Add,
    OtherControl,
    SelectThenRemove,
    Menu,
    Modal,
    Finish,
    Question,
    // Only a destruction notice does this, and never by weight.
    ModelessFromDestruction
};

// Weights per thousand, by Action.
using Weights = std::array<int, ModelessFromDestruction + 1>;

// Most handlers do nothing; those that act mostly work on their own control.
constexpr Weights kUsual = {525, 40, 40, 40, 40, 90, 40, 25, 15, 40, 35, 15, 15, 20, 10, 10, 0};
// The first of an event's several direct subscribers acts more often, and
// more often in ways the later ones must then be told of by identity: on
// another control (whose events a hold of its own delivers), or moving the
// selection and the rows under the report still on its way.
constexpr Weights kFirstOfSeveral = {295, 30, 60, 80, 30, 100, 30, 20, 10, 40, 150, 100, 15, 20, 10, 10, 0};

Action choose(StressRandom &random, const Weights &weights)
{
    int roll = random.below(1000);
    for (int action = Nothing; action <= ModelessFromDestruction; ++action) {
        if (roll < weights[static_cast<std::size_t>(action)])
            return static_cast<Action>(action);
        roll -= weights[static_cast<std::size_t>(action)];
    }
    return Nothing;
}

OperationRole roleOf(Action action)
{
    switch (action) {
    case Clear: return OperationRole::Clear;
    case Remove: return OperationRole::Remove;
    case Select: return OperationRole::Select;
    case Add: return OperationRole::Add;
    default: return OperationRole::Mode;
    }
}

void runSome(World &world, BaseGUIObject &control, const std::string &name,
             const std::vector<const Operation *> &operations, StressRandom &random, const Hint &hint)
{
    if (operations.empty()) {
        Trace::instance().line("(no such operation)");
        return;
    }
    const Operation *operation = operations[static_cast<std::size_t>(random.below(static_cast<int>(operations.size())))];
    OperationTable::run(world, control, name, *operation, random, hint);
}

// A handler that changes another control, as callers keep their controls in
// step: mostly its selection, its rows or its text.
void actOnOther(World &world, const World::Control &entry, StressRandom &random)
{
    std::vector<World::Control *> others;
    for (World::Control &control : world.controls())
        if (control.id != entry.id && world.live(control))
            others.push_back(&control);
    if (others.empty()) {
        Trace::instance().line("(no other control)");
        return;
    }
    World::Control &other = *others[static_cast<std::size_t>(random.below(static_cast<int>(others.size())))];
    static const OperationRole roles[] = {OperationRole::Select, OperationRole::Select, OperationRole::Remove,
                                          OperationRole::Change};
    const OperationTable &table = OperationTable::instance();
    std::vector<const Operation *> chosen = table.of(other.kind, roles[random.below(4)]);
    runSome(world, *other.control, other.name, chosen.empty() ? table.of(other.kind) : chosen, random, Hint());
}

// A handler that moves the selection on and then removes a row, as one that
// selects the row above the one it was told of and deletes an earlier one:
// the row it was told of then stands where the row it selected stood.
void selectThenRemove(World &world, World::Control &entry, StressRandom &random, const Hint &hint)
{
    const OperationTable &table = OperationTable::instance();
    // A kind with no selection does something else of its own.
    if (table.of(entry.kind, OperationRole::Select).empty()) {
        runSome(world, *entry.control, entry.name, table.of(entry.kind), random, hint);
        return;
    }
    const bool list = entry.kind == ControlKindListBox && random.percent(70);
    Hint neighbour = hint;
    Hint earlier = hint;
    if (hint.hasRow) {
        neighbour.row = hint.row > 0 ? hint.row - 1 : hint.row + 1;
        earlier.row = random.below(std::max(1, hint.row));
    }
    runSome(world, *entry.control, entry.name,
            list ? table.named(entry.kind, "SetSel") : table.of(entry.kind, OperationRole::Select), random, neighbour);
    if (world.live(entry))
        runSome(world, *entry.control, entry.name,
                list ? table.named(entry.kind, "DeleteItem") : table.of(entry.kind, OperationRole::Remove), random,
                earlier);
}

void releaseWindow(World &world, World::Control &entry, StressRandom &random)
{
    const int index = world.windowOf(entry);
    if (index < 0) {
        Trace::instance().line("(no window holds it)");
        return;
    }
    World::Window &window = world.windows()[static_cast<std::size_t>(index)];
    // Never an immediate delete here: Qt is inside one of the window's own events.
    static const World::Release ways[] = {World::Release::Object, World::Release::DeleteLater, World::Release::Close};
    world.releaseWindow(window, ways[random.below(3)]);
}

} // namespace

const char *const Reactions::kActionNames[] = {
    "clear", "remove", "select", "mode", "operation", "editor", "release-control", "release-window", "add",
    "other-control", "select-remove", "menu", "modal", "finish", "question", "modeless-from-destruction"};
const int Reactions::kActionCount = 16;

int Reactions::level()
{
    return g_level;
}

void Reactions::startStep()
{
    g_calls = 0;
    g_sortCalls = 0;
    g_actions = 0;
}

namespace {

// A handler reads what it is handed as callers do: virtual items are plain
// objects, read directly, not through the tree, and an editor is asked
// about before it is set up.
void readHanded(const Delivery &delivery, BaseGUIObject *editor)
{
    static volatile int read = 0;
    for (const VirtTreeItem *node : delivery.nodes)
        read = read + node->Row() + node->Level() + static_cast<int>(node->GetText().size());
    if (editor)
        read = read + static_cast<int>(editor->GetControlKind());
}

// What a handler or a sort function does to its control (or to the editor an
// event handed over), counted against the step's actions.
void act(World &world, World::Control &entry, Action action, StressRandom &random, const Hint &hint,
         BaseGUIObject *editor)
{
    Trace &trace = Trace::instance();
    const OperationTable &table = OperationTable::instance();
    trace.line(std::string("= ") + Reactions::kActionNames[action - 1]);
    switch (action) {
    case Clear:
    case Remove:
    case Select:
    case Mode:
    case Add: {
        std::vector<const Operation *> chosen = table.of(entry.kind, roleOf(action));
        // What a handler told of a column alone removes is that column.
        if (action == Remove && hint.column >= 0 && !hint.hasRow)
            chosen = table.named(entry.kind, "SetColumnsCount");
        // A kind without such operations does something else of its own.
        runSome(world, *entry.control, entry.name, chosen.empty() ? table.of(entry.kind) : chosen, random, hint);
        break;
    }
    case AnyOperation:
        runSome(world, *entry.control, entry.name, table.of(entry.kind), random, hint);
        break;
    case Editor:
        runSome(world, *editor, entry.name + ".editor", table.of(editor->GetControlKind()), random, Hint());
        break;
    case OtherControl:
        actOnOther(world, entry, random);
        break;
    case SelectThenRemove:
        selectThenRemove(world, entry, random, hint);
        break;
    case ReleaseControl:
        world.releaseControl(entry);
        break;
    case ReleaseWindow:
        releaseWindow(world, entry, random);
        break;
    case Menu:
        // Its chosen entry's handler acts as the others do: at once, or,
        // chosen while a change holds (from a sort function), once it is whole.
        runSome(world, *entry.control, entry.name, table.named(entry.kind, "PopUpContextMenu"), random, hint);
        break;
    case Modal:
        ModalRuns::runDialog(world, entry, random);
        break;
    case Finish:
        ModalRuns::finishOwnDialog(world, entry, random);
        break;
    case Question:
        ModalRuns::ask(world, random, "a handler of " + entry.name);
        break;
    case ModelessFromDestruction:
        ModalRuns::showFromDestruction(world, entry, random);
        break;
    default:
        break;
    }
}

// Runs a caller's action from inside the toolkit (a handler or a sort
// function), one level deeper; `done` tells the oracle what the action leaves
// to be held to. One the event loop runs between steps is a call of its own.
template <class Done>
void actInside(World &world, World::Control &entry, Action action, StressRandom &random, const Hint &hint,
               BaseGUIObject *editor, Done done)
{
    Oracle &oracle = Oracle::instance();
    std::optional<Oracle::Call> ownCall;
    if (!oracle.inCall())
        ownCall.emplace(world);
    oracle.handlerActs();
    ++g_depth;
    act(world, entry, action, random, hint, editor);
    done(oracle);
    --g_depth;
    Trace::instance().setDepth(g_depth);
}

} // namespace

void Reactions::react(unsigned serial, int control, const std::string &event, const Hint &hint,
                      BaseGUIObject *editor, const Delivery *delivery)
{
    World *world = World::current();
    // A menu made for a control the world no longer counted live names none (-1).
    if (!world || world->serial() != serial || world->tearingDown() || control < 0 ||
        static_cast<std::size_t>(control) >= world->controls().size())
        return;
    World::Control &entry = world->controls()[static_cast<std::size_t>(control)];
    Trace &trace = Trace::instance();
    const bool live = world->live(entry) != nullptr;
    trace.setDepth(g_depth + 1);
    trace.line("> " + entry.name + " " + event + (live ? "" : " [its control is being released]"));
    if (delivery) {
        Oracle::instance().delivered(serial, control, *delivery, g_level);
        if (live)
            readHanded(*delivery, editor);
    }
    const ScopedCount level(g_level);
    const int call = ++g_calls;
    // A control whose last hold is being dropped is not called again: its own
    // members are being destroyed (its handlers just learn that it goes).
    if (!live || g_depth >= kMaxDepth || g_actions >= kMaxActionsPerStep) {
        trace.setDepth(g_depth);
        return;
    }
    StressRandom random(Progress::instance().seed(), static_cast<std::uint64_t>(world->sequence()),
                        static_cast<std::uint64_t>(Progress::instance().step() + 1), 0x100000u + call);
    const bool firstOfSeveral = delivery && delivery->place == 0 && delivery->directs > 1;
    Action action = choose(random, firstOfSeveral ? kFirstOfSeveral : kUsual);
    if (action == Editor && !editor)
        action = AnyOperation;
    // A destruction notice now and then shows a dialog with the window
    // being destroyed as its parent, as a caller keeping a window up would.
    if (event == "OnDestroyed()" && random.percent(30))
        action = ModelessFromDestruction;
    // A bound subscriber run inside a drag releases its window more often:
    // what a drag's loop carries out under the view is what is looked for.
    else if (delivery && delivery->bound && DragLoop::inside() && random.percent(25))
        action = ReleaseWindow;
    if (action != Nothing && world->skips(kActionNames[action - 1]))
        action = Nothing;
    if (action == Nothing) {
        trace.setDepth(g_depth);
        return;
    }
    ++g_actions;
    actInside(*world, entry, action, random, hint, editor, [&](Oracle &oracle) {
        // What a handler left in its own control is held to; an editor's
        // or another control's work is not.
        if (action != Editor && action != OtherControl && action < Modal)
            oracle.handlerDone(*world, entry, event);
        else
            oracle.handlerActs();
    });
}

void Reactions::sortFunctionCalled(unsigned serial, int control)
{
    World *world = World::current();
    // A menu made for a control the world no longer counted live names none (-1).
    if (!world || world->serial() != serial || world->tearingDown() || control < 0 ||
        static_cast<std::size_t>(control) >= world->controls().size())
        return;
    World::Control &entry = world->controls()[static_cast<std::size_t>(control)];
    if (!world->live(entry) || g_depth >= kMaxDepth || g_actions >= kMaxActionsPerStep)
        return;
    const int call = ++g_sortCalls;
    StressRandom random(Progress::instance().seed(), static_cast<std::uint64_t>(world->sequence()),
                        static_cast<std::uint64_t>(Progress::instance().step() + 1), 0x200000u + call);
    Action action = choose(random, kUsual);
    if (action == Editor)
        action = AnyOperation;
    if (action == Nothing || world->skips(kActionNames[action - 1]))
        return;
    ++g_actions;
    Trace &trace = Trace::instance();
    trace.setDepth(g_depth + 1);
    trace.line("> " + entry.name + " sort function, comparison " + std::to_string(call) + " of the step");
    const ScopedCount level(g_level);
    // What a sort function sets may be refused or put off until the sort is
    // over, which no later report need tell: none of it is held to.
    actInside(*world, entry, action, random, Hint(), nullptr, [](Oracle &oracle) { oracle.handlerActs(); });
}

std::function<void()> Reactions::sortFunctionOf(World &world, const BaseGUIObject &control)
{
    const World::Control *entry = world.find(&control);
    if (!entry)
        return [] {};
    const unsigned serial = world.serial();
    const int id = entry->id;
    return [serial, id] { sortFunctionCalled(serial, id); };
}
