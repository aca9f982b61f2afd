#pragma once

#include "Emissions.h"
#include "OpenPairs.h"
#include "RowOrder.h"

#include <functional>
#include <string>
#include <vector>

// The order checks as the run makes them: each delivery of a control's events
// to one of its handlers, direct or bound, is mapped to the firing it belongs
// to (Emissions) and held to the order the control's header gives (OpenPairs,
// RowOrder, ReplacedReports); each firing is judged once it is whole, and
// what a subscriber left open once the step's events are out. The oracle
// feeds it what its handlers are told, and its tests feed it hand-made
// sequences the same way.
class OrderChecks
{
public:
    enum class Check { Pairs, RowOrdering, Replaced };
    // What a check found broken; the run ends there, unless it leaves the
    // check out.
    using Broken = std::function<void(Check check, const std::string &what)>;
    // A firing is whole: no later subscriber of it is told anything more.
    using Whole = std::function<void(long long firing)>;

    OrderChecks(ControlsNow now, Broken broken, Whole whole = nullptr);

    void clear();
    // The run's handlers of one event of a control, in the order subscribed.
    void subscribed(int control, const std::string &event, std::vector<Emissions::Listener> listeners);
    // A call switches the control between a single and a multiple selection.
    void modeSwitched(int control);
    // A delivery to one subscriber: the firing it belongs to, 0 where the run
    // cannot tell (a bound one, or one of two firings it cannot tell apart).
    long long delivered(const Heard &heard);
    // Every firing at `level` or deeper is whole: the handlers under way
    // around them have returned.
    void firingsOver(int level);
    // Whether some subscriber has a change open now.
    bool anyOpen() const;
    // The step is over and its events are out: a change left open to a
    // subscriber of a control still there is broken (`after` says when that
    // was, where the step waited for its events).
    void stepOver(const std::string &after = std::string());

private:
    void judge(const Emission &emission);

    ControlsNow m_now;
    Broken m_broken;
    Whole m_whole;
    Emissions m_emissions;
    OpenPairs m_pairs;
    RowOrder m_rowOrder;
};
