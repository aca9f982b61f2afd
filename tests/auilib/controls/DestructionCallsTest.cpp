// Calls that reach a control while Qt destroys its widget (focus-out, hide,
// destroyed, event procedures sent from inside the widget's destructor), what
// such a widget still uses while it goes (its style), and
// controls released while their widget lives on: the control is gone for
// them, exactly as after its widget is gone.

#include "AgnosticUIException.h"
#include "Button.h"
#include "ComboBox.h"
#include "ContextMenu.h"
#include "CustomStyle.h"
#include "DialogForms.h"
#include "Edit.h"
#include "Event.h"
#include "EventGate.h"
#include "HangGuard.h"
#include "HyperLinkElement.h"
#include "Label.h"
#include "ListBox.h"
#include "MultiLineEdit.h"
#include "RunRescue.h"
#include "StackedDialog.h"
#include "TreeView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace AUILib;

namespace {

const QByteArray kDestructionBody = R"(
<item><widget class="QLabel" name="label"><property name="text"><string>Label</string></property></widget></item>
<item><widget class="HyperLinkElement" name="link"/></item>
<item><widget class="QPlainTextEdit" name="notes"/></item>
<item><widget class="QPushButton" name="button"><property name="text"><string>Button</string></property></widget></item>
<item><widget class="QComboBox" name="combo"/></item>
)";

// Gives `widget` the keyboard focus inside its shown window.
void focus(QWidget *widget)
{
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->window()->show();
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }, kHangGuardMs));
}

} // namespace

class DestructionCallsTest : public DialogFormTest
{
protected:
    void SetUp() override
    {
        DialogFormTest::SetUp();
        dialog = std::make_unique<CountingDialog>(form(dialogForm(kDestructionBody)), nullptr, 0, 1.0, L"");
        window = dialog->GetWndPtr();
    }
    void TearDown() override
    {
        delete window.data();
        dialog.reset();
        settle();
    }

public:
    template <class T>
    std::shared_ptr<T> element(const wchar_t *name)
    {
        return std::dynamic_pointer_cast<T>(dialog->GetElementByName(name));
    }

protected:
    std::unique_ptr<CountingDialog> dialog;
    QPointer<QWidget> window;
};

// Each case: an element whose handler acts on a control while its widget is
// deleted. The handler's call finds the control gone ("Control is not
// valid." or nothing); afterwards the control answers as a gone one.
TEST_F(DestructionCallsTest, HandlersDuringTheWidgetsDestructionFindTheControlGone)
{
    struct Case
    {
        const char *name;
        const wchar_t *element;
        std::function<void(DestructionCallsTest &)> arm;
    };
    const Case cases[] = {
        {"a focused label whose procedure sets its font on focus-out", L"label",
         [](DestructionCallsTest &t) {
             auto label = t.element<Label>(L"label");
             // Raw pointers: the dialog holds its elements, and a handler
             // holding its own control would keep it alive for good.
             label->SetEventProcedure([label = label.get()](BaseGUIObject *, Event *event) {
                 if (event->GetType() == Event::FocusOut)
                     label->SetFont(FontData{L"Serif", 14});
                 return false;
             });
             focus(label->GetPlatformHandle());
         }},
        {"a focused multi-line edit that re-creates itself when it loses the focus", L"notes",
         [](DestructionCallsTest &t) {
             auto notes = t.element<MultiLineEdit>(L"notes");
             notes->OnFocusLost.Subscribe([notes = notes.get()] { notes->Create(nullptr); });
             focus(notes->GetPlatformHandle());
         }},
        {"a hyperlink whose destroyed handler sets its text", L"link",
         [](DestructionCallsTest &t) {
             auto link = t.element<HyperLinkElement>(L"link");
             link->OnDestroyed.Subscribe([link = link.get()](BaseGUIObject *) { link->SetText(L"late"); });
         }},
        {"a label whose destroyed handler shows, moves and measures it", L"label",
         [](DestructionCallsTest &t) {
             auto label = t.element<Label>(L"label");
             label->OnDestroyed.Subscribe([label = label.get()](BaseGUIObject *) {
                 label->Show(true, true);
                 label->MoveWindow(1, 1, 10, 10, true);
                 label->SetText(L"late", false);
             });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arm(*this);
        const std::shared_ptr<BaseGUIObject> control = dialog->GetElementByName(c.element);
        QPointer<QWidget> widget = control->GetPlatformHandle();
        ASSERT_NE(widget, nullptr);
        delete widget.data();
        settle();
        EXPECT_EQ(control->GetPlatformHandle(), nullptr);
        EXPECT_THROW(control->MoveWindow(0, 0, 5, 5, false), AgnosticUIException);
        // The dialog and its other elements carry on.
        EXPECT_NE(dialog->GetWndPtr(), nullptr);
        dialog->SetWindowTitle(L"still here");
    }
}

// The dialog's window destroyed with its elements: the elements' and the
// dialog's own destroyed handlers run while Qt takes the window apart.
TEST_F(DestructionCallsTest, DestroyedHandlersOfAWholeDialogFindItGone)
{
    auto link = element<HyperLinkElement>(L"link");
    auto label = element<Label>(L"label");
    int calls = 0;
    link->OnDestroyed.Subscribe([&](BaseGUIObject *) {
        ++calls;
        link->SetText(L"late");
        label->SetText(L"late", false);
    });
    dialog->OnDestroyed.Subscribe([&](BaseGUIObject *) {
        ++calls;
        dialog->SetWindowTitle(L"late");
        dialog->Show(true, true);
        EXPECT_EQ(dialog->GetWndPtr(), nullptr);
    });
    focus(label->GetPlatformHandle());
    delete window.data();
    settle();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dialog->GetWndPtr(), nullptr);
    EXPECT_EQ(dialog->DoModal(), 0);
}

// A balloon is a window placed among its window's children: asked for while
// Qt unlinks that window's focus chain, it is not shown.
TEST_F(DestructionCallsTest, ABalloonAskedForWhileItsWindowGoesIsNotShown)
{
    // The form's first element goes first; the last is still in the window.
    auto label = element<Label>(L"label");
    auto notes = element<MultiLineEdit>(L"notes");
    bool shown = true;
    label->OnDestroyed.Subscribe([&](BaseGUIObject *) {
        shown = notes->ShowBalloonTipEx(L"Title", L"Tip", BalloonTipIconWarning, false, true);
    });
    focus(notes->GetPlatformHandle());
    delete window.data();
    settle();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(notes->IsBalloonTipDisplayed());
}

// Handlers of the destruction notices that place a control in the window Qt
// is taking apart, or run the menu of a control inside it: the control is
// not placed and the menu does not run (its event loop would run inside Qt's
// destructor).
TEST_F(DestructionCallsTest, NothingIsPlacedOrRunInAWindowThatGoes)
{
    auto label = element<Label>(L"label");
    auto notes = element<MultiLineEdit>(L"notes");
    auto menu = std::make_shared<ContextMenu>();
    ASSERT_TRUE(menu->Create(notes->GetPlatformHandle()));
    menu->AddItem(L"Entry", [] {});
    auto newcomer = std::make_unique<Label>();
    bool placed = true;
    bool menuRan = true;
    // Test-wide: a refused menu leaves the timer to fire after the handler,
    // and the context drops it should it not have fired by the test's end.
    bool looped = false;
    QObject context;
    label->OnDestroyed.Subscribe([&](BaseGUIObject *) {
        placed = newcomer->Create(window);
        QTimer::singleShot(0, &context, [&looped] {
            looped = true;
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        menu->Show(10, 10);
        menuRan = looped;
    });
    delete window.data();
    settle();
    EXPECT_FALSE(placed);
    EXPECT_FALSE(menuRan);
    QCoreApplication::processEvents();
}

// A control whose window Qt is taking apart counts as gone for every call,
// not only those known to make a widget: a button's text-and-icon style makes
// labels inside it, a combo box's text field is made by Qt, and a widget made
// in such a window joins a focus chain Qt has unlinked (Qt crashed on it).
TEST_F(DestructionCallsTest, NoCallMakesAWidgetInAWindowThatGoes)
{
    auto label = element<Label>(L"label");
    auto button = element<Button>(L"button");
    auto combo = element<ComboBox>(L"combo");
    const QPointer<QWidget> buttonWidget = button->GetPlatformHandle();
    const QPointer<QWidget> comboWidget = combo->GetPlatformHandle();
    int made = -1;
    bool handed = true;
    label->OnDestroyed.Subscribe([&](BaseGUIObject *) {
        handed = button->GetPlatformHandle() || combo->GetPlatformHandle();
        try {
            button->UseTextAndIcon(Button::StyleTextAndIcon);
        } catch (const AgnosticUIException &) {
        }
        try {
            combo->SetEditable(true);
        } catch (const AgnosticUIException &) {
        }
        // Both widgets come later in the form: Qt has not reached them yet.
        made = (buttonWidget ? buttonWidget->findChildren<QWidget *>().size() : 100)
            + (comboWidget ? comboWidget->findChildren<QLineEdit *>().size() : 100);
    });
    delete window.data();
    settle();
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(handed);
    EXPECT_EQ(button->GetPlatformHandle(), nullptr);
}

// While Qt takes a window apart, a handler of its destruction notices runs no
// modal loop, not even that of a menu or a dialog elsewhere: the loop would
// hand the half-destroyed widgets what was posted for them (a second deferred
// deletion of the window, which Qt drops only as its destructor ends, deleted
// it twice).
TEST_F(DestructionCallsTest, NoModalRunStartsWhileAWindowGoes)
{
    auto label = element<Label>(L"label");
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    auto menu = std::make_shared<ContextMenu>();
    ASSERT_TRUE(menu->Create(&elsewhere));
    menu->AddItem(L"Entry", [] {});
    CountingDialog other(form(dialogForm(kDestructionBody)), nullptr, 0, 1.0, L"");
    bool looped = false;
    int modalResult = -1;
    QObject context;
    label->OnDestroyed.Subscribe([&](BaseGUIObject *) {
        QTimer::singleShot(0, &context, [&looped] {
            looped = true;
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        menu->Show(10, 10);
        modalResult = other.DoModal();
    });
    window->deleteLater();
    settle();
    EXPECT_EQ(window.data(), nullptr);
    EXPECT_FALSE(looped);
    EXPECT_EQ(modalResult, 0);
    // Once the window is gone, both run again.
    QTimer::singleShot(0, &context, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    menu->Show(10, 10);
    EXPECT_TRUE(looped);
}

// The destruction notices go out from inside Qt's destruction of the window,
// at once: a subscriber hears the dialog's and its elements' notices ahead of
// a list box's row and selection reports raised before them, whether those
// wait behind the delivery whose handler deletes the window or are held by a
// change still under way. They go out after, each once.
TEST_F(DestructionCallsTest, DestructionNoticesGoOutAheadOfWhatWaits)
{
    QWidget elsewhere;
    ListBox list;
    ASSERT_TRUE(list.Create(&elsewhere));
    list.AddItem(L"first");
    list.AddItem(L"second");
    Edit trigger;
    ASSERT_TRUE(trigger.Create(&elsewhere));
    std::vector<std::string> heard;
    list.OnItemSelectionChanged.Subscribe([&](int row) { heard.push_back("row " + std::to_string(row)); });
    list.OnSelectionChanged.Subscribe([&] { heard.push_back("selection"); });

    const struct
    {
        const char *name;
        std::function<void(QWidget *going)> run;
        std::vector<std::string> expected;
    } cases[] = {
        {"behind a delivery whose handler deletes the window",
         [&](QWidget *) {
             EventGate::Hold hold;
             trigger.SetText(L"go");
             list.SetSel(0);
         },
         {"trigger", "dialog", "label", "row 0", "selection"}},
        {"held by a change under way",
         [&](QWidget *going) {
             EventGate::Hold hold;
             list.SetSel(1);
             delete going;
             heard.push_back("deleted");
         },
         {"dialog", "label", "deleted", "row 1", "selection"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list.ClearSel();
        heard.clear();
        CountingDialog going(form(dialogForm(kDestructionBody)), nullptr, 0, 1.0, L"");
        QPointer<QWidget> goingWindow = going.GetWndPtr();
        ASSERT_TRUE(goingWindow);
        going.OnDestroyed.Subscribe([&](BaseGUIObject *) { heard.push_back("dialog"); });
        going.GetElementByName(L"label")->OnDestroyed.Subscribe([&](BaseGUIObject *) { heard.push_back("label"); });
        const int triggered = trigger.OnTextChanged.Subscribe([&](const std::wstring &) {
            heard.push_back("trigger");
            delete goingWindow.data();
        });
        c.run(goingWindow.data());
        trigger.OnTextChanged.Unsubscribe(triggered);
        EXPECT_EQ(goingWindow.data(), nullptr);
        EXPECT_EQ(heard, c.expected);
    }
}

// A control placed inside a tree under a style sheet takes the tree's style
// through Qt's style-sheet proxy, and uses it as it goes: a focused one hands
// its focus-out to the style when its window is deleted. The tree's style is
// still there then (it went first, and Qt called it after it was freed).
TEST(TreeStyleLifeTest, AControlPlacedInsideATreeGoesBeforeTheTreesStyle)
{
    auto *window = new QWidget;
    window->setStyleSheet(QStringLiteral("QLineEdit { color: red; }"));
    window->resize(300, 200);
    TreeView tree;
    tree.Create(window);
    Edit edit;
    edit.Create(tree.GetPlatformHandle());
    edit.Show(true, false);
    QWidget *field = edit.GetPlatformHandle();
    // Focused in a window that is not shown, as an application may make it
    // active: the window's deletion hides nothing, and the focus leaves the
    // field only as the field itself goes.
    QApplication::setActiveWindow(window);
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(field->hasFocus());

    struct FocusOutWatch : QObject
    {
        QPointer<CustomStyle> style;
        bool seen = false;
        bool styleThere = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::FocusOut && !seen) {
                seen = true;
                styleThere = !style.isNull();
            }
            return false;
        }
    } watch;
    watch.style = tree.GetPlatformHandle()->findChild<CustomStyle *>();
    ASSERT_FALSE(watch.style.isNull());
    field->installEventFilter(&watch);
    delete window;
    EXPECT_TRUE(watch.seen);
    EXPECT_TRUE(watch.styleThere);
}

// Released while its widget lives on (a shown window, a balloon of its own):
// what the implementation's going does to the widget reaches a control that
// is already gone.
TEST(ReleasedControlTest, AHyperlinkReleasedWhileItsWidgetLives)
{
    const std::function<void(HyperLinkElement &)> cases[] = {
        [](HyperLinkElement &link) { link.Show(true, true); },
        [](HyperLinkElement &link) {
            QWidget *host = new QWidget;
            host->resize(200, 100);
            link.Create(host);
            host->show();
            ASSERT_TRUE(link.ShowBalloonTipEx(L"Tip", BalloonTipIconInformation, false, true));
            ASSERT_TRUE(link.IsBalloonTipDisplayed());
            QObject::connect(link.GetPlatformHandle(), &QObject::destroyed, host, &QObject::deleteLater);
        },
        [](HyperLinkElement &link) {
            link.Show(true, true);
            ASSERT_TRUE(link.ShowBalloonTipEx(L"Title", L"Tip", BalloonTipIconWarning, false, true));
        },
    };
    for (const auto &arm : cases) {
        auto link = std::make_unique<HyperLinkElement>();
        link->SetText(L"Open");
        arm(*link);
        QPointer<QWidget> widget = link->GetPlatformHandle();
        link.reset();
        settle();
        if (widget && widget->parentWidget())
            delete widget->parentWidget();
        settle();
        EXPECT_TRUE(widget.isNull() || !widget->isVisible());
    }
}

// Deleting a window takes the menu open on one of its fields with it, and Qt
// hands the focus back to the window under the menu from inside the
// deletion. What that window's controls raise there waits until the deleted
// window is gone: a handler that ran a menu from there ran it inside Qt's
// destructor, where a click on the half-destroyed field gave it the focus
// again and left the window holding a freed focus widget. The window goes
// later, as a closed one does, or as its modal run ends.
TEST_F(DestructionCallsTest, WhatOtherWindowsRaiseWhileAWindowGoesWaitsUntilItIsGone)
{
    CountingDialog other(form(dialogForm(kDestructionBody)), nullptr, 0, 1.0, L"");
    auto otherNotes = std::dynamic_pointer_cast<MultiLineEdit>(other.GetElementByName(L"notes"));
    ASSERT_TRUE(otherNotes);
    const struct
    {
        const char *name;
        std::function<void(Dialog &going, const std::function<bool()> &openTheMenu)> run;
    } cases[] = {
        {"deleted later",
         [](Dialog &going, const std::function<bool()> &openTheMenu) {
             ASSERT_TRUE(openTheMenu());
             going.GetWndPtr()->deleteLater();
             settle();
         }},
        {"deleted as its modal run ends",
         [&otherNotes](Dialog &going, const std::function<bool()> &openTheMenu) {
             bool opened = false;
             QTimer::singleShot(0, going.GetWndPtr(), [&] {
                 opened = openTheMenu();
                 going.Done(Dialog::Rejected);
                 // Ended, the run no longer keeps the other window inactive.
                 focus(otherNotes->GetPlatformHandle());
             });
             RunRescue rescue;
             going.DoModal();
             EXPECT_FALSE(rescue.rescued);
             ASSERT_TRUE(opened);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CountingDialog going(form(dialogForm(kDestructionBody)), nullptr, 0, 1.0, L"");
        QPointer<QWidget> goingWindow = going.GetWndPtr();
        QWidget *notes = going.GetElementByName(L"notes")->GetPlatformHandle();
        // Opened while the other window is the active one, which takes the
        // focus back as the menu goes.
        const auto openTheMenu = [notes, &otherNotes] {
            focus(otherNotes->GetPlatformHandle());
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), notes->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(notes, &request);
            return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr;
        };
        // Qt tells of the deletion before it takes the window's widgets
        // apart, and the window counts as there until the last is gone.
        bool deleting = false;
        QObject::connect(goingWindow.data(), &QObject::destroyed, [&deleting] { deleting = true; });
        int heard = 0;
        int heardWhileDeleting = 0;
        otherNotes->SetEventProcedure([&](BaseGUIObject *, Event *) {
            if (deleting) {
                ++heard;
                if (goingWindow)
                    ++heardWhileDeleting;
            }
            return false;
        });
        c.run(going, openTheMenu);
        otherNotes->SetEventProcedure(nullptr);
        EXPECT_EQ(goingWindow.data(), nullptr);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_GT(heard, 0);
        EXPECT_EQ(heardWhileDeleting, 0);
    }
}

// A window inserted as a page of a stacked dialog elsewhere stays its page
// while Qt takes it apart. A handler of its elements' destruction notices
// that asks the stack to show the page, to enable it, or to take it again
// changes nothing: shown, Qt polished the widgets it was deleting (a crash).
TEST_F(DestructionCallsTest, APageThatGoesIsNotShownEnabledOrInsertedAgain)
{
    QWidget elsewhere;
    StackedDialog stack;
    ASSERT_TRUE(stack.Create(&elsewhere));
    ASSERT_EQ(stack.InsertChildDialog(-1, new QWidget), 0);
    const int page = stack.InsertChildDialog(-1, window.data());
    ASSERT_EQ(page, 1);
    elsewhere.show();
    int calls = 0;
    int insertedAgain = 0;
    bool pageEnabled = false;
    element<Label>(L"label")->OnDestroyed.Subscribe([&](BaseGUIObject *) {
        ++calls;
        stack.SetCurrentIndex(page);
        stack.EnablePage(page, false, true);
        pageEnabled = window && window->isEnabled();
        insertedAgain = stack.InsertChildDialog(0, window.data());
    });
    window->deleteLater();
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(window.data(), nullptr);
    EXPECT_EQ(insertedAgain, -1);
    EXPECT_TRUE(pageEnabled);
    EXPECT_EQ(stack.GetCurrentIndex(), 0);
}

// A window that holds the one being deleted, and has no native window yet:
// showing it, or a balloon in it (also beside the one that goes), would have
// Qt make native windows for its whole tree, through the child lists it is
// emptying. From a notice none shows; once the window is gone, all do.
TEST_F(DestructionCallsTest, AWindowHoldingOneThatGoesIsNotShownUntilItIsGone)
{
    StackedDialog stack;
    ASSERT_TRUE(stack.Create(nullptr));
    auto *besidePage = new QWidget;
    ASSERT_EQ(stack.InsertChildDialog(-1, besidePage), 0);
    ASSERT_EQ(stack.InsertChildDialog(-1, window.data()), 1);
    Label beside;
    ASSERT_TRUE(beside.Create(besidePage));
    QWidget *outer = stack.GetPlatformHandle();
    ASSERT_FALSE(outer->testAttribute(Qt::WA_WState_Created));
    int calls = 0;
    bool balloon = true;
    bool balloonBeside = true;
    element<Label>(L"label")->OnDestroyed.Subscribe([&](BaseGUIObject *) {
        ++calls;
        balloonBeside = beside.ShowBalloonTipEx(L"tip", L"", false, false);
        balloon = stack.ShowBalloonTipEx(L"tip", L"", false, false);
        stack.Show(true, false);
    });
    window->deleteLater();
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(window.data(), nullptr);
    EXPECT_FALSE(balloon);
    EXPECT_FALSE(balloonBeside);
    EXPECT_FALSE(outer->isVisible());
    stack.Show(true, false);
    EXPECT_TRUE(outer->isVisible());
    EXPECT_TRUE(stack.ShowBalloonTipEx(L"tip", L"", false, false));
    EXPECT_TRUE(beside.ShowBalloonTipEx(L"tip", L"", false, false));
}
