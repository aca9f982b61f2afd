// What the random caller reads of a control without changing it: the longest
// text its rows or items hold, one of the sizes a call's cost may grow with.
#include "ControlQuery.h"

#include "ComboBox.h"
#include "Label.h"
#include "ListBox.h"
#include "TreeView.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace AUILib;

namespace {

// Builds a tree view created under `window`. Both tree cases use it, and the caller owns the
// result.
std::unique_ptr<TreeView> treeIn(QWidget &window)
{
    auto tree = std::make_unique<TreeView>();
    tree->Create(&window);
    return tree;
}

} // namespace

TEST(ControlQuery, LongestTextIsTheLongestARowOrItemHolds)
{
    // This 300-character string is far longer than every other text the cases add ("top",
    // "second", "a", "b"). An expected 300 can therefore come only from this string.
    const std::wstring longest(300, L'x');
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<BaseGUIObject>(QWidget &, const std::wstring &)> make;
        // The length that longestText must give for the built control.
        int expected;
    };
    const Case cases[] = {
        {"a tree's item below another",
         [](QWidget &window, const std::wstring &text) -> std::unique_ptr<BaseGUIObject> {
             auto tree = treeIn(window);
             QStandardItem *top = tree->AddItem(L"top", any());
             // The long text goes below "top", and a second top-level item is added after it. The
             // longest row is therefore neither at the top level nor the last one added.
             tree->InsertItem(text, top, nullptr, any());
             tree->AddItem(L"second", any());
             return tree;
         },
         300},
        {"a list box's row",
         [](QWidget &window, const std::wstring &text) -> std::unique_ptr<BaseGUIObject> {
             auto list = std::make_unique<ListBox>();
             list->Create(&window);
             list->AddItem(L"a");
             list->AddItem(text);
             return list;
         },
         300},
        {"a combo box's row",
         [](QWidget &window, const std::wstring &text) -> std::unique_ptr<BaseGUIObject> {
             auto combo = std::make_unique<ComboBox>();
             combo->Create(&window);
             combo->AddItem(text, any());
             combo->AddItem(L"b", any());
             return combo;
         },
         300},
        // Its texts are the caller's to answer: not asked from inside a check.
        {"a virtual tree",
         [](QWidget &window, const std::wstring &) -> std::unique_ptr<BaseGUIObject> {
             auto tree = treeIn(window);
             // No text is passed in. With virtual mode on, the expected result is 0.
             tree->SetVirtualMode(true);
             return tree;
         },
         0},
        {"a label, which holds no rows",
         [](QWidget &window, const std::wstring &text) -> std::unique_ptr<BaseGUIObject> {
             auto label = std::make_unique<Label>();
             label->Create(&window);
             // The label holds the long text, yet 0 is expected, because only rows or items count.
             label->SetText(text, false);
             return label;
         },
         0},
    };
    for (const Case &c : cases) {
        // Names the case in any failure reported inside this iteration.
        SCOPED_TRACE(c.what);
        QWidget window;
        // The control is declared after `window`, so it is destroyed first, before the parent it
        // was created under.
        const std::unique_ptr<BaseGUIObject> control = c.make(window, longest);
        EXPECT_EQ(ControlQuery::longestText(*control), c.expected);
    }
}
