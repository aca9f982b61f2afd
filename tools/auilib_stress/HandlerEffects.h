#pragma once

#include "World.h"

#include <QPersistentModelIndex>

#include <optional>
#include <string>
#include <vector>

namespace AUILib {
class TreeView;
}

// What the last handler of a call left in its control (the current row, tab
// or item, the selected rows, a row or item it added), held up against the
// control when the outermost call returns: a call goes on after its handlers
// with what it holds by identity, so it neither undoes what a handler set
// nor takes a row or item a handler added for one it named.
//
// Only the last handler's work is kept, and only while nothing could have
// changed it in its own right: a later handler's action, a later report of
// the same control (the call's own later change, told), or a handler of an
// event that announces a change still to come (Changing, Begin, Removing,
// Dropping) let it go.
class HandlerEffects
{
public:
    void clear();
    // A handler is about to act.
    void handlerActs();
    // A handler of `event` acted on its own control; `addedRow` or
    // `addedItem` is what its operation added, if anything.
    void handlerDone(const World::Control &entry, AUILib::BaseGUIObject &control, const std::string &event,
                     int addedRow, QStandardItem *addedItem);
    // A later report of the control.
    void reported(int control);
    // When the outermost call returns, and its held events are out: what no
    // longer holds, empty when all does. What the handler left is forgotten
    // either way. Input moves a tree's current item without a report (the
    // tree reports selections only), so after input that is not held to.
    std::string check(World &world, bool afterInput);
    bool pending() const { return m_left.has_value(); }

private:
    struct Left
    {
        int control = -1;
        std::string event;
        std::optional<int> tab;
        bool comboCurrent = false;             // a combo box: `current` (or no current row) is kept
        QPersistentModelIndex current;
        std::optional<QStandardItem *> item;   // a tree's current item (null for none)
        std::optional<AUILib::VirtTreeItem *> node;
        std::vector<QPersistentModelIndex> selected;
        QPersistentModelIndex addedRow;
        int addedAt = -1;
        QStandardItem *addedItem = nullptr;
        std::vector<QStandardItem *> addedAncestors;
    };

    static Left observe(const World::Control &entry, AUILib::BaseGUIObject &control);
    static std::string compare(const std::string &name, AUILib::BaseGUIObject &control, const Left &left,
                               bool afterInput);
    static std::string compareTree(const std::string &head, AUILib::TreeView &tree, const Left &left,
                                   bool afterInput);

    std::optional<Left> m_left;
};
