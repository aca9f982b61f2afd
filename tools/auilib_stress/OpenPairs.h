#pragma once

#include "Emissions.h"

#include <map>
#include <string>
#include <utility>

// The changes each control opens with one event (a tree's
// OnMultiSelectionChanging, a list box's OnSelectionBegin) and closes with
// its other (OnMultiSelectionChanged, OnSelectionEnd), as each of its
// subscribers hears them. A caller that disables its control until the
// change closes must see it close, also when the release that would close
// it never comes; and it must never hear a close it heard no opening of,
// nor hold more changes open than the control has: B B E E and B E, never
// B E E, nor B after its own E. Nor does the control give a close while
// none of its changes is open (a click whose press opened none). A later
// subscriber that was not told an
// opening (a newer opening or close of the change went out first) is not
// told its close either. A bound subscriber hears them all, later, in the
// order they were given. A subscriber that hears one of the pair bound and
// the other directly has chosen to hear them out of order: it is not held
// to it.
class OpenPairs
{
public:
    void clear();
    // A delivery of one of the control's events to one of its subscribers,
    // direct ones with the firing it belongs to (null where the run cannot
    // tell). Answers what it broke, empty when nothing.
    std::string delivered(const Heard &heard, const Emission *emission, const Emissions &emissions);
    // Whether some subscriber has a change open now.
    bool anyOpen() const;
    // Once the step's events are out: what a subscriber of a control that
    // is still there has left open, empty when nothing. The counts of
    // controls that can tell nothing more are dropped.
    std::string check(const ControlsNow &now);

private:
    // The closes of the control whose firing is under way and has not yet
    // reached this subscriber: the control has closed those changes, the
    // subscriber is still to hear it.
    static int closesOnTheirWay(const Heard &heard, const Emissions &emissions);

    struct Control
    {
        int open = 0; // as its first direct subscribers hear the firings
    };
    struct Party
    {
        int open = 0;
        int openings = 0;
        int closes = 0;
        std::string label;
        std::string opener;
        std::string closer;
    };

    std::map<int, Control> m_controls;
    std::map<std::pair<int, int>, Party> m_parties;
};
