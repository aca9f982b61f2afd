/*
 * Routes each delivery of a control's event through three checkers and reports what they find to
 * `m_broken`, prefixed with the control's name. An unbound delivery is first mapped to its firing
 * by `m_emissions`. `ReplacedReports`, `m_pairs` and `m_rowOrder` then each return a message that
 * is empty unless something broke. A firing that `m_emissions` finds whole, during a delivery or
 * in `firingsOver`, goes to `judge`. The state of all three checkers carries across calls until
 * `clear`.
 */
#include "OrderChecks.h"

#include "ReplacedReports.h"

#include <utility>

OrderChecks::OrderChecks(ControlsNow now, Broken broken, Whole whole)
    : m_now(std::move(now))
    , m_broken(std::move(broken))
    , m_whole(std::move(whole))
{
}

void OrderChecks::clear()
{
    m_emissions.clear();
    m_pairs.clear();
    m_rowOrder.clear();
}

void OrderChecks::subscribed(int control, const std::string &event, std::vector<Emissions::Listener> listeners)
{
    m_emissions.subscribed(control, event, std::move(listeners));
}

void OrderChecks::modeSwitched(int control)
{
    m_emissions.modeSwitched(control);
}

long long OrderChecks::delivered(const Heard &heard)
{
    const Delivery &delivery = *heard.delivery;
    Emission *emission = nullptr;
    // A bound delivery skips `m_emissions`, so `emission` stays null: the pair and row checks
    // still see it, and the call returns 0.
    if (!delivery.bound) {
        emission = m_emissions.delivered(heard, [this](const Emission &whole) { judge(whole); });
        // Only a later subscriber (place 1 or more) can have been told a stale report. The first
        // subscriber, at place 0, is never checked here.
        if (emission && delivery.place > 0) {
            const std::string stale = ReplacedReports::stale(heard, *emission, m_emissions);
            if (!stale.empty())
                m_broken(Check::Replaced, m_now.name(heard.control) + ": " + stale);
        }
    }
    const std::string pairs = m_pairs.delivered(heard, emission, m_emissions);
    if (!pairs.empty())
        m_broken(Check::Pairs, m_now.name(heard.control) + ": " + pairs);
    const std::string order = m_rowOrder.delivered(heard, emission, m_emissions);
    if (!order.empty())
        m_broken(Check::RowOrdering, m_now.name(heard.control) + ": " + order);
    return emission ? emission->seq : 0;
}

void OrderChecks::firingsOver(int level)
{
    // Finishing firings may call `judge` for each one made whole before the row checks are told
    // the firings are over.
    m_emissions.finish(level, [this](const Emission &whole) { judge(whole); });
    m_rowOrder.firingsOver();
}

bool OrderChecks::anyOpen() const
{
    return m_pairs.anyOpen();
}

void OrderChecks::stepOver(const std::string &after)
{
    const std::string open = m_pairs.check(m_now);
    if (!open.empty())
        m_broken(Check::Pairs, open + after);
}

void OrderChecks::judge(const Emission &emission)
{
    // `m_whole` defaults to null, so it is optional.
    if (m_whole)
        m_whole(emission.seq);
    const std::string untold = ReplacedReports::untold(emission, m_emissions, m_now);
    if (!untold.empty())
        m_broken(Check::Replaced, untold);
}
