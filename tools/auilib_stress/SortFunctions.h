#pragma once

#include "ListBox.h"
#include "TreeView.h"

class World;

// The sort functions the run gives its list boxes and trees: an order on the
// texts compared, and caller code as a handler is, so each comparison may act
// on the control that is sorting (Reactions::sortFunctionOf). What a
// comparison is handed is read before it acts, as a careful caller reads it:
// what the action takes away is not the sort function's to read.
namespace SortFunctions {

AUILib::ListBox::SortFunction forList(World &world, AUILib::ListBox &list, bool descending);
AUILib::TreeView::SortFunc forTree(World &world, AUILib::TreeView &tree, bool descending);
AUILib::TreeView::VirtSortFunc forVirtualTree(World &world, AUILib::TreeView &tree, bool descending);

} // namespace SortFunctions
