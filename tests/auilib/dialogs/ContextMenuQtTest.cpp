/*
 * Checks how the Qt widget behind a ContextMenu keeps a tooltip text per action and shows it on
 * hover. The text is wrapped in a width-limited block only once a width in the accepted range is
 * set. The fixture makes the menu under an owner widget and adds one item. It then finds the
 * ContextMenuQt the menu created as the owner's child and keeps that widget's first action for the
 * tests.
 */
#include "ContextMenu.h"
#include "ContextMenuQt.h"
#include "HangGuard.h"

#include <QAction>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

using AUILib::ContextMenu;
using AUILib::ContextMenuQt;

namespace {

class ContextMenuQtTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(menu.Create(&owner));
        id = menu.AddItem(L"Copy", [] {});
        // Create places the menu's widget under the owner, so a child search finds it.
        widget = owner.findChild<ContextMenuQt *>();
        ASSERT_TRUE(widget);
        copy = widget->actions().value(0);
    }

    QWidget owner;
    ContextMenu menu;
    int id = -1;
    ContextMenuQt *widget = nullptr;
    QAction *copy = nullptr;
};

// Builds the rich-text form a tip takes once a maximum width applies.
QString wrapped(int width, const QString &text)
{
    return QStringLiteral("<div style='white-space:pre-wrap; max-width:%1px;'>%2</div>").arg(width).arg(text);
}

} // namespace

TEST_F(ContextMenuQtTest, ToolTipsWrapOnlyAtWidthsFrom51To32766)
{
    EXPECT_TRUE(widget->separatorsCollapsible());
    EXPECT_TRUE(widget->hasMouseTracking());
    EXPECT_EQ(widget->ToolTipFor(copy), QString()) << "no tip yet";
    menu.SetItemToolTip(id, L"Copies %1 the selection");
    EXPECT_EQ(widget->ToolTipFor(copy), "Copies %1 the selection") << "no width: as given";
    menu.SetItemToolTip(id, L"");
    EXPECT_EQ(widget->ToolTipFor(copy), "Copies %1 the selection") << "an empty text keeps the tip";

    struct Case
    {
        int width;
        int kept;
    };
    // Each case is the width set and then the width expected. A refused width leaves the previous
    // one in place: 50, set first, leaves -1 (no wrapping), and 32767, 0 and -5 set after 51 all
    // keep 51.
    const Case cases[] = {{50, -1}, {51, 51}, {32767, 51}, {0, 51}, {-5, 51}, {32766, 32766}, {300, 300}};
    for (const Case &c : cases) {
        menu.SetToolTipMaxWidth(c.width);
        EXPECT_EQ(widget->ToolTipMaxWidth(), c.kept) << c.width;
        const QString expected = c.kept < 0 ? QStringLiteral("Copies %1 the selection")
                                            : wrapped(c.kept, QStringLiteral("Copies %1 the selection"));
        EXPECT_EQ(widget->ToolTipFor(copy), expected) << c.width;
    }

    // Each menu widget has its own table and width.
    auto sub = menu.AddSubmenu(L"More", L"Further commands");
    const int deep = sub->AddItem(L"Deep", [] {});
    sub->SetItemToolTip(deep, L"Deep down");
    // A submenu's widget is a child of its parent's, so the search from the top widget reaches it.
    auto *subWidget = widget->findChild<ContextMenuQt *>();
    EXPECT_EQ(subWidget->ToolTipFor(subWidget->actions().value(0)), "Deep down");
    EXPECT_EQ(widget->ToolTipFor(widget->actions().value(1)), wrapped(300, "Further commands"))
        << "a submenu entry's tip lives in its parent's table";
    EXPECT_EQ(widget->ToolTipFor(nullptr), QString());
}

TEST_F(ContextMenuQtTest, HoveringShowsAndHidesTheTip)
{
    menu.SetItemToolTip(id, L"Copies the selection");
    const int bare = menu.AddItem(L"Bare", [] {});
    menu.SetToolTipMaxWidth(120);
    emit widget->hovered(copy);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), wrapped(120, "Copies the selection"));
    // GetMenuItemIndex turns the item's identifier into its action's position.
    emit widget->hovered(widget->actions().value(menu.GetMenuItemIndex(bare)));
    // Waits, because the tip may hide only after a delay.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, kHangGuardMs))
        << "an entry without a tip hides it";
    emit widget->hovered(copy);
    EXPECT_TRUE(QToolTip::isVisible());
    emit widget->hovered(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, kHangGuardMs));
}
