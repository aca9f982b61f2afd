#pragma once

#include "AUITypes.h"

#include <string>

// What the controls' events mean, as far as the run's checks go: which report
// the control's current row or item, or a row's or item's selection; which
// open a change that another closes; which announce a change the call goes
// on to make; and what their first number names.
class EventMeanings
{
public:
    enum class Report {
        None,
        Current,       // the current row or tab, as the control's getter reports it (combo boxes, tab views)
        RowSelection,  // a list box row whose selection changed
        ItemSelection, // a tree item whose selection changed
        NodeSelection, // a virtual tree item whose selection changed; the current one when it was selected
    };
    static Report reportOf(AUILib::ControlKind kind, const std::string &event);

    // How the control tells the event, as far as the run's checks follow
    // it: a report of state that a newer one replaces (the current row or
    // tab, a selection), a report of one item's state (whether a row or an
    // item is selected, in a multiple selection; a single selection's is
    // the whole selection's), the opening or the close of a change; every
    // other event counts as news here.
    enum class Told { News, State, ItemState, Opening, Closing };
    static Told toldOf(AUILib::ControlKind kind, const std::string &event);
    // The state a report tells, by the event it goes by: a combo box's pick
    // is its current row, as its selection's report tells it; a change's
    // opening and close share one. Empty for news.
    static std::string stateOf(AUILib::ControlKind kind, const std::string &event);

    // +1 for an event that opens a change (Changing, Begin), -1 for the one
    // that closes it, 0 for the others.
    static int pairStep(AUILib::ControlKind kind, const std::string &event);

    // Fired before a change the call then makes (Changing, Begin, Removing,
    // Dropping): what a handler of it sets, the change may undo.
    static bool announces(AUILib::ControlKind kind, const std::string &event);

    enum class Number {
        Nothing,  // no number, or one that names no row
        Row,      // a row the control holds
        Current,  // a row or tab, or -1 for none
    };
    // What the event's first number names.
    static Number firstNumberOf(AUILib::ControlKind kind, const std::string &event);

    // Where among the event's numbers the column it names is, -1 for none.
    static int columnAt(AUILib::ControlKind kind, const std::string &event);

    // Whether the event always names an item (a null one names one that is gone).
    static bool namesAnItem(AUILib::ControlKind kind, const std::string &event);

    // The event's name in a handler's trace text ("OnSelectionChanged(2) bound").
    static std::string nameIn(const std::string &text);
};
