/*
 * Keeps a record of each event firing ("emission") of each control and matches deliveries to
 * subscribers against it. subscribed() stores each control and event's listener list; delivered()
 * is called for every delivery, where place 0 opens a new emission on the m_open stack and a later
 * place is matched to an open one. complete() closes finished emissions through the caller's Done
 * callback and copies who was reached into their m_begun copy. trim() keeps m_begun down to the
 * records since() may still return for an open emission.
 */
#include "Emissions.h"

#include <algorithm>

void Emissions::clear()
{
    m_listeners.clear();
    m_open.clear();
    m_begun.clear();
    m_switched.clear();
    // m_seq is not reset, so sequence numbers keep rising across clears; m_quiet = m_seq makes
    // emissions begun after this carry it as their `after`.
    m_quiet = m_seq;
}

void Emissions::modeSwitched(int control)
{
    // delivered() compares this sequence number with a new emission's `after` to set wholeUnsure.
    m_switched[control] = m_seq;
}

void Emissions::subscribed(int control, const std::string &event, std::vector<Listener> listeners)
{
    m_listeners[{control, event}] = std::move(listeners);
}

const Emissions::Listener *Emissions::listener(int control, const std::string &event, int party) const
{
    const auto found = m_listeners.find({control, event});
    // Null for an unknown control and event pair, a negative party or one past the list.
    if (found == m_listeners.end() || party < 0 || static_cast<std::size_t>(party) >= found->second.size())
        return nullptr;
    return &found->second[static_cast<std::size_t>(party)];
}

bool Emissions::listens(int control, const std::string &event, int party) const
{
    return listener(control, event, party) != nullptr;
}

bool Emissions::bound(int control, const std::string &event, int party) const
{
    const Listener *found = listener(control, event, party);
    return found && found->bound;
}

int Emissions::directs(int control, const std::string &event) const
{
    const auto found = m_listeners.find({control, event});
    if (found == m_listeners.end())
        return 0;
    int count = 0;
    // Only listeners whose bound flag is false count; for [bound, direct, direct] the count is 2.
    for (const Listener &listener : found->second)
        count += !listener.bound;
    return count;
}

int Emissions::placeOf(int control, const std::string &event, int party) const
{
    const auto found = m_listeners.find({control, event});
    // A bound party has no place among the direct ones and answers -1.
    if (found == m_listeners.end() || party < 0 || static_cast<std::size_t>(party) >= found->second.size() ||
        found->second[static_cast<std::size_t>(party)].bound)
        return -1;
    int place = 0;
    // The place is the number of direct listeners before the party: for [direct, bound, direct],
    // party 2 is place 1.
    for (int at = 0; at < party; ++at)
        place += !found->second[static_cast<std::size_t>(at)].bound;
    return place;
}

std::string Emissions::labelOf(int control, const std::string &event, int place) const
{
    const auto found = m_listeners.find({control, event});
    if (found != m_listeners.end()) {
        int at = 0;
        for (const Listener &listener : found->second) {
            if (listener.bound)
                continue;
            if (at++ == place)
                return listener.label;
        }
    }
    // With no direct listener at that place the label is one-based: place 0 gives "subscriber 1".
    return "subscriber " + std::to_string(place + 1);
}

void Emissions::complete(int level, const Heard *own, const Done &done)
{
    while (!m_open.empty()) {
        const Emission &last = m_open.back();
        // Pops every open emission at the given level or deeper; a shallower one belongs to a
        // caller still under way.
        if (last.level < level)
            break;
        // The firing that the current delivery continues (same control and event, walk not yet
        // past its place) must stay open.
        if (own && last.level == level && last.control == own->control && last.event == own->delivery->event &&
            last.reached.back() < own->delivery->place)
            break;
        const Emission whole = std::move(m_open.back());
        m_open.pop_back();
        // Who heard it, for the judgement of the firings it came inside.
        for (Emission &begun : m_begun)
            if (begun.seq == whole.seq) {
                begun.reached = whole.reached;
                begun.unsure = whole.unsure;
            }
        done(whole);
    }
    trim();
}

void Emissions::trim()
{
    // A begun record is kept while its seq is newer than m_quiet and newer than every open
    // emission's `after`.
    long long oldest = m_quiet;
    for (const Emission &open : m_open)
        oldest = std::min(oldest, open.after);
    m_begun.erase(std::remove_if(m_begun.begin(), m_begun.end(),
                                 [oldest](const Emission &begun) { return begun.seq <= oldest; }),
                  m_begun.end());
}

Emission *Emissions::delivered(const Heard &heard, const Done &done)
{
    const Delivery &delivery = *heard.delivery;
    // A place above 0 continues a firing already under way; place 0 starts one.
    if (delivery.place > 0) {
        complete(heard.level, &heard, done);
        // Its own firing: one of the event whose walk has not passed this
        // place yet. Mostly the walk goes on at its own level once the
        // subscriber before returned; but the gate may hand the rest of a
        // firing on from inside a handler's call (what waited behind it is
        // about to go out), deeper down, while a firing of the same event
        // begun inside that handler is open too. The item it names tells
        // them apart; failing that, the walk under way at its own level is
        // taken, and where there is none, neither is judged.
        std::vector<Emission *> candidates;
        for (Emission &open : m_open)
            if (open.control == heard.control && open.event == delivery.event && open.reached.back() < delivery.place)
                candidates.push_back(&open);
        if (candidates.size() > 1 && heard.follows && heard.item.isValid()) {
            std::vector<Emission *> same;
            for (Emission *candidate : candidates)
                if (candidate->item.isValid() && QModelIndex(candidate->item) == QModelIndex(heard.item))
                    same.push_back(candidate);
            if (!same.empty())
                candidates = same;
        }
        // Among several, the one on top of the stack at the delivery's own level is taken.
        if (candidates.size() > 1 && candidates.back() == &m_open.back() && m_open.back().level == heard.level)
            candidates.erase(candidates.begin(), candidates.end() - 1);
        // With none or several left, none can be judged: each candidate is marked unsure and null
        // is returned.
        if (candidates.size() != 1) {
            for (Emission *candidate : candidates)
                candidate->unsure = true;
            return nullptr;
        }
        Emission &own = *candidates.front();
        own.reached.push_back(delivery.place);
        // A firing once marked unsure stays unjudged for its later deliveries too.
        return own.unsure ? nullptr : &own;
    }
    complete(heard.level, nullptr, done);
    Emission begun;
    begun.seq = ++m_seq;
    begun.control = heard.control;
    begun.kind = heard.kind;
    begun.event = delivery.event;
    begun.text = delivery.text;
    begun.level = heard.level;
    begun.told = EventMeanings::toldOf(heard.kind, delivery.event);
    begun.state = EventMeanings::stateOf(heard.kind, delivery.event);
    begun.names = heard.names;
    begun.follows = heard.follows;
    begun.item = heard.item;
    begun.whole = heard.whole;
    begun.directs = directs(heard.control, delivery.event);
    begun.reached.push_back(0);
    begun.after = m_quiet;
    const auto switched = m_switched.find(heard.control);
    // A mode switch at or after this firing's `after` leaves its whole unsure.
    begun.wholeUnsure = switched != m_switched.end() && switched->second >= begun.after;
    if (heard.nothingWaits)
        m_quiet = begun.seq;
    if (begun.told != EventMeanings::Told::News)
        m_begun.push_back(begun);
    m_open.push_back(std::move(begun));
    trim();
    return &m_open.back();
}

void Emissions::finish(int level, const Done &done)
{
    complete(level, nullptr, done);
}

std::vector<const Emission *> Emissions::since(const Emission &emission) const
{
    std::vector<const Emission *> found;
    for (const Emission &begun : m_begun)
        if (begun.seq > emission.after && begun.seq != emission.seq && begun.control == emission.control)
            found.push_back(&begun);
    return found;
}
