#pragma once

#include "Emissions.h"

#include <QPersistentModelIndex>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>

// A list box reports each row whose selection changed (OnItemSelectionChanged)
// followed by its selection (OnSelectionChanged), and each of its subscribers
// hears them in that order: a caller that counts the rows it was told of when
// the selection's report comes must have been told of them by then.
// - A direct subscriber must not hear the selection's report that followed a
//   row's report before that row's report. The report that followed it is
//   the next firing of the list's events after it, as its first direct
//   subscribers hear them; a later subscriber may hear a newer change's
//   reports in between (a handler before it changed the selection), and may
//   not hear the older selection report at all once the newer one reached
//   it.
// - A bound subscriber is handed each report as it goes out and hears them
//   all in that order, later: a row's report it is not handed only once
//   the row is gone.
// A subscriber that hears one of the two bound and the other directly has
// chosen to hear them out of order: it is not held to it.
class RowOrder
{
public:
    void clear();
    // A delivery of one of the control's events to one of its subscribers,
    // direct ones with the firing it belongs to (null where the run cannot
    // tell). Answers what it broke, empty when nothing.
    std::string delivered(const Heard &heard, const Emission *emission, const Emissions &emissions);
    // Every firing so far is whole: none of it can reach anyone any more.
    void firingsOver();

private:
    // A report handed to a bound subscriber, still to reach it.
    struct Posted
    {
        std::string event;
        std::string call; // as its first direct subscriber was told it
        QPersistentModelIndex row;
    };
    struct Party
    {
        std::set<long long> selections; // the selection reports it heard directly
        std::deque<Posted> posted;      // bound: what went out to it, in order
    };

    std::string heardBound(const Heard &heard, Party &party) const;

    // Of each list box, the row report that its first direct subscribers
    // heard last, while no other firing of the list came after it.
    std::map<int, long long> m_lastRow;
    // The selection report that came right after a row's report.
    std::map<long long, std::pair<long long, std::string>> m_followedBy;
    std::map<std::pair<int, int>, Party> m_parties;
};
