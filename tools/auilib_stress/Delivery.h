#pragma once

#include <string>
#include <vector>

class QStandardItem;

namespace AUILib {
class BaseGUIObject;
class VirtTreeItem;
}

// What one event told one of the run's handlers: its name and every row, item
// and virtual item it named, as the handler received them, and which of the
// event's subscribers the handler is.
struct Delivery
{
    std::string event;                      // "OnSelectionChanged", "event Hide", "OnDestroyed"
    std::string text;                       // as traced: "OnSelectionChanged(an item) h3 bound"
    bool bound = false;                     // posted and run later
    bool oracle = false;                    // the subscriber whose reports the run's checks follow
    int place = 0;                          // among the event's direct subscribers, 0 first; -1 when bound
    int party = 0;                          // among all the event's handlers as subscribed, 0 first
    int directs = 0;                        // the event's direct subscribers
    std::vector<int> numbers;               // every int argument, in order
    std::vector<QStandardItem *> items;     // every item named, those of a list too
    bool namesNoItem = false;               // an item argument was null
    std::vector<AUILib::VirtTreeItem *> nodes;
    bool namesNoNode = false;
    AUILib::BaseGUIObject *editor = nullptr; // an editor handed over

    // The traced text's two halves: the call ("OnSelectionChanged(2)") and
    // the handler's label ("h3 bound").
    std::string call() const { return text.substr(0, text.find(") ") + 1); }
    std::string label() const
    {
        const std::size_t end = text.find(") ");
        return end == std::string::npos ? std::string() : text.substr(end + 2);
    }
};
