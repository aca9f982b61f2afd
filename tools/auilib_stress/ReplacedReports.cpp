#include "ReplacedReports.h"

namespace {

// What is judged: reports of state and openings, of what the run follows.
bool judged(const Emission &emission)
{
    return !emission.unsure && emission.told != EventMeanings::Told::News &&
           emission.told != EventMeanings::Told::Closing && (!emission.names || emission.follows);
}

} // namespace

bool ReplacedReports::replaces(const Emission &older, const Emission &newer, bool lenient)
{
    if (newer.state != older.state)
        return false;
    if (older.told == EventMeanings::Told::Opening)
        return newer.told == EventMeanings::Told::Opening || newer.told == EventMeanings::Told::Closing;
    if (older.told == EventMeanings::Told::State)
        return true;
    // Both name their items by identity: the same one, wherever it is now,
    // whichever way each was given.
    if (newer.item.isValid() && older.item.isValid() && QModelIndex(newer.item) == QModelIndex(older.item))
        return true;
    // Another item's: only a report of the whole selection (a single one's)
    // replaces one of the whole selection. Where a handler switched the mode
    // while one of them may have waited, which way it was given is not
    // known.
    if (older.wholeUnsure || newer.wholeUnsure)
        return lenient;
    return older.whole && newer.whole;
}

std::string ReplacedReports::untold(const Emission &emission, const Emissions &emissions, const ControlsNow &now)
{
    if (!judged(emission))
        return std::string();
    int untold = -1;
    for (int place = 1; place < emission.directs && untold < 0; ++place)
        if (!emission.heardBy(place))
            untold = place;
    if (untold < 0 || !now.askable(emission.control))
        return std::string();
    if (emission.names && !emission.item.isValid())
        return std::string();
    std::string meanwhile;
    for (const Emission *newer : emissions.since(emission)) {
        if (replaces(emission, *newer, true))
            return std::string();
        if (newer->state == emission.state)
            meanwhile += (meanwhile.empty() ? "" : ", ") + newer->text;
    }
    const std::string what = emission.names ? " (" + now.describe(emission) + ")" : std::string();
    return now.name(emission.control) + ": " + emission.text + " reached its first subscriber but not " +
           emissions.labelOf(emission.control, emission.event, untold) + ", though what it told" + what +
           " is still there and no newer report of it went out meanwhile" +
           (meanwhile.empty() ? std::string() : " (only " + meanwhile + ")");
}

std::string ReplacedReports::stale(const Heard &heard, const Emission &emission, const Emissions &emissions)
{
    // Openings may come late: B B E E.
    if (!judged(emission) || emission.told == EventMeanings::Told::Opening)
        return std::string();
    const int party = heard.delivery->party;
    for (const Emission *newer : emissions.since(emission)) {
        if (newer->seq <= emission.seq || !replaces(emission, *newer, false))
            continue;
        const int place = emissions.placeOf(emission.control, newer->event, party);
        if (place >= 0 && newer->heardBy(place))
            return "the subscriber " + heard.delivery->label() + " heard " + heard.delivery->call() + " after " +
                   newer->text + ", a newer report of the same " + (emission.told == EventMeanings::Told::ItemState ? "item" : "state") +
                   " that went out while it was on its way";
    }
    return std::string();
}
