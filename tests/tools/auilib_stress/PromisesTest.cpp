// The random caller's promise check: an answer the call's own handlers were
// not asked about, or one they undid, is a fault; a null answer, an edit
// already open and an item already expanded are not.
#include "Promises.h"

#include "Edit.h"
#include "HangGuard.h"
#include "TreeView.h"
#include "VirtTreeItem.h"

#include <QStandardItem>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

using namespace AUILib;

namespace {

// A shown tree a, b whose opening and expansion events reach the promises as
// the run's handlers' do, while `told` is on; off, they reach no subscriber.
struct PromisedTree : ::testing::Test
{
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        tree.Create(&window);
        layout->addWidget(tree.GetPlatformHandle());
        a = tree.AddItem(L"a", any());
        b = tree.AddItem(L"b", any());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
        tree.OnBeginEditLabel.Subscribe([this](QStandardItem *item) { tell("OnBeginEditLabel", item); });
        tree.OnLabelEditorCreated.Subscribe([this](QStandardItem *item, Edit *editor) {
            tell("OnLabelEditorCreated", item, editor);
        });
        tree.OnVirtualItemExpanded.Subscribe([this](VirtTreeItem *node) {
            Delivery delivery;
            delivery.event = "OnVirtualItemExpanded";
            delivery.nodes.push_back(node);
            if (told)
                promises.delivered(0, tree, delivery, actions);
        });
    }
    void tell(const char *event, QStandardItem *item, Edit *editor = nullptr)
    {
        Delivery delivery;
        delivery.event = event;
        delivery.items.push_back(item);
        delivery.editor = editor;
        if (told)
            promises.delivered(0, tree, delivery, actions);
    }
    std::string editLabel(QStandardItem *item)
    {
        const int call = promises.editCalled(0, tree, item);
        return promises.editAnswered(call, &tree, tree.EditLabel(item));
    }
    // A virtual node with one placeholder child, collapsed.
    VirtTreeItem *lazyNode()
    {
        tree.SetVirtualMode(true);
        std::wstring text = L"node", placeholder = L"...";
        VirtTreeItem *node = tree.AddVirtualTreeItem(text, nullptr, any());
        tree.AddVirtualTreeItem(placeholder, node, any());
        tree.UpdateVirtualView();
        return node;
    }
    std::string expand(VirtTreeItem *node)
    {
        const int call = promises.expandCalled(0, tree, node, true);
        tree.SetExpanded(node, true);
        return promises.expandReturned(call, &tree, actions);
    }

    QWidget window;
    TreeView tree;
    QStandardItem *a = nullptr, *b = nullptr;
    Promises promises;
    bool told = true;
    long long actions = 0;
};

TEST_F(PromisedTree, AnEditorIsAnsweredOnlyOnceItsOpeningWasToldAndWhileItIsOpen)
{
    EXPECT_EQ(editLabel(b), "");
    // Open already: handed out again, with no new opening.
    told = false;
    EXPECT_EQ(editLabel(b), "");
    tree.EndEditLabel(false);

    const std::string untold = editLabel(a);
    EXPECT_NE(untold.find("OnBeginEditLabel had reached no subscriber"), std::string::npos) << untold;
    tree.EndEditLabel(false);

    // Told, then ended before the answer: the answer names an edit no longer open.
    told = true;
    const int call = promises.editCalled(0, tree, b);
    Edit *editor = tree.EditLabel(b);
    ASSERT_NE(editor, nullptr);
    tree.EndEditLabel(false);
    const std::string ended = promises.editAnswered(call, &tree, editor);
    EXPECT_NE(ended.find("no longer the item's open editor"), std::string::npos) << ended;
}

TEST_F(PromisedTree, NullIsAlwaysAnAnswer)
{
    tree.OnLabelEditorCreated.Subscribe([this](QStandardItem *, Edit *) { tree.EndEditLabel(false); });
    EXPECT_EQ(editLabel(b), "");
    tree.DisableEditLabel(a, true);
    told = false;
    EXPECT_EQ(editLabel(a), "");
}

TEST_F(PromisedTree, AnExpansionReturnsWithWhatItsHandlersLeft)
{
    VirtTreeItem *node = lazyNode();
    // The handler takes the placeholder away and fills three children.
    tree.OnVirtualItemExpanded.Subscribe([this](VirtTreeItem *expanded) {
        ++actions;
        expanded->RemoveChilds();
        for (std::wstring text : {L"1", L"2", L"3"})
            tree.AddVirtualTreeItem(text, expanded, any());
        promises.handlerDone([this](int) { return &tree; }, actions);
    });
    EXPECT_EQ(expand(node), "");
    ASSERT_EQ(tree.ChildCount(node), 3);
    // Expanded already: no event, nothing promised.
    told = false;
    EXPECT_EQ(expand(node), "");
}

TEST_F(PromisedTree, AnExpansionItsHandlersWereNotToldOfOrWhoseChildrenChangedAfterThemIsAFault)
{
    VirtTreeItem *node = lazyNode();
    told = false;
    const std::string untold = expand(node);
    EXPECT_NE(untold.find("OnVirtualItemExpanded had reached no subscriber"), std::string::npos) << untold;

    tree.SetExpanded(node, false);
    told = true;
    const int call = promises.expandCalled(0, tree, node, true);
    tree.SetExpanded(node, true);
    // A child no handler added.
    std::wstring text = L"late";
    tree.AddVirtualTreeItem(text, node, any());
    const std::string changed = promises.expandReturned(call, &tree, actions);
    EXPECT_NE(changed.find("the last handler in the call left 1"), std::string::npos) << changed;
}

} // namespace
