#include "RunsUnderWay.h"

#include "EventGate.h"

#include <QObject>
#include <QWidget>

#include <utility>

namespace AUILib {

namespace {

bool holds(const QObject *outer, const QObject *inner)
{
    for (const QObject *owner = inner; owner; owner = owner->parent()) {
        if (owner == outer)
            return true;
    }
    return false;
}

} // namespace

RunsUnderWay::Place::Place(QWidget *window, bool menu)
    : m_window(window)
    , m_menu(menu)
    , m_held(std::make_unique<WidgetDeletion::RunHold>(window))
{
    places().push_back(this);
}

RunsUnderWay::Place::~Place()
{
    if (!m_left)
        End();
}

void RunsUnderWay::Place::End()
{
    places().pop_back();
    m_left = true;
    m_held.reset();
    // A balloon's filter, say, held until back in an event loop from
    // inside the run, whose loop quit before that hold's end came round:
    // the chosen entry's handler, and the caller's next call, would wait
    // for the caller's own loop.
    EventGate::LoopReturned();
    const std::vector<std::function<void()>> after = std::move(m_after);
    for (const std::function<void()> &work : after)
        work();
}

bool RunsUnderWay::MenuRuns(const QObject *menu)
{
    for (const Place *place : places()) {
        if (place->m_menu && place->m_window == menu)
            return true;
    }
    return false;
}

bool RunsUnderWay::HoldsRunningMenu(const QObject *window)
{
    for (const Place *place : places()) {
        if (place->m_menu && holds(window, place->m_window.data()))
            return true;
    }
    return false;
}

bool RunsUnderWay::QueueAfterMenuRun(const QObject *menu, std::function<void()> &work)
{
    for (auto place = places().rbegin(); place != places().rend(); ++place) {
        if ((*place)->m_menu && (*place)->m_window && holds((*place)->m_window.data(), menu)) {
            (*place)->m_after.push_back(std::move(work));
            return true;
        }
    }
    return false;
}

std::vector<RunsUnderWay::Place *> &RunsUnderWay::places()
{
    static std::vector<Place *> underWay;
    return underWay;
}

} // namespace AUILib
