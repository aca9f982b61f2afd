// Modal runs a handler starts: from inside Qt's handling of a press or a
// wheel turn on one of the window's own widgets, from the dialog's result
// filter, from the middle of a change, and from a destruction notice.

#include "FilterCall.h"
#include "AUILibLogger.h"
#include "Button.h"
#include "ComboBox.h"
#include "DialogForms.h"
#include "Edit.h"
#include "EventGate.h"
#include "HangGuard.h"
#include "ListBox.h"
#include "LoggedLines.h"
#include "RunRescue.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace AUILib;

namespace {

const QByteArray kRunBody = R"(
<item><widget class="QPushButton" name="button"><property name="text"><string>OK</string></property></widget></item>
<item><widget class="QListWidget" name="list">
 <item><property name="text"><string>One</string></property></item>
 <item><property name="text"><string>Two</string></property></item>
</widget></item>
<item><widget class="QComboBox" name="combo"><property name="editable"><bool>true</bool></property>
 <item><property name="text"><string>One</string></property></item>
 <item><property name="text"><string>Two</string></property></item>
</widget></item>
)";

void turnTheWheelOver(QWidget *widget)
{
    const QPoint at(5, 5);
    QWheelEvent turn(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &turn);
}

} // namespace

class RunsFromHandlersTest : public DialogFormTest
{
protected:
    std::shared_ptr<CountingDialog> make()
    {
        return std::make_shared<CountingDialog>(form(dialogForm(kRunBody)), nullptr, 0, 1.0, L"");
    }
};

// A handler of a press on the window's list, or of a wheel turned over its
// combo box, lets the caller's references go and runs the window modally;
// Qt is still inside the press or the turn when the run ends. The window
// goes once Qt is done with it: gone at the run's end, it took the list or
// the combo box Qt went on with.
TEST_F(RunsFromHandlersTest, AWindowWhoseRunEndsInsideQtsHandlingOfItsWidgetGoesOnceQtIsDone)
{
    enum class Input { Press, Wheel };
    struct Case
    {
        const char *name;
        Input input;
        std::function<void(CountingDialog &, std::function<void()>)> subscribe;
    };
    const Case cases[] = {
        {"a press on an extended list: its selection's start", Input::Press,
         [](CountingDialog &dialog, std::function<void()> run) {
             auto *list = dialog.GetControlPtr<ListBox *>(L"list");
             list->SetSingleSelection(false);
             list->OnSelectionBegin.Subscribe([run] { run(); });
         }},
        {"a wheel turned over an editable combo box: its current row", Input::Wheel,
         [](CountingDialog &dialog, std::function<void()> run) {
             dialog.GetControlPtr<ComboBox *>(L"combo")->OnSelectionChanged.Subscribe([run](int) { run(); });
         }},
        {"a wheel turned over an editable combo box: its text", Input::Wheel,
         [](CountingDialog &dialog, std::function<void()> run) {
             dialog.GetControlPtr<ComboBox *>(L"combo")->OnTextEdited.Subscribe([run](std::wstring) { run(); });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<CountingDialog> dialog = make();
        dialog->DoModeless(false);
        const QPointer<QWidget> window = dialog->GetWndPtr();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));
        const wchar_t *name = c.input == Input::Press ? L"list" : L"combo";
        const QPointer<QWidget> target = dialog->GetElementByName(name)->GetPlatformHandle();
        int runs = 0;
        int result = -1;
        bool targetThereAfterTheRun = false;
        c.subscribe(*dialog, [&] {
            if (runs++ > 0)
                return;
            std::shared_ptr<CountingDialog> local = std::move(dialog);
            whenShown(window, [window] { qobject_cast<QDialog *>(window.data())->done(Dialog::Accepted); });
            result = local->DoModal();
            targetThereAfterTheRun = !target.isNull();
        });
        RunRescue rescue([window] { return window.data(); });
        if (c.input == Input::Press) {
            QWidget *cells = qobject_cast<QAbstractScrollArea *>(target.data())->viewport();
            QTest::mousePress(cells, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            if (target)
                QTest::mouseRelease(cells, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        } else {
            turnTheWheelOver(target);
        }
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(rescue.rescued);
        EXPECT_EQ(result, Dialog::Accepted);
        EXPECT_TRUE(targetThereAfterTheRun) << "the window went under Qt's handling of its widget";
        EXPECT_EQ(dialog, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kHangGuardMs)) << "the window stayed";
    }
}

// A caller's own event filter, no handler of the toolkit's, runs the window
// modally from a press on its list: Qt is inside the press when the run ends,
// and the window goes once Qt is done with it.
TEST_F(RunsFromHandlersTest, AWindowWhoseRunACallersFilterEndsInsideQtsDeliveryGoesOnceQtIsDone)
{
    std::shared_ptr<CountingDialog> dialog = make();
    dialog->DoModeless(false);
    const QPointer<QWidget> window = dialog->GetWndPtr();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));
    const QPointer<QWidget> list = dialog->GetElementByName(L"list")->GetPlatformHandle();
    QWidget *cells = qobject_cast<QAbstractScrollArea *>(list.data())->viewport();
    int runs = 0;
    int result = -1;
    bool listThereAfterTheRun = false;
    FilterCall filter(cells, QEvent::MouseButtonPress, [&] {
        if (runs++ > 0)
            return;
        std::shared_ptr<CountingDialog> local = std::move(dialog);
        whenShown(window, [window] { qobject_cast<QDialog *>(window.data())->done(Dialog::Accepted); });
        result = local->DoModal();
        listThereAfterTheRun = !list.isNull();
    });
    RunRescue rescue([window] { return window.data(); });
    // Sent as Qt sends what the platform reports (QTest hands a widget's
    // mouse to notify directly, which is no delivery of Qt's).
    const QPoint at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, cells->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(cells, &press);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(rescue.rescued);
    EXPECT_EQ(result, Dialog::Accepted);
    EXPECT_TRUE(listThereAfterTheRun) << "the window went under Qt's handling of its widget";
    if (list)
        QTest::mouseRelease(cells, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, kHangGuardMs)) << "the window stayed";
}

// The result filter asks the user first with a question of its own, run
// modally: reached from the OK button's handler through Done, or through the
// window's close, the question's button answers it with a click, and the
// filter is asked once. Asked inside Done's hold, the click's handler waited
// until after the question's own run, which nothing but Escape could end.
TEST_F(RunsFromHandlersTest, AQuestionTheResultFilterRunsIsAnsweredByItsButton)
{
    struct Case
    {
        const char *name;
        std::function<void(QWidget *window, QPushButton *ok)> finish;
        int result;
    };
    const Case cases[] = {
        {"Done from the OK button's handler", [](QWidget *, QPushButton *ok) { QTest::mouseClick(ok, Qt::LeftButton); },
         Dialog::Accepted},
        {"the window closed", [](QWidget *window, QPushButton *) { window->close(); }, Dialog::Rejected},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<CountingDialog> dialog = make();
        std::shared_ptr<CountingDialog> question = make();
        const QPointer<QWidget> window = dialog->GetWndPtr();
        const QPointer<QWidget> questionWindow = question->GetWndPtr();
        auto *ok = window->findChild<QPushButton *>("button");
        auto *yes = questionWindow->findChild<QPushButton *>("button");
        ASSERT_TRUE(ok && yes);
        dialog->GetControlPtr<Button *>(L"button")->OnClicked.Subscribe([&] { dialog->Done(Dialog::Accepted); });
        question->GetControlPtr<Button *>(L"button")->OnClicked.Subscribe([&] { question->Done(Dialog::Accepted); });
        int answer = -1;
        dialog->filter = [&](int result) {
            answer = question->DoModal();
            return result;
        };
        whenShown(window, [&] { c.finish(window, ok); });
        whenShown(questionWindow, [yes] { QTest::mouseClick(yes, Qt::LeftButton); });
        RunRescue rescue([&]() -> QWidget * {
            return questionWindow && questionWindow->isVisible() ? questionWindow.data() : window.data();
        });

        EXPECT_EQ(dialog->DoModal(), c.result);
        EXPECT_FALSE(rescue.rescued);
        EXPECT_EQ(dialog->filterCalls, 1);
        EXPECT_EQ(answer, Dialog::Accepted) << "the question's button was not heard";
        dialog.reset();
        question.reset();
        settle();
    }
}

// A run asked for from a sort function, in the middle of Qt's sort, which
// holds every event until it returns: the run does not start, and the log
// says why. Started, none of its buttons would have been heard.
TEST_F(RunsFromHandlersTest, ARunAskedForInTheMiddleOfASortDoesNotStart)
{
    std::shared_ptr<CountingDialog> question = make();
    const QPointer<QWidget> questionWindow = question->GetWndPtr();
    QWidget window;
    ListBox list;
    ASSERT_TRUE(list.Create(&window));
    for (const wchar_t *text : {L"c", L"a", L"b"})
        list.AddItem(text);
    AUILibLogger::GetInstance().Clear();
    int asked = 0;
    int answer = -1;
    bool shown = false;
    list.SetColumnSortFunc(0, [&](std::wstring left, any, std::wstring right, any) {
        if (asked++ == 0) {
            answer = question->DoModal();
            shown = questionWindow && questionWindow->isVisible();
        }
        return left < right;
    });
    RunRescue rescue([&] { return questionWindow.data(); });
    EXPECT_TRUE(list.SortColumn(0));
    EXPECT_FALSE(rescue.rescued);
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(shown);
    const std::wstring log = takeTheLog();
    EXPECT_NE(log.find(L"was not started"), std::wstring::npos) << log;
    EXPECT_EQ(list.GetItem(0, 0), L"a");
    question.reset();
    settle();
}

// A handler of a typed text replaces the field's completions while their
// list is up: Qt takes the focus from the list inside its destructor, and
// the field's focus loss reaches its handler once the list is gone. Told
// from inside the destructor, a handler's run (a menu's) handed the
// half-destroyed list what waited for it.
TEST(RunsFromHandlers, AFocusLostWhileTheCompletionsGoIsToldOnceTheyAreGone)
{
    QWidget window;
    window.resize(200, 100);
    Edit field;
    ASSERT_TRUE(field.Create(&window));
    field.SetAutoComplete({L"apple", L"apricot"});
    window.show();
    QApplication::setActiveWindow(&window);
    QWidget *edit = field.GetPlatformHandle();
    edit->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, kHangGuardMs));
    QPointer<QWidget> completions;
    bool listWasUp = false;
    int replaced = 0;
    field.OnTextEdited.Subscribe([&](std::wstring) {
        if (replaced++ > 0)
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->focusProxy() == edit)
                completions = widget;
        }
        listWasUp = !completions.isNull();
        field.SetAutoComplete({L"banana"});
    });
    int lost = 0;
    bool listThereWhenTold = false;
    field.OnFocusLost.Subscribe([&] {
        ++lost;
        listThereWhenTold = !completions.isNull();
    });
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(listWasUp);
    EXPECT_TRUE(completions.isNull());
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(listThereWhenTold) << "the focus loss was told from inside the list's destruction";
    field.OnFocusLost.UnsubscribeAll();
}
