/*
 * Holds a snapshot of what the last handler left in its own control and, when the outermost call
 * returns, compares it with the control, returning a message for the first difference found.
 * handlerDone takes the snapshot through observe. handlerActs, clear, and a report of the same
 * control drop it. check takes it out once, finds the control in World by its index and passes it
 * to compare, which hands trees on to compareTree. At most one snapshot is held, in m_left.
 */
#include "HandlerEffects.h"

#include "ControlQuery.h"
#include "EventMeanings.h"
#include "ListBox.h"
#include "TreeView.h"

using namespace AUILib;

namespace {

// A handler's selection beyond this many rows is not followed.
constexpr std::size_t kMostRowsFollowed = 64;

} // namespace

void HandlerEffects::clear()
{
    m_left.reset();
}

void HandlerEffects::handlerActs()
{
    m_left.reset();
}

void HandlerEffects::reported(int control)
{
    // A report of another control leaves the snapshot in place.
    if (m_left && m_left->control == control)
        m_left.reset();
}

HandlerEffects::Left HandlerEffects::observe(const World::Control &entry, BaseGUIObject &control)
{
    Left left;
    left.control = entry.id;
    switch (entry.kind) {
    case ControlKindComboBox:
    case ControlKindComboBoxFS: {
        // With no current row, row(-1) is asked for; compare checks the combo box only when that
        // index is valid.
        const int current = ControlQuery::current(control).value_or(-1);
        left.comboCurrent = true;
        left.current = ControlQuery::row(control, current);
        break;
    }
    case ControlKindTabView:
        left.tab = ControlQuery::current(control);
        break;
    case ControlKindListBox: {
        left.selected = ControlQuery::selectedRows(static_cast<ListBox &>(control));
        if (left.selected.size() > kMostRowsFollowed)
            left.selected.clear();
        break;
    }
    case ControlKindTreeView: {
        auto &tree = static_cast<TreeView &>(control);
        // A tree in virtual mode records only its virtual current item, any other tree only its
        // standard one; the other optional stays empty and is not compared.
        if (tree.IsVirtualModeEnabled())
            left.node = tree.CurrentVirtualItem();
        else
            left.item = tree.CurrentItem();
        break;
    }
    default:
        break;
    }
    return left;
}

void HandlerEffects::handlerDone(const World::Control &entry, BaseGUIObject &control, const std::string &event,
                                 int addedRow, QStandardItem *addedItem)
{
    // The old snapshot goes first, so an announcing event or a control that cannot be asked leaves
    // nothing held.
    m_left.reset();
    if (EventMeanings::announces(entry.kind, event) || !ControlQuery::askable(control))
        return;
    Left left = observe(entry, control);
    left.event = event;
    // Only list boxes and combo boxes record an added row. Its persistent index turns invalid if
    // the row is removed, and compare then names it by addedAt, its number when added.
    if (addedRow >= 0 && (entry.kind == ControlKindListBox || entry.kind == ControlKindComboBox)) {
        left.addedRow = ControlQuery::row(control, addedRow);
        left.addedAt = addedRow;
    }
    if (addedItem && entry.kind == ControlKindTreeView) {
        auto &tree = static_cast<TreeView &>(control);
        // The added item's ancestors are kept with it, so compareTree can tell the item's own
        // removal from a parent's.
        if (ControlQuery::holds(tree, addedItem)) {
            left.addedItem = addedItem;
            left.addedAncestors = ControlQuery::ancestors(tree, addedItem);
        }
    }
    m_left = std::move(left);
}

std::string HandlerEffects::check(World &world, bool afterInput)
{
    if (!m_left)
        return std::string();
    // The snapshot is taken out before any return, so each one is checked at most once.
    const Left left = std::move(*m_left);
    m_left.reset();
    World::Control &entry = world.controls()[static_cast<std::size_t>(left.control)];
    BaseGUIObject *control = world.live(entry);
    if (!control || !ControlQuery::askable(*control))
        return std::string();
    return compare(entry.name, *control, left, afterInput);
}

std::string HandlerEffects::compare(const std::string &name, BaseGUIObject &control, const Left &left,
                                    bool afterInput)
{
    const std::string head = name + ": a handler of " + left.event + " left ";
    if (left.comboCurrent) {
        const int now = ControlQuery::current(control).value_or(-1);
        // A row that went with the call takes its current mark with it.
        if (left.current.isValid() && now != left.current.row())
            return head + "row " + std::to_string(left.current.row()) + " current; when the call returned row " +
                   std::to_string(now) + " was, and no report said so";
    }
    // A tab left at 2 fails when the current tab is now 1 or none; a snapshot with no tab is not
    // checked.
    if (left.tab && ControlQuery::current(control) != left.tab)
        return head + "tab " + std::to_string(*left.tab) + " current; when the call returned tab " +
               std::to_string(ControlQuery::current(control).value_or(-1)) + " was, and no report said so";
    if (control.GetControlKind() == ControlKindListBox) {
        auto &list = static_cast<ListBox &>(control);
        // A row whose persistent index turned invalid is skipped: a removed row is not reported
        // here.
        for (const QPersistentModelIndex &row : left.selected)
            if (row.isValid() && !ControlQuery::isSelected(list, row.row()))
                return head + "a row selected (row " + std::to_string(row.row()) +
                       " now); when the call returned it was not, and no report said so";
    }
    if (left.addedAt >= 0 && !left.addedRow.isValid())
        return head + "the row it added at " + std::to_string(left.addedAt) +
               "; the call that fired it took that row away";
    if (control.GetControlKind() == ControlKindTreeView)
        return compareTree(head, static_cast<TreeView &>(control), left, afterInput);
    return std::string();
}

std::string HandlerEffects::compareTree(const std::string &head, TreeView &tree, const Left &left,
                                        bool afterInput)
{
    // The current item counts as kept when none was recorded, a null one was, input came since, or
    // the tree no longer holds it; only an item still held but no longer current fails.
    const bool itemKept = !left.item || !*left.item || afterInput || !ControlQuery::holds(tree, *left.item) ||
                          tree.CurrentItem() == *left.item;
    if (!itemKept)
        return head + "an item current; when the call returned " +
               (tree.CurrentItem() ? "another item" : "no item") + " was, and the item is still in the tree";
    if (left.node && *left.node && ControlQuery::holds(tree, *left.node) && tree.CurrentVirtualItem() != *left.node)
        return head + "a virtual item current; when the call returned " +
               (tree.CurrentVirtualItem() ? "another one" : "none") + " was, and the item is still in the tree";
    if (left.addedItem && !ControlQuery::holds(tree, left.addedItem)) {
        // An item added under one that went, went with it.
        for (QStandardItem *ancestor : left.addedAncestors)
            if (!ControlQuery::holds(tree, ancestor))
                return std::string();
        return head + "the item it added; the call that fired it took that item away";
    }
    return std::string();
}
