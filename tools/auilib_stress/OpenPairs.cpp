/*
 * Tracks, for each control and each of its subscribers, how many changes are open between an
 * opening event and its partner close, and reports a delivery that breaks the pairing. The caller
 * feeds every pair delivery to delivered, which keeps the control's own count in m_controls and
 * each subscriber's count in m_parties keyed by control and party. Once a step's events are out,
 * check reports what a subscriber still has open and drops controls that can no longer fire; clear
 * empties both maps.
 */
#include "OpenPairs.h"

namespace {

// Any event other than the two selection ones counts as the multi-selection pair:
// OnMultiSelectionChanging maps to OnMultiSelectionChanged, and everything else, unknown names
// included, maps to OnMultiSelectionChanging.
std::string partnerOf(const std::string &event)
{
    if (event == "OnSelectionBegin")
        return "OnSelectionEnd";
    if (event == "OnSelectionEnd")
        return "OnSelectionBegin";
    return event == "OnMultiSelectionChanging" ? "OnMultiSelectionChanged" : "OnMultiSelectionChanging";
}

std::string counts(int openings, int closes)
{
    return std::to_string(openings) + (openings == 1 ? " opening, " : " openings, ") + std::to_string(closes) +
           (closes == 1 ? " close" : " closes");
}

} // namespace

// Counts only closing firings of this control whose position for this subscriber is past the first
// (place above zero) and that have not yet reached it.
int OpenPairs::closesOnTheirWay(const Heard &heard, const Emissions &emissions)
{
    const Delivery &delivery = *heard.delivery;
    int closes = 0;
    for (const Emission &firing : emissions.underWay()) {
        if (firing.control != heard.control || firing.told != EventMeanings::Told::Closing)
            continue;
        const int place = emissions.placeOf(heard.control, firing.event, delivery.party);
        if (place > 0 && !firing.heardBy(place))
            ++closes;
    }
    return closes;
}

void OpenPairs::clear()
{
    m_controls.clear();
    m_parties.clear();
}

// A step of zero means the event opens or closes no pair; positive opens, negative closes.
std::string OpenPairs::delivered(const Heard &heard, const Emission *emission, const Emissions &emissions)
{
    const Delivery &delivery = *heard.delivery;
    const int step = EventMeanings::pairStep(heard.kind, delivery.event);
    if (step == 0)
        return std::string();
    Control &control = m_controls[heard.control];
    const std::string partner = partnerOf(delivery.event);
    // The control's own count, as its first direct subscribers hear it.
    if (!delivery.bound && emission && delivery.place == 0) {
        if (step > 0)
            ++control.open;
        else if (control.open > 0)
            --control.open;
        else
            return "the control gave " + delivery.call() + " with no " + partner + " open";
    }
    // A subscriber that does not hear the partner, or hears it with a different binding, is not
    // judged.
    if (!emissions.listens(heard.control, partner, delivery.party) ||
        emissions.bound(heard.control, partner, delivery.party) != delivery.bound)
        return std::string();
    Party &party = m_parties[{heard.control, delivery.party}];
    party.label = delivery.label();
    const std::string head = "the subscriber " + party.label + " heard " + delivery.call();
    if (step > 0) {
        ++party.open;
        ++party.openings;
        party.opener = delivery.event;
        party.closer = partner;
        // A close still on its way excuses one extra opening: control open 0 with one close not
        // yet delivered lets the subscriber hold 1 open, but not 2.
        if (!delivery.bound && emission && party.open > control.open + closesOnTheirWay(heard, emissions))
            return head + " and has " + std::to_string(party.open) + " changes open, more than the control has (" +
                   std::to_string(control.open) + ") (it heard " + counts(party.openings, party.closes) + ")";
        return std::string();
    }
    ++party.closes;
    if (party.open > 0) {
        --party.open;
        return std::string();
    }
    // With no firing known for a direct close, an unmatched one cannot be told apart from a lost
    // opening, so it is let pass.
    if (!delivery.bound && !emission)
        return std::string();
    return head + " with no " + partner + " open (it heard " + counts(party.openings, party.closes) + ")";
}

bool OpenPairs::anyOpen() const
{
    for (const auto &[key, party] : m_parties)
        if (party.open > 0)
            return true;
    return false;
}

std::string OpenPairs::check(const ControlsNow &now)
{
    std::string found;
    // The loop goes on after the first find so that every dead control is still pruned; only the
    // first open party is reported.
    for (auto at = m_parties.begin(); at != m_parties.end();) {
        const int control = at->first.first;
        const Party &party = at->second;
        // A control released or without its widget can tell nobody anything more.
        if (!now.askable(control)) {
            m_controls.erase(control);
            at = m_parties.erase(at);
            continue;
        }
        if (party.open > 0 && found.empty())
            found = now.name(control) + ": " + party.opener + " had no " + party.closer + " by the end of the step (" +
                    std::to_string(party.open) + " open to the subscriber " + party.label + ")";
        ++at;
    }
    return found;
}
