#include "InputHold.h"

#include "ComboBox.h"
#include "DateEdit.h"
#include "DoubleSpinEdit.h"
#include "HangGuard.h"
#include "MultiLineEdit.h"
#include "PopupDriver.h"
#include "RichEdit.h"
#include "ScrollBar.h"
#include "SpinEdit.h"
#include "UsersText.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace AUILib;

namespace {

// A control in a window of its own, shown and active, whose one handler of
// the user's change deletes that window.
struct Field
{
    QPointer<QWidget> window = new QWidget;
    std::shared_ptr<BaseGUIObject> control;
    int heard = 0;
    // Heard while a menu of Qt's was still up: inside its run.
    bool heardWhileAMenuWasUp = false;

    template <class Control, class Subscribe>
    static std::unique_ptr<Field> of(Subscribe subscribe)
    {
        auto field = std::make_unique<Field>();
        auto control = std::make_shared<Control>();
        control->Create(field->window);
        Field *f = field.get();
        subscribe(*control, [f] {
            ++f->heard;
            f->heardWhileAMenuWasUp = QApplication::activePopupWidget() != nullptr;
            delete f->window.data();
        });
        field->control = control;
        return field;
    }
    QWidget *widget() const { return control->GetPlatformHandle(); }
};

template <class Control>
std::unique_ptr<Field> textField()
{
    return Field::of<Control>([](Control &c, std::function<void()> gone) {
        c.SetText(L"abc");
        c.OnTextChanged.Subscribe(gone);
    });
}

template <class Control, class Value>
std::unique_ptr<Field> valueField()
{
    return Field::of<Control>(
        [](Control &c, std::function<void()> gone) { c.OnValueChanged.Subscribe([gone](Value) { gone(); }); });
}

std::unique_ptr<Field> dateField()
{
    return Field::of<DateEdit>(
        [](DateEdit &c, std::function<void()> gone) { c.OnDateTimeChanged.Subscribe([gone](ObDateTime) { gone(); }); });
}

std::unique_ptr<Field> comboField()
{
    return Field::of<ComboBox>([](ComboBox &c, std::function<void()> gone) {
        c.AddItem(L"a", any());
        c.AddItem(L"b", any());
        c.SetCurSel(1);
        c.OnSelectionChanged.Subscribe([gone](int) { gone(); });
    });
}

void typeX(QWidget *widget)
{
    QTest::keyClick(widget, Qt::Key_X);
}

void stepUp(QWidget *widget)
{
    QTest::keyClick(widget, Qt::Key_Up);
}

void turnTheWheel(QWidget *widget)
{
    const QPoint at = widget->rect().center();
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// The field's own menu, its "Select All" and then its "Cut" chosen with the
// keyboard as the window system delivers keys.
void cutFromTheMenu(QWidget *widget)
{
    for (const char *entry : {"Select All", "Cu&t"}) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &request);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        chooseWithReturn(menu, QCoreApplication::translate("QWidgetTextControl", entry));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The spin box's own menu, which Qt runs in a loop of its own from inside
// the request, and its "Step up" chosen there.
void stepUpFromTheMenu(QWidget *widget)
{
    PopupDriver driver([](QMenu *menu) {
        PopupDriver::choose(menu, QCoreApplication::translate("QAbstractSpinBox", "&Step up"));
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &request);
}

// The scroll bar's own menu, which Qt runs in a loop of its own from inside
// the request: the bar's value changes while it is up (a timer of the
// caller's, a bound call the loop takes), and the menu is closed.
void changeWhileTheBarsMenuIsUp(QWidget *widget)
{
    const QPointer<QScrollBar> bar = static_cast<QScrollBar *>(widget);
    PopupDriver driver([bar](QMenu *menu) {
        const QPointer<QMenu> shown = menu;
        if (bar)
            bar->setValue(bar->value() + 1);
        if (shown)
            shown->close();
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &request);
}

} // namespace

// A handler of what the user changed in a text, number or date field (or a
// combo box's row, by its wheel, or a scroll bar's value) may
// delete the window holding it: it hears the change once Qt is done with the
// field. Heard inside Qt's handling, it left Qt going on with the freed field
// (a crash, or an invalid read under valgrind and ASan).
TEST(InputHold, AHandlerOfTheUsersChangeMayDeleteTheWindow)
{
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<Field>()> make;
        std::function<void(QWidget *)> change;
    };
    const Case cases[] = {
        {"a key typed into a multi-line edit", textField<MultiLineEdit>, typeX},
        {"text composed in a multi-line edit", textField<MultiLineEdit>, composeText},
        {"a multi-line edit's menu's cut", textField<MultiLineEdit>, cutFromTheMenu},
        {"a key typed into a rich edit", textField<RichEdit>, typeX},
        {"a rich edit's menu's cut", textField<RichEdit>, cutFromTheMenu},
        {"text dropped into a rich edit", textField<RichEdit>,
         [](QWidget *widget) { dropText(static_cast<QAbstractScrollArea *>(widget)->viewport()); }},
        {"a spin edit's step key", valueField<SpinEdit, long long>, stepUp},
        {"a spin edit's own menu's step up", valueField<SpinEdit, long long>, stepUpFromTheMenu},
        {"a double spin edit's step key", valueField<DoubleSpinEdit, double>, stepUp},
        {"a double spin edit's wheel", valueField<DoubleSpinEdit, double>, turnTheWheel},
        {"a date edit's step key", dateField, stepUp},
        {"a combo box's wheel", comboField, turnTheWheel},
        {"a scroll bar's value changed while its own menu is up", valueField<ScrollBar, int>,
         changeWhileTheBarsMenuIsUp},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Field> field = c.make();
        field->window->show();
        QApplication::setActiveWindow(field->window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(field->window, kHangGuardMs));
        field->widget()->setFocus();
        c.change(field->widget());
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->heard > 0; }, kHangGuardMs));
        EXPECT_EQ(field->heard, 1);
        EXPECT_FALSE(field->heardWhileAMenuWasUp);
        EXPECT_TRUE(field->window.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
