// The dialog's own calls that move, hide, show or run its window: a procedure
// they reach may release the dialog or start another of its calls, and the
// call that reached it ends quietly in what is left.

#include "DialogForms.h"
#include "Edit.h"
#include "Event.h"
#include "FilterCall.h"
#include "EventGate.h"
#include "HangGuard.h"
#include "InsideAnEvent.h"
#include "Label.h"
#include "ModalRun.h"
#include "RunRescue.h"
#include "Slider.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QLatin1String>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace AUILib;

namespace {

const QByteArray kCallsBody = R"(
<item><widget class="QPushButton" name="button"><property name="text"><string>Go</string></property></widget></item>
<item><widget class="QLineEdit" name="edit"/></item>
)";

} // namespace

class DialogCallsTest : public DialogFormTest
{
protected:
    std::unique_ptr<CountingDialog> make()
    {
        return std::make_unique<CountingDialog>(form(dialogForm(kCallsBody)), nullptr, 0, 1.0, L"");
    }
};

// The dialog's procedure releases the dialog when its window is hidden or
// deactivated by the call: the call goes no further (no InitializeControls,
// no showing) and the window carries on alone where the call put it.
TEST_F(DialogCallsTest, AProcedureMayReleaseTheDialogInTheMiddleOfItsCall)
{
    struct Case
    {
        const char *name;
        Event::Type type;
        std::function<void(Dialog &dialog, Dialog &host)> act;
    };
    const Case cases[] = {
        {"CreateTabWindowEx, released on the deactivation", Event::WindowDeactivate,
         [](Dialog &dialog, Dialog &host) {
             dialog.CreateTabWindowEx(host.GetElementByName(L"button").get(), false);
         }},
        {"CreateTabWindowEx, released on the hiding", Event::Hide,
         [](Dialog &dialog, Dialog &host) {
             dialog.CreateTabWindowEx(host.GetElementByName(L"edit").get(), false);
         }},
        {"CreateTabWindow, released on the hiding", Event::Hide,
         [](Dialog &dialog, Dialog &host) { dialog.CreateTabWindow(host.GetWndPtr(), false); }},
        {"DoModeless with a parent, released on the hiding", Event::Hide,
         [](Dialog &dialog, Dialog &host) { dialog.DoModeless(host.GetWndPtr(), false); }},
        {"Done, released on the hiding", Event::Hide, [](Dialog &dialog, Dialog &) { dialog.Done(Dialog::Accepted); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto host = make();
        host->DoModeless(false);
        auto dialog = make();
        dialog->DoModeless(false);
        QPointer<QWidget> window = dialog->GetWndPtr();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, kHangGuardMs));
        Dialog *raw = dialog.get();
        const int initialized = dialog->initializeCalls;
        int releases = 0;
        dialog->SetEventProcedure([&](BaseGUIObject *, Event *event) {
            if (event->GetType() == c.type && dialog) {
                ++releases;
                EXPECT_EQ(dialog->initializeCalls, initialized);
                dialog.reset();
            }
            return false;
        });
        c.act(*raw, *host);
        EXPECT_TRUE(QTest::qWaitFor([&] { return releases > 0; }, kHangGuardMs));
        EXPECT_EQ(releases, 1);
        EXPECT_EQ(dialog, nullptr);
        delete window.data();
        delete host->GetWndPtr();
        settle();
    }
}

// DoModal on a window already shown modeless, from a procedure of the window
// or afterwards: the run is modal, and ends as any run, the rejected window
// deleted. A procedure's run that ends so (inside the event that called the
// procedure) leaves that event to nobody.
TEST_F(DialogCallsTest, DoModalOnAShownWindowRunsItModal)
{
    using RunModal = std::function<void()>;
    // Calls runModal from a procedure of `type`, once.
    const auto fromTheProcedureOf = [](Event::Type type) {
        return [type](CountingDialog &dialog, const RunModal &runModal) {
            auto ran = std::make_shared<bool>(false);
            dialog.SetEventProcedure([type, ran, runModal](BaseGUIObject *, Event *event) {
                if (event->GetType() == type && !*ran) {
                    *ran = true;
                    runModal();
                }
                return false;
            });
            return ran;
        };
    };
    struct Case
    {
        const char *name;
        std::function<std::shared_ptr<bool>(CountingDialog &, const RunModal &)> arm;
        std::function<void(CountingDialog &)> start;
    };
    const Case cases[] = {
        {"from the procedure of the showing's resize", fromTheProcedureOf(Event::Resize),
         [](CountingDialog &dialog) { dialog.DoModeless(false); }},
        {"from the procedure of the window's timer", fromTheProcedureOf(Event::Timer),
         [](CountingDialog &dialog) {
             dialog.DoModeless(false);
             dialog.SetTimer(1, 10);
         }},
        {"after DoModeless", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = make();
        QPointer<QWidget> window = dialog->GetWndPtr();
        bool modal = false;
        int result = -1;
        RunRescue rescue(window);
        const RunModal runModal = [&] {
            whenShown(window, [&] {
                modal = QApplication::activeModalWidget() == window;
                qobject_cast<QDialog *>(window.data())->reject();
            });
            result = dialog->DoModal();
        };
        if (c.arm) {
            const std::shared_ptr<bool> ran = c.arm(*dialog, runModal);
            c.start(*dialog);
            EXPECT_TRUE(QTest::qWaitFor([&] { return *ran && result != -1; }, kHangGuardMs));
        } else {
            dialog->DoModeless(false);
            ASSERT_TRUE(window->isVisible());
            runModal();
        }
        EXPECT_FALSE(rescue.rescued);
        EXPECT_TRUE(modal);
        EXPECT_EQ(result, Dialog::Rejected);
        settle();
        EXPECT_TRUE(window.isNull()) << "the rejected window goes, as after any run";
        EXPECT_EQ(dialog->DoModal(), 0);
    }
}

// A procedure ends the dialog while DoModal is still showing it (at the
// showing's resize or its Show): Qt's own modal run would then wait for ever
// on a window nobody sees. The run ends with the procedure's result; a
// window a procedure hid before any Done ends the run rejected.
TEST_F(DialogCallsTest, ADialogEndedWhileItsModalRunShowsItEndsTheRun)
{
    struct Case
    {
        const char *name;
        Event::Type type;
        std::function<void(Dialog &)> end;
        int result;
    };
    const Case cases[] = {
        {"Done at the showing's resize", Event::Resize, [](Dialog &d) { d.Done(Dialog::Accepted); }, Dialog::Accepted},
        {"Done at the Show", Event::Show, [](Dialog &d) { d.Done(Dialog::Rejected); }, Dialog::Rejected},
        {"hidden at the Show", Event::Show, [](Dialog &d) { d.Show(false, false); }, Dialog::Rejected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = make();
        QPointer<QWidget> window = dialog->GetWndPtr();
        bool ended = false;
        dialog->SetEventProcedure([&](BaseGUIObject *, Event *event) {
            if (event->GetType() == c.type && !ended) {
                ended = true;
                c.end(*dialog);
            }
            return false;
        });
        RunRescue rescue(window);
        EXPECT_EQ(dialog->DoModal(), c.result);
        EXPECT_TRUE(ended);
        EXPECT_FALSE(rescue.rescued);
        EXPECT_FALSE(window && window->isVisible());
        settle();
    }
}

// A procedure places the dialog inside another, shown window while its modal
// run shows it: no window is left that anyone could close, and the run ends.
TEST_F(DialogCallsTest, ADialogPlacedInsideAnotherWindowWhileItsModalRunShowsItEndsTheRun)
{
    QWidget host;
    host.show();
    auto dialog = make();
    QPointer<QWidget> window = dialog->GetWndPtr();
    bool placed = false;
    dialog->SetEventProcedure([&](BaseGUIObject *, Event *event) {
        if (event->GetType() == Event::Show && !placed) {
            placed = true;
            dialog->CreateTabWindow(&host, false);
        }
        return false;
    });
    RunRescue rescue(window);
    EXPECT_EQ(dialog->DoModal(), Dialog::Rejected);
    EXPECT_TRUE(placed);
    EXPECT_FALSE(rescue.rescued);
    // A window made to go on close goes once the run ends, as after any run.
    EXPECT_TRUE(window.isNull() || window->parentWidget() == &host);
    dialog->SetEventProcedure(nullptr);
    settle();
}

// An entry of a dialog's own menu runs the dialog modally, and the dialog is
// made to go on close: going as its run ends, it took the menu with it inside
// the key press that chose the entry, which Qt then finished in the freed menu.
TEST_F(DialogCallsTest, ADialogRunByAnEntryOfItsOwnMenuGoesOnceTheMenuIsDone)
{
    auto *window = new QDialog;
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<QDialog> dialog = window;
    const QPointer<QMenu> menu = new QMenu(window);
    QAction *entry = menu->addAction(QStringLiteral("Run"));
    int result = -1;
    QObject::connect(entry, &QAction::triggered, [&] {
        QTimer::singleShot(0, [dialog] {
            if (dialog)
                dialog->reject();
        });
        result = ModalRun::Exec(dialog);
    });
    QTimer::singleShot(0, [menu, entry] {
        if (!menu)
            return;
        menu->setActiveAction(entry);
        QTest::keyPress(menu, Qt::Key_Return);
    });
    RunRescue rescue;
    const QPointer<QAction> chosen = ModalRun::Popup(menu, QPoint(10, 10));
    EXPECT_FALSE(rescue.rescued);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(!chosen || chosen == entry);
    settle();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(menu.isNull());
}

// A call whose Qt code sends an element events and goes on with it (a
// frame's new width sends a resize, then the contents' change; a text field
// made read-only sends its cursor's change, then its own; a window's icon
// goes to each child in turn): what
// waited goes out once that code is done, still before the call returns.
// Delivered at the first of those events, a handler that deleted the window
// left Qt working on the freed element.
TEST_F(DialogCallsTest, WhatWaitedGoesOutOnceTheCallsQtCodeIsDone)
{
    struct Case
    {
        const char *name;
        const wchar_t *element;
        std::function<void(Dialog &dialog, BaseGUIObject &element)> call;
    };
    const Case cases[] = {
        {"a label's border", L"label",
         [](Dialog &, BaseGUIObject &element) { static_cast<Label &>(element).SetBorder(); }},
        {"a text field made read-only", L"edit",
         [](Dialog &, BaseGUIObject &element) { static_cast<Edit &>(element).SetReadOnly(true); }},
        // Qt hands the icon to each child of the window in turn.
        {"the window's icon", L"edit", [](Dialog &dialog, BaseGUIObject &) { dialog.SetIcon(L"icon.png", false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = std::make_unique<CountingDialog>(
            form(dialogForm(R"(<item><widget class="QLabel" name="label"><property name="text"><string>Text</string>
</property></widget></item><item><widget class="QLineEdit" name="edit"/></item>)")),
            nullptr, 0, 1.0, L"");
        dialog->DoModeless(false);
        QPointer<QWidget> window = dialog->GetWndPtr();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));
        BaseGUIObject *element = dialog->GetControlPtr<BaseGUIObject *>(c.element);
        ASSERT_NE(element, nullptr);
        const QPointer<QWidget> elementWidget = element->GetPlatformHandle();

        int deliveries = 0;
        bool elementWasThere = false;
        // A pass's hold left open with a delivery waiting behind it, as a
        // pass of Qt's inside another event leaves them for the event loop.
        InsideAnEvent pass([&] {
            EventGate::HoldWhileQtDelivers();
            EventGate::Deliver([&] {
                ++deliveries;
                elementWasThere = !elementWidget.isNull();
                delete window.data();
            });
        });
        pass.run();
        ASSERT_EQ(deliveries, 0);

        c.call(*dialog, *element);
        EXPECT_EQ(deliveries, 1);
        EXPECT_TRUE(elementWasThere);
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(elementWidget.isNull());
        dialog.reset();
        settle();
    }
}

// A dialog is made whole before caller code that waited goes out: made from
// one delivery while another waits, the one behind finds every element of
// the window there. Delivered between two elements, at the first hold the
// first element's making ended, its handler could release the parent the
// rest was being built into.
TEST_F(DialogCallsTest, WhatWaitedGoesOutOnceTheDialogIsWhole)
{
    const std::wstring path = form(dialogForm(R"(<item><widget class="QTreeView" name="tree"/></item>
<item><widget class="QLineEdit" name="edit"/></item>)"));
    std::unique_ptr<CountingDialog> dialog;
    int deliveries = 0;
    bool lastElementWasThere = false;
    {
        EventGate::Hold hold;
        EventGate::Deliver([&] { dialog = std::make_unique<CountingDialog>(path, nullptr, 0, 1.0, L""); });
        EventGate::Deliver([&] {
            ++deliveries;
            const QWidgetList widgets = QApplication::allWidgets();
            lastElementWasThere = std::any_of(widgets.begin(), widgets.end(), [](const QWidget *widget) {
                return widget->objectName() == QLatin1String("edit");
            });
        });
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(deliveries, 1);
    EXPECT_TRUE(lastElementWasThere);
    dialog.reset();
    settle();
}

// The two ways a dialog is placed into another window.
const std::pair<const char *, std::function<void(Dialog &, QWidget *)>> kPlacements[] = {
    {"CreateTabWindow", [](Dialog &guest, QWidget *host) { guest.CreateTabWindow(host, true); }},
    {"DoModeless with a parent", [](Dialog &guest, QWidget *host) { guest.DoModeless(host, false); }},
};

// A handler of a destruction notice places another dialog into the window Qt
// is taking apart, or shows it modeless with that window as its parent: the
// dialog stays where it was. Placed there, it joined a focus chain Qt was
// unlinking, and Qt crashed; made the window's child, it went with it, and
// the dialog was left without a window.
TEST_F(DialogCallsTest, ADialogIsNotPlacedIntoAWindowQtIsTakingApart)
{
    for (const auto &c : kPlacements) {
        SCOPED_TRACE(c.first);
        auto host = make();
        host->DoModeless(false);
        QPointer<QWidget> hostWindow = host->GetWndPtr();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(hostWindow, kHangGuardMs));
        auto guest = make();
        QPointer<QWidget> guestWindow = guest->GetWndPtr();
        int notices = 0;
        host->GetElementByName(L"edit")->OnDestroyed.Subscribe([&](BaseGUIObject *) {
            ++notices;
            c.second(*guest, hostWindow);
        });
        delete hostWindow.data();
        EXPECT_EQ(notices, 1);
        ASSERT_FALSE(guestWindow.isNull());
        EXPECT_EQ(guestWindow->parentWidget(), nullptr);
        guest.reset();
        host.reset();
        delete guestWindow.data();
        settle();
    }
}

// A window whose deletion is already posted (a modal run ended inside a
// handler leaves its window to go once Qt is done with the event) still looks
// whole; a dialog made its child there went with it once the deletion came,
// and was left without a window.
// A control moved into such a window keeps its widget as well.
TEST_F(DialogCallsTest, AControlIsNotPlacedIntoAWindowWhoseDeletionIsPosted)
{
    QPointer<QWidget> hostWindow = new QWidget;
    Label label;
    ASSERT_TRUE(label.Create(nullptr));
    QPointer<QWidget> widget = label.GetPlatformHandle();
    ASSERT_FALSE(widget.isNull());
    hostWindow->deleteLater();
    EXPECT_FALSE(label.Create(hostWindow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hostWindow.isNull(); }, kHangGuardMs));
    ASSERT_FALSE(widget.isNull());
    EXPECT_EQ(widget->parentWidget(), nullptr);
    settle();
}

TEST_F(DialogCallsTest, ADialogIsNotPlacedIntoAWindowWhoseDeletionIsPosted)
{
    for (const auto &c : kPlacements) {
        SCOPED_TRACE(c.first);
        auto host = make();
        host->DoModeless(false);
        QPointer<QWidget> hostWindow = host->GetWndPtr();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(hostWindow, kHangGuardMs));
        auto guest = make();
        QPointer<QWidget> guestWindow = guest->GetWndPtr();
        hostWindow->deleteLater();
        c.second(*guest, hostWindow);
        ASSERT_TRUE(QTest::qWaitFor([&] { return hostWindow.isNull(); }, kHangGuardMs));
        ASSERT_FALSE(guestWindow.isNull());
        EXPECT_EQ(guestWindow->parentWidget(), nullptr);
        EXPECT_EQ(guest->GetWndPtr(), guestWindow.data());
        guest.reset();
        host.reset();
        delete guestWindow.data();
        settle();
    }
}

// A slider in a window of its own, shown, and every value its subscriber
// heard: what a caller's call raises is to reach it before the call returns.
namespace {

struct Witness
{
    Witness()
    {
        made = slider.Create(&window);
        window.show();
        slider.OnValueChanged.Subscribe([this](int value) { heard.push_back(value); });
    }

    QWidget window;
    Slider slider;
    std::vector<int> heard;
    bool made = false;
};

} // namespace

// A caller's timer slot, with nothing held, finishes, hides or shows a
// dialog's window, through the toolkit or Qt's own calls, then sets a
// slider's value in another window: the slider's subscriber hears it before
// SetValue returns. The hide or show Qt sends from inside the call was taken
// for a pass of Qt's own, whose hold stayed open until the event loop turned,
// after the slot was over.
TEST_F(DialogCallsTest, ACallersNextCallAfterAWindowsShowOrHideFromATimerTellsItsSubscribers)
{
    // A queued call to a widget, and a timer object's own event.
    const std::function<void(QObject *, std::function<void()>)> froms[] = {
        [](QObject *context, std::function<void()> slot) { QTimer::singleShot(0, context, slot); },
        [](QObject *context, std::function<void()> slot) {
            auto *timer = new QTimer(context);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, timer, [timer, slot] {
                slot();
                timer->deleteLater();
            });
            timer->start(0);
        },
    };
    const struct
    {
        const char *name;
        bool shownFirst;
        std::function<void(Dialog &)> call;
    } cases[] = {
        {"Done of a dialog shown modeless", true, [](Dialog &dialog) { dialog.Done(Dialog::Accepted); }},
        {"Show(false)", true, [](Dialog &dialog) { dialog.Show(false, false); }},
        {"DoModeless of a hidden dialog", false, [](Dialog &dialog) { dialog.DoModeless(false); }},
        {"Qt's close of the window", true, [](Dialog &dialog) { dialog.GetWndPtr()->close(); }},
        {"Qt's hide of the window", true, [](Dialog &dialog) { dialog.GetWndPtr()->hide(); }},
        {"Qt's show of a hidden window", false, [](Dialog &dialog) { dialog.GetWndPtr()->show(); }},
    };
    for (std::size_t way = 0; way < std::size(froms); ++way) {
        const auto &from = froms[way];
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (way == 0 ? ", from a queued call" : ", from a timer object"));
            Witness witness;
            ASSERT_TRUE(witness.made);
            auto dialog = make();
            QPointer<QWidget> window = dialog->GetWndPtr();
            if (c.shownFirst) {
                dialog->DoModeless(false);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));
            }
            bool done = false;
            bool heldAfterTheCall = true;
            std::vector<int> heardBeforeSetValueReturned;
            from(&witness.window, [&] {
                c.call(*dialog);
                heldAfterTheCall = EventGate::Holding();
                witness.slider.SetValue(42);
                heardBeforeSetValueReturned = witness.heard;
                done = true;
            });
            ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kHangGuardMs));
            EXPECT_FALSE(heldAfterTheCall);
            EXPECT_EQ(heardBeforeSetValueReturned, std::vector<int>{42});
            dialog.reset();
            delete window.data();
            settle();
        }
    }
}

// A caller's filter shows the window again from inside the hide a timer's
// slot asked for (the focus its hide moved out of a field): Qt goes on hiding
// it and leaves it unhidden but not visible, which read as a show under way,
// held until the event loop turned; the slot's next call then returned
// before its subscriber heard it, and so did every later call on the window.
TEST_F(DialogCallsTest, AWindowShownAgainFromInsideItsOwnHideLeavesTheCallersNextCallsTold)
{
    Witness witness;
    ASSERT_TRUE(witness.made);
    auto dialog = make();
    QPointer<QWidget> window = dialog->GetWndPtr();
    dialog->DoModeless(false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));
    QWidget *field = dialog->GetElementByName(L"edit")->GetPlatformHandle();
    window->activateWindow();
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, kHangGuardMs));
    int shownAgain = 0;
    FilterCall showAgain(field, QEvent::FocusOut, [&] {
        if (shownAgain++ == 0)
            window->show();
    });
    std::vector<std::vector<int>> heard;
    bool done = false;
    QTimer::singleShot(0, &witness.window, [&] {
        dialog->Show(false, false);
        witness.slider.SetValue(42);
        heard.push_back(witness.heard);
        dialog->Done(Dialog::Accepted);
        witness.slider.SetValue(43);
        heard.push_back(witness.heard);
        done = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, kHangGuardMs));
    EXPECT_EQ(shownAgain, 1);
    EXPECT_EQ(heard, (std::vector<std::vector<int>>{{42}, {42, 43}}));
    dialog.reset();
    delete window.data();
    settle();
}
