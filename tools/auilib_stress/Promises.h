#pragma once

#include "Delivery.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QStandardItem;

namespace AUILib {
class Edit;
class TreeView;
class VirtTreeItem;
} // namespace AUILib

// What a call promises of its own events' handlers, whatever delivery it is
// made from (a step, the only subscriber of an event, or any one of several):
// what it raises reaches the subscribers before it returns, so its answer and
// what it leaves are their work. A call made while Qt's own change is under
// way, or during which one began that still holds when it returns
// (EventGate::Holding), has its events held lawfully and is held to nothing
// here.
// - EditLabel: an editor it answers was opened in the call and told to the
//   subscribers of OnBeginEditLabel and OnLabelEditorCreated, who may refuse
//   the edit, and is the item's open editor when the call returns: none of
//   them refused it. Null is always an answer (an item that cannot be edited,
//   an edit refused); an edit of the item already open may be handed out
//   again without a new opening.
// - SetExpanded(virtual item, true): an item it expanded was told expanded
//   (OnVirtualItemExpanded) in the call, and the call returns with the
//   children the last handler left, when no handler acted after that.
// The calls nest as the toolkit's calls do: a handler of one may make another.
class Promises
{
public:
    void clear();

    // Around the toolkit's call; `control` is the tree's index in the world.
    // What the first answers names the call to the second, which says what
    // the call broke (empty when it kept its promise); a handler may have
    // released the tree: then `tree` is null there. A call an exception
    // ended is never judged: the next one judged below it drops it.
    int editCalled(int control, AUILib::TreeView &tree, QStandardItem *item);
    std::string editAnswered(int call, AUILib::TreeView *tree, AUILib::Edit *editor);
    int expandCalled(int control, AUILib::TreeView &tree, AUILib::VirtTreeItem *node, bool expanded);
    std::string expandReturned(int call, AUILib::TreeView *tree, long long actions);

    // A direct subscriber of one of a tree's events is reached, before it
    // acts; `actions` counts the handlers' actions so far.
    void delivered(int control, AUILib::TreeView &tree, const Delivery &delivery, long long actions);
    // A handler has acted; `treeOf` finds a tree by its index in the world,
    // null once it is released.
    void handlerDone(const std::function<AUILib::TreeView *(int)> &treeOf, long long actions);

private:
    struct EditCall
    {
        int control = -1;
        QStandardItem *item = nullptr;
        bool held = false;
        QPointer<QWidget> openBefore;  // the item's editor already open
        bool begun = false;            // OnBeginEditLabel of the item reached a subscriber
        // Each editor OnLabelEditorCreated named for the item, and its widget
        // then: compared, never read.
        std::vector<std::pair<const AUILib::BaseGUIObject *, QPointer<QWidget>>> editors;
    };
    struct ExpandCall
    {
        int control = -1;
        AUILib::VirtTreeItem *node = nullptr;
        bool held = false;
        bool expanding = false;
        bool wasExpanded = false;
        bool told = false;
        // The children the last handler left, and the handler actions then.
        std::optional<std::vector<const AUILib::VirtTreeItem *>> left;
        long long leftAt = -1;
    };

    static void noteLeft(ExpandCall &call, AUILib::TreeView &tree, long long actions);
    static std::string checkEdit(const EditCall &call, AUILib::TreeView &tree, AUILib::Edit *editor);
    static std::string checkExpansion(const ExpandCall &call, AUILib::TreeView &tree, long long actions);

    std::vector<EditCall> m_edits;
    std::vector<ExpandCall> m_expansions;
};
