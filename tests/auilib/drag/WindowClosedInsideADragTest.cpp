// A dialog's window closed while Qt's drag loop runs under one of its
// controls: by a timer of the caller's own, or by a bound subscriber of a
// change made inside the drag. This program runs on the minimal platform,
// whose drag runs that loop (the offscreen one returns at once).

#include "DialogForms.h"
#include "DragEvents.h"
#include "Edit.h"
#include "EventGate.h"
#include "HangGuard.h"
#include "ListBox.h"
#include "MultiLineEdit.h"
#include "RichEdit.h"
#include "TestControl.h"
#include "TreeView.h"
#include "any.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDrag>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItem>
#include <QTableWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace AUILib;

namespace {

// A control of the form that drags, filled so that a press at the point
// `prepare` answers (in the widget that takes the mouse) and a move with the
// button down start Qt's drag.
struct DraggedField
{
    const char *name;
    const char *widgetClass;
    std::function<QPoint(Dialog &)> prepare;
    // A tree starts a row drag only from a press held past 200 ms.
    bool holdThePress;
};

QPoint prepareList(Dialog &dialog)
{
    auto *list = dialog.GetControlPtr<ListBox *>(L"field");
    for (const wchar_t *text : {L"a", L"b", L"c"})
        list->AddItem(text);
    list->EnableRowsDragAndDrop(true);
    list->SetSel(1);
    auto *table = static_cast<QTableWidget *>(list->GetPlatformHandle());
    return table->visualItemRect(table->item(1, 0)).center();
}

QPoint prepareTree(Dialog &dialog)
{
    auto *tree = dialog.GetControlPtr<TreeView *>(L"field");
    QStandardItem *a = tree->AddItem(L"a", any());
    tree->AddItem(L"b", any());
    tree->EnableRowsDragAndDrop(true);
    return static_cast<QAbstractItemView *>(tree->GetPlatformHandle())->visualRect(a->index()).center();
}

template <class Field>
QPoint prepareText(Dialog &dialog)
{
    auto *field = dialog.GetControlPtr<Field *>(L"field");
    field->SetText(L"dragged text");
    field->SetSel({0, -1});
    return insideTheText(field->GetPlatformHandle());
}

QWidget *takesTheMouse(QWidget *field)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(field);
    return area ? area->viewport() : field;
}

class WindowClosedInsideADrag : public DialogFormTest
{
protected:
    std::shared_ptr<CountingDialog> showForm(const char *widgetClass, const QByteArray &properties = {})
    {
        const QByteArray body = QByteArray("<item><widget class=\"") + widgetClass + "\" name=\"field\">" +
                                properties + "</widget></item>\n";
        auto dialog = std::make_shared<CountingDialog>(form(dialogForm(body)), nullptr, 0, 1.0, L"");
        QWidget *window = dialog->GetWndPtr();
        window->resize(320, 240);
        return dialog;
    }
};

} // namespace

// A timer of the caller's own fires inside Qt's drag loop and finishes the
// dialog: its window, made to go on close, goes at the loop's turn once Qt's
// move that runs the drag is over, not inside the drag, where Qt goes on with
// the control.
TEST_F(WindowClosedInsideADrag, ByACallersTimerTheWindowGoesOnceQtsMoveIsOver)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("minimal")) << "only this platform runs a drag loop";
    const DraggedField fields[] = {
        {"list box", "QTableWidget", prepareList, false},
        {"tree", "QTreeView", prepareTree, true},
        {"multi-line edit", "QPlainTextEdit", prepareText<MultiLineEdit>, false},
        {"rich edit", "QTextEdit", prepareText<RichEdit>, false},
    };
    for (const DraggedField &c : fields) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<CountingDialog> dialog = showForm(c.widgetClass);
        const QPointer<QWidget> window = dialog->GetWndPtr();
        const QPointer<QWidget> field = dialog->GetElementByName(L"field")->GetPlatformHandle();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));
        const QPoint start = c.prepare(*dialog);

        bool sawTheDrag = false;
        bool fieldThereAtTheDragsEnd = false;
        DragEnder ender(
            [&] {
                sawTheDrag = !ender.movesSent() && field && field->findChild<QDrag *>() != nullptr;
                if (window)
                    dialog->Done(Dialog::Accepted);
            },
            // Behind what the drag's loop took of the close: the deletion.
            [&] { fieldThereAtTheDragsEnd = !field.isNull(); });

        QWidget *mouse = takesTheMouse(field);
        if (c.holdThePress)
            ASSERT_TRUE(pressAndHold(mouse, start));
        else
            sendMouse(mouse, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        ender.moveAndRelease(mouse, start, window);
        EXPECT_TRUE(sawTheDrag) << "the timer's call ran inside Qt's drag loop";
        EXPECT_TRUE(fieldThereAtTheDragsEnd) << "the window went inside the drag, under Qt's feet";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull()) << "the window stayed once the move that ran the drag was over";
        settle();
        delete window.data();
    }
}

// A form's single-line edit may drag its selected text: Qt starts the drag
// from inside the move, as a multi-line edit's. A bound subscriber of a
// change made inside the drag runs once it is over, and the Done it calls
// frees nothing Qt is still in.
TEST_F(WindowClosedInsideADrag, AFormsLineEditThatDragsHoldsItsMoveAsTheOtherFieldsDo)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("minimal")) << "only this platform runs a drag loop";
    const std::shared_ptr<CountingDialog> dialog =
        showForm("QLineEdit", "<property name=\"dragEnabled\"><bool>true</bool></property>");
    const QPointer<QWidget> window = dialog->GetWndPtr();
    auto *edit = dialog->GetControlPtr<Edit *>(L"field");
    ASSERT_NE(edit, nullptr);
    const QPointer<QLineEdit> field = qobject_cast<QLineEdit *>(edit->GetPlatformHandle());
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->dragEnabled());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kHangGuardMs));
    field->setText(QStringLiteral("dragged text"));
    field->selectAll();

    QWidget receiverWindow;
    TestControl receiver(new QLabel(&receiverWindow));
    std::vector<std::string> heard;
    edit->OnTextChanged.SubscribeBound(&receiver, [&](const std::wstring &) {
        heard.push_back(std::string("changed, held: ") + (EventGate::Holding() ? "yes" : "no"));
        if (window)
            dialog->Done(Dialog::Accepted);
    });
    bool sawTheDrag = false;
    DragEnder ender(
        [&] {
            sawTheDrag = !ender.movesSent() && field && field->findChild<QDrag *>() != nullptr;
            if (field)
                edit->SetText(L"changed inside the drag");
        },
        [&] { heard.push_back(std::string("drag ended, field there: ") + (field ? "yes" : "no")); });

    // Over the text's third character, inside the selection.
    const QPoint start(field->contentsRect().left() + 4 + field->fontMetrics().horizontalAdvance(QStringLiteral("dr")),
                       field->height() / 2);
    sendMouse(field, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    ender.moveAndRelease(field, start, window);
    EXPECT_TRUE(sawTheDrag) << "the timer's call ran inside Qt's drag loop";
    QCoreApplication::sendPostedEvents();
    settle();
    EXPECT_EQ(heard, (std::vector<std::string>{"drag ended, field there: yes", "changed, held: no"}));
    EXPECT_TRUE(window.isNull());
    delete window.data();
}
