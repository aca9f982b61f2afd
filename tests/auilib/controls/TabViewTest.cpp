/*
 * Tests TabView, whose widget is a QTabWidget reached through GetPlatformHandle. The Tabs helper
 * builds a view with a given number of pages, each holding a check box, and logs each
 * OnCurrentChanged index in changes. The cases cover a click on a tab, reports held back with
 * EventGate::Hold while pages are deleted, stepping that wraps around, tab texts cut at a NUL,
 * enabling a page apart from its tab, and calls made after the widget is deleted.
 */
#include "TabView.h"

#include "AgnosticUIException.h"
#include "EventGate.h"

#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <vector>

using namespace AUILib;

namespace {

// A tab view of `count` pages, each holding a check box, with its changes counted.
struct Tabs
{
    explicit Tabs(int count)
    {
        // The handle already exists before Create, so pages can be added here; Create later gives
        // the widget its parent.
        widget = qobject_cast<QTabWidget *>(view.GetPlatformHandle());
        for (int i = 0; i < count; ++i) {
            auto *page = new QWidget;
            auto *layout = new QVBoxLayout(page);
            layout->addWidget(new QCheckBox(QString::number(i)));
            widget->addTab(page, QStringLiteral("Tab %1").arg(i));
        }
        // Subscribing after the pages are added keeps out of changes any change raised while they
        // were added.
        view.OnCurrentChanged.Subscribe([this](int index) { changes.push_back(index); });
    }

    TabView view;
    QTabWidget *widget = nullptr;
    std::vector<int> changes;
};

} // namespace

TEST(TabViewTest, AClickOnATabReportsTheNewIndex)
{
    Tabs tabs(3);
    EXPECT_EQ(tabs.view.GetControlKind(), ControlKindTabView);
    EXPECT_STREQ(tabs.widget->metaObject()->className(), "AUILib::TabViewQt");
    QWidget parent;
    EXPECT_TRUE(tabs.view.Create(&parent));
    EXPECT_EQ(tabs.widget->parentWidget(), &parent);
    EXPECT_EQ(tabs.view.GetParentWindow(), &parent);

    tabs.widget->resize(300, 200);
    parent.show();
    QTabBar *bar = tabs.widget->tabBar();
    // This clicks the centre of the third tab's rectangle on the shown bar.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
    EXPECT_EQ(tabs.view.GetCurrentIndex(), 2);
    EXPECT_EQ(tabs.view.GetItemCount(), 3);
    EXPECT_EQ(tabs.changes, std::vector<int>{2});
}

// A report that waits (here behind a change held open) names its tab by the
// page: once a page before it went, it is told under its index then, and not
// at all once its own page went. The last report is the tab current now.
TEST(TabViewTest, AWaitingReportNamesItsTabAsItIsWhenItArrives)
{
    const struct
    {
        const char *name;
        int pageGoing;
        std::vector<int> told;
    } cases[] = {
        {"a page before the new current one goes", 0, {1, 1}},
        {"the new current page itself goes", 2, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Tabs tabs(3);
        {
            // While the Hold lives, the change report waits. The page is deleted before the report
            // is delivered at the end of the block. When page 0 goes, the new current page is at
            // index 1 and 1 is logged twice. When page 2 itself goes, only the 1 of the tab now
            // current is logged.
            EventGate::Hold change;
            tabs.view.SetCurrentIndex(2);
            delete tabs.widget->widget(c.pageGoing);
        }
        EXPECT_EQ(tabs.changes, c.told);
        EXPECT_EQ(tabs.changes.back(), tabs.view.GetCurrentIndex());
    }
}

TEST(TabViewTest, SteppingWrapsAroundAndFiresOnce)
{
    struct Case
    {
        const char *name;
        int count;
        int current; // -1: no current tab
        bool next;
        int expected;
        std::vector<int> fired;
    };
    const Case cases[] = {
        {"next from the last", 3, 2, true, 0, {0}},
        {"next from the middle", 3, 1, true, 2, {2}},
        {"previous from the first", 3, 0, false, 2, {2}},
        {"previous from the middle", 3, 1, false, 0, {0}},
        {"next of a single tab", 1, 0, true, 0, {}},
        {"next without tabs", 0, -1, true, -1, {}},
        {"previous without tabs", 0, -1, false, -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tabs tabs(c.count);
        // With no tabs the current index is set to -1. The log is cleared after this, so only the
        // step's report is compared.
        tabs.view.SetCurrentIndex(c.current);
        tabs.changes.clear();
        if (c.next)
            tabs.view.ActivateNextTab();
        else
            tabs.view.ActivatePreviousTab();
        EXPECT_EQ(tabs.view.GetCurrentIndex(), c.expected);
        EXPECT_EQ(tabs.changes, c.fired);
    }
}

TEST(TabViewTest, TabTextsEndAtTheirFirstNul)
{
    Tabs tabs(2);
    // A combining accent and a character outside the Basic Multilingual Plane must round-trip both
    // ways.
    tabs.view.SetTabText(0, L"Ge\u0301n\u00e9ral \U0001F600");
    EXPECT_EQ(tabs.widget->tabText(0), QString::fromWCharArray(L"Ge\u0301n\u00e9ral \U0001F600"));
    EXPECT_EQ(tabs.view.GetTabText(0), L"Ge\u0301n\u00e9ral \U0001F600");
    // The wstring is 10 characters long with a NUL at 5, and only "Front" reaches the tab. Reading
    // text set directly on the widget is cut the same way.
    tabs.view.SetTabText(1, std::wstring(L"Front\0Back", 10));
    EXPECT_EQ(tabs.widget->tabText(1), "Front");
    tabs.widget->setTabText(1, QString::fromWCharArray(L"Up\0Down", 7));
    EXPECT_EQ(tabs.view.GetTabText(1), L"Up");
    // Index 5 is out of range, so the set is ignored and the get answers an empty string.
    tabs.view.SetTabText(5, L"nowhere");
    EXPECT_EQ(tabs.view.GetTabText(5), L"");
}

TEST(TabViewTest, PagesAreEnabledWhileTheirTabsStaySelectable)
{
    Tabs tabs(3);
    QWidget *page = tabs.widget->widget(1);
    auto *child = page->findChild<QCheckBox *>();
    // An out-of-range index is ignored without throwing. With the widget gone, the same call
    // throws.
    tabs.view.EnablePage(5, false, false);
    // The page and its check box are disabled, while the tab stays enabled and can still be
    // selected.
    tabs.view.EnablePage(1, false, true);
    EXPECT_FALSE(page->isEnabled());
    EXPECT_TRUE(child->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_TRUE(tabs.widget->isTabEnabled(1));
    tabs.view.SetCurrentIndex(1);
    EXPECT_EQ(tabs.view.GetCurrentIndex(), 1);
    // Enabling the page again with false as the third argument leaves the check box disabled.
    tabs.view.EnablePage(1, true, false);
    EXPECT_TRUE(page->isEnabled());
    EXPECT_FALSE(child->isEnabled());
    EXPECT_TRUE(tabs.widget->widget(0)->isEnabled());
}

// The counts answer as for an empty view once the widget is gone.
TEST(TabViewTest, AGoneWidgetAnswersNeutralValuesOrThrows)
{
    Tabs tabs(3);
    tabs.view.SetCurrentIndex(2);
    // With the widget deleted, the getters answer as for an empty view, the setters and steps fire
    // nothing, and EnablePage and Create throw.
    delete tabs.widget;
    tabs.changes.clear();
    EXPECT_EQ(tabs.view.GetCurrentIndex(), -1);
    EXPECT_EQ(tabs.view.GetItemCount(), 0);
    EXPECT_EQ(tabs.view.GetTabText(0), L"");
    tabs.view.SetCurrentIndex(1);
    tabs.view.SetTabText(0, L"x");
    tabs.view.ActivateNextTab();
    tabs.view.ActivatePreviousTab();
    EXPECT_TRUE(tabs.changes.empty());
    EXPECT_THROW(tabs.view.EnablePage(0, true, true), AgnosticUIException);
    EXPECT_THROW(tabs.view.Create(nullptr), AgnosticUIException);
}
