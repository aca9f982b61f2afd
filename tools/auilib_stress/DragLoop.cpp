/*
 * Drives a timer while Qt's drag loop runs. Each turn may make a random call on a live control,
 * one chosen turn may make a window call, and after m_endAfter turns Escape ends the drag. Two
 * file-level records tie instances together. g_turning counts loops whose first turn has run and
 * that are not yet destroyed. g_dragging lists loops not yet ended, so endDrags can end them from
 * outside a turn.
 */
#include "DragLoop.h"

#include "BaseGUIObject.h"
#include "Draw.h"
#include "OperationTable.h"
#include "Trace.h"
#include "WindowCalls.h"
#include "World.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <vector>

using namespace AUILib;

namespace {

// Incremented on a loop's first turn and decremented in its destructor.
int g_turning = 0;
// The gestures under way whose drag Escape has not ended.
std::vector<DragLoop *> g_dragging;

// Both press and release are sent synchronously, so the key is fully delivered before this
// returns.
void sendEscape(QObject *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

bool DragLoop::inside()
{
    return g_turning > 0;
}

bool DragLoop::dragging()
{
    return !g_dragging.empty();
}

void DragLoop::endDrags()
{
    // end() removes the loop from g_dragging, so each pass shrinks the list and the loop
    // terminates.
    while (!g_dragging.empty())
        g_dragging.back()->end();
}

void DragLoop::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // The loop is removed before Escape is sent. Together with m_ended, this keeps an endDrags
    // reached during the key from ending it twice.
    g_dragging.erase(std::remove(g_dragging.begin(), g_dragging.end(), this), g_dragging.end());
    sendEscape(&m_keyTarget);
}

DragLoop::~DragLoop()
{
    // Only a loop whose first turn ran added to g_turning, so only that one takes it back.
    if (m_turns > 0)
        --g_turning;
    g_dragging.erase(std::remove(g_dragging.begin(), g_dragging.end(), this), g_dragging.end());
}

// m_windowRandom is seeded from a copy of random, so seeding it does not advance m_random's
// sequence.
DragLoop::DragLoop(World &world, int dragged, const StressRandom &random)
    : m_world(world)
    , m_dragged(dragged)
    , m_random(random)
    , m_windowRandom(StressRandom(random).next(), 0x57A6)
{
    m_endAfter = 2 + m_random.below(8);
    if (!world.skips("window-call") && m_windowRandom.percent(60))
        m_windowTurn = 1 + m_windowRandom.below(m_endAfter - 1);
    // A 5 ms interval, started at once. The turns fire only while an event loop runs the timer.
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { turn(); });
    m_timer.start();
    g_dragging.push_back(this);
}

void DragLoop::turn()
{
    // The first turn marks the loop as inside.
    if (m_turns++ == 0)
        ++g_turning;
    Trace &trace = Trace::instance();
    // Every later turn too: a move the gesture sends after the drag ended
    // may start another one.
    if (m_turns >= m_endAfter) {
        trace.line("drag timer: Escape ends the drag");
        if (m_ended)
            sendEscape(&m_keyTarget);
        else
            end();
        return;
    }
    // The window call runs only on its chosen turn (0 means none), and never during teardown.
    if (m_turns == m_windowTurn && !m_world.tearingDown())
        WindowCalls::call(m_world, m_windowRandom, "drag timer, turn " + std::to_string(m_turns), m_dragged);
    // Teardown or a 30% draw skips the call for this turn.
    if (m_world.tearingDown() || !m_random.percent(70))
        return;
    call();
}

void DragLoop::call()
{
    std::vector<World::Control *> views;
    std::vector<World::Control *> others;
    for (World::Control &control : m_world.controls()) {
        if (!m_world.live(control))
            continue;
        const bool view = control.kind == ControlKindListBox || control.kind == ControlKindTreeView;
        (view ? views : others).push_back(&control);
    }
    World::Control &dragged = m_world.controls()[static_cast<std::size_t>(m_dragged)];
    // Half the time the dragged control alone is the candidate view, when it is still live.
    if (m_world.live(dragged) && m_random.percent(50))
        views.assign(1, &dragged);
    // Views are chosen 75% of the time when there are both views and others, and always when there
    // are no others.
    std::vector<World::Control *> &from = !views.empty() && (others.empty() || m_random.percent(75)) ? views : others;
    if (from.empty())
        return;
    World::Control &target = *from[static_cast<std::size_t>(m_random.below(static_cast<int>(from.size())))];
    const OperationTable &table = OperationTable::instance();
    std::vector<const Operation *> operations = table.of(target.kind, OperationRole::Select);
    // Selection operations are preferred. With none of them, or on a 25% draw, any operation of
    // the kind is used.
    if (operations.empty() || m_random.percent(25))
        operations = table.of(target.kind);
    if (operations.empty())
        return;
    Trace::instance().line("drag timer, turn " + std::to_string(m_turns) + ": a call on " + target.name);
    const Operation *operation = operations[static_cast<std::size_t>(m_random.below(static_cast<int>(operations.size())))];
    OperationTable::run(m_world, *target.control, target.name, *operation, m_random, Hint());
}
