#pragma once

#include "Emissions.h"

#include <string>

// A report of state (a current row, a selection, one item's selection) that
// one firing gives its first direct subscriber reaches each later one unless
// a newer report of the same state went out while the firing was under way
// (a handler before that subscriber changed the state, and its call's report
// was told at once), and never after such a newer one: each subscriber's
// last report of each state is the control's state. A report of one item's
// state (a row of a multiple selection, a tree item) is replaced only by a
// newer report of the same item, by identity, wherever its row is by then:
// another item's report given under the same row number tells nothing of
// it. A single selection's report tells the whole selection as well, and is
// also replaced by any newer one of the whole selection; a report is about
// its item whatever the mode has become since. An opening is replaced by a newer opening or close of its change (and
// may be heard after a newer one: B B E E). What the run does not follow by
// identity (a tab, a virtual item) and news, which always go out, are not
// judged here.
class ReplacedReports
{
public:
    // A firing is whole: a later direct subscriber it did not reach must
    // have been told a newer report of the same state, or what it names is
    // gone (or the control can tell nothing more). What it broke, empty
    // when nothing.
    static std::string untold(const Emission &emission, const Emissions &emissions, const ControlsNow &now);
    // A later direct subscriber of the firing is told its report: it must
    // not have heard a newer one of the same state first.
    static std::string stale(const Heard &heard, const Emission &emission, const Emissions &emissions);

private:
    // Whether the newer report tells the state the older one told; where a
    // switch between a single and a multiple selection leaves unknown
    // whether the two told the whole selection, `lenient`.
    static bool replaces(const Emission &older, const Emission &newer, bool lenient);
};
