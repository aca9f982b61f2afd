#pragma once

#include <string>
#include <vector>

class QStandardItem;

namespace AUILib {
class VirtTreeItem;
}

// What one event told one of the run's handlers: its name and every row, item
// and virtual item it named, as the handler received them.
struct Delivery
{
    std::string event;                      // "OnSelectionChanged", "event Hide", "OnDestroyed"
    std::string text;                       // as traced: "OnSelectionChanged(an item) bound"
    bool bound = false;                     // posted and run later
    std::vector<int> numbers;               // every int argument, in order
    std::vector<QStandardItem *> items;     // every item named, those of a list too
    bool namesNoItem = false;               // an item argument was null
    std::vector<AUILib::VirtTreeItem *> nodes;
    bool namesNoNode = false;
};
