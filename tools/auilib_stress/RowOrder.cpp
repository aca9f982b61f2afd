/*
 * For list boxes only, checks that each subscriber hears a row's selection report before the
 * selection report that followed it. delivered takes each firing's first direct delivery and
 * records which selection report came right after which row report. It also queues every report
 * for the subscribers bound to both events. Later direct deliveries are checked against the
 * recorded pairs, and bound ones against their queue. firingsOver forgets the pairs and the
 * selections heard, but the bound queues stay until their reports arrive or are dropped.
 */
#include "RowOrder.h"

namespace {

const char *const kRow = "OnItemSelectionChanged";
const char *const kSelection = "OnSelectionChanged";
// Length cap of each bound queue: at this size the oldest posted report is dropped before a new
// one goes in.
constexpr std::size_t kMostPosted = 4096;

} // namespace

void RowOrder::clear()
{
    m_lastRow.clear();
    m_followedBy.clear();
    m_parties.clear();
}

void RowOrder::firingsOver()
{
    m_lastRow.clear();
    m_followedBy.clear();
    // Bound queues are kept: their reports may still arrive after every firing is over.
    for (auto &[key, party] : m_parties)
        party.selections.clear();
}

std::string RowOrder::delivered(const Heard &heard, const Emission *emission, const Emissions &emissions)
{
    if (heard.kind != AUILib::ControlKindListBox)
        return std::string();
    const Delivery &delivery = *heard.delivery;
    const bool row = delivery.event == kRow;
    const bool selection = delivery.event == kSelection;
    // Only the first direct subscriber's delivery of a firing shapes the record of what followed
    // what, and what bound subscribers were handed.
    if (!delivery.bound && emission && delivery.place == 0) {
        // Which selection report follows which row's, as given.
        const auto last = m_lastRow.find(heard.control);
        if (selection && last != m_lastRow.end())
            m_followedBy[last->second] = {emission->seq, delivery.call()};
        // Any other event of the list breaks the chain, so a selection report after it follows no
        // row.
        if (row)
            m_lastRow[heard.control] = emission->seq;
        else
            m_lastRow.erase(heard.control);
        // Each bound subscriber was handed it as it went out.
        for (int at = 0; (row || selection) && emissions.listens(heard.control, kRow, at); ++at)
            if (emissions.bound(heard.control, kRow, at) && emissions.bound(heard.control, kSelection, at)) {
                // An index is queued only when it is bound to both events; the loop stops at the
                // first index that does not listen to row reports.
                std::deque<Posted> &posted = m_parties[{heard.control, at}].posted;
                // What a control that went can no longer deliver is not waited for for ever.
                if (posted.size() >= kMostPosted)
                    posted.pop_front();
                posted.push_back({delivery.event, delivery.call(), heard.item});
            }
    }
    if (!row && !selection)
        return std::string();
    const std::string other = row ? kSelection : kRow;
    // A subscriber that does not hear the other event, or hears it the other way (bound versus
    // direct), is not held to the order.
    if (!emissions.listens(heard.control, other, delivery.party) ||
        emissions.bound(heard.control, other, delivery.party) != delivery.bound)
        return std::string();
    Party &party = m_parties[{heard.control, delivery.party}];
    if (delivery.bound)
        return heardBound(heard, party);
    if (!emission)
        return std::string();
    if (selection) {
        // Remember each selection report this subscriber heard directly, so that its later row
        // report can be checked against it.
        party.selections.insert(emission->seq);
        return std::string();
    }
    const auto followed = m_followedBy.find(emission->seq);
    // Example: row report 7 was followed by selection report 9; if this subscriber already holds 9
    // when it hears 7, it heard them out of order.
    if (followed == m_followedBy.end() || !party.selections.count(followed->second.first))
        return std::string();
    return "the subscriber " + delivery.label() + " heard " + followed->second.second + " before " + delivery.call() +
           ", the row's report it follows (the first subscriber heard the selection's report inside the row's "
           "delivery)";
}

std::string RowOrder::heardBound(const Heard &heard, Party &party) const
{
    const Delivery &delivery = *heard.delivery;
    while (!party.posted.empty()) {
        const Posted &next = party.posted.front();
        // A row report matches only while its row still exists and is, by identity, the item that
        // was delivered.
        const bool same = next.event == delivery.event &&
                          (next.event != kRow || (next.row.isValid() && QModelIndex(next.row) == QModelIndex(heard.item)));
        if (same) {
            party.posted.pop_front();
            return std::string();
        }
        // A row that is gone is asked again and told to nobody.
        if (next.event == kRow && !next.row.isValid()) {
            party.posted.pop_front();
            continue;
        }
        return "the bound subscriber " + delivery.label() + " heard " + delivery.call() + " before " + next.call +
               ", which went out to it first" + (next.event == kRow ? " (its row is still there)" : "");
    }
    // Nothing queued: a bound delivery is then not checked.
    return std::string();
}
