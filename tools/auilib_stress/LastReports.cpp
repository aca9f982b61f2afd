/*
 * Keeps, per control id, the latest delivered report about a current row or tab, a list box row's
 * selection, a tree item's selection or a virtual node becoming current, and later compares each
 * one with what the control says. record stores or replaces a control's entry on each delivery,
 * and forget drops it once an operation may change the selection without a report. check walks the
 * entries in ascending id order and returns the first mismatch as text. Tree items or nodes no
 * longer held by the tree are erased when reported and skipped when checked.
 */
#include "LastReports.h"

#include "ControlQuery.h"
#include "ListBox.h"
#include "TreeView.h"

using namespace AUILib;
using Report = EventMeanings::Report;

namespace {

// Wording for a row's or item's selection state inside the mismatch descriptions.
const char *selectedText(bool selected)
{
    return selected ? "selected" : "not selected";
}

} // namespace

void LastReports::clear()
{
    m_last.clear();
}

// Current-row and current-tab reports survive forget; only selection reports stop binding. An id
// with no entry is ignored.
void LastReports::forget(int control)
{
    const auto found = m_last.find(control);
    if (found != m_last.end() && found->second.kind != Report::Current)
        m_last.erase(found);
}

// The report kind comes from the control's kind and the event name. A delivery of kind None, or
// one with no row number, leaves any earlier entry for the control in place.
void LastReports::record(const World::Control &entry, BaseGUIObject &control, const Delivery &delivery)
{
    Last report;
    report.kind = EventMeanings::reportOf(entry.kind, delivery.event);
    report.event = delivery.event;
    switch (report.kind) {
    case Report::None:
        return;
    case Report::Current:
        if (delivery.numbers.empty())
            return;
        report.told = delivery.numbers.front();
        break;
    case Report::RowSelection: {
        if (delivery.numbers.empty())
            return;
        auto &list = static_cast<ListBox &>(control);
        report.told = delivery.numbers.front();
        // Kept as a persistent index so later checks follow the row itself: a report of row 3
        // followed by an insertion above it is checked against row 4.
        report.row = ControlQuery::row(list, report.told);
        report.selected = ControlQuery::isSelected(list, report.told);
        break;
    }
    case Report::ItemSelection: {
        auto &tree = static_cast<TreeView &>(control);
        // An item that is gone binds nothing (its report is a fault of its own).
        if (delivery.items.empty() || !ControlQuery::holds(tree, delivery.items.front())) {
            m_last.erase(entry.id);
            return;
        }
        report.item = delivery.items.front();
        report.selected = tree.IsSelectedItem(report.item);
        break;
    }
    case Report::NodeSelection: {
        auto &tree = static_cast<TreeView &>(control);
        // As with items, a missing or departed node erases the control's earlier report rather
        // than leaving it binding.
        if (delivery.nodes.empty() || !ControlQuery::holds(tree, delivery.nodes.front())) {
            m_last.erase(entry.id);
            return;
        }
        report.node = delivery.nodes.front();
        // For a node, selected records whether it was the current virtual item when the report
        // came.
        report.selected = tree.CurrentVirtualItem() == report.node;
        break;
    }
    }
    // Replaces any earlier entry, so only the latest report of each control binds.
    m_last[entry.id] = report;
}

std::string LastReports::check(World &world)
{
    for (const auto &[id, report] : m_last) {
        // Entry ids serve directly as positions in world.controls().
        World::Control &entry = world.controls()[static_cast<std::size_t>(id)];
        BaseGUIObject *control = world.live(entry);
        // Controls that are gone or cannot be asked are passed over; their entries stay.
        if (!control || !ControlQuery::askable(*control))
            continue;
        const std::string found = checkOne(entry.name, *control, report);
        if (!found.empty())
            return found;
    }
    return std::string();
}

std::string LastReports::checkOne(const std::string &name, BaseGUIObject &control, const Last &report)
{
    switch (report.kind) {
    case Report::Current: {
        const std::optional<int> now = ControlQuery::current(control);
        // A control reporting no current value is not judged.
        if (!now || *now == report.told)
            return std::string();
        const std::string noun = control.GetControlKind() == ControlKindTabView ? "tab " : "row ";
        return name + ": the last report of its current " + noun + "was " + report.event + "(" +
               std::to_string(report.told) + "); the control has " + noun + std::to_string(*now) + " as current";
    }
    case Report::RowSelection: {
        // A row removed since the report leaves the persistent index invalid, and the report binds
        // nothing.
        if (!report.row.isValid())
            return std::string();
        auto &list = static_cast<ListBox &>(control);
        const bool now = ControlQuery::isSelected(list, report.row.row());
        if (now == report.selected)
            return std::string();
        return name + ": the last " + report.event + " named row " + std::to_string(report.told) + ", " +
               selectedText(report.selected) + " then; that row (now row " + std::to_string(report.row.row()) +
               ") is " + selectedText(now) + " and no report said so";
    }
    case Report::ItemSelection:
        return checkItem(name, static_cast<TreeView &>(control), report);
    case Report::NodeSelection: {
        auto &tree = static_cast<TreeView &>(control);
        // Only a node that was current when reported, is still in the tree and is no longer
        // current counts as a mismatch.
        if (!report.selected || !ControlQuery::holds(tree, report.node) || tree.CurrentVirtualItem() == report.node)
            return std::string();
        return name + ": the last " + report.event + " named a virtual item that was current then and is still in "
                      "the tree; CurrentVirtualItem() is now " +
               (tree.CurrentVirtualItem() ? "another item" : "null") + " and no report said so";
    }
    default:
        return std::string();
    }
}

std::string LastReports::checkItem(const std::string &name, TreeView &tree, const Last &report)
{
    if (!ControlQuery::holds(tree, report.item))
        return std::string();
    const bool now = tree.IsSelectedItem(report.item);
    if (now != report.selected)
        return name + ": the last " + report.event + " named an item " + selectedText(report.selected) +
               " then; it is " + selectedText(now) + " now and no report said so";
    // With single selection, an item the report left unselected means no other item may be
    // selected either.
    if (now || tree.IsSetMultiSelection())
        return std::string();
    for (QStandardItem *item : ControlQuery::items(tree))
        if (tree.IsSelectedItem(item))
            return name + ": single selection; the last " + report.event +
                   " left its item unselected, yet another item is selected and no report said so";
    return std::string();
}
