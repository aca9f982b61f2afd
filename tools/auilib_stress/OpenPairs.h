#pragma once

#include "World.h"

#include <map>
#include <string>

// The changes each control opened with one event (a tree's
// OnMultiSelectionChanging, a list box's OnSelectionBegin) and has not yet
// closed with its other (OnMultiSelectionChanged, OnSelectionEnd). A caller
// that disables its control until the change closes must see it close, also
// when the release that would close it never comes.
class OpenPairs
{
public:
    void clear();
    // A direct delivery of one of the control's events.
    void delivered(const World::Control &entry, const std::string &event);
    // Whether some change is open now.
    bool anyOpen() const;
    // Once the step's events are out: what a control that is still there left open,
    // empty when nothing; every count starts again from nothing.
    std::string check(World &world);

private:
    struct Open
    {
        int depth = 0;
        std::string opener;
    };
    std::map<int, Open> m_open;
};
