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
    return text.substr(0, text.find('('));
}
