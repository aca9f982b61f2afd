/*
 * Checks that a control's context menu or drop-down menu opens only after Qt has finished
 * delivering the event that asked for it. It covers a label, an edit, a tree row and a button.
 * Each case fills a MenuOwner with a window, a control and a request. The loop then adds an entry
 * that deletes that window, and a PopupDriver picks that entry. It sends the request and expects
 * no popup during it and the window still alive. Finally it waits until the popup has shown once
 * and the window is gone.
 */
#include "Button.h"
#include "ContextMenu.h"
#include "Edit.h"
#include "HangGuard.h"
#include "PopupDriver.h"
#include "TestControl.h"
#include "TreeView.h"
#include "any.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPointer>
#include <QStandardItem>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A control with the caller's menu, in a window of its own.
struct MenuOwner
{
    std::shared_ptr<AUILib::ContextMenu> menu = std::make_shared<AUILib::ContextMenu>();
    // What the menu's entry deletes: the widget Qt delivers the request to,
    // or a window holding it.
    QPointer<QWidget> goes;
    // Asks for the menu as a user does.
    std::function<void()> request;
    // Each case fills only the control it tests, and the others stay empty.
    std::unique_ptr<FakeDialog> dialog;
    std::shared_ptr<TestControl> label;
    std::unique_ptr<AUILib::Edit> edit;
    std::unique_ptr<AUILib::TreeView> tree;
    std::unique_ptr<AUILib::Button> button;
};

void sendRequest(QWidget *widget)
{
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    // sendEvent delivers synchronously, so the request is fully handled when this returns.
    QApplication::sendEvent(widget, &request);
}

} // namespace

// A control's own menu runs its loop once Qt's delivery of the request that
// asked for it is over: an entry whose handler deletes the widget Qt was
// delivering the request to leaves that delivery whole.
TEST(ControlMenus, AControlsMenuRunsOnceQtsDeliveryOfTheRequestIsOver)
{
    const struct
    {
        const char *name;
        std::function<void(MenuOwner &)> make;
    } cases[] = {
        {"a label's, through the event bridge",
         [](MenuOwner &owner) {
             owner.dialog = std::make_unique<FakeDialog>();
             owner.label = owner.dialog->add<QLabel>("label");
             owner.label->InsertContextMenu(owner.menu);
             ASSERT_TRUE(owner.menu->Create(owner.dialog->dialog()));
             owner.goes = owner.label->GetPlatformWindow();
             // Captures owner by reference, which stays valid because owner lives for the whole
             // loop iteration.
             owner.request = [&owner] { sendRequest(owner.goes); };
         }},
        {"an edit's",
         [](MenuOwner &owner) {
             // A parentless widget is its own window, and only the menu entry or the final cleanup
             // deletes it.
             owner.goes = new QWidget;
             owner.edit = std::make_unique<AUILib::Edit>();
             ASSERT_TRUE(owner.edit->Create(owner.goes));
             owner.edit->InsertContextMenu(owner.menu);
             ASSERT_TRUE(owner.menu->Create(owner.goes));
             owner.request = [&owner] { sendRequest(owner.edit->GetWndPtr()); };
         }},
        {"a tree's, on a right click of a row",
         [](MenuOwner &owner) {
             owner.goes = new QWidget;
             owner.goes->resize(300, 200);
             owner.tree = std::make_unique<AUILib::TreeView>();
             ASSERT_TRUE(owner.tree->Create(owner.goes));
             // Without a size the view may give the row no visible rectangle to click.
             owner.tree->GetPlatformHandle()->setGeometry(0, 0, 300, 200);
             QStandardItem *row = owner.tree->AddItem(L"row", AUILib::any());
             owner.tree->InsertContextMenu(owner.menu);
             ASSERT_TRUE(owner.menu->Create(owner.goes));
             owner.goes->show();
             // Waits until the window is on screen so that visualRect and the click hit the drawn
             // row, giving up after kHangGuardMs.
             ASSERT_TRUE(QTest::qWaitForWindowExposed(owner.goes, kHangGuardMs));
             auto *view = static_cast<QTreeView *>(owner.tree->GetPlatformHandle());
             const QPoint at = view->visualRect(row->index()).center();
             owner.request = [view, at] { QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, at); };
         }},
        {"a button's drop-down menu, on a click",
         [](MenuOwner &owner) {
             owner.goes = new QWidget;
             owner.button = std::make_unique<AUILib::Button>();
             ASSERT_TRUE(owner.button->Create(owner.goes));
             owner.button->InsertMenuBar(owner.menu, true);
             ASSERT_TRUE(owner.menu->Create(owner.goes));
             owner.request = [&owner] { QTest::mouseClick(owner.button->GetPlatformHandle(), Qt::LeftButton); };
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MenuOwner owner;
        c.make(owner);
        ASSERT_TRUE(owner.goes);
        // QPointer turns null once the widget is deleted, which is what the later checks look for.
        owner.menu->AddItem(L"Entry", [&owner] { delete owner.goes.data(); });
        PopupDriver driver([](QMenu *shown) { PopupDriver::choose(shown, "Entry"); });
        owner.request();
        // A count of zero here means the popup did not open while the request was being delivered.
        EXPECT_EQ(driver.shown, 0) << "not inside the request";
        EXPECT_TRUE(owner.goes) << "Qt's delivery of the request went on in a widget the entry deleted";
        // qWaitFor keeps processing events, so the deferred popup gets to run, be answered and
        // delete the window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !owner.goes; }, kHangGuardMs));
        EXPECT_EQ(driver.shown, 1);
        // Does nothing if the entry already deleted the window, and removes the window otherwise
        // so the next case starts clean.
        delete owner.goes.data();
    }
}
