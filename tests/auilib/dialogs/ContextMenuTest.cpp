#include "AUILibLogger.h"
#include "ContextMenu.h"
#include "ContextMenuQt.h"
#include "Edit.h"
#include "EventGate.h"
#include "AUILibConfig.h"
#include "HangGuard.h"
#include "ListBox.h"
#include "LoggedLines.h"
#include "PopupDriver.h"
#include "PromptsPopup.h"
#include "Sandbox.h"
#include "Slider.h"
#include "TestControl.h"
#include "PictureBytes.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using AUILib::ContextMenu;
using AUILib::ContextMenuQt;
using Ids = std::list<int>;

namespace {

// The colour an entry's icon shows; 0 without an icon.
QRgb iconColour(const QAction *action)
{
    if (!action || action->icon().isNull())
        return 0;
    return action->icon().pixmap(4, 4).toImage().pixel(1, 1);
}

class ContextMenuTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(menu.Create(&owner)); }

    // The current top menu's widget (the latest); a submenu's widget is a child of it.
    ContextMenuQt *widget() const
    {
        const auto menus = owner.findChildren<ContextMenuQt *>(QString(), Qt::FindDirectChildrenOnly);
        return menus.isEmpty() ? nullptr : menus.last();
    }
    // The action of an identifier anywhere in the current menu's tree.
    QAction *action(int id) const
    {
        QList<ContextMenuQt *> menus{widget()};
        menus += widget()->findChildren<ContextMenuQt *>();
        for (ContextMenuQt *level : menus) {
            for (QAction *candidate : level->actions()) {
                if (candidate->data().type() == QVariant::Int && candidate->data().toInt() == id)
                    return candidate;
            }
        }
        return nullptr;
    }
    void addPicture(ContextMenu &level, int id, Qt::GlobalColor colour, bool forChecked)
    {
        const QByteArray bytes = FilledPictureBytes(4, 4, colour);
        level.AddPictureToItem(id, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(),
                               AUILib::ImageTypePNG, 16, AUILib::BitmapTypeDefault, forChecked);
    }

    QWidget owner;
    ContextMenu menu;
    std::function<void()> nothing = [] {};
};

} // namespace

TEST(ContextMenu, EverythingFailsBeforeCreate)
{
    ContextMenu menu;
    EXPECT_FALSE(menu.Create(nullptr));
    EXPECT_EQ(menu.Count(), -1);
    EXPECT_EQ(menu.AddItem(L"a", [] {}), -1);
    EXPECT_EQ(menu.AddItem(L"a", [](int) {}), -1);
    EXPECT_EQ(menu.InsertItem(0, L"a", [] {}), -1);
    EXPECT_EQ(menu.AddSeparator(), -1);
    EXPECT_FALSE(menu.AddSubmenu(L"s", L""));
    EXPECT_FALSE(menu.RemoveItem(0));
    EXPECT_FALSE(menu.EnableItem(0, true));
    EXPECT_FALSE(menu.CheckItem(0, true));
    EXPECT_EQ(menu.GetMenuItemID(0), -1);
    EXPECT_EQ(menu.GetMenuItemIndex(0), -1);
    EXPECT_EQ(menu.GetItemFlags(0), 0);
    EXPECT_TRUE(menu.ItemsCheckable().empty());
    menu.Show(true); // returns at once: nothing to show
    menu.Show(5, 5);
    EXPECT_EQ(menu.GetSkinManager(), AUILib::GetGlobalSkinManager());
}

TEST_F(ContextMenuTest, IdentifiersAreUniqueAcrossSubmenusAndNeverReused)
{
    EXPECT_EQ(menu.Count(), 0);
    EXPECT_EQ(menu.AddItem(L"Copy", nothing), 0);
    EXPECT_EQ(menu.AddItem(L"Paste", nothing), 1);
    EXPECT_EQ(menu.AddSeparator(), 2);
    auto more = menu.AddSubmenu(L"More", L"");
    ASSERT_TRUE(more);
    EXPECT_EQ(more->AddItem(L"Deep", nothing), 4) << "the submenu entry itself drew 3";
    auto deeper = more->AddSubmenu(L"Deeper", L"");
    EXPECT_EQ(deeper->AddItem(L"Deepest", nothing), 6);
    EXPECT_EQ(menu.AddItem(L"Cut", nothing), 7);

    EXPECT_EQ(menu.Count(), 5) << "the submenus' entries are not this level's";
    const std::vector<int> expected{0, 1, 2, 3, 7};
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(menu.GetMenuItemID(index), expected[index]);
        EXPECT_EQ(menu.GetMenuItemIndex(expected[index]), index);
    }
    EXPECT_EQ(menu.GetMenuItemID(5), -1);
    EXPECT_EQ(menu.GetMenuItemID(-1), -1);
    EXPECT_EQ(menu.GetMenuItemIndex(4), -1) << "lives in the submenu";
    EXPECT_EQ(menu.GetMenuItemIndex(-1), -1);

    EXPECT_TRUE(menu.RemoveItem(7));
    EXPECT_EQ(menu.AddItem(L"Cut", nothing), 8);

    // Started afresh: a new widget and counter; the old widget stays with the owner.
    ASSERT_TRUE(menu.Create(&owner));
    EXPECT_EQ(menu.Count(), 0);
    EXPECT_EQ(menu.AddItem(L"Copy", nothing), 0);
    EXPECT_EQ(owner.findChildren<ContextMenuQt *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    // The submenus outlived their parent's records and count on their own now.
    EXPECT_EQ(more->AddItem(L"Alone", nothing), 0);
    EXPECT_EQ(deeper->AddItem(L"Alone too", nothing), 1);
}

TEST_F(ContextMenuTest, TextsAreUniquePerLevelAndEmptyHandlersAreRefused)
{
    EXPECT_EQ(menu.AddItem(L"Copy", nothing), 0);
    EXPECT_EQ(menu.AddItem(L"Copy", [](int) {}), -1);
    EXPECT_EQ(menu.InsertItem(0, L"Copy", nothing), -1);
    EXPECT_EQ(menu.AddItem(L"Copy ", nothing), 1) << "same characters only";
    EXPECT_EQ(menu.AddItem(L"Other", std::function<void()>()), -1);
    EXPECT_EQ(menu.AddItem(L"Other", std::function<void(int)>()), -1);
    auto sub = menu.AddSubmenu(L"Sub", L"");
    EXPECT_EQ(sub->AddItem(L"Copy", nothing), 3) << "another level; no identifier was used up above";
    EXPECT_EQ(menu.AddItem(L"Sub", nothing), -1) << "a submenu entry's text counts";
    EXPECT_EQ(menu.AddItem(L"", nothing), 4);
    EXPECT_EQ(sub->AddSeparator(), 5);
    EXPECT_EQ(sub->AddItem(L"", nothing), -1) << "a separator has the empty text";
    EXPECT_EQ(menu.Count(), 4);
}

TEST_F(ContextMenuTest, InsertPositions)
{
    const int b = menu.AddItem(L"b", nothing);
    EXPECT_EQ(menu.InsertItem(0, L"a", nothing), 1);
    EXPECT_EQ(menu.InsertItem(menu.Count(), L"c", nothing), 2) << "at the end appends";
    EXPECT_EQ(menu.InsertItem(99, L"d", nothing), 3) << "past the end appends";
    EXPECT_EQ(menu.InsertItem(-1, L"e", nothing), -1);
    EXPECT_EQ(menu.InsertSeparator(1), 4);
    EXPECT_EQ(menu.InsertSeparator(-1), -1);
    EXPECT_FALSE(menu.InsertSubmenu(menu.Count(), L"late", L"")) << "needs an entry to stand before";
    EXPECT_FALSE(menu.InsertSubmenu(-1, L"late", L""));
    EXPECT_EQ(menu.Count(), 5);
    auto sub = menu.InsertSubmenu(0, L"first", L"");
    ASSERT_TRUE(sub);
    EXPECT_EQ(menu.GetMenuItemID(0), 5) << "the refused submenus drew nothing";

    QStringList texts;
    for (QAction *action : widget()->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    EXPECT_EQ(texts, QStringList({"first", "a", "|", "b", "c", "d"}));
    EXPECT_EQ(menu.GetMenuItemIndex(b), 3);
}

TEST_F(ContextMenuTest, FlagsListsAndCheckStatesSearchSubmenus)
{
    struct Case
    {
        int flags;
        bool checkable;
        bool checked;
    };
    const Case cases[] = {{0, false, false}, {0x4, true, false}, {0x4 | 0x8, true, true}, {0x8, false, false}};
    for (const Case &c : cases) {
        const int id = menu.AddItem(L"flags " + std::to_wstring(c.flags), nothing, c.flags);
        EXPECT_EQ(action(id)->isCheckable(), c.checkable) << c.flags;
        EXPECT_EQ(menu.IsCheckedItem(id), c.checked) << c.flags;
        EXPECT_EQ(menu.GetItemFlags(id), c.flags);
        EXPECT_EQ(menu.CheckItem(id, true), c.checkable) << c.flags;
        EXPECT_EQ(menu.IsCheckedItem(id), c.checkable) << "a plain entry stays unchecked";
    }
    menu.Create(&owner);

    const int readOnly = menu.AddItem(L"Cut", nothing, 0x1 | 0x2);
    auto sub = menu.AddSubmenu(L"Sub", L"");
    const int inSub = sub->AddItem(L"Paste", nothing, 0x2 | 0x4);
    const int checked = sub->AddItem(L"Wrap", nothing, 0x4 | 0x8);
    const int last = menu.AddItem(L"Delete", nothing, 0x1 | 0x4 | 0x8);
    EXPECT_EQ(menu.ItemsDisabledIfReadOnly(), (Ids{readOnly, last}));
    EXPECT_EQ(menu.ItemsDisabledIfEmptyClipBoard(), (Ids{readOnly, inSub})) << "in record order";
    EXPECT_EQ(menu.ItemsCheckable(), (Ids{inSub, checked, last}));
    EXPECT_EQ(menu.ItemsChecked(), (Ids{checked, last}));

    EXPECT_EQ(menu.GetItemFlags(inSub), 0) << "this level only";
    EXPECT_EQ(sub->GetItemFlags(inSub), 0x2 | 0x4);
    EXPECT_TRUE(menu.EnableItem(inSub, false));
    EXPECT_FALSE(sub->IsEnabledItem(inSub));
    EXPECT_TRUE(menu.CheckItem(inSub, true));
    EXPECT_TRUE(menu.CheckItem(checked, false));
    EXPECT_EQ(menu.ItemsChecked(), (Ids{inSub, last}));
    EXPECT_FALSE(menu.CheckItem(readOnly, true));
    EXPECT_FALSE(menu.IsCheckedItem(readOnly));
    EXPECT_FALSE(menu.EnableItem(99, false));
    EXPECT_FALSE(menu.IsEnabledItem(99));
    EXPECT_FALSE(menu.EnableItem(-1, false));
}

TEST_F(ContextMenuTest, RemovalSearchesSubmenusAndDeletesTheAction)
{
    const int top = menu.AddItem(L"Top", nothing, 0x1);
    auto sub = menu.AddSubmenu(L"Sub", L"");
    const int inSub = sub->AddItem(L"Inner", nothing, 0x1);
    QPointer<QAction> removed = action(inSub);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->parent(), widget()->findChild<ContextMenuQt *>()) << "owned by its menu";

    EXPECT_TRUE(menu.RemoveItem(inSub));
    EXPECT_EQ(sub->Count(), 0);
    EXPECT_EQ(menu.ItemsDisabledIfReadOnly(), (Ids{top}));
    EXPECT_FALSE(menu.RemoveItem(inSub));
    EXPECT_FALSE(menu.RemoveItem(42));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(removed) << "a removed entry's action is deleted";
    EXPECT_EQ(sub->AddItem(L"Inner", nothing), 3) << "its text is free again";

    // A removed submenu entry takes its entries out of every search and list.
    const int subEntry = menu.GetMenuItemID(1);
    const int nested = sub->AddItem(L"Nested", nothing, 0x1 | 0x4 | 0x8);
    EXPECT_EQ(menu.ItemsChecked(), (Ids{nested}));
    EXPECT_TRUE(menu.RemoveItem(subEntry));
    EXPECT_EQ(menu.Count(), 1);
    EXPECT_TRUE(menu.ItemsCheckable().empty());
    EXPECT_EQ(menu.ItemsDisabledIfReadOnly(), (Ids{top}));
    EXPECT_FALSE(menu.EnableItem(nested, false));
    EXPECT_EQ(menu.AddItem(L"Sub", nothing), 5) << "the entry's text is free again";
    // The detached submenu still works, on its own counter.
    EXPECT_EQ(sub->AddItem(L"Later", nothing), 0);

    // Actions go with the owner's widget; the menu then fails as before Create.
    auto other = std::make_unique<QWidget>();
    ContextMenu orphan;
    orphan.Create(other.get());
    const int id = orphan.AddItem(L"x", nothing);
    QPointer<QAction> gone = other->findChild<ContextMenuQt *>()->actions().value(0);
    ASSERT_TRUE(gone);
    other.reset();
    EXPECT_FALSE(gone);
    EXPECT_EQ(orphan.Count(), -1);
    EXPECT_EQ(orphan.AddItem(L"y", nothing), -1);
    EXPECT_FALSE(orphan.EnableItem(id, true));
    EXPECT_FALSE(orphan.RemoveItem(id));
    orphan.Show(true);
}

TEST_F(ContextMenuTest, PicturesFollowTheCheckState)
{
    const QRgb red = QColor(Qt::red).rgb();
    const QRgb blue = QColor(Qt::blue).rgb();
    const QRgb green = QColor(Qt::green).rgb();

    const int wrap = menu.AddItem(L"Wrap", nothing, 0x4);
    addPicture(menu, wrap, Qt::red, true);
    EXPECT_EQ(iconColour(action(wrap)), 0u) << "unchecked: the checked picture waits";
    addPicture(menu, wrap, Qt::blue, false);
    EXPECT_EQ(iconColour(action(wrap)), blue);
    EXPECT_TRUE(menu.CheckItem(wrap, true));
    EXPECT_EQ(iconColour(action(wrap)), red);
    addPicture(menu, wrap, Qt::green, true);
    addPicture(menu, wrap, Qt::green, false);
    EXPECT_TRUE(menu.CheckItem(wrap, false));
    EXPECT_EQ(iconColour(action(wrap)), blue) << "the first picture of a state is kept";
    EXPECT_TRUE(menu.CheckItem(wrap, true));
    EXPECT_EQ(iconColour(action(wrap)), red);

    const int checked = menu.AddItem(L"Checked", nothing, 0x4 | 0x8);
    addPicture(menu, checked, Qt::red, true);
    EXPECT_EQ(iconColour(action(checked)), red) << "checked now: shown at once";

    // From a file, in a submenu; failed loads and unknown entries change nothing.
    Sandbox sandbox;
    const QString file = sandbox.base() + "/green.png";
    ASSERT_TRUE(sandbox.writeFile(file, FilledPictureBytes(4, 4, Qt::green)));
    auto sub = menu.AddSubmenu(L"Sub", L"");
    const int plain = sub->AddItem(L"Plain", nothing);
    menu.AddPictureToItem(plain, file.toStdWString(), false, 16, AUILib::BitmapTypeDefault);
    EXPECT_EQ(iconColour(action(plain)), green);
    const int other = sub->AddItem(L"Other", nothing);
    const QByteArray garbage("not a picture");
    menu.AddPictureToItem(other, (sandbox.base() + "/missing.png").toStdWString(), false, 16,
                          AUILib::BitmapTypeDefault);
    menu.AddPictureToItem(other, reinterpret_cast<const unsigned char *>(garbage.constData()), garbage.size(),
                          AUILib::ImageTypePNG, 16, AUILib::BitmapTypeDefault, false);
    menu.AddPictureToItem(other, nullptr, 10, AUILib::ImageTypePNG, 16, AUILib::BitmapTypeDefault, false);
    addPicture(menu, other, Qt::blue, false);
    EXPECT_EQ(iconColour(action(other)), blue) << "the failed loads kept nothing";
    addPicture(menu, 99, Qt::red, false);
    const int subEntry = menu.GetMenuItemID(2);
    addPicture(menu, subEntry, Qt::red, false);
    EXPECT_TRUE(action(subEntry)->icon().isNull()) << "a submenu entry has no record to keep it";
}

TEST_F(ContextMenuTest, ChosenEntriesRunTheirHandlersInsideShow)
{
    std::vector<int> calls;
    menu.AddItem(L"Plain", [&] { calls.push_back(-1); });
    const int withId = menu.AddItem(L"With id", [&](int id) { calls.push_back(id); });
    auto sub = menu.AddSubmenu(L"More", L"");
    const int deep = sub->AddItem(L"Deep", [&](int id) { calls.push_back(id); });

    QPoint shownAt;
    std::vector<std::function<void(QMenu *)>> acts{
        [](QMenu *m) { PopupDriver::choose(m, "With id"); },
        [](QMenu *m) { PopupDriver::choose(m, "Plain"); },
        [&](QMenu *m) {
            shownAt = m->pos();
            PopupDriver::chooseIn(m, "More", "Deep");
        },
        [](QMenu *m) { QTest::keyClick(m, Qt::Key_Escape); },
        [&](QMenu *) { menu.Show(false); },
    };
    std::size_t step = 0;
    PopupDriver driver([&](QMenu *shown) { acts.at(step++)(shown); });

    menu.Show(true);
    EXPECT_EQ(calls, (std::vector<int>{withId})) << "run by the time Show returns";
    menu.Show(true);
    menu.Show(20, 30);
    EXPECT_EQ(shownAt, QPoint(20, 30));
    menu.Show(true);
    menu.Show(true);
    EXPECT_EQ(driver.shown, 5);
    EXPECT_EQ(calls, (std::vector<int>{withId, -1, deep})) << "dismissed and closed menus call nothing";
}

// A submenu shown on its own from inside its parent's run (a timer of the
// caller's fires there): an entry chosen in it runs its handler once the
// submenu's run is over, before that Show returns, not once the parent's is.
TEST_F(ContextMenuTest, AnEntryRunsOnceTheInnermostRunHoldingItIsOver)
{
    std::vector<std::string> heard;
    auto sub = menu.AddSubmenu(L"More", L"");
    ASSERT_TRUE(sub);
    sub->AddItem(L"Deep", [&] { heard.push_back("deep"); });
    ContextMenuQt *parent = widget();
    auto *submenu = parent->findChild<ContextMenuQt *>();
    ASSERT_NE(submenu, nullptr);
    bool subShown = false;
    bool subReturned = false;
    PopupDriver driver([&](QMenu *shown) {
        if (shown == submenu) {
            PopupDriver::choose(shown, "Deep");
        } else if (subReturned) {
            shown->close();
        } else if (!subShown) {
            subShown = true;
            QTimer::singleShot(0, parent, [&] {
                sub->Show(true);
                heard.push_back("the submenu's Show returned");
                subReturned = true;
            });
        }
    });

    menu.Show(true);
    EXPECT_TRUE(subReturned);
    EXPECT_EQ(heard, (std::vector<std::string>{"deep", "the submenu's Show returned"}));
}

// A chosen entry's handler goes out as the controls' events do: chosen while
// Qt's change holds the events, or from a handler while older events wait,
// it runs after those.
TEST_F(ContextMenuTest, AChosenEntrysHandlerGoesOutAfterTheEventsWaitingBeforeIt)
{
    AUILib::Edit first;
    AUILib::Edit second;
    ASSERT_TRUE(first.Create(&owner));
    ASSERT_TRUE(second.Create(&owner));
    std::vector<std::string> heard;
    const int id = menu.AddItem(L"Entry", [&](int) { heard.push_back("entry"); });
    QAction *entry = action(id);
    ASSERT_NE(entry, nullptr);
    std::function<void()> firstHeard;
    first.OnTextChanged.Subscribe([&](const std::wstring &) {
        heard.push_back("first");
        if (firstHeard)
            firstHeard();
    });
    second.OnTextChanged.Subscribe([&](const std::wstring &) { heard.push_back("second"); });

    const struct
    {
        const char *name;
        std::function<void()> run;
        std::vector<std::string> expected;
    } cases[] = {
        {"chosen while a change holds the events",
         [&] {
             AUILib::EventGate::Hold hold;
             first.SetText(L"a");
             entry->trigger();
         },
         {"first", "entry"}},
        {"chosen from a handler while older events wait",
         [&] {
             firstHeard = [&] { entry->trigger(); };
             {
                 AUILib::EventGate::Hold hold;
                 first.SetText(L"b");
                 second.SetText(L"b");
             }
             firstHeard = nullptr;
         },
         {"first", "second", "entry"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        c.run();
        EXPECT_EQ(heard, c.expected);
    }
}

TEST_F(ContextMenuTest, ToggledInThePopupTheEntryShowsItsPicture)
{
    const int wrap = menu.AddItem(L"Wrap", nothing, 0x4);
    addPicture(menu, wrap, Qt::red, true);
    addPicture(menu, wrap, Qt::blue, false);
    PopupDriver driver([](QMenu *m) { PopupDriver::choose(m, "Wrap"); });

    menu.Show(true);
    EXPECT_EQ(menu.ItemsChecked(), (Ids{wrap}));
    EXPECT_EQ(iconColour(action(wrap)), QColor(Qt::red).rgb());
    menu.Show(true);
    EXPECT_TRUE(menu.ItemsChecked().empty());
    EXPECT_EQ(iconColour(action(wrap)), QColor(Qt::blue).rgb());
}

TEST_F(ContextMenuTest, HandlersMayChangeTheMenuWhileItIsShown)
{
    const int once = menu.AddItem(L"Once", [&](int id) { menu.RemoveItem(id); });
    menu.AddItem(L"Afresh", [&] { menu.Create(&owner); });
    QPointer<QAction> removed = action(once);
    std::vector<QString> choices{"Once", "Afresh"};
    std::size_t step = 0;
    PopupDriver driver([&](QMenu *m) { PopupDriver::choose(m, choices.at(step++)); });

    menu.Show(true);
    EXPECT_EQ(menu.Count(), 1);
    EXPECT_EQ(menu.GetMenuItemIndex(once), -1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(removed);

    menu.Show(true);
    EXPECT_EQ(menu.Count(), 0) << "started afresh from inside its own popup";
    EXPECT_EQ(driver.shown, 2);
}

// A menu closed while it pops up, by a handler of what its opening raises
// (the focus leaving the field it belongs to), ends its run: Show returns,
// where Qt's own run waited for ever on a menu nobody could see.
TEST_F(ContextMenuTest, AMenuClosedWhileItPopsUpEndsItsRun)
{
    owner.resize(200, 100);
    AUILib::Edit field;
    ASSERT_TRUE(field.Create(&owner));
    owner.show();
    QApplication::setActiveWindow(&owner);
    field.GetPlatformHandle()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.GetPlatformHandle()->hasFocus(); }, kHangGuardMs));
    ASSERT_TRUE(menu.Create(field.GetPlatformHandle()));
    menu.AddItem(L"Entry", nothing);
    int lost = 0;
    field.OnFocusLost.Subscribe([&] {
        ++lost;
        menu.Show(false);
    });

    // Should the run wait after all, this shows and hides the menu once
    // more, which ends Qt's own run, instead of the test waiting for ever.
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        rescued = true;
        if (auto *shown = field.GetPlatformHandle()->findChild<ContextMenuQt *>()) {
            shown->show();
            shown->hide();
        }
    });
    rescue.start(kHangGuardMs);
    menu.Show(10, 10);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(rescued);
    const auto *shown = field.GetPlatformHandle()->findChild<ContextMenuQt *>();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isVisible());
}

// An entry chosen while something holds waits with the events, and is asked
// again when it goes out, as a waiting event is: its menu and the window
// holding it must still be there. Both kinds of handler go the same way.
TEST(ContextMenuChosenWhileHeld, TheEntryIsAskedAgainWhenItGoesOut)
{
    enum class Before { Nothing, MenuReleased, WindowDeleted };
    const struct
    {
        const char *name;
        Before before;
        bool withId;
        std::vector<std::string> expected;
    } cases[] = {
        {"plain, nothing happened meanwhile", Before::Nothing, false, {"field", "entry, held: no"}},
        {"with id, nothing happened meanwhile", Before::Nothing, true, {"field", "entry, held: no"}},
        {"plain, the menu released meanwhile", Before::MenuReleased, false, {"field"}},
        {"with id, the menu released meanwhile", Before::MenuReleased, true, {"field"}},
        {"plain, its window deleted meanwhile", Before::WindowDeleted, false, {"field"}},
        {"with id, its window deleted meanwhile", Before::WindowDeleted, true, {"field"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = new QWidget;
        AUILib::Edit field;
        ASSERT_TRUE(field.Create(window));
        auto menu = std::make_unique<ContextMenu>();
        ASSERT_TRUE(menu->Create(window));
        std::vector<std::string> heard;
        const auto entry = [&] {
            heard.push_back(std::string("entry, held: ") + (AUILib::EventGate::Holding() ? "yes" : "no"));
        };
        const int id = c.withId ? menu->AddItem(L"Entry", [&](int) { entry(); }) : menu->AddItem(L"Entry", entry);
        QPointer<QAction> action;
        for (QAction *candidate : window->findChild<ContextMenuQt *>()->actions()) {
            if (candidate->data().toInt() == id)
                action = candidate;
        }
        ASSERT_TRUE(action);
        field.OnTextChanged.Subscribe([&](const std::wstring &) {
            heard.push_back("field");
            if (c.before == Before::MenuReleased)
                menu.reset();
            else if (c.before == Before::WindowDeleted)
                delete window.data();
        });
        {
            AUILib::EventGate::Hold hold;
            field.SetText(L"changed");
            action->trigger();
        }
        EXPECT_EQ(heard, c.expected);
        delete window.data();
    }
}

// A handler that throws is logged as any handler's throw, also when it goes
// out as a hold ends (which may not pass it on), and what waits behind it
// still goes out.
TEST(ContextMenuChosenWhileHeld, AHandlerThatThrowsIsLoggedAndTheRestGoesOut)
{
    QWidget window;
    AUILib::Edit field;
    ASSERT_TRUE(field.Create(&window));
    ContextMenu menu;
    ASSERT_TRUE(menu.Create(&window));
    menu.AddItem(L"Fails", [] { throw std::runtime_error("entry failed"); });
    menu.AddItem(L"Fails oddly", [](int) { throw 42; });
    std::vector<std::string> heard;
    field.OnTextChanged.Subscribe([&](const std::wstring &) { heard.push_back("field"); });
    AUILibLogger::GetInstance().Clear();
    {
        AUILib::EventGate::Hold hold;
        for (QAction *action : window.findChild<ContextMenuQt *>()->actions())
            action->trigger();
        field.SetText(L"after them");
    }
    EXPECT_EQ(heard, std::vector<std::string>{"field"});
    EXPECT_EQ(AUILibLogger::GetInstance().GetLogCount(), 2u);
    const std::wstring log = takeTheLog();
    EXPECT_NE(log.find(L"entry failed"), std::wstring::npos) << log;
}

// A menu shown from a list box's sort function runs in the middle of Qt's
// sort, which holds the events: Show returns before the chosen entry's
// handler ran, and the handler runs once the sort is over, asked again then.
TEST(ContextMenuChosenWhileHeld, AMenuShownFromASortFunctionRunsItsEntryOnceTheSortIsOver)
{
    for (const bool releasedInTheSort : {false, true}) {
        SCOPED_TRACE(releasedInTheSort ? "the menu released in the sort" : "the menu kept");
        QWidget window;
        AUILib::ListBox list;
        ASSERT_TRUE(list.Create(&window));
        for (const wchar_t *text : {L"c", L"a", L"b"})
            list.AddItem(text);
        auto menu = std::make_unique<ContextMenu>();
        ASSERT_TRUE(menu->Create(&window));
        std::vector<std::wstring> heard;
        menu->AddItem(L"Entry", [&] {
            std::wstring rows;
            for (int row = 0; row < list.Count(); ++row)
                rows += list.GetItem(row, 0);
            heard.push_back(rows);
        });
        PopupDriver driver([](QMenu *shown) { PopupDriver::choose(shown, "Entry"); });
        int shown = 0;
        int heardWhenShowReturned = -1;
        list.SetColumnSortFunc(0, [&](std::wstring left, AUILib::any, std::wstring right, AUILib::any) {
            if (shown++ == 0) {
                menu->Show(true);
                heardWhenShowReturned = static_cast<int>(heard.size());
                if (releasedInTheSort)
                    menu.reset();
            }
            return left < right;
        });
        EXPECT_TRUE(list.SortColumn(0));
        EXPECT_EQ(driver.shown, 1);
        EXPECT_EQ(heardWhenShowReturned, 0) << "the sort was still under way";
        EXPECT_EQ(heard, releasedInTheSort ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"abc"});
    }
}

// A chosen entry's handler runs once Qt's handling of the key that chose it
// is over (the menu has told its own choice by then): from inside it, a
// handler that deletes the window holding the menu, or that starts a loop in
// which the window goes, left Qt going on with the key in the freed menu.
TEST(ContextMenuChosenInItsPopup, TheHandlerRunsOnceQtsHandlingOfTheChoiceIsOver)
{
    enum class Handler { Returns, DeletesTheWindow, PopsUpAgainAndTheWindowGoes };
    const struct
    {
        const char *name;
        Handler handler;
        int popups;
    } cases[] = {
        {"the handler returns", Handler::Returns, 1},
        {"the handler deletes the window holding the menu", Handler::DeletesTheWindow, 1},
        {"the handler pops the menu up again, and the window goes while it is up",
         Handler::PopsUpAgainAndTheWindowGoes, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = new QWidget;
        auto menu = std::make_shared<ContextMenu>();
        ASSERT_TRUE(menu->Create(window));
        int told = 0;
        QObject::connect(window->findChild<ContextMenuQt *>(), &QMenu::triggered, [&] { ++told; });
        std::vector<int> toldWhenRun;
        menu->AddItem(L"Entry", [&] {
            toldWhenRun.push_back(told);
            if (c.handler == Handler::DeletesTheWindow)
                delete window.data();
            else if (c.handler == Handler::PopsUpAgainAndTheWindowGoes)
                menu->Show(true);
        });
        int shown = 0;
        PopupDriver driver([&](QMenu *m) {
            if (shown++ == 0)
                PopupDriver::choose(m, "Entry");
            else
                delete window.data();
        });

        menu->Show(true);
        EXPECT_EQ(driver.shown, c.popups);
        EXPECT_EQ(toldWhenRun, std::vector<int>{1}) << "run once, after the menu told its choice";
        EXPECT_EQ(window.isNull(), c.handler != Handler::Returns);
        delete window.data();
    }
}

// A menu shown by a handler of a key Qt is still handling (typed into a
// field): a window deleted later from inside the menu's run goes once the
// run is over, and the key's handling with it, not inside the run, where Qt
// went on with the key in the freed field. A menu the window holds closes.
TEST(ContextMenuShownByAHandler, AWindowDeletedLaterInsideItsRunGoesOnceTheRunIsOver)
{
    for (const bool menuInTheWindow : {true, false}) {
        SCOPED_TRACE(menuInTheWindow ? "the menu in the window" : "the menu in another window");
        QPointer<QWidget> window = new QWidget;
        QWidget other;
        AUILib::Edit field;
        ASSERT_TRUE(field.Create(window));
        ContextMenu menu;
        ASSERT_TRUE(menu.Create(menuInTheWindow ? window.data() : &other));
        menu.AddItem(L"Entry", [] {});
        int changes = 0;
        field.OnTextChanged.Subscribe([&](const std::wstring &) {
            if (changes++ == 0)
                menu.Show(true);
        });
        bool goneInTheRun = false;
        PopupDriver driver([&](QMenu *shown) {
            if (driver.shown == 1) {
                window->deleteLater();
            } else {
                goneInTheRun = window.isNull();
                shown->close();
            }
        });

        QTest::keyClick(field.GetPlatformHandle(), Qt::Key_A);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(driver.shown, menuInTheWindow ? 1 : 2);
        EXPECT_FALSE(goneInTheRun);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kHangGuardMs));
        delete window.data();
    }
}

// A menu shown again by a handler of what its closing raised (the focus back
// in the list, which selects a row on it) is not popped up again inside Qt's
// closing of it: Show returns at once. Popped up there, Qt went on naming as
// its open popup a menu nobody could see or close, and the run never ended.
TEST(ContextMenuShownByAHandler, AMenuShownAgainWhileQtClosesItReturnsAtOnce)
{
    QWidget window;
    window.resize(200, 200);
    AUILib::ListBox list;
    ASSERT_TRUE(list.Create(&window));
    for (const wchar_t *text : {L"a", L"b"})
        list.AddItem(text);
    list.SelectItemOnSetFocus(true);
    window.show();
    QApplication::setActiveWindow(&window);
    list.GetPlatformHandle()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.GetPlatformHandle()->hasFocus(); }, kHangGuardMs));
    list.ClearSel();
    ContextMenu menu;
    ASSERT_TRUE(menu.Create(list.GetPlatformHandle()));
    menu.AddItem(L"Entry", [] {});
    int again = 0;
    bool returned = false;
    list.OnSelectionChanged.Subscribe([&] {
        if (again++ == 0) {
            menu.Show(true);
            returned = true;
        }
    });
    PopupDriver driver([](QMenu *shown) { shown->close(); });
    // Should the run wait after all, closing cannot end it: the menu's
    // widget goes, which ends every run of it, instead of the test waiting
    // for ever.
    bool rescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        rescued = true;
        delete list.GetPlatformHandle()->findChild<ContextMenuQt *>();
    });
    rescue.start(kHangGuardMs);

    menu.Show(true);
    EXPECT_FALSE(rescued);
    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(again, 1) << "the focus came back and selected a row";
    EXPECT_TRUE(returned);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A menu shown from a caller's timer slot, with nothing held, while a
// balloon is up on the window: the balloon reacts to a move of the window
// with a hold "until back in an event loop".
class ContextMenuShownByACallersTimer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        auto *target = new QLineEdit(&window);
        target->setGeometry(20, 30, 200, 24);
        ASSERT_TRUE(slider.Create(&window));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangGuardMs));
        ASSERT_TRUE(balloon.Create(target, L"Tip", 0, -1, false));
        balloon.Show(true, -1, -1);
        ASSERT_TRUE(balloon.IsDisplayed());
        ASSERT_TRUE(menu.Create(&window));
        menu.AddItem(L"Entry", [this] { heard.push_back("entry"); });
    }

    void moveWindow()
    {
        QMoveEvent move(window.pos() + QPoint(1, 0), window.pos());
        QApplication::sendEvent(&window, &move);
    }

    // Shows the menu from a timer's slot; then what Show left held, and
    // whether a slider's value set next is told before SetValue returns.
    void showFromATimer()
    {
        bool done = false;
        QTimer::singleShot(0, &window, [&] {
            menu.Show(true);
            heard.push_back(std::string("returned, held: ") + (AUILib::EventGate::Holding() ? "yes" : "no"));
            slider.SetValue(42);
            heard.push_back(values.empty() ? "no value" : "value " + std::to_string(values.back()));
            done = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kHangGuardMs));
    }

    QWidget window;
    AUILib::Slider slider;
    AUILib::PromptsPopup balloon;
    ContextMenu menu;
    std::vector<std::string> heard;
    std::vector<int> values;
};

// A hold begun inside the menu's run by the balloon ends with the run, though
// the run's loop quits before that hold's own end comes round: Show returns
// after the entry's handler ran, and a call made next tells its subscribers
// before it returns.
TEST_F(ContextMenuShownByACallersTimer, AHoldBegunInsideItsRunEndsWithTheRun)
{
    slider.OnValueChanged.Subscribe([&](int value) { values.push_back(value); });
    PopupDriver driver([&](QMenu *shown) {
        // Sent from Qt's handling of the driver's timer, inside the run.
        moveWindow();
        PopupDriver::choose(shown, "Entry");
    });
    showFromATimer();
    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"entry", "returned, held: no", "value 42"}));
}

// What waited behind such a hold goes out as the run ends, still inside the
// caller's timer; a handler of it that moves the window (the balloon up on it
// reacts) begins a hold of its own there, which ends as the handler returns:
// Show still returns after the entry's handler ran, with the gate open.
TEST_F(ContextMenuShownByACallersTimer, AHoldBegunByAHandlerOfWhatWaitedOnTheRunEndsWithTheHandler)
{
    slider.OnValueChanged.Subscribe([&](int value) {
        values.push_back(value);
        if (value == 7)
            moveWindow();
    });
    PopupDriver driver([&](QMenu *shown) {
        moveWindow();
        // Waits behind the balloon's hold until the run is over.
        slider.SetValue(7);
        PopupDriver::choose(shown, "Entry");
    });
    showFromATimer();
    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"entry", "returned, held: no", "value 42"}));
    EXPECT_EQ(values, (std::vector<int>{7, 42}));
}

// A window's show whose hold begins inside the menu's run and is not whole
// as the run's loop quits ends with the run, as a pass's hold does: Show
// returns after the entry's handler ran, with the gate open. Here Qt makes
// the native window of a window hidden before it was ever shown, the first
// step of a show that never follows (a balloon placed again over a control
// takes the same step), in the turn of the run's loop that chose the entry:
// the loop quits before the hold's own end comes round.
TEST_F(ContextMenuShownByACallersTimer, AShowBegunInsideItsRunEndsWithTheRun)
{
    slider.OnValueChanged.Subscribe([&](int value) { values.push_back(value); });
    QWidget hidden;
    hidden.hide();
    PopupDriver driver([&](QMenu *shown) {
        PopupDriver::choose(shown, "Entry");
        hidden.winId();
    });
    showFromATimer();
    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"entry", "returned, held: no", "value 42"}));
}

// The chosen entry's handler, run as the menu's run ends inside the caller's
// timer, moves the window with the toolkit's own call: the balloon up on it
// follows the move from inside that call, which holds the gate, and Qt is
// done with the move once the call returns. Show returns with the gate open.
// The balloon's reaction held until the event loop turned, as if the move
// were a pass of Qt's own, and the caller's next call returned untold.
TEST_F(ContextMenuShownByACallersTimer, AWindowMovedByTheEntrysHandlerLeavesTheGateOpen)
{
    TestControl whole(&window);
    menu.AddItem(L"Move", [&] {
        heard.push_back("move");
        const QRect at = window.geometry();
        whole.MoveWindow(at.x() + 1, at.y(), at.width(), at.height(), false);
    });
    slider.OnValueChanged.Subscribe([&](int value) { values.push_back(value); });
    PopupDriver driver([&](QMenu *shown) { PopupDriver::choose(shown, "Move"); });
    showFromATimer();
    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"move", "returned, held: no", "value 42"}));
}

// The hold an entry's handler waits behind ends from inside the destruction
// of the window holding the menu (a child's destruction notice ends it): the
// entry is not heard there, where its handler would reach a menu and a
// window Qt is taking apart.
TEST(ContextMenuChosenWhileHeld, AnEntryWhoseHoldEndsInsideItsWindowsDestructionIsNotHeard)
{
    QPointer<QWidget> window = new QWidget;
    auto hold = std::make_unique<AUILib::EventGate::Hold>();
    // Made before the menu: Qt deletes the children in the order made, so
    // the hold ends while the menu is still there.
    auto *ender = new QObject(window);
    QObject::connect(ender, &QObject::destroyed, [&] { hold.reset(); });
    ContextMenu menu;
    ASSERT_TRUE(menu.Create(window));
    int heard = 0;
    const int id = menu.AddItem(L"Entry", [&] { ++heard; });
    QAction *action = nullptr;
    for (QAction *candidate : window->findChild<ContextMenuQt *>()->actions()) {
        if (candidate->data().toInt() == id)
            action = candidate;
    }
    ASSERT_TRUE(action);
    action->trigger();
    EXPECT_EQ(heard, 0) << "held";
    delete window.data();
    EXPECT_FALSE(hold) << "the hold ended inside the window's destruction";
    EXPECT_EQ(heard, 0);
}
