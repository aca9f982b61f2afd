/*
 * Maps a control kind and an event name to what the run's checks take the event to tell, using
 * static lookups that keep no state. reportOf is the base table. toldOf puts a change's opening or
 * close (pairStep) ahead of it and falls back on it otherwise, and stateOf builds on toldOf, so
 * the three read the same event names. announces and firstNumberOf reuse pairStep and reportOf;
 * columnAt, namesAnItem and nameIn stand alone.
 */
#include "EventMeanings.h"

using namespace AUILib;

EventMeanings::Report EventMeanings::reportOf(ControlKind kind, const std::string &event)
{
    switch (kind) {
    case ControlKindComboBox:
        return event == "OnSelectionChanged" || event == "OnItemSelected" ? Report::Current : Report::None;
    case ControlKindComboBoxFS:
        return event == "OnSelectionChanged" || event == "OnItemActivated" ? Report::Current : Report::None;
    case ControlKindTabView:
        return event == "OnCurrentChanged" ? Report::Current : Report::None;
    case ControlKindListBox:
        return event == "OnItemSelectionChanged" ? Report::RowSelection : Report::None;
    case ControlKindTreeView:
        if (event == "OnSelectionChanged")
            return Report::ItemSelection;
        return event == "OnVirtualSelectionChanged" ? Report::NodeSelection : Report::None;
    default:
        return Report::None;
    }
}

EventMeanings::Told EventMeanings::toldOf(ControlKind kind, const std::string &event)
{
    // The pair check comes first: a tree's OnMultiSelectionChanging gives +1, so Opening, before
    // reportOf is asked.
    const int step = pairStep(kind, event);
    if (step != 0)
        return step > 0 ? Told::Opening : Told::Closing;
    switch (reportOf(kind, event)) {
    case Report::Current:
        return Told::State;
    case Report::RowSelection:
    case Report::ItemSelection:
    case Report::NodeSelection:
        return Told::ItemState;
    default:
        // The list box's selection as a whole.
        return kind == ControlKindListBox && event == "OnSelectionChanged" ? Told::State : Told::News;
    }
}

std::string EventMeanings::stateOf(ControlKind kind, const std::string &event)
{
    // For State and ItemState the event's own name is the state, except a combo box's Current
    // reports: its OnItemSelected gives "OnSelectionChanged". A tab view's OnCurrentChanged and a
    // list box's OnSelectionChanged keep their own names.
    switch (toldOf(kind, event)) {
    case Told::News:
        return std::string();
    case Told::Opening:
    case Told::Closing:
        // Both halves of a pair share one state name: a list box's OnSelectionBegin and
        // OnSelectionEnd both give "OnSelectionEnd".
        return kind == ControlKindTreeView ? "OnMultiSelectionChanged" : "OnSelectionEnd";
    default:
        // A combo box's and a folder combo box's reports of their current row share one state.
        return reportOf(kind, event) == Report::Current && kind != ControlKindTabView ? "OnSelectionChanged" : event;
    }
}

int EventMeanings::pairStep(ControlKind kind, const std::string &event)
{
    if (kind == ControlKindTreeView)
        return event == "OnMultiSelectionChanging" ? 1 : event == "OnMultiSelectionChanged" ? -1 : 0;
    if (kind == ControlKindListBox)
        return event == "OnSelectionBegin" ? 1 : event == "OnSelectionEnd" ? -1 : 0;
    return 0;
}

bool EventMeanings::announces(ControlKind kind, const std::string &event)
{
    // Every opening of a pair announces; beyond those, only a tree's removals and drops do.
    if (pairStep(kind, event) > 0)
        return true;
    return kind == ControlKindTreeView &&
           (event == "OnItemRemoving" || event == "OnAllItemsRemoving" || event == "OnItemsDropping");
}

EventMeanings::Number EventMeanings::firstNumberOf(ControlKind kind, const std::string &event)
{
    switch (kind) {
    case ControlKindListBox:
        // Every event of the list box that carries a number names a row by it
        // first, but the header's click, which names a column.
        return event == "OnHeaderClick" ? Number::Nothing : Number::Row;
    case ControlKindComboBox:
    case ControlKindComboBoxFS:
    case ControlKindTabView:
        // A combo box's OnItemActivated gives Nothing here, while the folder combo box's gives
        // Current, following reportOf.
        return reportOf(kind, event) == Report::Current ? Number::Current : Number::Nothing;
    default:
        return Number::Nothing;
    }
}

int EventMeanings::columnAt(ControlKind kind, const std::string &event)
{
    if (kind != ControlKindListBox)
        return -1;
    if (event == "OnHeaderClick")
        return 0;
    // (row, column, ...): the cell an editor opened or closed on.
    return event == "OnEditorCreated" || event == "OnItemTextEdited" ? 1 : -1;
}

bool EventMeanings::namesAnItem(ControlKind kind, const std::string &event)
{
    return kind == ControlKindTreeView && (event == "OnSelectionChanged" || event == "OnVirtualSelectionChanged");
}

std::string EventMeanings::nameIn(const std::string &text)
{
    // Text up to the first '('; with none, find gives npos and substr returns the whole text, so
    // "OnSelectionEnd bound" comes back unchanged.
    return text.substr(0, text.find('('));
}
