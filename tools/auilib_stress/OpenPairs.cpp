#include "OpenPairs.h"

#include "ControlQuery.h"
#include "EventMeanings.h"

void OpenPairs::clear()
{
    m_open.clear();
}

void OpenPairs::delivered(const World::Control &entry, const std::string &event)
{
    const int step = EventMeanings::pairStep(entry.kind, event);
    if (step == 0)
        return;
    Open &open = m_open[entry.id];
    if (step > 0) {
        ++open.depth;
        open.opener = event;
    } else if (open.depth > 0) {
        // A close with nothing open (a press in single selection, a release
        // after the mode changed) closes nothing.
        --open.depth;
    }
}

bool OpenPairs::anyOpen() const
{
    for (const auto &[id, open] : m_open) {
        if (open.depth > 0)
            return true;
    }
    return false;
}

std::string OpenPairs::check(World &world)
{
    std::string found;
    for (const auto &[id, open] : m_open) {
        if (open.depth == 0 || !found.empty())
            continue;
        World::Control &entry = world.controls()[static_cast<std::size_t>(id)];
        AUILib::BaseGUIObject *control = world.live(entry);
        // A control released or without its widget can tell nobody anything more.
        if (!control || !ControlQuery::askable(*control))
            continue;
        found = entry.name + ": " + open.opener + " had no " +
                (open.opener == "OnSelectionBegin" ? "OnSelectionEnd" : "OnMultiSelectionChanged") +
                " by the end of the step (" + std::to_string(open.depth) + " open)";
    }
    m_open.clear();
    return found;
}
