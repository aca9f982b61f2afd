#pragma once

#include "Delivery.h"
#include "EventMeanings.h"
#include "World.h"

#include <QPersistentModelIndex>

#include <map>
#include <string>

namespace AUILib {
class TreeView;
}

// The last report of each control about its current row or item or about a
// selection, kept as the caller who follows the events would keep it, and
// held up against what the control says once a step is done:
// - combo boxes, folder combo boxes, tab views: the last current-row report
//   names the row the control has as current now;
// - list boxes and trees: the row or item the last selection report named
//   (still there, by identity) is still selected, or still not, as it was
//   when the report came; in a tree with single selection, an item the last
//   report left unselected leaves nothing selected;
// - virtual trees: a node reported while it became current is current still.
// A list box changes its selection quietly from inside its selection
// handlers, and a tree's items may go and others take their place, so their
// reports stop binding once an operation that may change them is called.
class LastReports
{
public:
    void clear();
    // A direct delivery of one of the control's events.
    void record(const World::Control &entry, AUILib::BaseGUIObject &control, const Delivery &delivery);
    // An operation that may change the control's selection without a report.
    void forget(int control);
    // At the end of a step: the first control whose last report no longer
    // holds, described; empty when every one holds.
    std::string check(World &world);

private:
    struct Last
    {
        EventMeanings::Report kind = EventMeanings::Report::None;
        std::string event;
        int told = -1;                          // the row or tab reported current, or the row reported
        QPersistentModelIndex row;              // that row, by identity
        QStandardItem *item = nullptr;
        AUILib::VirtTreeItem *node = nullptr;
        bool selected = false;                  // when the report came: the row or item selected, the node current
    };

    static std::string checkOne(const std::string &name, AUILib::BaseGUIObject &control, const Last &report);
    static std::string checkItem(const std::string &name, AUILib::TreeView &tree, const Last &report);

    std::map<int, Last> m_last;
};
