#include "EnableChildWidgets.h"

#include "Edit.h"
#include "HangGuard.h"
#include "TestControl.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

TEST(EnableChildWidgets, TheWidgetAndEveryDescendantFollow)
{
    QWidget page;
    auto *child = new QWidget(&page);
    auto *grandChild = new QWidget(child);
    grandChild->setEnabled(false);

    AUILib::EnableChildWidgets(&page, false);
    EXPECT_FALSE(page.isEnabled());
    EXPECT_FALSE(child->isEnabled());

    // A descendant disabled on its own before is enabled with the rest.
    AUILib::EnableChildWidgets(&page, true);
    EXPECT_TRUE(child->isEnabled());
    EXPECT_TRUE(grandChild->isEnabled());

    AUILib::EnableChildWidgets(nullptr, false);
    AUILib::EnableChildWidgets(nullptr, child, false);
    EXPECT_FALSE(grandChild->isEnabled());
    EXPECT_TRUE(page.isEnabled());
}

// Disabling a page moves the focus out of it while Qt walks its widgets: a
// handler that hears of it runs once the walk is done, and may release what
// the walk went through.
TEST(EnableChildWidgets, AHandlerRunsOnceEveryWidgetHasFollowed)
{
    QWidget window;
    auto *page = new QWidget(&window);
    auto *layout = new QVBoxLayout(page);
    TestControl control(page);
    auto first = std::make_unique<AUILib::Edit>();
    auto second = std::make_unique<AUILib::Edit>();
    first->Create(page);
    second->Create(page);
    layout->addWidget(first->GetPlatformHandle());
    layout->addWidget(second->GetPlatformHandle());
    window.show();
    QApplication::setActiveWindow(&window);
    first->GetPlatformHandle()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->GetPlatformHandle()->hasFocus(); }, kHangGuardMs));

    int heard = 0;
    bool walkDone = false;
    first->OnFocusLost.Subscribe([&] {
        ++heard;
        walkDone = !second->GetPlatformHandle()->isEnabled();
        second.reset();
    });
    control.Enable(false, true);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(walkDone);
    EXPECT_FALSE(first->GetPlatformHandle()->isEnabled());
}
