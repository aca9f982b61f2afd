/*
 * Keeps the open `EditLabel` and `SetExpanded` calls as two stacks. `editCalled` and
 * `expandCalled` push a record of the state before the call and return its index. While the call
 * runs, `delivered` and `handlerDone` update every record whose control and item or node match.
 * `editAnswered` and `expandReturned` take the record at their index, dropping every record above
 * it. They then return an empty string when the promise was kept, or else what broke. A nested
 * call that never returned is discarded once an outer call is answered.
 */
#include "Promises.h"

#include "ControlQuery.h"
#include "Edit.h"
#include "EventGate.h"
#include "TreeView.h"

#include <utility>

using namespace AUILib;

namespace {

// The call `at` names, taken off with every call above it.
template <class Call>
Call take(std::vector<Call> &calls, int at)
{
    // An index no longer on the stack yields a default-constructed record.
    if (at < 0 || static_cast<std::size_t>(at) >= calls.size())
        return Call();
    // Swapped out, not moved: GCC 12 warns, wrongly, that the moved vector inside an optional may be unset.
    Call taken;
    std::swap(taken, calls[static_cast<std::size_t>(at)]);
    // Drops the taken slot and every slot above it. With 3 records and `at` 1, only record 0 is
    // left.
    calls.resize(static_cast<std::size_t>(at));
    return taken;
}

template <class Call>
int push(std::vector<Call> &calls, Call call)
{
    calls.push_back(std::move(call));
    // The returned index is the record's position, which `take` later uses.
    return static_cast<int>(calls.size()) - 1;
}

// Qt's own change was under way when the call began, or one began inside it
// (a pass Qt made of the editor's window, say) and holds when it returns:
// the call's events wait for it lawfully.
template <class Call>
bool heldAround(const Call &call)
{
    // `held` is read when the call begins; `Holding()` is read now, as the call returns.
    return call.held || EventGate::Holding();
}

} // namespace

void Promises::clear()
{
    m_edits.clear();
    m_expansions.clear();
}

int Promises::editCalled(int control, TreeView &tree, QStandardItem *item)
{
    EditCall call;
    call.control = control;
    call.item = item;
    call.held = EventGate::Holding();
    // Remembered so a reopened editor can be told apart from one already open before the call.
    call.openBefore = ControlQuery::labelEditor(tree, item);
    return push(m_edits, std::move(call));
}

std::string Promises::editAnswered(int at, TreeView *tree, Edit *editor)
{
    const EditCall call = take(m_edits, at);
    // A null editor is always a lawful answer. A released tree or a held call cannot be judged.
    if (!editor || !tree || heldAround(call) || !ControlQuery::askable(*tree))
        return std::string();
    return checkEdit(call, *tree, editor);
}

std::string Promises::checkEdit(const EditCall &call, TreeView &tree, Edit *editor)
{
    QWidget *open = ControlQuery::labelEditor(tree, call.item);
    // The call counts as opened once either opening event reached a subscriber for this item.
    const bool opened = call.begun || !call.editors.empty();
    // The item's edit was open before and still is: handed out again.
    if (!opened && call.openBefore && open == call.openBefore)
        return std::string();
    const std::string head = "EditLabel(an item) answered an editor";
    if (!call.begun)
        return head + ", and its OnBeginEditLabel had reached no subscriber when it returned: the handlers of its "
                      "opening, who may refuse the edit, were not asked";
    const BaseGUIObject *answered = editor;
    // Searched newest first, so the latest naming of this editor decides.
    for (auto told = call.editors.rbegin(); told != call.editors.rend(); ++told) {
        if (told->first != answered)
            continue;
        // The `QPointer` is null once that widget is destroyed. Either way, the editor answered is
        // no longer the item's open editor.
        if (!told->second || told->second != open)
            return head + " that OnLabelEditorCreated named, and that is no longer the item's open editor when the "
                          "call returns: a handler of its opening ended the edit";
        return std::string();
    }
    return head + " that no OnLabelEditorCreated of the item named in the call";
}

int Promises::expandCalled(int control, TreeView &tree, VirtTreeItem *node, bool expanded)
{
    ExpandCall call;
    call.control = control;
    call.node = node;
    call.held = EventGate::Holding();
    call.expanding = expanded;
    // Read only while the tree still holds the node.
    call.wasExpanded = ControlQuery::holds(tree, node) && tree.IsExpanded(node);
    return push(m_expansions, std::move(call));
}

std::string Promises::expandReturned(int at, TreeView *tree, long long actions)
{
    const ExpandCall call = take(m_expansions, at);
    // Only expansions to true are judged, and only while the tree still holds the node.
    if (!tree || heldAround(call) || !call.expanding || !ControlQuery::askable(*tree) ||
        !ControlQuery::holds(*tree, call.node))
        return std::string();
    return checkExpansion(call, *tree, actions);
}

std::string Promises::checkExpansion(const ExpandCall &call, TreeView &tree, long long actions)
{
    const std::vector<const VirtTreeItem *> now = ControlQuery::children(tree, call.node);
    const std::string head = "SetExpanded(a virtual item, true) returned with " + std::to_string(now.size()) +
                             " children under it";
    if (!call.told) {
        // Without the event, the call is lawful if the node was already expanded or was left
        // collapsed.
        if (call.wasExpanded || !tree.IsExpanded(call.node))
            return std::string();
        return head + ", expanded, and its OnVirtualItemExpanded had reached no subscriber: they are not the "
                      "children its handlers fill";
    }
    // If `leftAt` differs from `actions`, some handler acted after the snapshot: left at 7 and
    // returned at 9 means nothing is claimed.
    if (!call.left || call.leftAt != actions || *call.left == now)
        return std::string();
    return head + "; the last handler in the call left " + std::to_string(call.left->size()) +
           ", and no handler acted after it";
}

void Promises::noteLeft(ExpandCall &call, TreeView &tree, long long actions)
{
    // Cleared first, so an unaskable tree or a vanished node leaves no stale snapshot.
    call.left.reset();
    if (!ControlQuery::askable(tree) || !ControlQuery::holds(tree, call.node))
        return;
    call.left = ControlQuery::children(tree, call.node);
    call.leftAt = actions;
}

void Promises::delivered(int control, TreeView &tree, const Delivery &delivery, long long actions)
{
    // Bound deliveries and deliveries with no control index are not tracked.
    if (delivery.bound || control < 0)
        return;
    if (delivery.event == "OnVirtualItemExpanded" && !delivery.nodes.empty()) {
        // Every open call on this node is marked, including nested ones.
        for (ExpandCall &call : m_expansions)
            if (call.control == control && call.node == delivery.nodes.front()) {
                call.told = true;
                noteLeft(call, tree, actions);
            }
        return;
    }
    const bool begins = delivery.event == "OnBeginEditLabel";
    if ((!begins && delivery.event != "OnLabelEditorCreated") || delivery.items.empty())
        return;
    // An editor is read while it is handed over, as its handlers read it.
    QWidget *widget = !begins && delivery.editor ? delivery.editor->GetPlatformHandle() : nullptr;
    for (EditCall &call : m_edits) {
        if (call.control != control || call.item != delivery.items.front())
            continue;
        // Only calls on the same control and the first item handed over are updated.
        if (begins)
            call.begun = true;
        else if (delivery.editor)
            call.editors.emplace_back(delivery.editor, widget);
    }
}

void Promises::handlerDone(const std::function<TreeView *(int)> &treeOf, long long actions)
{
    // Each handler's action overwrites the snapshot, so what remains is the children left by the
    // last one. A released tree clears it.
    for (ExpandCall &call : m_expansions) {
        if (!call.told)
            continue;
        if (TreeView *tree = treeOf(call.control))
            noteLeft(call, *tree, actions);
        else
            call.left.reset();
    }
}
