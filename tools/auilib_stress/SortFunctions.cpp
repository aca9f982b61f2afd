/*
 * Builds the comparisons handed to list boxes, trees and virtual trees. Each one orders texts by
 * std::wstring's `<`, reversed when descending. Before it answers, it runs the reaction that
 * Reactions::sortFunctionOf gives for the control being sorted.
 */
#include "SortFunctions.h"

#include "Reactions.h"
#include "VirtTreeItem.h"

using namespace AUILib;

ListBox::SortFunction SortFunctions::forList(World &world, ListBox &list, bool descending)
{
    // The reaction is fetched once, when the sort function is built, and captured by value, so
    // every comparison runs that same std::function.
    const std::function<void()> reach = Reactions::sortFunctionOf(world, list);
    return [descending, reach](std::wstring a, any, std::wstring b, any) {
        reach();
        return descending ? b < a : a < b;
    };
}

TreeView::SortFunc SortFunctions::forTree(World &world, TreeView &tree, bool descending)
{
    const std::function<void()> reach = Reactions::sortFunctionOf(world, tree);
    return [descending, reach](std::wstring a, any, std::wstring b, any) {
        reach();
        return descending ? b < a : a < b;
    };
}

TreeView::VirtSortFunc SortFunctions::forVirtualTree(World &world, TreeView &tree, bool descending)
{
    const std::function<void()> reach = Reactions::sortFunctionOf(world, tree);
    return [descending, reach](VirtTreeItem *a, VirtTreeItem *b) {
        // Both texts are copied before reach() runs, because the reaction may change or remove the
        // items a and b point to.
        const std::wstring first = a->GetText(), second = b->GetText();
        reach();
        return descending ? second < first : first < second;
    };
}
